// The pull reader: tags, namespaces, attributes, text, references, skipping
// and capture over UTF-8 text held in memory.
#include "platform/lmx/reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/lmx/text.h"

namespace lmx {

namespace {

constexpr std::string_view xml_namespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view xsi_namespace = "http://www.w3.org/2001/XMLSchema-instance";

// Character classes of the scanner.
enum : unsigned char {
    C_SPACE = 1,       // TAB LF CR SP
    C_NAME_START = 2,  // letters, '_', ':', bytes of non-ASCII characters
    C_NAME = 4,        // name start, digits, '-', '.'
    C_ATTR_STOP = 8,   // ends a plain run in an attribute value: quotes, '<', '&', TAB, LF, CR
    C_TEXT_STOP = 16,  // ends a plain run of character data: '<', '&', ']', CR
    C_AFTER_VALUE = 32,  // may follow an attribute value: TAB LF CR SP, '>', '/'
    C_NCNAME = 64,     // name characters but ':'
};

// A 256-entry table built at compile time gives each byte its classes as bits, so every scanner
// test is one load and a mask. Every byte from 0x80 up counts as a name character, so UTF-8
// sequences pass through names without their characters being checked.
struct char_table {
    unsigned char c[256] = {};
    constexpr char_table() {
        for (int i = 0; i < 256; ++i) {
            unsigned char v = 0;
            if (i == ' ' || i == '\t' || i == '\n' || i == '\r') v |= C_SPACE;
            if ((i >= 'a' && i <= 'z') || (i >= 'A' && i <= 'Z') || i == '_' || i == ':' || i >= 0x80)
                v |= C_NAME_START | C_NAME;
            if ((i >= '0' && i <= '9') || i == '-' || i == '.') v |= C_NAME;
            // NCName characters are the name characters without ':', which lets scan_qname() stop
            // at a colon.
            if ((v & C_NAME) && i != ':') v |= C_NCNAME;
            if (i == '"' || i == '\'' || i == '<' || i == '&' || i == '\t' || i == '\n' || i == '\r') v |= C_ATTR_STOP;
            // CR stops a plain run because it must be normalised; ']' stops one because "]]>" is
            // not allowed in character data.
            if (i == '<' || i == '&' || i == ']' || i == '\r') v |= C_TEXT_STOP;
            if (v & C_SPACE || i == '>' || i == '/') v |= C_AFTER_VALUE;
            c[i] = v;
        }
    }
};
constexpr char_table table;

// The cast to unsigned char keeps bytes of 0x80 and up from indexing below the table.
inline unsigned char cls(char c) { return table.c[static_cast<unsigned char>(c)]; }
inline bool is_space(char c) { return cls(c) & C_SPACE; }

// Encodes one code point as UTF-8 in one to four bytes; for example U+00E9 gives C3 A9. Callers
// pass only code points that parse_reference() accepted, so none is above 0x10FFFF.
void put_utf8(std::string& out, char32_t c) {
    char buf[4];
    std::size_t n;
    if (c < 0x80) { buf[0] = static_cast<char>(c); n = 1; }
    else if (c < 0x800) { buf[0] = static_cast<char>(0xC0 | (c >> 6)); buf[1] = static_cast<char>(0x80 | (c & 0x3F)); n = 2; }
    else if (c < 0x10000) {
        buf[0] = static_cast<char>(0xE0 | (c >> 12)); buf[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        buf[2] = static_cast<char>(0x80 | (c & 0x3F)); n = 3;
    } else {
        buf[0] = static_cast<char>(0xF0 | (c >> 18)); buf[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        buf[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F)); buf[3] = static_cast<char>(0x80 | (c & 0x3F)); n = 4;
    }
    out.append(buf, n);
}

// Parses a reference at p ('&'); on success sets the character (or the
// predefined entity's) and returns the position after ';', else nullptr with why.
const char* parse_reference(const char* p, const char* end, char32_t& c, const char*& why) {
    const char* q = p + 1;
    // "&#" starts a character reference and "&#x" a hexadecimal one. Only a lowercase x is taken,
    // so "&#X41;" fails on the X as a non-digit.
    if (q < end && *q == '#') {
        ++q;
        bool hex = q < end && *q == 'x';
        if (hex) ++q;
        const char* digits = q;
        char32_t v = 0;
        for (; q < end && *q != ';'; ++q) {
            unsigned d;
            char ch = *q;
            if (ch >= '0' && ch <= '9') d = static_cast<unsigned>(ch - '0');
            else if (hex && ch >= 'a' && ch <= 'f') d = static_cast<unsigned>(ch - 'a' + 10);
            else if (hex && ch >= 'A' && ch <= 'F') d = static_cast<unsigned>(ch - 'A' + 10);
            else { why = "malformed character reference"; return nullptr; }
            v = v * (hex ? 16 : 10) + d;
            // The range test after every digit keeps v from overflowing: it is at most 0x10FFFF
            // before each step, so v*16+15 still fits in 32 bits, and leading zeros as in
            // "&#0000065;" still read as 65.
            if (v > 0x10FFFF) { why = "character reference out of range"; return nullptr; }
        }
        // A reference that reaches the end before ';' fails, and so does one with no digits, such
        // as "&#;" or "&#x;".
        if (q == end || q == digits) { why = "malformed character reference"; return nullptr; }
        if (!is_xml_char(v)) { why = "character reference to a character XML does not allow"; return nullptr; }
        c = v;
        return q + 1;
    }
    // The name's ';' is looked for within 8 bytes. Every predefined name is shorter, so a longer
    // or unterminated name fails as malformed without the scan running far into the text.
    const char* name = q;
    while (q < end && q - name < 8 && *q != ';') ++q;
    if (q == end || *q != ';') { why = "malformed entity reference"; return nullptr; }
    std::string_view n(name, static_cast<std::size_t>(q - name));
    // Only the five predefined entities exist, since a DOCTYPE that could declare others is
    // refused.
    if (n == "lt") c = '<';
    else if (n == "gt") c = '>';
    else if (n == "amp") c = '&';
    else if (n == "apos") c = '\'';
    else if (n == "quot") c = '"';
    else { why = "reference to an undeclared entity"; return nullptr; }
    return q + 1;
}

// Applies a whitespace mode in place.
void apply_whitespace(std::string& s, ws_mode mode) {
    if (mode == WS_PRESERVE) return;
    // Replace and collapse both first turn each TAB, LF and CR into a space.
    for (char& ch : s)
        if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    if (mode != WS_COLLAPSE) return;
    // Collapse compacts in place, and out never passes the read position. A space only sets
    // pending_space, and only once something was written, so leading spaces vanish. A pending
    // space is written just before the next other character, so trailing ones vanish too: "  a \t
    // b " becomes "a b".
    std::size_t out = 0;
    bool pending_space = false;
    for (char ch : s) {
        if (ch == ' ') { pending_space = out != 0; continue; }
        if (pending_space) { s[out++] = ' '; pending_space = false; }
        s[out++] = ch;
    }
    s.resize(out);
}

// True when the whitespace mode would leave the text as it is.
bool whitespace_neutral(std::string_view s, ws_mode mode) {
    if (mode == WS_PRESERVE || s.empty()) return true;
    // Under collapse, a space that is first, last or followed by another space would be removed:
    // "a b" is neutral, while " a" and "a  b" are not. Under replace, only TAB, LF and CR matter.
    for (std::size_t i = 0; i < s.size(); ++i) {
        char ch = s[i];
        if (ch == '\t' || ch == '\n' || ch == '\r') return false;
        if (mode == WS_COLLAPSE && ch == ' ' && (i == 0 || i + 1 == s.size() || s[i + 1] == ' ')) return false;
    }
    return true;
}

// True when the bytes at p begin with name (p has room for it). Names are
// short: a loop beats a call to memcmp.
inline bool starts_with(const char* p, std::string_view name) {
    // p must have at least name.size() readable bytes; each caller checks the room before calling.
    for (char c : name)
        if (*p++ != c) return false;
    return true;
}

// Names are short: one pass over the bytes finds the colon and any second one.
inline bool valid_qname(std::string_view name, uint32_t& prefix_length) {
    prefix_length = 0;
    std::size_t colon = std::string_view::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != ':') continue;
        if (colon != std::string_view::npos) return false;
        colon = i;
    }
    if (colon == std::string_view::npos) return true;
    // The colon needs a character on each side, and the local part must start with a name-start
    // character. "a:", ":a", "a:1" and "a:b:c" fail, while "a:b" gives prefix_length 1.
    if (colon == 0 || colon + 1 == name.size()) return false;
    if (!(cls(name[colon + 1]) & C_NAME_START)) return false;
    prefix_length = static_cast<uint32_t>(colon);
    return true;
}

// One bit per attribute name's first byte and length: names that share no
// bit cannot repeat one another, and only a shared bit calls for the full check.
inline uint64_t name_bit(std::string_view name) {
    // Example: "id" has first byte 105 and length 2, so it takes bit (105 + 14) & 63 = 55. Equal
    // names always share a bit. Different names may share one too, which only costs the full
    // comparison in check_duplicates().
    return uint64_t(1) << ((static_cast<unsigned char>(name[0]) + 7 * name.size()) & 63);
}

// Scans the name that starts at q: answers its end (the end of the run of
// name characters) and whether it is a qualified name, with its prefix length.
inline const char* scan_qname(const char* q, const char* end, uint32_t& prefix_length, bool& valid) {
    // Stopping at anything but ':' means an unprefixed name, valid with no further test. Whether
    // the first byte starts a name is not tested here; the callers test that byte before calling.
    const char* begin = q;
    while (q < end && (cls(*q) & C_NCNAME)) ++q;
    if (q == end || *q != ':') {
        prefix_length = 0;
        valid = true;
        return q;
    }
    while (q < end && (cls(*q) & C_NAME)) ++q;
    // After a colon the run continues over every name character, colons included, so valid_qname()
    // sees the whole name and can refuse a second colon.
    valid = valid_qname(std::string_view(begin, static_cast<std::size_t>(q - begin)), prefix_length);
    return q;
}

}  // namespace

c_xml_reader::c_xml_reader() = default;
c_xml_reader::~c_xml_reader() = default;

// Only pointers are kept, so the bytes must stay in place while the reader, and any view it handed
// out, is in use.
void c_xml_reader::set_input(const char* data, std::size_t size) {
    _begin = data;
    _end = data + size;
    _p = data;
}

c_xml_reader_memory::c_xml_reader_memory(const void* data, std::size_t size) {
    // A null data pointer is read as empty input, whatever size is given.
    set_input(static_cast<const char*>(data), data ? size : 0);
}

c_xml_reader_file::c_xml_reader_file(const std::u16string& path) : c_xml_reader_file(utf16_to_utf8(path)) {}

namespace {

// Reads a whole regular file; the system's error number when it cannot be
// opened or read (EISDIR for a file that is not regular, EIO for one that
// shrank while being read), else 0.
int read_whole_file(const std::string& path, std::string& out) {
    // The closer runs on every return below, so the descriptor is closed on each failure path as
    // well as on success.
    struct fd_closer {
        int fd;
        ~fd_closer() { if (fd >= 0) ::close(fd); }
    } file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st;
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EISDIR;
    // The buffer is sized once from fstat. read() may return fewer bytes than asked, hence the
    // loop; bytes added to the file after fstat are not read.
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::read(file.fd, out.data() + done, out.size() - done);
        // A read interrupted by a signal is retried rather than reported.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // Zero bytes means the file ended before the size fstat gave.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);   // a file that shrank while being read
    return done == static_cast<std::size_t>(st.st_size) ? 0 : EIO;
}

}  // namespace

c_xml_reader_file::c_xml_reader_file(const std::string& utf8_path) {
    // A failure does not throw: the reader is built over empty input, and the error is recorded
    // through set_open_status() for read_prolog() to report.
    if (int error = read_whole_file(utf8_path, _bytes)) {
        _bytes.clear();
        set_open_status(ELMX_NO_FILE, error);
    }
    // The input is set only after reading, when _bytes holds its final buffer.
    set_input(_bytes.data(), _bytes.size());
    allow_release(true);
}

// --- failures -------------------------------------------------------------

elmx_error c_xml_reader::fail(elmx_error code, const char* at, std::string detail) {
    // Every failure passes through here. It latches _failed, so each later entry point returns the
    // same code. It also records the position as an offset clamped into the input, so a pointer at
    // or past the end still gives a valid offset.
    _failed = true;
    _failure = code;
    _item_offset = static_cast<std::size_t>(std::clamp(at, _begin, _end) - _begin);
    // Putting _attribute past the list makes xml_line() report the item offset rather than an
    // attribute's position.
    _attribute = _attributes.size();
    set_error_detail(std::move(detail));
    // report_error() may answer with another code, which is then returned. If it answers ELMX_OK,
    // the original code is returned and the failure stays latched.
    elmx_error answer = report_error(code);
    return answer != ELMX_OK ? answer : code;
}

int c_xml_reader::xml_line() {
    // The position is the current attribute's name when one is current, else the offset of the
    // current item.
    std::size_t offset = _attribute < _attributes.size()
                             ? static_cast<std::size_t>(_attributes[_attribute].name.data() - _begin)
                             : _item_offset;
    // Lines are counted incrementally from the last offset asked about. Asking about an earlier
    // place restarts from the top. Example: after offset 900, asking about 950 counts only the
    // newlines in bytes 900 to 949.
    if (offset < _line_offset) {
        _line_offset = 0;
        _line = 1;
    }
    _line += static_cast<int>(std::count(_begin + _line_offset, _begin + offset, '\n'));
    _line_offset = offset;
    return _line;
}

// --- memory -------------------------------------------------------------

void c_xml_reader::release_read() {
    // Text of a few megabytes is not worth it: the pages would be made again
    // for whatever the memory is used for next.
    constexpr std::size_t step = std::size_t(1) << 20, smallest = std::size_t(4) << 20;
    // Nothing is released when the input is under 4 MB, when no element is open, after a failure,
    // or when release is not allowed and nothing was decoded.
    if ((!_may_release && _decoded.empty()) || _failed || _elements.empty() ||
        static_cast<std::size_t>(_end - _begin) < smallest)
        return;
    // Everything before the start of the innermost open element has been read. Release goes on
    // only once that point is at least 1 MB past the previous one.
    const std::size_t upto = _elements.back().start;
    if (upto < _released + step) return;
    // Lines are counted up to here first: the text before is gone afterwards.
    if (_line_offset < upto) {
        _line += static_cast<int>(std::count(_begin + _line_offset, _begin + upto, '\n'));
        _line_offset = upto;
    }
    // keep starts where the last release ended and moves past any bytes still referenced. The
    // names and namespaces of enclosing open elements, and every binding, are views into the input
    // whose bytes must survive.
    const char* keep = _begin + _released;
    auto hold = [&](std::string_view v) {
        // Views outside the input, such as namespace texts decoded into _ns_texts, hold nothing
        // back.
        if (v.data() >= _begin && v.data() < _end) keep = std::max(keep, v.data() + v.size());
    };
    // The innermost element is left out: its name lies after upto, beyond the range anyway.
    for (std::size_t i = 0; i + 1 < _elements.size(); ++i) {
        hold(_elements[i].name);
        hold(_elements[i].ns);
    }
    for (const binding& b : _bindings) {
        hold(b.prefix);
        hold(b.ns);
    }
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Only whole pages are released: from rounds keep up and to rounds upto down. With 4096-byte
    // pages, keep at 0x10100 and upto at 0x230050 give from 0x11000 and to 0x230000.
    const uintptr_t from = (reinterpret_cast<uintptr_t>(keep) + page - 1) & ~(page - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(_begin + upto) & ~(page - 1);
    // After MADV_DONTNEED the contents of these pages are not to be relied on. That is why the
    // lines were counted and the held views spared first.
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    // _released advances even when no whole page lay in between, so the next release waits for
    // another megabyte.
    _released = upto;
}

// --- namespaces -------------------------------------------------------------

void c_xml_reader::set_ns_map(const c_ns_row* ns_table) {
    // A new table remaps every id already given: bindings, open elements and the prefixed
    // attributes of the current tag. Unprefixed attributes keep NS_ID_NONE.
    _ns_table = ns_table;
    for (binding& b : _bindings) b.ns_id = map_ns(b.ns);
    for (element& e : _elements) e.ns_id = map_ns(e.ns);
    for (attribute& a : _attributes)
        if (a.prefix_length) a.ns_id = map_ns(a.ns);
}

uint32_t c_xml_reader::map_ns(std::string_view ns) const {
    if (ns.empty()) return NS_ID_NONE;
    // The unit's table is searched first, row by row up to the id-0 row. A unit that lists the XML
    // or XSI namespace therefore gets its own id for it.
    if (_ns_table)
        for (const c_ns_row* row = _ns_table; row->id; ++row)
            if (ns == row->ns) return row->id;
    if (ns == xml_namespace) return NS_ID_XML;
    if (ns == xsi_namespace) return NS_ID_XSI;
    // The namespace was declared in the document but is missing from the table. All such
    // namespaces share this one id.
    return NS_ID_UNMAPPED;
}

const c_xml_reader::binding* c_xml_reader::find_binding(std::string_view prefix) const {
    // The empty prefix means the default namespace. Both lookups give the innermost binding for
    // the prefix, or null when it is unbound.
    if (prefix.empty()) return _default_top >= 0 ? &_bindings[static_cast<std::size_t>(_default_top)] : nullptr;
    auto it = _prefix_top.find(prefix);
    return it == _prefix_top.end() ? nullptr : &_bindings[static_cast<std::size_t>(it->second)];
}

void c_xml_reader::push_binding(std::string_view prefix, std::string_view ns) {
    // Bindings form one stack in declaration order, and each records the index of the binding it
    // shadows (-1 for none) so the tops can be restored on pop. Example: xmlns:a on the root at
    // index 0, then again on a child at index 3 with previous 0. Popping index 3 sets a's top back
    // to 0.
    const auto index = static_cast<int32_t>(_bindings.size());
    int32_t previous;
    if (prefix.empty()) {
        previous = _default_top;
        _default_top = index;
    } else {
        auto [it, inserted] = _prefix_top.try_emplace(prefix, index);
        previous = inserted ? -1 : it->second;
        it->second = index;
    }
    _bindings.push_back({prefix, ns, map_ns(ns), previous});
}

void c_xml_reader::pop_bindings(std::size_t mark) {
    // Bindings are popped last first, so each restored top is the one shadowed when that binding
    // was pushed. The map entry is erased when the prefix had no outer binding.
    while (_bindings.size() > mark) {
        const binding& b = _bindings.back();
        if (b.prefix.empty()) _default_top = b.previous;
        else if (b.previous < 0) _prefix_top.erase(b.prefix);
        else _prefix_top[b.prefix] = b.previous;
        // b refers to the back element, so every use of it comes before pop_back().
        _bindings.pop_back();
    }
}

void c_xml_reader::namespaces_in_scope(std::vector<ns_pair>& out) const {
    out.clear();
    // Outermost bindings come first. A binding is listed only while it is still the innermost for
    // its prefix, and an empty namespace (xmlns="") is left out. So xmlns="u" on the root with
    // xmlns="" on the current element yields no default pair.
    for (std::size_t i = 0; i < _bindings.size(); ++i) {
        const binding& b = _bindings[i];
        if (b.ns.empty() || find_binding(b.prefix) != &b) continue;
        out.push_back({std::string(b.prefix), std::string(b.ns)});
    }
}

// Every kept item carries a copy of the declarations in scope; a document that
// declares many namespaces and keeps many items could make those copies far
// larger than itself, so their total is bounded.
elmx_error c_xml_reader::capture_namespaces(std::vector<ns_pair>& out) {
    // The byte count keeps growing over the whole read; nothing here lowers it.
    namespaces_in_scope(out);
    for (const ns_pair& ns : out) _captured_ns_bytes += sizeof(ns_pair) + ns.prefix.size() + ns.ns.size();
    return check_capture_budget(out);
}

elmx_error c_xml_reader::check_capture_budget(std::vector<ns_pair>& out) {
    // The limit grows with the input: CAPTURE_BUDGET plus four bytes per input byte. Going over
    // empties the list and fails the read as not well formed.
    const std::size_t budget = CAPTURE_BUDGET + 4 * static_cast<std::size_t>(_end - _begin);
    if (_captured_ns_bytes > budget) {
        out.clear();
        // budget >> 20 gives whole megabytes, rounded down.
        return fail(ELMX_NOT_WELL_FORMED, _begin + _item_offset,
                    "kept markup would need more than " + std::to_string(budget >> 20) +
                        " MB of namespace declarations");
    }
    return ELMX_OK;
}

void c_xml_reader::namespace_declarations(std::vector<ns_pair>& out) const {
    out.clear();
    // Only the declarations written on the current element's own tag: from its mark in the binding
    // stack to the top, in tag order.
    if (_elements.empty()) return;
    for (std::size_t i = _elements.back().bindings; i < _bindings.size(); ++i)
        out.push_back({std::string(_bindings[i].prefix), std::string(_bindings[i].ns)});
}

// --- prolog and epilog ------------------------------------------------------

elmx_error c_xml_reader::read_prolog() {
    // The checks run in order: a latched failure, then the open status, then a repeated call,
    // which is refused. The input goes through decode_input() before any byte is scanned.
    if (_failed) return _failure;
    if (_open_status != ELMX_OK) return fail(_open_status, _p, "the input could not be opened");
    if (_prolog_read) return fail(ELMX_UNDEFINED, _p, "the prolog was read already");
    _prolog_read = true;
    if (elmx_error e = decode_input(); e != ELMX_OK) return e;
    // Before the root, only whitespace, comments and processing instructions may appear. The first
    // start tag found is parsed as the root, and the prolog ends there.
    for (;;) {
        while (_p < _end && is_space(*_p)) ++_p;
        if (_p == _end) return fail(ELMX_UNEXPECTED_END, _p, "no root element");
        if (*_p != '<') return fail(ELMX_BADLY_FORMED, _p, "text before the root element");
        if (elmx_error e = skip_markup_declaration(); e != ELMX_OK) return e;
        if (_p < _end && *_p == '<') {
            // A '<' still in place after skip_markup_declaration() is either the root's start tag
            // or malformed. A '<?' or '<!' here is a further prolog item for the next round.
            if (_end - _p >= 2 && (cls(_p[1]) & C_NAME_START)) return parse_start_tag();
            if (_end - _p < 2) return fail(ELMX_UNEXPECTED_END, _p, "input ends in a tag");
            if (_p[1] != '?' && _p[1] != '!') return fail(ELMX_BADLY_FORMED, _p, "malformed markup");
        }
    }
}

elmx_error c_xml_reader::finish() {
    if (_failed) return _failure;
    // The epilog may hold only whitespace, comments and processing instructions before the input
    // ends.
    if (!_root_closed) return fail(ELMX_UNEXPECTED_END, _p, "the root element is not closed");
    for (;;) {
        while (_p < _end && is_space(*_p)) ++_p;
        if (_p == _end) return ELMX_OK;
        if (*_p != '<') return fail(ELMX_BADLY_FORMED, _p, "text after the root element");
        const char* at = _p;
        if (elmx_error e = skip_markup_declaration(); e != ELMX_OK) return e;
        // If skip_markup_declaration() made no progress, the '<' began something it does not
        // handle, such as a second root element.
        if (_p == at) return fail(ELMX_BADLY_FORMED, _p, "markup after the root element");
    }
}

// At '<': passes over a comment or processing instruction; refuses a DOCTYPE
// and anything else that starts with "<!". Leaves _p at '<' of anything else.
elmx_error c_xml_reader::skip_markup_declaration() {
    // With fewer than two bytes nothing is passed over, and _p stays at '<' for the caller to
    // report.
    if (_end - _p < 2) return ELMX_OK;
    if (_p[1] == '?') return skip_pi();
    if (_p[1] != '!') return ELMX_OK;
    if (_end - _p >= 4 && std::memcmp(_p, "<!--", 4) == 0) return skip_comment();
    if (_end - _p >= 9 && std::memcmp(_p, "<!DOCTYPE", 9) == 0)
        return fail(ELMX_EXTERNAL_ENTITY, _p, "DOCTYPE is not allowed");
    // An input ending partway through "<!DOCTYPE", as in "<!DOC", counts as ending early rather
    // than as bad markup.
    if (_end - _p < 9 && std::memcmp(_p, "<!DOCTYPE", static_cast<std::size_t>(_end - _p)) == 0)
        return fail(ELMX_UNEXPECTED_END, _p, "input ends in markup");
    return fail(ELMX_BADLY_FORMED, _p, "malformed markup declaration");
}

elmx_error c_xml_reader::skip_comment() {
    // The search starts after "<!--". A single '-' is content, but "--" must be followed by '>':
    // "<!-- a-b -->" ends at the last "-->", while "<!-- a--b -->" fails.
    const char* q = _p + 4;
    for (;;) {
        q = static_cast<const char*>(std::memchr(q, '-', static_cast<std::size_t>(_end - q)));
        // Fewer than three bytes from a '-' leave no room for "-->".
        if (!q || _end - q < 3) return fail(ELMX_UNEXPECTED_END, _p, "input ends in a comment");
        if (q[1] == '-') {
            if (q[2] != '>') return fail(ELMX_BAD_COMMENT, q, "\"--\" inside a comment");
            _p = q + 3;
            return ELMX_OK;
        }
        ++q;
    }
}

elmx_error c_xml_reader::skip_pi() {
    const char* q = _p + 2;
    const char* target = q;
    while (q < _end && (cls(*q) & C_NAME)) ++q;
    std::string_view name(target, static_cast<std::size_t>(q - target));
    // A processing instruction needs a target that starts with a name-start character.
    if (name.empty() || !(cls(*target) & C_NAME_START)) return fail(ELMX_BADLY_FORMED, _p, "processing instruction without a target");
    // A target spelled xml in any case is refused here, so "<?XmL ...?>" fails too.
    if (name.size() == 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l')
        return fail(ELMX_BAD_XML_DECL, _p, "XML declaration not at the start of the document");
    // The target must end at whitespace or '?': "<?pi-x?>" passes, while "<?pi$?>" fails.
    if (q < _end && !is_space(*q) && *q != '?') return fail(ELMX_BADLY_FORMED, q, "malformed processing instruction");
    for (;;) {
        // The data is not checked; the first "?>" ends the instruction.
        q = static_cast<const char*>(std::memchr(q, '?', static_cast<std::size_t>(_end - q)));
        if (!q || _end - q < 2) return fail(ELMX_UNEXPECTED_END, _p, "input ends in a processing instruction");
        if (q[1] == '>') {
            _p = q + 2;
            return ELMX_OK;
        }
        ++q;
    }
}

// --- tags -------------------------------------------------------------------

// Any start tag: every form XML allows, namespace declarations pushed, every
// fault reported (the bindings pushed are then popped).
elmx_error c_xml_reader::scan_start_tag(start_tag& t) {
    // Every error return pops the bindings pushed since mark, so a failed tag leaves the namespace
    // scope as it found it.
    const char* start = _p;
    const char* q = _p + 1;
    const char* name_begin = q;
    uint32_t prefix_length;
    bool valid_name;
    q = scan_qname(q, _end, prefix_length, valid_name);
    std::string_view name(name_begin, static_cast<std::size_t>(q - name_begin));
    if (!valid_name) return fail(ELMX_BADLY_FORMED, start, "malformed element name");
    // Depth is checked before any attribute is read.
    if (_elements.size() >= _max_depth) return too_deep(start);

    const std::size_t mark = _bindings.size();
    // Attributes that a failed scan_plain_start_tag() collected are dropped here.
    _attributes.clear();
    bool empty = false;
    uint64_t name_bits = 0;
    bool maybe_twice = false;
    bool any_prefixed = false;
    for (;;) {
        const char* before_space = q;
        while (q < _end && is_space(*q)) ++q;
        if (q == _end) { pop_bindings(mark); return fail(ELMX_UNEXPECTED_END, start, "input ends in a start tag"); }
        char c = *q;
        // "/>" marks an empty element; a '/' not followed by '>' is refused.
        if (c == '>') { ++q; break; }
        if (c == '/') {
            if (q + 1 == _end) { pop_bindings(mark); return fail(ELMX_UNEXPECTED_END, start, "input ends in a start tag"); }
            if (q[1] != '>') { pop_bindings(mark); return fail(ELMX_BAD_START_TAG_END, q, "'/' not followed by '>'"); }
            q += 2;
            empty = true;
            break;
        }
        if (q == before_space || !(cls(c) & C_NAME_START)) {
            pop_bindings(mark);
            return fail(ELMX_BAD_START_TAG_END, q, "malformed start tag");
        }
        const char* attr_begin = q;
        uint32_t attr_prefix;
        bool valid_attr_name;
        q = scan_qname(q, _end, attr_prefix, valid_attr_name);
        std::string_view attr_name(attr_begin, static_cast<std::size_t>(q - attr_begin));
        while (q < _end && is_space(*q)) ++q;
        // Whitespace is allowed around '=', as in name = "value".
        if (q < _end && *q == '=') ++q;
        else { pop_bindings(mark); return q == _end ? fail(ELMX_UNEXPECTED_END, start, "input ends in a start tag")
                                                     : fail(ELMX_BADLY_FORMED, q, "attribute without '='"); }
        while (q < _end && is_space(*q)) ++q;
        if (q == _end) { pop_bindings(mark); return fail(ELMX_UNEXPECTED_END, start, "input ends in a start tag"); }
        char quote = *q;
        // Either quote may delimit a value, and the other quote is ordinary content inside it.
        if (quote != '"' && quote != '\'') { pop_bindings(mark); return fail(ELMX_BADLY_FORMED, q, "attribute value not quoted"); }
        // The value is only checked here. References are validated but not decoded, and a
        // reference, TAB, LF or CR clears plain, so reading the value later decodes it. A plain
        // value is handed out as it stands in the input.
        const char* value_begin = ++q;
        bool plain = true;
        for (;;) {
            while (q < _end && !(cls(*q) & C_ATTR_STOP)) ++q;
            if (q == _end) { pop_bindings(mark); return fail(ELMX_UNEXPECTED_END, start, "input ends in an attribute value"); }
            char s = *q;
            if (s == quote) break;
            if (s == '<') { pop_bindings(mark); return fail(ELMX_UNABLE_TO_READ_ATTRIBUTE, q, "'<' in an attribute value"); }
            if (s == '&') {
                char32_t ch;
                const char* why = nullptr;
                const char* after = parse_reference(q, _end, ch, why);
                if (!after) { pop_bindings(mark); return fail(ELMX_UNABLE_TO_READ_ATTRIBUTE, q, why); }
                q = after;
                plain = false;
                continue;
            }
            if (s == '\t' || s == '\n' || s == '\r') plain = false;
            ++q;
        }
        std::string_view value(value_begin, static_cast<std::size_t>(q - value_begin));
        ++q;
        // After the closing quote, the next byte must be whitespace, '>' or '/', so "a='1'b='2'"
        // is refused.
        if (q < _end && !(cls(*q) & C_AFTER_VALUE)) {
            pop_bindings(mark);
            return fail(ELMX_BAD_START_TAG_END, q, "no space between attributes");
        }

        // The name is judged only after its value is scanned, so a bad name with an unterminated
        // value reports the value first.
        if (!valid_attr_name) { pop_bindings(mark); return fail(ELMX_BADLY_FORMED, attr_begin, "malformed attribute name"); }
        const bool default_decl = attr_name[0] == 'x' && attr_name == "xmlns";
        // "xmlns" declares the default namespace, and a name with the 5-byte prefix xmlns declares
        // a prefix. Both are bound and never offered as attributes.
        if (default_decl || (attr_prefix == 5 && attr_name.substr(0, 5) == "xmlns")) {
            std::string_view ns = value;
            // A value with references or whitespace to normalise is decoded into _ns_texts, since
            // the binding keeps only a view.
            if (!plain) {
                _ns_texts.emplace_back();
                if (elmx_error e = decode_text(value, true, _ns_texts.back(), attr_begin); e != ELMX_OK) { pop_bindings(mark); return e; }
                ns = _ns_texts.back();
            }
            std::string_view declared = default_decl ? std::string_view() : attr_name.substr(6);
            // A binding found at or above mark was pushed by this same tag, so the prefix is
            // declared twice on it.
            if (const binding* b = find_binding(declared); b && b >= _bindings.data() + mark) {
                pop_bindings(mark);
                return fail(ELMX_ATTRIBUTE_ALREADY_READ, attr_begin, "namespace declared twice on one element");
            }
            if (!default_decl) {
                // Only the default namespace may be set to empty; "xmlns:p=''" is refused.
                if (ns.empty()) { pop_bindings(mark); return fail(ELMX_BADLY_FORMED, attr_begin, "a prefix cannot be bound to no namespace"); }
                // The prefix xmlns may never be declared. The prefix xml and the XML namespace
                // must go together: binding xml elsewhere, or another prefix to the XML namespace,
                // fails.
                if (declared == "xmlns" || (declared == "xml") != (ns == xml_namespace)) {
                    pop_bindings(mark);
                    return fail(ELMX_BADLY_FORMED, attr_begin, "reserved prefix or namespace misused");
                }
            }
            push_binding(declared, ns);
            continue;
        }
        // Each attribute sets its name_bit(). A bit already set makes maybe_twice true, which
        // calls for check_duplicates().
        const uint64_t bit = name_bit(attr_name);
        maybe_twice |= (name_bits & bit) != 0;
        name_bits |= bit;
        any_prefixed |= attr_prefix != 0;
        // Namespaces are resolved in parse_start_tag() once every declaration of the tag is
        // pushed, since a declaration may follow the attribute that uses it.
        _attributes.push_back({attr_name, value, {}, attr_prefix, NS_ID_NONE, plain});
    }
    t = {name, prefix_length, empty, maybe_twice, any_prefixed, q};
    return ELMX_OK;
}

// The usual start tag, written plainly: an unprefixed name, then unprefixed
// attributes, each after one space as name="value" with a value free of
// references, TAB, LF and CR, and no namespace declaration. False for any
// other form (the attributes met are then to be dropped), which
// scan_start_tag() reads.
bool c_xml_reader::scan_plain_start_tag(start_tag& t) {
    // Nothing is pushed and nothing fails here: any departure returns false with _p unmoved.
    const char* q = _p + 1;
    const char* const name_begin = q;
    while (q < _end && (cls(*q) & C_NCNAME)) ++q;
    // A prefixed name, or the end of input, leaves this path.
    if (q == _end || *q == ':') return false;
    t.name = std::string_view(name_begin, static_cast<std::size_t>(q - name_begin));
    t.prefix_length = 0;
    t.any_prefixed = false;
    uint64_t name_bits = 0;
    bool maybe_twice = false;
    for (;;) {
        if (q == _end) return false;
        const char c = *q;
        if (c == '>') {
            t.empty = false;
            ++q;
            break;
        }
        if (c == '/') {
            if (_end - q < 2 || q[1] != '>') return false;
            t.empty = true;
            q += 2;
            break;
        }
        // Exactly one space must come before each attribute. A TAB, a second space or a space
        // before '>' leaves this path.
        if (c != ' ') return false;
        const char* attr_begin = ++q;
        while (q < _end && (cls(*q) & C_NCNAME)) ++q;
        // The name must start with a name-start character and be followed directly by '=' and a
        // double quote. Single quotes, or spaces around '=', leave this path.
        if (q == attr_begin || !(cls(*attr_begin) & C_NAME_START) || _end - q < 2 || q[0] != '=' || q[1] != '"')
            return false;
        std::string_view attr_name(attr_begin, static_cast<std::size_t>(q - attr_begin));
        // "xmlns" is the default declaration; a prefixed "xmlns:p" has already stopped at its
        // colon.
        if (attr_name[0] == 'x' && attr_name == "xmlns") return false;
        q += 2;
        const char* value_begin = q;
        while (q < _end && !(cls(*q) & C_ATTR_STOP)) ++q;
        // The run stops at either quote, '<', '&', TAB, LF or CR. Only a closing '"' keeps this
        // path, so references and line ends go to scan_start_tag().
        if (q == _end || *q != '"') return false;
        std::string_view value(value_begin, static_cast<std::size_t>(q - value_begin));
        ++q;
        if (q < _end && !(cls(*q) & C_AFTER_VALUE)) return false;
        const uint64_t bit = name_bit(attr_name);
        maybe_twice |= (name_bits & bit) != 0;
        name_bits |= bit;
        // plain is true: the value in the input is exactly what will be read.
        _attributes.push_back({attr_name, value, {}, 0, NS_ID_NONE, true});
    }
    t.maybe_twice = maybe_twice;
    t.end = q;
    return true;
}

elmx_error c_xml_reader::too_deep(const char* at) {
    return fail(ELMX_NOT_WELL_FORMED, at, "element nesting deeper than " + std::to_string(_max_depth) + " levels");
}

// At '<' followed by a name start character.
elmx_error c_xml_reader::parse_start_tag() {
    const char* start = _p;
    // mark is taken before either scan pushes bindings. The element's record keeps it, and
    // close_element() pops back to it.
    const std::size_t mark = _bindings.size();
    start_tag t;
    _attributes.clear();
    // scan_start_tag() checks depth itself; the plain path does not, so depth is checked here.
    if (scan_plain_start_tag(t)) {
        if (_elements.size() >= _max_depth) return too_deep(start);
    } else if (elmx_error e = scan_start_tag(t); e != ELMX_OK) {
        return e;
    }
    const std::string_view name = t.name;
    const uint32_t prefix_length = t.prefix_length;
    const bool any_prefixed = t.any_prefixed;

    // Namespaces of the element and its attributes, then duplicate attributes.
    std::string_view ns;
    uint32_t ns_id = NS_ID_NONE;
    // A prefixed name uses its prefix's binding, and an unprefixed one the default binding. With
    // no binding, an unprefixed element is in no namespace.
    const binding* b = prefix_length ? find_binding(name.substr(0, prefix_length))
                      : _default_top >= 0 ? &_bindings[static_cast<std::size_t>(_default_top)] : nullptr;
    if (b) {
        ns = b->ns;
        ns_id = b->ns_id;
    } else if (prefix_length) {
        // The xml prefix is bound implicitly. Any other undeclared prefix fails after the tag's
        // own bindings are popped.
        if (name.substr(0, prefix_length) == "xml") { ns = xml_namespace; ns_id = map_ns(ns); }
        else { pop_bindings(mark); return fail(ELMX_BADLY_FORMED, start, "undeclared namespace prefix " + std::string(name.substr(0, prefix_length))); }
    }
    // An empty default (xmlns="") yields NS_ID_NONE, and clearing ns leaves the element with no
    // namespace name.
    if (ns_id == NS_ID_NONE) ns = {};
    // Unprefixed attributes are in no namespace and keep NS_ID_NONE. Without any prefixed
    // attribute the loop ends at once.
    for (attribute& a : _attributes) {
        if (!any_prefixed) break;
        if (!a.prefix_length) continue;
        std::string_view p = a.name.substr(0, a.prefix_length);
        if (p == "xml") {
            a.ns = xml_namespace;
        } else if (const binding* b = find_binding(p)) {
            a.ns = b->ns;
        } else {
            pop_bindings(mark);
            return fail(ELMX_BADLY_FORMED, a.name.data(), "undeclared namespace prefix " + std::string(p));
        }
        a.ns_id = map_ns(a.ns);
    }
    // Duplicates are sought only when two names shared a bit, or a prefixed attribute could repeat
    // another by namespace, and only with two or more attributes.
    if ((t.maybe_twice || any_prefixed) && _attributes.size() > 1) {
        if (elmx_error e = check_duplicates(any_prefixed); e != ELMX_OK) { pop_bindings(mark); return e; }
    }

    // The record keeps the start offset for capture_element() and release_read(), and mark for
    // close_element().
    _elements.push_back({name, ns, prefix_length, ns_id, static_cast<std::size_t>(start - _begin), mark, t.empty});
    // No attribute is current yet, and xml_line() points at the tag.
    _attribute = static_cast<std::size_t>(-1);
    _item_offset = static_cast<std::size_t>(start - _begin);
    // _p moves past the tag only now, once every check has passed.
    _p = t.end;
    return ELMX_OK;
}

// Refuses an attribute given twice (by qualified name, or by namespace and local name).
elmx_error c_xml_reader::check_duplicates(bool any_prefixed) {
    const std::size_t n = _attributes.size();
    // Prefixed attributes repeat each other when namespace and local name match, whatever the
    // prefixes. With a and b bound to one namespace, a:x and b:x are the same attribute.
    auto expanded_equal = [](const attribute& a, const attribute& b) {
        return a.prefix_length && b.prefix_length && a.ns == b.ns &&
               a.name.substr(a.prefix_length + 1) == b.name.substr(b.prefix_length + 1);
    };
    // Attribute names are mostly a few bytes long: lengths and first bytes settle most pairs.
    auto same_name = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0;
    };
    // Up to 16 attributes compare every pair, at most 120 comparisons, and the later attribute of
    // a pair is reported.
    if (n <= 16) {
        for (std::size_t i = 1; i < n; ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (same_name(_attributes[i].name, _attributes[j].name) ||
                    (any_prefixed && expanded_equal(_attributes[i], _attributes[j])))
                    return fail(ELMX_ATTRIBUTE_ALREADY_READ, _attributes[i].name.data(),
                                "attribute " + std::string(_attributes[i].name) + " given twice");
        return ELMX_OK;
    }
    // Many attributes: sort keys instead of comparing every pair.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        const attribute& a = _attributes[i];
        // Each attribute gives a key of 'q' plus its qualified name and, if prefixed, 'e' plus
        // namespace, space and local name. The leading letter stops the two kinds from matching,
        // and sorting puts equal keys side by side.
        std::string key(1, 'q');
        key.append(a.name);
        keys.emplace_back(std::move(key), i);
        if (a.prefix_length) {
            std::string expanded(1, 'e');
            expanded.append(a.ns).append(1, ' ').append(a.name.substr(a.prefix_length + 1));
            keys.emplace_back(std::move(expanded), i);
        }
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (keys[i].first == keys[i - 1].first) {
            // The later of the two attributes is reported, as in the pairwise case.
            const attribute& a = _attributes[std::max(keys[i].second, keys[i - 1].second)];
            return fail(ELMX_ATTRIBUTE_ALREADY_READ, a.name.data(), "attribute " + std::string(a.name) + " given twice");
        }
    return ELMX_OK;
}

// At "</": reads the end tag, which must close the current element.
elmx_error c_xml_reader::parse_end_tag() {
    const char* start = _p;
    const char* q = _p + 2;
    // Usual case: the open element's name directly followed by '>'.
    const std::string_view open = _elements.back().name;
    // The length test keeps q[open.size()] inside the input. Names are compared as written, prefix
    // included, so </p:a> closes only <p:a>.
    if (static_cast<std::size_t>(_end - q) > open.size() && starts_with(q, open) && q[open.size()] == '>') {
        _p = q + open.size() + 1;
        close_element(start);
        return ELMX_OK;
    }
    // Off the fast path, the name is scanned and compared in full, and whitespace may come before
    // '>', as in "</a  >".
    const char* name_begin = q;
    while (q < _end && (cls(*q) & C_NAME)) ++q;
    std::string_view name(name_begin, static_cast<std::size_t>(q - name_begin));
    if (q == _end) return fail(ELMX_UNEXPECTED_END, start, "input ends in an end tag");
    if (name.size() != open.size() || std::memcmp(name.data(), open.data(), name.size()) != 0)
        return fail(ELMX_BAD_END_OF_ELEMENT, start,
                    "end tag </" + std::string(name) + "> does not close <" + std::string(_elements.back().name) + ">");
    while (q < _end && is_space(*q)) ++q;
    if (q == _end) return fail(ELMX_UNEXPECTED_END, start, "input ends in an end tag");
    if (*q != '>') return fail(ELMX_BAD_END_TAG, q, "malformed end tag");
    _p = q + 1;
    close_element(start);
    return ELMX_OK;
}

void c_xml_reader::close_element(const char* at) {
    // Declarations made on the element go out of scope with it.
    if (_bindings.size() > _elements.back().bindings) pop_bindings(_elements.back().bindings);
    _elements.pop_back();
    _attributes.clear();
    _attribute = 0;
    _item_offset = static_cast<std::size_t>(at - _begin);
    // With the root closed no binding remains, so the decoded namespace texts the bindings pointed
    // into can go.
    if (_elements.empty()) {
        _root_closed = true;
        _ns_texts.clear();
    }
}

// --- content ----------------------------------------------------------------

// Passes over character data up to the next '<' (or the end), checking its
// references; significant tells whether it held anything but whitespace.
elmx_error c_xml_reader::scan_text(bool& significant) {
    const char* q = _p;
    for (;;) {
        // Each round passes a run of ordinary bytes, which makes the text significant, and then a
        // run of whitespace, until '<' or the end. CR is whitespace, so it never reaches the stop
        // test.
        const char* run = q;
        while (q < _end && !(cls(*q) & (C_TEXT_STOP | C_SPACE))) ++q;
        if (q != run) significant = true;
        while (q < _end && is_space(*q)) ++q;
        if (q == _end || *q == '<') break;
        if (!(cls(*q) & C_TEXT_STOP)) continue;
        // Any reference is significant, even "&#32;", and so is a lone ']'.
        significant = true;
        if (*q == '&') {
            char32_t ch;
            const char* why = nullptr;
            const char* after = parse_reference(q, _end, ch, why);
            if (!after) return fail(ELMX_UNABLE_TO_READ_ELEMENT, q, why);
            q = after;
        } else {
            // Only "]]>" is refused; any other ']' is ordinary text.
            if (*q == ']' && _end - q >= 3 && q[1] == ']' && q[2] == '>')
                return fail(ELMX_BADLY_FORMED, q, "\"]]>\" in character data");
            ++q;
        }
    }
    _p = q;
    return ELMX_OK;
}

elmx_error c_xml_reader::next_content(reader_event& event) {
    if (_failed) return _failure;
    // Once the root has closed, the end of input is reported. Before read_prolog() has opened a
    // root, the call fails.
    if (_elements.empty()) {
        if (_root_closed) { event = EV_END_OF_INPUT; return ELMX_OK; }
        return fail(ELMX_UNDEFINED, _p, "no element is open");
    }
    // A self-closing element has no content: the first call reports its end tag without reading
    // input.
    if (_elements.back().empty) {
        close_element(_p);
        event = EV_END_TAG;
        return ELMX_OK;
    }
    for (;;) {
        // Text is passed over, not returned. Whitespace alone is skipped silently. Anything else
        // reports EV_TEXT with _p left at the following '<', where the next call resumes.
        if (_p == _end || *_p != '<') {
            bool significant = false;
            if (elmx_error e = scan_text(significant); e != ELMX_OK) return e;
            if (_p == _end) return fail(ELMX_UNEXPECTED_END, _p, "input ends inside <" + std::string(_elements.back().name) + ">");
            if (significant) { event = EV_TEXT; return ELMX_OK; }
        }
        if (_end - _p < 2) return fail(ELMX_UNEXPECTED_END, _p, "input ends in a tag");
        char c = _p[1];
        if (cls(c) & C_NAME_START) {
            if (elmx_error e = parse_start_tag(); e != ELMX_OK) return e;
            event = EV_ELEMENT;
            return ELMX_OK;
        }
        if (c == '/') {
            if (elmx_error e = parse_end_tag(); e != ELMX_OK) return e;
            event = EV_END_TAG;
            return ELMX_OK;
        }
        // A CDATA section with content counts as text; an empty "<![CDATA[]]>" is passed over.
        if (c == '!' && _end - _p >= 9 && std::memcmp(_p, "<![CDATA[", 9) == 0) {
            const char* close = find_cdata_end(_p + 9);
            if (!close) return fail(ELMX_UNEXPECTED_END, _p, "input ends in a CDATA section");
            const bool any = close != _p + 9;
            _p = close + 3;
            if (any) { event = EV_TEXT; return ELMX_OK; }
            continue;
        }
        // Comments and processing instructions are passed over; a DOCTYPE or any other "<!" form
        // fails in skip_markup_declaration().
        if (c != '?' && c != '!') return fail(ELMX_BADLY_FORMED, _p, "malformed markup");
        if (elmx_error e = skip_markup_declaration(); e != ELMX_OK) return e;
    }
}

// Answers the first "]]>" at or after q, or null if the input ends first; CDATA content is not
// otherwise checked.
const char* c_xml_reader::find_cdata_end(const char* q) const {
    for (;;) {
        q = static_cast<const char*>(std::memchr(q, ']', static_cast<std::size_t>(_end - q)));
        if (!q || _end - q < 3) return nullptr;
        if (q[1] == ']' && q[2] == '>') return q;
        ++q;
    }
}

// Resolves references in raw text and normalises line ends (attribute values:
// every TAB, LF, CR and CRLF becomes one space). Appends to out.
elmx_error c_xml_reader::decode_text(std::string_view raw, bool attribute_value, std::string& out, const char* at) {
    const char* q = raw.data();
    const char* end = q + raw.size();
    while (q < end) {
        // A run free of '&', CR and, in attribute values, TAB and LF is copied in one append.
        const char* run = q;
        while (q < end && *q != '&' && *q != '\r' && !(attribute_value && (*q == '\t' || *q == '\n'))) ++q;
        out.append(run, static_cast<std::size_t>(q - run));
        if (q == end) break;
        if (*q == '&') {
            char32_t ch;
            const char* why = nullptr;
            const char* after = parse_reference(q, end, ch, why);
            if (!after)
                return fail(attribute_value ? ELMX_UNABLE_TO_READ_ATTRIBUTE : ELMX_UNABLE_TO_READ_ELEMENT, at, why);
            // A character from a reference is appended as is, without line-end normalisation. In
            // an attribute, "&#10;" stays LF while a literal LF becomes a space: a&#10;b<TAB>c
            // reads as "a", LF, "b c".
            put_utf8(out, ch);
            q = after;
        } else {
            // CRLF is one line end: LF in text, one space in an attribute value.
            if (*q == '\r' && q + 1 < end && q[1] == '\n') ++q;
            out.push_back(attribute_value ? ' ' : '\n');
            ++q;
        }
    }
    return ELMX_OK;
}

elmx_error c_xml_reader::resolve_attribute_value(std::string_view& out, ws_mode mode) {
    if (_failed) return _failure;
    if (_attribute >= _attributes.size()) return fail(ELMX_UNABLE_TO_READ_ATTRIBUTE, _p, "no current attribute");
    const attribute& a = _attributes[_attribute];
    // A plain value that the mode leaves unchanged is returned as a view into the input, with no
    // copy.
    if (a.plain && whitespace_neutral(a.value, mode)) {
        out = a.value;
        return ELMX_OK;
    }
    // Otherwise the value is decoded into _scratch and the mode applied. out then points into
    // _scratch and holds only until the next call that refills it, such as read_text().
    _scratch.clear();
    if (elmx_error e = decode_text(a.value, true, _scratch, a.name.data()); e != ELMX_OK) return e;
    apply_whitespace(_scratch, mode);
    out = _scratch;
    return ELMX_OK;
}

elmx_error c_xml_reader::capture_attribute(c_foreign_xml& out) {
    std::string_view value;
    // The current attribute's value is read decoded, with no whitespace mode applied.
    if (elmx_error e = attribute_value(value, WS_PRESERVE); e != ELMX_OK) return e;
    const attribute& a = _attributes[_attribute];
    out.ns.assign(a.ns);
    out.name.assign(a.name);
    out.text.assign(value);
    // Its name and namespace are all a writer needs: the declarations in
    // scope, copied for every kept attribute (one on every row, as some
    // writers do), would cost far more than the attribute.
    out.namespaces.clear();
    // Only attributes that mc_list_of() recognises as a compatibility list carry namespaces.
    const mc_list kind = mc_list_of(a.ns, attribute_local_name());
    return kind == mc_list::none ? ELMX_OK : capture_list_namespaces(kind, out);
}

// A compatibility list names prefixes: the namespaces they are bound to here
// go with it, once each, so that a writer binding a prefix otherwise can
// rename it in the list as it renames the attributes of that namespace.
elmx_error c_xml_reader::capture_list_namespaces(mc_list kind, c_foreign_xml& out) {
    std::unordered_set<std::string_view> seen;
    for_each_mc_token(out.text, [&](std::string_view token) {
        std::string_view prefix = mc_token_prefix(kind, token);
        // Each prefix is looked up once. Tokens without a prefix, or whose prefix is unbound or
        // bound to no namespace, add nothing.
        if (prefix.empty() || !seen.insert(prefix).second) return;
        const binding* b = find_binding(prefix);
        if (!b || b->ns.empty()) return;
        out.namespaces.push_back({std::string(prefix), std::string(b->ns)});
        // These bytes count toward the same budget as the declarations kept with captured
        // elements.
        _captured_ns_bytes += sizeof(ns_pair) + prefix.size() + b->ns.size();
    });
    return check_capture_budget(out.namespaces);
}

elmx_error c_xml_reader::keep_attribute() {
    // A slot is added only when all existing ones are in use; _kept_count is how many hold the
    // current element's attributes.
    if (_kept_count == _kept_scratch.size()) _kept_scratch.emplace_back();
    // The slot's strings keep their room from earlier elements.
    if (elmx_error e = capture_attribute(_kept_scratch[_kept_count]); e != ELMX_OK) return e;
    // On failure the count is not raised, so that slot is not handed out.
    ++_kept_count;
    return ELMX_OK;
}

kept_attributes c_xml_reader::take_kept_attributes() {
    // Resets the count for the next element; the scratch slots stay for reuse.
    const std::size_t n = std::exchange(_kept_count, 0);
    const auto same = [&](const kept_attributes& list) {
        // same() never matches an empty list, so an element that kept nothing gets an empty handle
        // and leaves the cache untouched.
        return n != 0 && std::equal(list.begin(), list.end(), _kept_scratch.begin(), _kept_scratch.begin() + std::ptrdiff_t(n));
    };
    // The recent lists are searched most recent first.
    std::size_t found = 0;
    while (found < RECENT_KEPT && !same(_recent_kept[found])) ++found;
    if (found == RECENT_KEPT) {
        if (n == 0) return {};
        // A new list replaces the last, least recently used entry, then moves to the front like a
        // found one. When every row keeps the same attribute, the first row builds the list and
        // later rows find it at index 0 and share it.
        found = RECENT_KEPT - 1;
        _recent_kept[found] =
            kept_attributes(std::vector<c_foreign_xml>(_kept_scratch.begin(), _kept_scratch.begin() + std::ptrdiff_t(n)));
    }
    // The list found moves to the front.
    for (; found > 0; --found) _recent_kept[found].swap(_recent_kept[found - 1]);
    // The returned handle shares its block with the cached one. A later change through either
    // copies the list first.
    return _recent_kept[0];
}

elmx_error c_xml_reader::read_text(std::string_view& out, ws_mode mode) {
    if (_failed) return _failure;
    if (_elements.empty()) return fail(ELMX_UNABLE_TO_READ_ELEMENT, _p, "no element is open");
    // A self-closing element reads as empty text and is closed.
    if (_elements.back().empty) {
        close_element(_p);
        out = {};
        return ELMX_OK;
    }
    // Usual case: plain text directly followed by the end tag, read in place.
    const char* q = _p;
    while (q < _end && !(cls(*q) & C_TEXT_STOP)) ++q;
    // The fast path needs text free of '&', ']' and CR up to "</". If the mode leaves it
    // unchanged, it is returned as a view into the input, and parse_end_tag() still checks the end
    // tag.
    if (q < _end && *q == '<' && _end - q >= 2 && q[1] == '/') {
        std::string_view text(_p, static_cast<std::size_t>(q - _p));
        if (whitespace_neutral(text, mode)) {
            _p = q;
            if (elmx_error e = parse_end_tag(); e != ELMX_OK) return e;
            out = text;
            return ELMX_OK;
        }
    }
    // Otherwise the content is built in _scratch piece by piece: scan_text() checks each text run,
    // then decode_text() decodes it.
    _scratch.clear();
    for (;;) {
        const char* run = _p;
        bool significant = false;
        if (elmx_error e = scan_text(significant); e != ELMX_OK) return e;
        if (elmx_error e = decode_text(std::string_view(run, static_cast<std::size_t>(_p - run)), false, _scratch, run); e != ELMX_OK)
            return e;
        if (_p == _end) return fail(ELMX_UNEXPECTED_END, _p, "input ends inside <" + std::string(_elements.back().name) + ">");
        if (_end - _p < 2) return fail(ELMX_UNEXPECTED_END, _p, "input ends in a tag");
        char c = _p[1];
        if (c == '/') {
            if (elmx_error e = parse_end_tag(); e != ELMX_OK) return e;
            break;
        }
        if (c == '!' && _end - _p >= 9 && std::memcmp(_p, "<![CDATA[", 9) == 0) {
            const char* close = find_cdata_end(_p + 9);
            if (!close) return fail(ELMX_UNEXPECTED_END, _p, "input ends in a CDATA section");
            // CDATA content is copied without resolving references; only CR and CRLF become LF.
            for (const char* r = _p + 9; r < close; ++r) {
                if (*r == '\r') {
                    if (r + 1 < close && r[1] == '\n') ++r;
                    _scratch.push_back('\n');
                } else {
                    _scratch.push_back(*r);
                }
            }
            _p = close + 3;
            continue;
        }
        // Comments and processing instructions inside the text are dropped, so "a<!--x-->b" reads
        // as "ab".
        if (c == '?' || c == '!') {
            if (elmx_error e = skip_markup_declaration(); e != ELMX_OK) return e;
            continue;
        }
        // A child element where text is expected fails rather than being skipped.
        if (cls(c) & C_NAME_START)
            return fail(ELMX_UNABLE_TO_READ_ELEMENT, _p, "element inside <" + std::string(_elements.back().name) + "> where text is expected");
        return fail(ELMX_BADLY_FORMED, _p, "malformed markup");
    }
    // The mode applies to the joined text, so under collapse the spaces on both sides of a dropped
    // comment merge into one.
    apply_whitespace(_scratch, mode);
    out = _scratch;
    return ELMX_OK;
}

bool c_xml_reader::read_plain_child(uint32_t ns_id, std::string_view local, ws_mode mode, std::string_view& text,
                                    bool sole) {
    // Answers false, leaving the reader untouched, unless the child at _p is exactly
    // <local>text</local>; the caller then reads it the general way. The depth test matches the
    // one that opening the child would make.
    if (_failed || _elements.empty() || _elements.back().empty || _elements.size() >= _max_depth) return false;
    const std::size_t n = local.size();
    const char* q = _p;
    // 2n+5 bytes cover "<local>" and "</local>", so the fixed reads stay inside the input. The '>'
    // right after the name rules out attributes, whitespace and longer names that merely begin
    // with local.
    if (static_cast<std::size_t>(_end - q) < 2 * n + 5 || q[0] != '<' || !starts_with(q + 1, local) || q[n + 1] != '>')
        return false;
    // An unprefixed child is in the default namespace in scope, which must carry the requested id.
    const uint32_t child_ns = _default_top >= 0 ? _bindings[static_cast<std::size_t>(_default_top)].ns_id : NS_ID_NONE;
    if (child_ns != ns_id) return false;
    const char* begin = q + n + 2;
    q = begin;
    while (q < _end && !(cls(*q) & C_TEXT_STOP)) ++q;
    // The text may hold no '&', ']', CR or '<', so it is the value as written, and the child's end
    // tag must follow it directly.
    if (static_cast<std::size_t>(_end - q) < n + 3 || q[0] != '<' || q[1] != '/' || !starts_with(q + 2, local) ||
        q[n + 2] != '>')
        return false;
    std::string_view found(begin, static_cast<std::size_t>(q - begin));
    if (!whitespace_neutral(found, mode)) return false;
    // sole also requires the parent's end tag right after the child's, making the child the
    // parent's only content. That end tag is left unread.
    if (sole) {
        const std::string_view parent = _elements.back().name;
        const char* after = q + n + 3;
        if (static_cast<std::size_t>(_end - after) < parent.size() + 3 || after[0] != '<' || after[1] != '/' ||
            !starts_with(after + 2, parent) || after[parent.size() + 2] != '>')
            return false;
    }
    // As if the child had been opened and closed: the parent's attributes are no longer offered.
    _attributes.clear();
    _attribute = 0;
    _item_offset = static_cast<std::size_t>(q - _begin);
    // _p moves past the child's end tag, never past the parent's.
    _p = q + n + 3;
    text = found;
    return true;
}

elmx_error c_xml_reader::skip_element() {
    if (_failed) return _failure;
    if (_elements.empty()) return fail(ELMX_UNDEFINED, _p, "no element is open");
    // Reads on until the current element's end tag closes it. Nested elements, text and markup are
    // checked as they are passed, not jumped over.
    const std::size_t target = _elements.size() - 1;
    reader_event event;
    while (_elements.size() > target)
        if (elmx_error e = next_content(event); e != ELMX_OK) return e;
    return ELMX_OK;
}

elmx_error c_xml_reader::capture_element(c_foreign_xml& out) {
    if (_failed) return _failure;
    if (_elements.empty()) return fail(ELMX_UNDEFINED, _p, "no element is open");
    const element& e = _elements.back();
    // The start offset and namespaces are taken before skipping, because closing the element pops
    // its record and bindings.
    const std::size_t start = e.start;
    out.ns.assign(e.ns);
    out.name.assign(e.name);
    if (elmx_error err = capture_namespaces(out.namespaces); err != ELMX_OK) return err;
    if (elmx_error err = skip_element(); err != ELMX_OK) return err;
    // The kept text runs byte for byte from the start tag's '<' to just past its end tag, or past
    // "/>" for an empty element.
    out.text.assign(_begin + start, _p);
    return ELMX_OK;
}

}  // namespace lmx
