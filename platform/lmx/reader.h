// c_xml_reader: a forward-only pull reader over a document held in memory.
//
// The document is UTF-8 (read in place), or UTF-16, ISO-8859-1, Windows-1252 or
// US-ASCII (transcoded once to UTF-8 when the prolog is read). There is no DTD
// processing: a DOCTYPE is refused, so no entity but the five predefined ones and
// character references exists. Namespaces are resolved onto the ids of a unit's
// namespace table. Element nesting is bounded (max_depth).
//
// Life of an element: read_prolog() or next_content() opens it (EV_ELEMENT): its
// start tag is parsed, its namespace scope pushed, its attributes are offered by
// next_attribute(). Then exactly one of these consumes the rest of it, up to and
// including its end tag, and pops its scope: next_content() until EV_END_TAG,
// read_text(), skip_element() or capture_element(). Its parent is then current again.
//
// Every failure is reported through report_error() (see error.h) and its answer
// returned. Views returned by the reader stay valid until the next call that
// moves the reader (attribute_value and read_text may reuse one scratch buffer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/lmx/compatibility.h"
#include "platform/lmx/error.h"
#include "platform/lmx/foreign.h"
#include "platform/lmx/kept_attributes.h"
#include "platform/lmx/names.h"

namespace lmx {

class c_xml_reader : public c_error_reporter {
public:
    static constexpr unsigned DEFAULT_MAX_DEPTH = 256;

    ~c_xml_reader() override;
    c_xml_reader(const c_xml_reader&) = delete;
    c_xml_reader& operator=(const c_xml_reader&) = delete;

    // ELMX_OK, or the failure met when the input was set up (1: file not opened).
    elmx_error open_status() const { return _open_status; }
    // The system's error number behind an open status of 1 (0 when not known).
    int open_errno() const { return _open_errno; }

    // --- document ---------------------------------------------------------

    // The unit's namespace table (ends with id 0); namespaces met are mapped onto its ids.
    void set_ns_map(const c_ns_row* table);
    // Deepest element nesting accepted (the root is depth 1).
    void set_max_depth(unsigned depth) { _max_depth = depth; }

    // Reads the byte order mark, the XML declaration, comments, processing
    // instructions and whitespace, up to and including the root's start tag; the
    // root is then the current element. Fails with 6 (encoding not supported),
    // 15 (declared encoding contradicts the bytes), 13/14 (bad declaration or
    // version), 17 (DOCTYPE), 34 (no root) or another well-formedness code.
    elmx_error read_prolog();
    // After the root is closed: only comments, processing instructions and
    // whitespace may follow.
    elmx_error finish();

    // --- the current element ----------------------------------------------

    // Without an open element these give "" and NS_ID_NONE.
    std::string_view name() const { return current().name; }   // qualified name as written
    std::string_view local_name() const { const element& e = current(); return e.name.substr(e.prefix_length ? e.prefix_length + 1 : 0); }
    std::string_view prefix() const { const element& e = current(); return e.name.substr(0, e.prefix_length); }
    uint32_t ns_id() const { return current().ns_id; }         // unit id, or an NS_ID_* of the reader
    std::string_view ns_uri() const { return current().ns; }   // "" for no namespace
    // Token of the first row of table matching {ns_id, local name}; TOKEN_NO_MATCH when none.
    uint32_t match(const c_token_row* table) const { return match_name(table, ns_id(), local_name()); }
    bool is_empty_element() const { return current().empty; }  // written as <x/>
    unsigned depth() const { return static_cast<unsigned>(_elements.size()); }  // 1 for the root; 0 when none is open

    // --- attributes of the current start tag (namespace declarations are not offered) ---
    // They are offered from the element's opening until its content is read; without
    // a current attribute the accessors below give "" and NS_ID_NONE.

    // Steps to the next attribute; false when all have been offered.
    bool next_attribute() { return ++_attribute < _attributes.size(); }
    // Offers the current element's attributes again from the first.
    void rewind_attributes() { _attribute = static_cast<std::size_t>(-1); }
    std::string_view attribute_name() const { return current_attribute().name; }  // qualified name as written
    std::string_view attribute_local_name() const { const attribute& a = current_attribute(); return a.name.substr(a.prefix_length ? a.prefix_length + 1 : 0); }
    std::string_view attribute_prefix() const { const attribute& a = current_attribute(); return a.name.substr(0, a.prefix_length); }
    uint32_t attribute_ns_id() const { return current_attribute().ns_id; }  // NS_ID_NONE when unprefixed
    std::string_view attribute_ns_uri() const { return current_attribute().ns; }
    uint32_t match_attribute(const c_token_row* table) const { return match_name(table, attribute_ns_id(), attribute_local_name()); }
    // The value with references resolved, normalised as XML requires for
    // attributes and then by the whitespace mode. Failure: 28.
    elmx_error attribute_value(std::string_view& out, ws_mode mode) {
        // Usual case, answered here: a plain value the mode leaves as written.
        if (!_failed && _attribute < _attributes.size()) {
            const attribute& a = _attributes[_attribute];
            if (a.plain && (mode != WS_COLLAPSE || without_space(a.value))) {
                out = a.value;
                return ELMX_OK;
            }
        }
        return resolve_attribute_value(out, mode);
    }
    // The value exactly as written between the quotes.
    std::string_view attribute_raw_value() const { return current_attribute().value; }
    // The current attribute as a kept record (value resolved; its own
    // namespace is in ns; namespace declarations only for a markup-compatibility
    // list: those of the prefixes it names). Failure: 28; 23 when the copies
    // of declarations kept from one input grow too large.
    elmx_error capture_attribute(c_foreign_xml& out);
    // Kept attributes of the element being read: begin_kept_attributes()
    // starts a collection, keep_attribute() captures the current attribute
    // into it, take_kept_attributes() gives them as a list, the same list as
    // the last time this reader gave these attributes (so the rows of a sheet
    // share one). The recent lists are remembered while the reader lives.
    void begin_kept_attributes() { _kept_count = 0; }
    elmx_error keep_attribute();
    kept_attributes take_kept_attributes();

    // --- content ----------------------------------------------------------

    // Moves within the current element past whitespace, comments and processing
    // instructions to the next child start tag (EV_ELEMENT, the child is now
    // current) or to the element's end tag (EV_END_TAG, consumed: the parent is
    // current). Other character data gives EV_TEXT once per run (already passed
    // over; the caller decides whether it is allowed). EV_END_OF_INPUT once the root is closed.
    elmx_error next_content(reader_event& event);
    // Reads the character data of the current element up to its end tag
    // (consumed), resolving references and applying the whitespace mode;
    // comments and processing instructions are passed over. A child element: 29.
    elmx_error read_text(std::string_view& out, ws_mode mode);
    // Quick form for a child that holds only text: when the content goes on
    // directly with "<local>text</local>" written plainly (no prefix, no
    // attributes, no reference, CR, CDATA or other markup in the text, which
    // the mode leaves as it is) and the child is in namespace ns_id, reads the
    // child whole, gives its text (a view into the input) and answers true.
    // Otherwise it consumes nothing and answers false: read on with next_content().
    // With sole, it also asks that the current element's end tag follows the
    // child directly (written "</name>"); that end tag is left for next_content().
    bool read_plain_child(uint32_t ns_id, std::string_view local, ws_mode mode, std::string_view& text,
                          bool sole = false);
    // Passes over the rest of the current element, whatever it holds, up to and including its end tag.
    elmx_error skip_element();
    // Keeps the current element, which must have just been opened (no content
    // consumed yet): its exact source bytes from '<' to the end of its end tag,
    // its namespace, name and the namespace declarations in scope on it.
    elmx_error capture_element(c_foreign_xml& out);
    // The namespace declarations in scope on the current element, innermost per
    // prefix, in order of declaration ("" default namespace included when bound).
    void namespaces_in_scope(std::vector<ns_pair>& out) const;
    // The namespace declarations written on the current element's own start tag.
    void namespace_declarations(std::vector<ns_pair>& out) const;

    // Line (from 1) of the current element or attribute.
    int xml_line();

    // --- memory -------------------------------------------------------------

    // Lets release_read() spoil the input the caller handed over. A reader
    // over bytes it holds itself (a file's, or a transcoded copy) may always.
    void allow_release(bool allow) { _may_release = allow; }
    // Called where the caller keeps no view into the input before the current
    // element: the whole memory pages between what the reader still points
    // into (the names and namespaces of the elements around it) and the current
    // element's start are given back to the system, a megabyte or more at a
    // time, and read as zeros afterwards. Keeps a large part's text from
    // staying in memory beside what was read from it.
    void release_read();

protected:
    c_xml_reader();
    // Makes the reader read bytes [data, data + size), which must outlive it.
    void set_input(const char* data, std::size_t size);
    void set_open_status(elmx_error status, int error = 0) {
        _open_status = status;
        _open_errno = error;
    }
    int current_xml_line() override { return xml_line(); }

private:
    struct element {
        std::string_view name;
        std::string_view ns;
        uint32_t prefix_length;
        uint32_t ns_id;
        std::size_t start;          // offset of its '<'
        std::size_t bindings;       // namespace bindings in force before its start tag
        bool empty;
    };
    struct attribute {
        std::string_view name;
        std::string_view value;     // raw, between the quotes
        std::string_view ns;
        uint32_t prefix_length;
        uint32_t ns_id;
        bool plain;                 // no reference and no TAB/LF/CR in the raw value
    };
    struct binding {
        std::string_view prefix;
        std::string_view ns;
        uint32_t ns_id;
        int32_t previous;           // binding of the same prefix it hides; -1 none
    };

    static constexpr element no_element{{}, {}, 0, NS_ID_NONE, 0, 0, false};
    static constexpr attribute no_attribute{{}, {}, {}, 0, NS_ID_NONE, true};
    const element& current() const { return _elements.empty() ? no_element : _elements.back(); }
    const attribute& current_attribute() const {
        return _attribute < _attributes.size() ? _attributes[_attribute] : no_attribute;
    }

    static uint32_t match_name(const c_token_row* table, uint32_t ns, std::string_view local) {
        for (; table->local_name; ++table)
            if (table->ns_id == ns && table->name_length == local.size() &&
                std::char_traits<char>::compare(table->local_name, local.data(), local.size()) == 0)
                return table->token;
        return table->token;
    }

    static bool without_space(std::string_view s) {
        for (char c : s)
            if (c == ' ') return false;
        return true;
    }
    elmx_error resolve_attribute_value(std::string_view& out, ws_mode mode);
    elmx_error fail(elmx_error code, const char* at, std::string detail);
    elmx_error decode_input();
    elmx_error skip_markup_declaration();
    elmx_error skip_comment();
    elmx_error skip_pi();
    // What scanning a start tag found (its attributes are in _attributes).
    struct start_tag {
        std::string_view name;
        uint32_t prefix_length;
        bool empty;                 // written as <x/>
        bool maybe_twice;           // two attribute names might be the same
        bool any_prefixed;          // an attribute name has a prefix
        const char* end;            // after the tag
    };
    elmx_error parse_start_tag();
    bool scan_plain_start_tag(start_tag& t);
    elmx_error scan_start_tag(start_tag& t);
    elmx_error too_deep(const char* at);
    elmx_error check_duplicates(bool any_prefixed);
    elmx_error parse_end_tag();
    void close_element(const char* at);
    elmx_error scan_text(bool& significant);
    const char* find_cdata_end(const char* from) const;
    elmx_error decode_text(std::string_view raw, bool attribute_value, std::string& out, const char* at);
    uint32_t map_ns(std::string_view ns) const;
    const binding* find_binding(std::string_view prefix) const;
    void push_binding(std::string_view prefix, std::string_view ns);
    void pop_bindings(std::size_t mark);
    elmx_error capture_namespaces(std::vector<ns_pair>& out);
    elmx_error capture_list_namespaces(mc_list kind, c_foreign_xml& out);
    elmx_error check_capture_budget(std::vector<ns_pair>& out);

    static constexpr std::size_t CAPTURE_BUDGET = std::size_t(64) << 20;

    const char* _begin = nullptr;
    const char* _end = nullptr;
    const char* _p = nullptr;
    std::string _decoded;                   // the input transcoded to UTF-8, when it was not UTF-8
    const c_ns_row* _ns_table = nullptr;
    std::vector<element> _elements;
    std::vector<binding> _bindings;
    int32_t _default_top = -1;              // innermost default namespace binding
    std::unordered_map<std::string_view, int32_t> _prefix_top;  // innermost binding per prefix
    std::deque<std::string> _ns_texts;      // namespace names that held references
    std::vector<attribute> _attributes;
    std::size_t _attribute = 0;
    std::string _scratch;
    std::vector<c_foreign_xml> _kept_scratch;  // slots reused for each element's kept attributes
    std::size_t _kept_count = 0;               // slots of _kept_scratch in use
    static constexpr std::size_t RECENT_KEPT = 4;
    kept_attributes _recent_kept[RECENT_KEPT];  // lists given out, latest first
    std::size_t _captured_ns_bytes = 0;     // namespace declarations copied into kept items
    std::size_t _item_offset = 0;           // where the current element or attribute starts
    std::size_t _line_offset = 0;           // line counting cache
    int _line = 1;
    bool _prolog_read = false;
    bool _root_closed = false;
    bool _failed = false;                   // an error of the reader itself stopped it
    bool _may_release = false;              // release_read() may spoil the caller's input
    std::size_t _released = 0;              // input below this offset has been given back
    elmx_error _failure = ELMX_OK;
    elmx_error _open_status = ELMX_OK;
    int _open_errno = 0;
    unsigned _max_depth = DEFAULT_MAX_DEPTH;
};

// A reader over bytes the caller owns (they must outlive the reader).
class c_xml_reader_memory : public c_xml_reader {
public:
    c_xml_reader_memory(const void* data, std::size_t size);
};

// A reader over a whole file, read into memory; open_status() is 1 when the
// file cannot be opened or read.
class c_xml_reader_file : public c_xml_reader {
public:
    explicit c_xml_reader_file(const std::u16string& path);
    explicit c_xml_reader_file(const std::string& utf8_path);

private:
    std::string _bytes;
};

}  // namespace lmx
