// c_xml_writer: writes a well-formed, namespace-well-formed document to a
// stream or a string, buffered in large blocks.
//
// A start tag stays open after start_element() so that namespace declarations
// and attributes can follow; content (text, a child, raw text) or end_element()
// closes it. Values are escaped as the bindings' converters require: '"', '\'',
// '&', '<' always, '>' after "]" (so "]]>" never appears), TAB, LF and CR in
// attribute values and CR in text as character references. A character XML
// forbids is never written: the operation fails with 23 ("Not well formed")
// and writes nothing of that value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/lmx/compatibility.h"
#include "platform/lmx/error.h"
#include "platform/lmx/foreign.h"
#include "platform/lmx/names.h"

namespace lmx {

class c_xml_writer : public c_error_reporter {
public:
    // Over a stream: output is flushed to it in large blocks and at flush()/destruction.
    // With xml_declaration the document starts with <?xml version="1.0" encoding="UTF-8"?>.
    // indent is written once per depth before each start and end tag on a new line,
    // line_end after each tag; both empty gives one line without whitespace.
    c_xml_writer(std::ostream& out, bool xml_declaration = true,
                 std::string_view indent = {}, std::string_view line_end = {});
    // Over a string: output is appended to it as it is written.
    c_xml_writer(std::string& out, bool xml_declaration = true,
                 std::string_view indent = {}, std::string_view line_end = {});
    ~c_xml_writer() override;
    c_xml_writer(const c_xml_writer&) = delete;
    c_xml_writer& operator=(const c_xml_writer&) = delete;

    // The unit's namespace table; only the first table given is kept.
    void set_ns_map(const c_ns_row* table);
    // Declares every row of the table on the current start tag, when it is the
    // document's first element; nothing otherwise.
    void write_ns_map_declarations();

    // Opens a start tag "<qname" (closing a pending parent start tag first).
    // A name that is not an XML name, or a second root element: 23, nothing written.
    elmx_error start_element(std::string_view qname);
    // Declares a namespace on the pending start tag ("xmlns" or "xmlns:prefix");
    // the binding is in scope in the output until the element ends. A prefix
    // already declared on this tag, a reserved prefix or namespace misused, or
    // a prefix bound to no namespace: 23.
    elmx_error write_ns_declaration(std::string_view prefix, std::string_view ns);
    // Writes an attribute on the pending start tag, value escaped. A name already
    // written on this tag: 3. A name that is not an XML name, a forbidden
    // character (or malformed UTF-8/UTF-16): 23. Nothing is written on failure.
    elmx_error write_attribute(std::string_view qname, std::string_view utf8_value);
    elmx_error write_attribute(std::string_view qname, std::u16string_view value);
    // Writes an attribute whose value is already escaped text (numbers, kept values).
    elmx_error write_attribute_raw(std::string_view qname, std::string_view escaped_value);
    // Writes a kept attribute (escaped) in its namespace. Its prefix is kept when
    // the output binds it to that namespace, or can declare it so on this tag
    // without hiding a binding or taking a prefix of the unit's table; else the
    // attribute goes under a prefix of its own (its prefix and a number, the same
    // one for its namespace further on while the output binds it so), declared
    // here. A markup-compatibility list (mc:Ignorable...) names the prefixes its
    // namespaces are written under; a prefix it names that was bound to nothing
    // where it was read leaves it when the output binds that prefix.
    elmx_error write_foreign_attribute(const c_foreign_xml& attribute);
    // Declares on the pending tag what write_foreign_attribute would for attribute,
    // writing nothing else: a root declares all it needs before its attributes.
    elmx_error declare_foreign_attribute(const c_foreign_xml& attribute);
    // Ends the pending start tag with ">" (nothing when none is pending). A prefix
    // its names use that the output does not bind is declared from the unit's
    // namespace table; one the table lacks: 23.
    elmx_error close_start_tag();
    // Writes character data, escaped. Text with white space (space, TAB, LF,
    // CR) at either end that is the first content of an element marks it
    // xml:space="preserve" unless the element already says how to treat its
    // spaces, so that readers keep them.
    elmx_error write_text(std::string_view utf8);
    elmx_error write_text(std::u16string_view text);
    // Writes a kept element: its bytes, with declarations added to its start tag
    // for every prefix (and the default namespace) its names use that is bound
    // where it was read but not bound the same way in the output.
    elmx_error write_foreign_element(const c_foreign_xml& element);
    // Writes text exactly as given (the caller vouches that it is well-formed markup).
    elmx_error write_raw(std::string_view text);
    // Ends the current element: "/>" when nothing was written inside it, else
    // "</qname>" (a pending start tag is checked as by close_start_tag).
    elmx_error end_element();

    // The namespace the output binds prefix to at the current point; nullptr when unbound
    // (the empty prefix: the default namespace; unbound and "" both mean none).
    const std::string* lookup_ns(std::string_view prefix) const;
    // Open elements (0 outside the root).
    std::size_t depth() const { return _open.size(); }

    // Hands the buffered output to the stream or string.
    void flush();

private:
    struct open_element {
        std::string name;
        std::size_t bindings;   // output bindings in force before its start tag
        bool children;          // an element or raw markup was written inside it
        bool content;           // its start tag was closed with '>'
    };

    template <typename Text>
    elmx_error attribute(std::string_view qname, Text value, bool escape);
    template <typename Text>
    void preserve_edge_space(Text text);
    void begin_tag_line(std::size_t depth);
    bool name_written(std::string_view qname) const;
    elmx_error check_prefixes();
    elmx_error foreign_attribute(const c_foreign_xml& attribute, bool write);
    elmx_error output_prefix(std::string_view prefix, std::string_view ns, std::string_view& chosen);
    elmx_error rename_in_list(const c_foreign_xml& attribute, mc_list kind, std::string& out, bool& changed);
    bool table_claims(std::string_view prefix, std::string_view ns) const;
    elmx_error refuse(elmx_error code, std::string_view item, std::string detail);
    void maybe_flush() { if (_stream && _buffer.size() >= FLUSH_SIZE) flush(); }

    static constexpr std::size_t FLUSH_SIZE = 1 << 16;

    std::ostream* _stream = nullptr;
    std::string _buffer;                     // output waiting for the stream
    std::string* _out;                       // where output goes: _buffer or the caller's string
    std::string _indent;
    std::string _line_end;
    const c_ns_row* _ns_table = nullptr;
    std::vector<open_element> _open;
    struct binding {
        std::string prefix;
        std::string ns;
        int32_t previous;                    // binding of the same prefix it hides; -1 none
    };
    void pop_bindings(std::size_t mark);
    void remember_name(std::string name);

    std::deque<binding> _bindings;           // namespaces bound in the output, innermost last
    std::unordered_map<std::string_view, int32_t> _prefix_top;  // innermost binding per prefix
    std::vector<std::string> _tag_names;     // attribute and declaration names on the pending tag
    std::unordered_set<std::string> _tag_name_set;  // the same, once there are many
    std::unordered_map<std::string, std::string> _renamed;  // namespace -> prefix last made for it
    uint64_t _renames = 0;                   // numbers of made prefixes, only growing
    bool _pending = false;                   // a start tag is open
    bool _ns_map_written = false;
    bool _root_written = false;
};

}  // namespace lmx
