// Member definitions of the compact cell template; included by each edition's
// source, where its formula and rich-text classes are complete, which then
// instantiates the template.
#pragma once

#include <charconv>
#include <memory>

#include "ooxml/runtime/value_spec.h"
#include "ooxml/sheet/compact_cell.h"
#include "platform/lmx/reader.h"
#include "platform/lmx/text.h"
#include "platform/lmx/writer.h"

namespace ooxml_cells {

// Copies through store_text, so a long value gets its own buffer rather than sharing the source's.
// Each clone is held by a unique_ptr until both exist, so a throwing clone frees the other and the
// half-built rare block.
template <class T>
basic_cell<T>::basic_cell(const basic_cell& other)
    : packed(other.packed), column(other.column), _vlen(0), _vset(0), s(other.s) {
    // Clears the inline slot so nothing but copied text is ever read from it; _vlen is already 0,
    // so store_text's free_value deletes nothing.
    std::memset(_v, 0, sizeof _v);
    // The slot holds either the value's text (_vset) or a plain inline string's text (PLAIN_IS),
    // so either case needs the text copied.
    if (other._vset || (other.packed & PLAIN_IS)) store_text(other.stored_text());
    _vset = other._vset;
    if (other._rare) {
        auto copy = std::make_unique<rare_members>();
        copy->cm = other._rare->cm;
        copy->vm = other._rare->vm;
        std::unique_ptr<formula_type> f(other._rare->f ? other._rare->f->clone() : nullptr);
        std::unique_ptr<rich_type> is(other._rare->is ? other._rare->is->clone() : nullptr);
        copy->f = f.release();
        copy->is = is.release();
        _rare = copy.release();
    }
}

// The slot's bytes, including a heap pointer, move as they are. Zeroing the source's length makes
// its free_value skip that pointer, so only this cell owns it.
template <class T>
basic_cell<T>::basic_cell(basic_cell&& other) noexcept
    : packed(other.packed), column(other.column), _vlen(other._vlen), _vset(other._vset), s(other.s),
      _rare(std::exchange(other._rare, nullptr)) {
    std::memcpy(_v, other._v, sizeof _v);
    other._vlen = 0;
    other._vset = 0;
}

template <class T>
void basic_cell<T>::release() noexcept {
    free_value();
    free_rare();
}

// A heap value keeps its buffer pointer at the start of _v, and _vlen holds the HEAP_VALUE marker
// in place of a length.
template <class T>
void basic_cell<T>::free_value() noexcept {
    if (_vlen == HEAP_VALUE) {
        char* p;
        std::memcpy(&p, _v, sizeof p);
        delete[] p;
    }
    _vlen = 0;
}

template <class T>
void basic_cell<T>::free_rare() noexcept {
    if (!_rare) return;
    delete _rare->f;
    delete _rare->is;
    delete _rare;
    _rare = nullptr;
}

// The inline buffer is swapped byte by byte with its length flags, so a heap pointer changes owner
// together with the HEAP_VALUE marker.
template <class T>
void basic_cell<T>::swap(basic_cell& other) noexcept {
    std::swap(packed, other.packed);
    std::swap(column, other.column);
    std::swap(_vlen, other._vlen);
    std::swap(_vset, other._vset);
    std::swap(s, other.s);
    unsigned char v[INLINE_VALUE];
    std::memcpy(v, _v, sizeof v);
    std::memcpy(_v, other._v, sizeof v);
    std::memcpy(other._v, v, sizeof v);
    std::swap(_rare, other._rare);
}

template <class T>
std::string_view basic_cell<T>::get_v_utf8() const {
    return _vset ? stored_text() : std::string_view();
}

template <class T>
std::string_view basic_cell<T>::stored_text() const {
    // Inline text is _vlen bytes long; heap text has its pointer at the start of _v, followed by a
    // 32-bit length.
    if (_vlen != HEAP_VALUE) return {reinterpret_cast<const char*>(_v), _vlen};
    const char* p;
    uint32_t n;
    std::memcpy(&p, _v, sizeof p);
    std::memcpy(&n, _v + sizeof p, sizeof n);
    return {p, n};
}

// Converts on every call; the stored form stays UTF-8.
template <class T>
std::u16string basic_cell<T>::get_v() const {
    return lmx::utf8_to_utf16(get_v_utf8());
}

template <class T>
int basic_cell<T>::set_v_utf8(std::string_view text) {
    // The slot cannot hold a plain inline string and a value at once, so the string is first moved
    // into its own object.
    if (packed & PLAIN_IS) expand_plain_is();
    store_text(text);
    _vset = 1;
    return 0;
}

template <class T>
void basic_cell<T>::store_text(std::string_view text) {
    // Text that fits is kept in the cell itself; for example, an empty text stores _vlen 0 and
    // touches no bytes.
    if (text.size() <= INLINE_VALUE) {
        free_value();
        if (!text.empty()) std::memcpy(_v, text.data(), text.size());  // an empty view may have no data
        _vlen = static_cast<uint8_t>(text.size());
    } else {
        // The heap length is kept in 32 bits, so longer text is refused before anything changes.
        if (text.size() > UINT32_MAX) throw std::length_error("string too long");
        // The new buffer is filled before the old one is freed, so a failing allocation leaves the
        // old value in place.
        char* p = new char[text.size()];
        std::memcpy(p, text.data(), text.size());
        free_value();
        uint32_t n = static_cast<uint32_t>(text.size());
        std::memcpy(_v, &p, sizeof p);
        std::memcpy(_v + sizeof p, &n, sizeof n);
        _vlen = HEAP_VALUE;
    }
}

template <class T>
int basic_cell<T>::set_v(std::u16string_view text) {
    return set_v_utf8(lmx::utf16_to_utf8(text));
}

template <class T>
void basic_cell<T>::unset_v() {
    // With PLAIN_IS the slot belongs to the inline string, so only the value flag is cleared.
    if (!(packed & PLAIN_IS)) free_value();
    _vset = 0;
}

// The rare block and the formula are made on first use; the returned reference stays valid until
// unset_f or release.
template <class T>
typename basic_cell<T>::formula_type& basic_cell<T>::get_f() {
    rare_members& r = rare();
    if (!r.f) r.f = new formula_type();
    return *r.f;
}

template <class T>
int basic_cell<T>::set_f(const typename T::formula_base& value) {
    // Assigns only the formula_base part of the stored formula; any members the formula type adds
    // keep their values.
    static_cast<typename T::formula_base&>(get_f()) = value;
    return 0;
}

template <class T>
void basic_cell<T>::unset_f() {
    if (!_rare) return;
    delete _rare->f;
    _rare->f = nullptr;
}

template <class T>
typename basic_cell<T>::rich_type& basic_cell<T>::get_is() {
    if (packed & PLAIN_IS) expand_plain_is();
    rare_members& r = rare();
    if (!r.is) r.is = new rich_type();
    return *r.is;
}

template <class T>
int basic_cell<T>::set_is(const rich_type& value) {
    get_is() = value;
    return 0;
}

template <class T>
void basic_cell<T>::unset_is() {
    // A plain inline string lives in the value slot, so clearing it frees the slot and drops the
    // flag.
    if (packed & PLAIN_IS) {
        free_value();
        packed &= ~PLAIN_IS;
    }
    if (!_rare) return;
    delete _rare->is;
    _rare->is = nullptr;
}

template <class T>
const typename basic_cell<T>::rich_type* basic_cell<T>::inline_string() const {
    // The cell's storage is its own affair: building the object on a look
    // changes no answer any accessor gives.
    if (packed & PLAIN_IS) const_cast<basic_cell*>(this)->expand_plain_is();
    return _rare ? _rare->is : nullptr;
}

template <class T>
void basic_cell<T>::plain_is_into(rich_type& rich) const {
    rich.get_t().set_value(lmx::utf8_to_utf16(stored_text()));
}

// The rich object is built and filled before the cell changes, so a throwing conversion leaves the
// compact form intact. Any older object is replaced, and the slot is then freed.
template <class T>
void basic_cell<T>::expand_plain_is() {
    auto rich = std::make_unique<rich_type>();
    plain_is_into(*rich);
    rare_members& r = rare();
    delete r.is;
    r.is = rich.release();
    free_value();
    packed &= ~PLAIN_IS;
}

// The "is" element just opened, when it has no attributes and holds one plain
// "t" and nothing else: its text kept in the value slot, its end tag left for
// the caller. Otherwise nothing is read and the answer is false.
template <class T>
bool basic_cell<T>::read_plain_is(basic_cell& cell, lmx::c_xml_reader& r) {
    // Declines when a rich string already exists or the slot holds a value, so the slot never
    // carries both kinds of text.
    if (cell.has_is() || cell._vset) return false;
    // Only peeks at whether there is an attribute; the rewind lets the full reader see the
    // attributes again when it takes over.
    const bool attributes = r.next_attribute();
    r.rewind_attributes();
    std::string_view text;
    if (attributes || !r.read_plain_child(T::main_ns, "t", lmx::WS_PRESERVE, text, true)) return false;
    cell.store_text(text);
    cell.packed |= PLAIN_IS;
    return true;
}

namespace detail {

// An unsigned 32-bit attribute, checked as the binding family checks one;
// with emptyIsZero an empty text reads as 0.
inline lmx::elmx_error read_u32(lmx::c_xml_reader& r, const char* item, uint32_t& out, bool emptyIsZero = false) {
    std::string_view text;
    if (lmx::elmx_error e = r.attribute_value(text, lmx::WS_COLLAPSE)) return e;
    if (text.empty() && emptyIsZero) {
        out = 0;
        return lmx::ELMX_OK;
    }
    // At most nine digits (below 1,000,000,000) cannot overflow 32 bits; for example, "42" yields
    // 42. A non-digit stops the loop early, and the text then goes through the checked path.
    if (!text.empty() && text.size() <= 9) {
        // Up to nine digits: always in range.
        uint32_t v = 0;
        std::size_t i = 0;
        for (unsigned d; i < text.size() && (d = static_cast<unsigned char>(text[i]) - '0') < 10; ++i) v = v * 10 + d;
        if (i == text.size()) {
            out = v;
            return lmx::ELMX_OK;
        }
    }
    // Texts of ten digits, or with a sign, must pass the range check, whose error the reader may
    // report or let pass.
    if (lmx::elmx_error e = lmx::check_unsigned(text, 4294967295ULL)) return r.report_error(e, item);
    // After the check, a leading '+' is skipped (for example, "+7" gives 7), and a negative text
    // stores 0.
    bool negative = !text.empty() && text[0] == '-';
    std::size_t skip = !text.empty() && (text[0] == '+' || negative) ? 1 : 0;
    uint64_t v = 0;
    std::from_chars(text.data() + skip, text.data() + text.size(), v);
    out = negative ? 0 : static_cast<uint32_t>(v);
    return lmx::ELMX_OK;
}

inline void append_u32_attribute(std::string& out, const char* name, uint32_t v) {
    // Twelve bytes hold the ten digits of the largest 32-bit value with room to spare.
    char buf[12];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out += ' ';
    out += name;
    out += "=\"";
    out.append(buf, r.ptr);
    out += '"';
}

inline void write_u32(lmx::c_xml_writer& w, const char* name, uint32_t v) {
    char buf[12];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    w.write_attribute_raw(name, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

}  // namespace detail

template <class T>
lmx::elmx_error basic_cell<T>::unmarshal(lmx::c_xml_reader& r, std::string_view name) {
    (void)name;
    // A failure leaves this cell as it was: a fresh cell (the usual case) is
    // read in place and made fresh again, any other through a fresh one.
    if (pristine()) {
        // A failed read resets the cell, so it is fresh again.
        lmx::elmx_error e = read_into(*this, r);
        if (e) reset();
        return e;
    }
    // A cell that already holds data is read through a scratch cell and swapped in only on
    // success.
    basic_cell cell;
    lmx::elmx_error e = read_into(cell, r);
    if (!e) swap(cell);
    return e;
}

template <class T>
lmx::elmx_error basic_cell<T>::read_into(basic_cell& cell, lmx::c_xml_reader& r) {
    while (r.next_attribute()) {
        if (r.attribute_ns_id() != lmx::NS_ID_NONE) continue;
        std::string_view a = r.attribute_local_name();
        if (a.size() == 1 && a[0] == 'r') {
            std::string_view text;
            if (lmx::elmx_error e = r.attribute_value(text, lmx::WS_PRESERVE)) return e;
            uint32_t row = 0, col = 0;
            // When the reporter returns no error, a bad reference is passed over and the cell
            // keeps no position.
            if (lmx::elmx_error e = parse_position(text, row, col)) {
                if ((e = r.report_error(e, "r"))) return e;
                continue;
            }
            cell.set_position(row, static_cast<uint16_t>(col));
        } else if (a.size() == 1 && a[0] == 's') {
            // An empty style (some writers leave one) is the first format.
            if (lmx::elmx_error e = detail::read_u32(r, "s", cell.s, true)) return e;
            cell.packed |= S_PRESENT;
        } else if (a.size() == 1 && a[0] == 't') {
            std::string_view text;
            if (lmx::elmx_error e = r.attribute_value(text, lmx::WS_PRESERVE)) return e;
            uint32_t code = ooxml_cells::type_code(text);
            // An unknown type always becomes no type; the error is reported only for editions that
            // check types.
            if (code == T_NONE && T::type_checked)
                if (lmx::elmx_error e = r.report_error(lmx::ELMX_VALUE_NOT_ENUMERATED, "t")) return e;
            cell.set_type_code(code);
        } else if (a == "cm" || a == "vm") {
            uint32_t v = 0;
            // cm and vm are told apart by their first letter; both go through the same 32-bit
            // check.
            if (lmx::elmx_error e = detail::read_u32(r, a[0] == 'c' ? "cm" : "vm", v)) return e;
            if (a[0] == 'c')
                cell.set_cm(v);
            else
                cell.set_vm(v);
        } else if (a == "ph") {
            std::string_view text;
            if (lmx::elmx_error e = r.attribute_value(text, lmx::WS_COLLAPSE)) return e;
            // Only texts the boolean check accepts get this far, and of those "true" and "1" read
            // as set.
            if (lmx::elmx_error e = lmx::check_boolean(text)) return r.report_error(e, "ph");
            cell.set_ph(text == "true" || text == "1");
        }
        // Other attributes of "c" are not kept.
    }
    // Known children are read wherever they stand; others (extLst included) are skipped.
    // A plain <v> is read at once; anything else (or a second <v>) as markup.
    for (bool was_plain = false;;) {
        std::string_view text;
        // The fast path is tried only once in a row: after a plain v, the next child goes through
        // the general reader, so a second v is read as markup and overwrites the first.
        if (!was_plain && r.read_plain_child(T::main_ns, "v", lmx::WS_PRESERVE, text)) {
            cell.set_v_utf8(text);
            was_plain = true;
            continue;
        }
        was_plain = false;
        lmx::reader_event event{};
        if (lmx::elmx_error e = r.next_content(event)) return e;
        // Text between children is ignored; any event other than an element (the end of c) ends
        // the loop.
        if (event == lmx::EV_TEXT) continue;
        if (event != lmx::EV_ELEMENT) break;
        std::string_view local = r.local_name();
        lmx::elmx_error e = lmx::ELMX_OK;
        if (r.ns_id() != T::main_ns) {
            e = r.skip_element();
        } else if (local == "v") {
            if (!(e = r.read_text(text, lmx::WS_PRESERVE))) cell.set_v_utf8(text);
        } else if (local == "f") {
            e = cell.get_f().unmarshal(r, "f");
        } else if (local == "is") {
            lmx::reader_event end{};
            // When the plain form is taken, the reader stands before the end tag of is, which
            // next_content consumes.
            e = read_plain_is(cell, r) ? r.next_content(end) : cell.get_is().unmarshal(r, "is");
        } else {
            e = r.skip_element();
        }
        if (e) return e;
    }
    return lmx::ELMX_OK;
}

template <class T>
lmx::elmx_error basic_cell<T>::marshal(lmx::c_xml_writer& w, std::string_view name) const {
    if (lmx::elmx_error e = w.start_element(name)) return e;
    if (has_r()) {
        // Checked before anything of the position is written, so an out-of-range cell fails
        // instead of producing a wrapped reference.
        if (row() > MAX_ROW || column > MAX_COL) {
            // A position no sheet can hold is refused, never written wrapped.
            return w.report_error(lmx::ELMX_VALUE_TOO_LARGE, "r");
        }
        std::string ref;
        ref.reserve(16);
        append_position(ref, row(), column);
        w.write_attribute_raw("r", ref);
    }
    if (isset_s()) detail::write_u32(w, "s", s);
    if (has_type()) w.write_attribute(std::string_view("t"), std::u16string_view(get_t()));
    if (isset_cm()) detail::write_u32(w, "cm", get_cm());
    if (isset_vm()) detail::write_u32(w, "vm", get_vm());
    if (isset_ph()) w.write_attribute_raw("ph", get_ph() ? "true" : "false");
    // Children go out in the order f, v, is.
    if (const formula_type* f = formula())
        if (lmx::elmx_error e = f->marshal(w, "f")) return e;
    if (_vset) {
        w.start_element("v");
        std::string_view text = get_v_utf8();
        if (!text.empty())
            if (lmx::elmx_error e = w.write_text(text)) return e;
        w.end_element();
    }
    // A plain inline string is written through a temporary rich object, so the cell keeps its
    // compact form.
    if (packed & PLAIN_IS) {
        rich_type is;
        plain_is_into(is);
        if (lmx::elmx_error e = is.marshal(w, "is")) return e;
    } else if (const rich_type* is = inline_string()) {
        if (lmx::elmx_error e = is->marshal(w, "is")) return e;
    }
    return w.end_element();
}

template <class T>
lmx::elmx_error basic_cell<T>::append_plain(std::string& out, lmx::c_error_reporter& reporter) const {
    // A return of 1 tells the caller to write this cell through marshal; formulas and inline
    // strings always take that path.
    if ((packed & PLAIN_IS) || (_rare && (_rare->f || _rare->is))) return static_cast<lmx::elmx_error>(1);
    // The position where this cell's text starts, so a rejected cell can be cut back out of the
    // row's text.
    std::size_t mark = out.size();
    out += "<c";
    if (has_r()) {
        if (row() > MAX_ROW || column > MAX_COL) return reporter.report_error(lmx::ELMX_VALUE_TOO_LARGE, "r");
        out += " r=\"";
        append_position(out, row(), column);
        out += '"';
    }
    if (isset_s()) detail::append_u32_attribute(out, "s", s);
    if (has_type()) {
        // Indexed directly by type_code, so it relies on the code staying within the table's eight
        // entries.
        static const char* const texts[8] = {"n", "b", "n", "e", "s", "str", "inlineStr", "d"};
        out += " t=\"";
        out += texts[type_code()];
        out += '"';
    }
    if (isset_cm()) detail::append_u32_attribute(out, "cm", get_cm());
    if (isset_vm()) detail::append_u32_attribute(out, "vm", get_vm());
    if (isset_ph()) out += get_ph() ? " ph=\"true\"" : " ph=\"false\"";
    // A cell without a value closes at once, for example <c r="A1" s="3"/>.
    if (!_vset) {
        out += "/>";
        return lmx::ELMX_OK;
    }
    std::string_view text = get_v_utf8();
    if (text.empty()) {
        out += "><v/></c>";
        return lmx::ELMX_OK;
    }
    // A value with white space at an end goes through the writer, which marks it to keep it.
    auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    // The text is cut back to the mark, so the writer gets no partial cell before it is given the
    // whole cell.
    if (space(text.front()) || space(text.back())) {
        out.resize(mark);
        return static_cast<lmx::elmx_error>(1);
    }
    out += "><v>";
    // An escaping failure also removes the partial cell before the error is reported.
    if (lmx::elmx_error e = lmx::append_escaped(out, text, lmx::escape_context::text)) {
        out.resize(mark);
        return reporter.report_error(e, "v");
    }
    out += "</v></c>";
    return lmx::ELMX_OK;
}

}  // namespace ooxml_cells
