// The writer: tags, namespace scopes, escaped values, and kept markup given
// back with the declarations it needs.
#include "platform/lmx/writer.h"

#include <ostream>

#include "platform/lmx/reader.h"
#include "platform/lmx/text.h"

namespace lmx {

namespace {

// Written only when a constructor is asked for it, before any element.
constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::string_view xml_namespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view xmlns_namespace = "http://www.w3.org/2000/xmlns/";

bool name_start(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool name_char(unsigned char c) {
    return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// An XML name with at most one colon, which separates two non-empty parts.
bool valid_qname(std::string_view name) {
    bool at_start = true;
    int colons = 0;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (c == ':') {
            if (at_start || ++colons > 1) return false;
            at_start = true;
            continue;
        }
        if (at_start ? !name_start(c) : !name_char(c)) return false;
        at_start = false;
    }
    return !at_start;
}

std::string_view prefix_of(std::string_view qname) {
    std::size_t colon = qname.find(':');
    return colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon);
}

}  // namespace

// Output goes to _buffer and reaches the stream only through flush; the destructor calls flush.
c_xml_writer::c_xml_writer(std::ostream& out, bool xml_declaration, std::string_view indent, std::string_view line_end)
    : _stream(&out), _out(&_buffer), _indent(indent), _line_end(line_end) {
    if (xml_declaration) _out->append(declaration);
}

// This writes straight into the caller's string. _stream stays unset, so flush does nothing.
c_xml_writer::c_xml_writer(std::string& out, bool xml_declaration, std::string_view indent, std::string_view line_end)
    : _out(&out), _indent(indent), _line_end(line_end) {
    if (xml_declaration) _out->append(declaration);
}

// Only buffered bytes are flushed; elements still open are not closed.
c_xml_writer::~c_xml_writer() {
    flush();
}

void c_xml_writer::flush() {
    if (_stream && !_buffer.empty()) {
        _stream->write(_buffer.data(), static_cast<std::streamsize>(_buffer.size()));
        _buffer.clear();
    }
}

// The first table set is kept; later calls are ignored.
void c_xml_writer::set_ns_map(const c_ns_row* table) {
    if (!_ns_table) _ns_table = table;
}

void c_xml_writer::write_ns_map_declarations() {
    // The table is declared only while the root's start tag is still open (one open element,
    // pending), and at most once per writer. The table ends at the first row whose id is empty.
    if (_ns_map_written || !_ns_table || !_pending || _open.size() != 1) return;
    _ns_map_written = true;
    for (const c_ns_row* row = _ns_table; row->id; ++row) write_ns_declaration(row->prefix, row->ns);
}

void c_xml_writer::begin_tag_line(std::size_t depth) {
    if (_indent.empty() && _line_end.empty()) return;
    // No line end is written before the very first output, so a document without a declaration
    // does not start with a blank line.
    if (!_out->empty()) _out->append(_line_end);
    for (std::size_t i = 0; i < depth; ++i) _out->append(_indent);
}

elmx_error c_xml_writer::start_element(std::string_view qname) {
    if (!valid_qname(qname)) return refuse(ELMX_NOT_WELL_FORMED, qname, "element name is not an XML name");
    if (_open.empty() && _root_written) return refuse(ELMX_NOT_WELL_FORMED, qname, "a second root element");
    // The parent's pending tag is closed first. Its prefix error is returned, but this element is
    // still started.
    elmx_error e = close_start_tag();
    // This makes end_element put the parent's end tag on its own line.
    if (!_open.empty()) _open.back().children = true;
    begin_tag_line(_open.size());
    // The bindings mark records how many bindings existed before this tag, so end_element can undo
    // only this element's declarations.
    _open.push_back({std::string(qname), _bindings.size(), false, false});
    _root_written = true;
    _out->push_back('<');
    _out->append(qname);
    // Duplicate checks cover only the names on the current start tag.
    _tag_names.clear();
    _tag_name_set.clear();
    _pending = true;
    return e;
}

// Every prefix the pending tag's names use must be bound: one the output lacks
// is declared from the unit's namespace table when it lists it, else refused.
elmx_error c_xml_writer::check_prefixes() {
    std::vector<std::string_view> unbound;
    auto check = [&](std::string_view qname) {
        std::string_view prefix = prefix_of(qname);
        // The xml and xmlns prefixes are bound without any declaration.
        if (prefix.empty() || prefix == "xml" || prefix == "xmlns" || lookup_ns(prefix)) return;
        for (std::string_view u : unbound)
            if (u == prefix) return;
        unbound.push_back(prefix);
    };
    check(_open.back().name);
    for (const std::string& n : _tag_names) check(n);
    for (const std::string& n : _tag_name_set) check(n);
    if (unbound.empty()) return ELMX_OK;
    // The views point into _open and _tag_names. write_ns_declaration calls remember_name, which
    // can grow or move those strings, so the prefixes are copied first.
    std::vector<std::string> missing(unbound.begin(), unbound.end());
    for (const std::string& prefix : missing) {
        const c_ns_row* row = _ns_table;
        while (row && row->id && prefix != row->prefix) ++row;
        if (!row || !row->id)
            return refuse(ELMX_NOT_WELL_FORMED, _open.back().name, "namespace prefix " + prefix + " is not declared");
        if (elmx_error e = write_ns_declaration(row->prefix, row->ns); e != ELMX_OK) return e;
    }
    return ELMX_OK;
}

// A prefix error is returned, but the tag is still closed with '>' and writing can go on.
elmx_error c_xml_writer::close_start_tag() {
    if (!_pending) return ELMX_OK;
    elmx_error e = check_prefixes();
    _out->push_back('>');
    _pending = false;
    _open.back().content = true;
    maybe_flush();
    return e;
}

elmx_error c_xml_writer::end_element() {
    if (_open.empty()) return ELMX_OK;
    const open_element& top = _open.back();
    elmx_error e = ELMX_OK;
    // An element with no content is written as an empty-element tag.
    if (_pending) {
        e = check_prefixes();
        _out->append("/>");
        _pending = false;
    } else {
        // The end tag gets its own line only if child elements or raw markup were written inside.
        if (top.children) begin_tag_line(_open.size() - 1);
        _out->append("</");
        _out->append(top.name);
        _out->push_back('>');
    }
    // This removes the namespace bindings declared on this element's start tag.
    pop_bindings(_open.back().bindings);
    _open.pop_back();
    maybe_flush();
    return e;
}

bool c_xml_writer::name_written(std::string_view qname) const {
    // Once the set exists, every name lives there and the list is empty.
    if (!_tag_name_set.empty()) return _tag_name_set.count(std::string(qname)) != 0;
    for (const std::string& n : _tag_names)
        if (n == qname) return true;
    return false;
}

// Names of the pending tag: a short list, a set once the tag has many.
void c_xml_writer::remember_name(std::string name) {
    // Up to 16 names are kept in the list and searched linearly; the 17th moves them all into the
    // set.
    if (_tag_name_set.empty() && _tag_names.size() < 16) {
        _tag_names.push_back(std::move(name));
        return;
    }
    if (_tag_name_set.empty())
        for (std::string& n : _tag_names) _tag_name_set.insert(std::move(n));
    _tag_names.clear();
    _tag_name_set.insert(std::move(name));
}

void c_xml_writer::pop_bindings(std::size_t mark) {
    while (_bindings.size() > mark) {
        const binding& b = _bindings.back();
        // previous < 0 means no outer binding existed, so the prefix becomes unbound; otherwise
        // the outer binding's index is restored.
        if (b.previous < 0) _prefix_top.erase(b.prefix);
        else _prefix_top[b.prefix] = b.previous;
        _bindings.pop_back();
    }
}

elmx_error c_xml_writer::refuse(elmx_error code, std::string_view item, std::string detail) {
    set_error_detail(std::move(detail));
    return report_error(code, item);
}

// _prefix_top maps each prefix to the index of its innermost binding in _bindings.
const std::string* c_xml_writer::lookup_ns(std::string_view prefix) const {
    auto it = _prefix_top.find(prefix);
    return it == _prefix_top.end() ? nullptr : &_bindings[static_cast<std::size_t>(it->second)].ns;
}

elmx_error c_xml_writer::write_ns_declaration(std::string_view prefix, std::string_view ns) {
    std::string name = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    if (!_pending) return refuse(ELMX_NOT_WELL_FORMED, name, "namespace declaration outside a start tag");
    // name.substr(6) is the prefix after "xmlns:", so a prefix with a colon is refused. An empty
    // prefix never reaches it.
    if (!prefix.empty() && (!valid_qname(prefix) || prefix_of(name.substr(6)) != std::string_view()))
        return refuse(ELMX_NOT_WELL_FORMED, name, "prefix is not an XML name");
    // The xmlns prefix and the xmlns namespace are never declared. xml and its namespace must
    // appear together. A non-empty prefix cannot be bound to an empty namespace.
    if (prefix == "xmlns" || ns == xmlns_namespace || (prefix == "xml") != (ns == xml_namespace) ||
        (!prefix.empty() && ns.empty()))
        return refuse(ELMX_NOT_WELL_FORMED, name, "reserved prefix or namespace misused");
    if (name_written(name)) return refuse(ELMX_NOT_WELL_FORMED, name, "namespace declared twice on one element");
    const std::size_t mark = _out->size();
    _out->push_back(' ');
    _out->append(name);
    _out->append("=\"");
    if (append_escaped(*_out, ns, escape_context::attribute) != ELMX_OK) {
        _out->resize(mark);
        return refuse(ELMX_NOT_WELL_FORMED, name, "character XML does not allow in a namespace name");
    }
    _out->push_back('"');
    remember_name(std::move(name));
    // previous keeps the binding the prefix had before, for pop_bindings to restore.
    const auto index = static_cast<int32_t>(_bindings.size());
    _bindings.push_back({std::string(prefix), std::string(ns), -1});
    auto [it, inserted] = _prefix_top.try_emplace(_bindings.back().prefix, index);
    if (!inserted) {
        _bindings.back().previous = it->second;
        it->second = index;
    }
    return ELMX_OK;
}

template <typename Text>
elmx_error c_xml_writer::attribute(std::string_view qname, Text value, bool escape) {
    if (!_pending) return refuse(ELMX_NOT_WELL_FORMED, qname, "attribute outside a start tag");
    // xmlns attributes must go through write_ns_declaration, which also records the binding.
    if (!valid_qname(qname) || prefix_of(qname) == "xmlns" || qname == "xmlns")
        return refuse(ELMX_NOT_WELL_FORMED, qname, "attribute name is not an XML name");
    // A repeated name on one start tag is refused with ELMX_ATTRIBUTE_ALREADY_READ, and nothing is
    // written.
    if (name_written(qname)) return refuse(ELMX_ATTRIBUTE_ALREADY_READ, qname, "attribute written twice on one element");
    const std::size_t mark = _out->size();
    _out->push_back(' ');
    _out->append(qname);
    _out->append("=\"");
    if constexpr (std::is_same_v<Text, std::string_view>) {
        // For raw values, the caller's text is appended unchecked and must already be escaped.
        if (!escape) {
            _out->append(value);
        } else if (append_escaped(*_out, value, escape_context::attribute) != ELMX_OK) {
            _out->resize(mark);
            return refuse(ELMX_NOT_WELL_FORMED, qname, "character XML does not allow in an attribute value");
        }
    } else if (append_escaped(*_out, value, escape_context::attribute) != ELMX_OK) {
        _out->resize(mark);
        return refuse(ELMX_NOT_WELL_FORMED, qname, "character XML does not allow in an attribute value");
    }
    _out->push_back('"');
    remember_name(std::string(qname));
    return ELMX_OK;
}

elmx_error c_xml_writer::write_attribute(std::string_view qname, std::string_view utf8_value) {
    return attribute(qname, utf8_value, true);
}

elmx_error c_xml_writer::write_attribute(std::string_view qname, std::u16string_view value) {
    return attribute(qname, value, true);
}

elmx_error c_xml_writer::write_attribute_raw(std::string_view qname, std::string_view escaped_value) {
    return attribute(qname, escaped_value, false);
}

elmx_error c_xml_writer::write_foreign_attribute(const c_foreign_xml& a) {
    return foreign_attribute(a, true);
}

elmx_error c_xml_writer::declare_foreign_attribute(const c_foreign_xml& a) {
    return foreign_attribute(a, false);
}

elmx_error c_xml_writer::foreign_attribute(const c_foreign_xml& a, bool write) {
    const std::string_view prefix = prefix_of(a.name);
    const std::string_view local = std::string_view(a.name).substr(prefix.empty() ? 0 : prefix.size() + 1);
    std::string list;
    bool list_changed = false;
    // Compatibility lists are rewritten first, so the prefixes they name are declared on this tag
    // before the attribute itself.
    if (const mc_list kind = mc_list_of(a.ns, local); kind != mc_list::none)
        if (elmx_error e = rename_in_list(a, kind, list, list_changed); e != ELMX_OK) return e;
    std::string_view chosen;
    if (elmx_error e = output_prefix(prefix, a.ns, chosen); e != ELMX_OK) return e;
    // With write false, only the namespace declarations the attribute needs are made.
    if (!write) return ELMX_OK;
    // If no token changed, the attribute's text is written as it was read.
    const std::string_view value = list_changed ? std::string_view(list) : std::string_view(a.text);
    if (chosen == prefix) return write_attribute(a.name, value);
    return write_attribute(std::string(chosen) + ':' + std::string(local), value);
}

bool c_xml_writer::table_claims(std::string_view prefix, std::string_view ns) const {
    // True when the table binds prefix to a different namespace; an empty ns matches any row with
    // that prefix.
    for (const c_ns_row* row = _ns_table; row && row->id; ++row)
        if (prefix == row->prefix && ns != row->ns) return true;
    return false;
}

// The prefix a kept name of prefix and namespace ns is written with on the
// pending tag, declared there when the output does not bind it so. Declaring
// a prefix the table claims would put our own names in ns, and redeclaring
// one bound here to another namespace would move names already written.
elmx_error c_xml_writer::output_prefix(std::string_view prefix, std::string_view ns, std::string_view& chosen) {
    chosen = prefix;
    // Unprefixed names and xml need no declaration here.
    if (prefix.empty() || prefix == "xml") return ELMX_OK;
    const std::string* bound = lookup_ns(prefix);
    if (bound && *bound == ns) return ELMX_OK;
    if (!bound && !table_claims(prefix, ns)) return write_ns_declaration(prefix, ns);
    // _renamed keeps one generated prefix per namespace, so later kept names in the same namespace
    // reuse it.
    std::string& made = _renamed.try_emplace(std::string(ns)).first->second;
    if (!made.empty()) {
        const std::string* made_bound = lookup_ns(made);
        chosen = made;
        if (made_bound && *made_bound == ns) return ELMX_OK;
        if (!made_bound && !table_claims(made, ns)) return write_ns_declaration(made, ns);
    }
    // The counter never goes back, so each number is tried once per writer.
    do {
        // For prefix "a", the candidates are "a1", "a2" and so on, until one is neither bound in
        // the output nor claimed by the table.
        made.assign(prefix);
        made += std::to_string(++_renames);
    } while (lookup_ns(made) || table_claims(made, ns));
    chosen = made;
    return write_ns_declaration(made, ns);
}

// Each prefix a compatibility list names goes through output_prefix with the
// namespace it had where the list was read. One bound to nothing there is
// kept, unless here it would name a namespace the output binds it to.
elmx_error c_xml_writer::rename_in_list(const c_foreign_xml& a, mc_list kind, std::string& out, bool& changed) {
    // read_as maps each prefix declared where the attribute was read to its namespace.
    std::unordered_map<std::string_view, std::string_view> read_as;
    for (const ns_pair& n : a.namespaces) read_as.emplace(n.prefix, n.ns);
    elmx_error e = ELMX_OK;
    for_each_mc_token(a.text, [&](std::string_view token) {
        if (e != ELMX_OK) return;
        const std::string_view prefix = mc_token_prefix(kind, token);
        std::string_view chosen = prefix;
        if (!prefix.empty()) {
            if (auto it = read_as.find(prefix); it != read_as.end()) {
                if ((e = output_prefix(prefix, it->second, chosen)) != ELMX_OK) return;
            } else if (lookup_ns(prefix) || table_claims(prefix, {})) {
                changed = true;
                return;
            }
        }
        // The list is rebuilt with single spaces. changed records whether any prefix was renamed.
        changed |= chosen != prefix;
        if (!out.empty()) out += ' ';
        out += chosen;
        out += token.substr(prefix.size());
    });
    return e;
}

template <typename Text>
void c_xml_writer::preserve_edge_space(Text text) {
    auto space = [](auto ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    // xml:space="preserve" is added only while the start tag is pending, only when the text begins
    // or ends with whitespace, and only if the caller did not write xml:space. Any error from
    // attribute is ignored.
    if (!_pending || text.empty() || !(space(text.front()) || space(text.back())) || name_written("xml:space"))
        return;
    attribute("xml:space", std::string_view("preserve"), false);
}

elmx_error c_xml_writer::write_text(std::string_view utf8) {
    preserve_edge_space(utf8);
    if (elmx_error e = close_start_tag(); e != ELMX_OK) return e;
    // The pending tag is closed before this test, so text after the root's end tag is refused with
    // nothing written.
    if (_open.empty()) return refuse(ELMX_NOT_WELL_FORMED, "", "text outside the root element");
    if (append_escaped(*_out, utf8, escape_context::text) != ELMX_OK)
        return refuse(ELMX_NOT_WELL_FORMED, _open.back().name, "character XML does not allow in text");
    maybe_flush();
    return ELMX_OK;
}

elmx_error c_xml_writer::write_text(std::u16string_view text) {
    preserve_edge_space(text);
    if (elmx_error e = close_start_tag(); e != ELMX_OK) return e;
    if (_open.empty()) return refuse(ELMX_NOT_WELL_FORMED, "", "text outside the root element");
    if (append_escaped(*_out, text, escape_context::text) != ELMX_OK)
        return refuse(ELMX_NOT_WELL_FORMED, _open.back().name, "character XML does not allow in text");
    maybe_flush();
    return ELMX_OK;
}

elmx_error c_xml_writer::write_raw(std::string_view text) {
    elmx_error e = close_start_tag();
    if (!_open.empty()) _open.back().children = true;
    // Raw text is appended unchecked and marks the parent as having children.
    _out->append(text);
    maybe_flush();
    return e;
}

// Reads the kept element again inside a wrapper that declares the namespaces
// it was read under: this proves it one well-formed element and tells which
// prefixes its names and its markup-compatibility lists (mc:Choice Requires,
// mc:Ignorable, ...) use and which it declares itself.
elmx_error c_xml_writer::write_foreign_element(const c_foreign_xml& kept) {
    // The wrapper declares every captured namespace, so prefixes in the kept text resolve while it
    // is read.
    std::string doc = "<w";
    for (const ns_pair& ns : kept.namespaces) {
        doc += ns.prefix.empty() ? " xmlns" : " xmlns:" + ns.prefix;
        doc += "=\"";
        if (append_escaped(doc, ns.ns, escape_context::attribute) != ELMX_OK)
            return refuse(ELMX_NOT_WELL_FORMED, kept.name, "character XML does not allow in a namespace name");
        doc += '"';
    }
    doc += '>';
    doc += kept.text;
    doc += "</w>";

    c_xml_reader_memory reader(doc.data(), doc.size());
    std::vector<std::string> used;     // prefixes used by names and lists ("" for unprefixed elements)
    std::vector<ns_pair> own;          // declarations on the kept element's start tag
    std::string root_name;
    reader_event event;
    elmx_error e = reader.read_prolog();
    if (e == ELMX_OK) e = reader.next_content(event);
    // Depth 2 is the kept element itself, directly inside the wrapper.
    if (e == ELMX_OK && event == EV_ELEMENT && reader.depth() == 2) {
        root_name = reader.name();
        reader.namespace_declarations(own);
        auto use = [&](std::string_view prefix) {
            for (const std::string& u : used)
                if (u == prefix) return;
            used.emplace_back(prefix);
        };
        // Each pass handles one start tag inside the kept element and records the prefixes of its
        // name, its attributes and the tokens of its lists.
        for (;;) {
            use(reader.prefix());
            while (e == ELMX_OK && reader.next_attribute()) {
                if (!reader.attribute_prefix().empty()) use(reader.attribute_prefix());
                const mc_list kind = mc_list_on(reader.ns_uri(), reader.local_name(), reader.attribute_ns_uri(),
                                                reader.attribute_local_name());
                std::string_view list;
                if (kind == mc_list::none || (e = reader.attribute_value(list, WS_PRESERVE)) != ELMX_OK) continue;
                for_each_mc_token(list, [&](std::string_view token) {
                    if (const std::string_view prefix = mc_token_prefix(kind, token); !prefix.empty()) use(prefix);
                });
            }
            if (e != ELMX_OK) break;
            do {
                e = reader.next_content(event);
            } while (e == ELMX_OK && (event == EV_TEXT || (event == EV_END_TAG && reader.depth() > 1)));
            if (e != ELMX_OK || event != EV_ELEMENT) break;
        }
    }
    // After the kept element: the wrapper's end tag, then nothing.
    if (e == ELMX_OK && event == EV_END_TAG && reader.depth() == 1) e = reader.next_content(event);
    const bool closed = e == ELMX_OK && event == EV_END_TAG && reader.depth() == 0;
    // The kept text must start with "<" and the root name, so declarations can be inserted right
    // after the name. Anything before the element fails this test.
    if (!closed || root_name.empty() || reader.finish() != ELMX_OK ||
        kept.text.compare(0, root_name.size() + 1, "<" + root_name) != 0)
        return refuse(ELMX_NOT_WELL_FORMED, kept.name, "kept markup is not one well-formed element");

    // Declarations the output lacks, placed right after the kept element's name.
    std::string added;
    for (const std::string& prefix : used) {
        if (prefix == "xml") continue;
        bool declared_here = false;
        for (const ns_pair& d : own) declared_here |= d.prefix == prefix;
        if (declared_here) continue;
        const std::string* captured = nullptr;
        for (const ns_pair& ns : kept.namespaces)
            if (ns.prefix == prefix) captured = &ns.ns;
        // A prefix absent from the captured namespaces is declared inside the kept element itself.
        if (!captured && !prefix.empty()) continue;   // bound inside the kept element
        const std::string* output = lookup_ns(prefix);
        const std::string none;
        const std::string& want = captured ? *captured : none;
        const std::string& have = output ? *output : none;
        // An unprefixed name read with no default namespace matches an output with none, since
        // both compare as empty.
        if (want == have) continue;
        added += prefix.empty() ? " xmlns" : " xmlns:" + prefix;
        added += "=\"";
        // The result is ignored because every captured namespace was already escaped successfully
        // for the wrapper, and want is otherwise empty.
        append_escaped(added, want, escape_context::attribute);
        added += '"';
    }
    if (elmx_error err = close_start_tag(); err != ELMX_OK) return err;
    if (!_open.empty()) _open.back().children = true;
    // For example, "<a:b x='1'/>" with root name "a:b" is written as "<a:b", then the added
    // declarations, then " x='1'/>". The added declarations are not recorded in _bindings.
    _out->append(kept.text, 0, root_name.size() + 1);
    _out->append(added);
    _out->append(kept.text, root_name.size() + 1);
    maybe_flush();
    return ELMX_OK;
}

}  // namespace lmx
