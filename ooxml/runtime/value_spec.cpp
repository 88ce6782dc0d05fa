// Checks and converters of the value specifications.
#include "ooxml/runtime/value_spec.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "ooxml/runtime/binding.h"
#include "platform/lmx/text.h"

namespace lmx {
namespace {

// Checks the text of each value type against its lexical form and facets, converts checked text
// into typed values and back, and sets, swaps and copies values held behind void pointers, with
// the spec's value_type choosing the concrete type each time. Text is expected to pass
// lexical_check (form, integer range, then pattern) before read converts it; value_check then
// tests the converted value against enumeration and length facets, and write turns it back into
// UTF-8 text. The constructor derives integer bounds from the type and facets and converts a
// number or boolean default once, so set_default can copy its bytes.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
int hex_value(char c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// 2^100 lies above every bound type_bounds gives (the largest is 2^64 - 1), so parse_integer stops
// adding digits once a value reaches it; a forty-digit number stays above any maximum and still
// fits in __int128.
constexpr __int128 k_saturated = static_cast<__int128>(1) << 100;

// Parses [+-]digits into a saturated 128-bit value; false when not of that form.
bool parse_integer(std::string_view text, __int128& out) {
    // Empty text or a lone sign is rejected; no whitespace is allowed anywhere, and "-0" yields 0.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    __int128 v = 0;
    for (; i < text.size(); ++i) {
        if (!is_digit(text[i])) return false;
        if (v < k_saturated) v = v * 10 + (text[i] - '0');
    }
    out = negative ? -v : v;
    return true;
}

// Facet text that is not a plain integer throws, so a malformed facet fails when the spec is
// built, not while reading.
__int128 parse_bound(const char* text) {
    __int128 v = 0;
    if (!parse_integer(text, v)) throw std::invalid_argument(std::string("bad integer facet: ") + text);
    return v;
}

// Non-integer types get 0..0; those bounds are only read by check_integer, which lexical_check
// calls for integer types alone.
void type_bounds(value_type t, __int128& lo, __int128& hi) {
    switch (t) {
    case value_type::u8: lo = 0; hi = 255; break;
    case value_type::i8: lo = -128; hi = 127; break;
    case value_type::u16: lo = 0; hi = 65535; break;
    case value_type::u32: lo = 0; hi = 4294967295ULL; break;
    case value_type::i32: lo = std::numeric_limits<int>::min(); hi = std::numeric_limits<int>::max(); break;
    case value_type::i64: lo = std::numeric_limits<long long>::min(); hi = std::numeric_limits<long long>::max(); break;
    case value_type::u64: lo = 0; hi = std::numeric_limits<unsigned long long>::max(); break;
    default: lo = hi = 0; break;
    }
}

bool is_integer(value_type t) {
    return t == value_type::u8 || t == value_type::i8 || t == value_type::u16 || t == value_type::u32 ||
           t == value_type::i32 || t == value_type::i64 || t == value_type::u64;
}

// The text should already have passed lexical_check; unparsable text leaves 0 in the member.
template <class T>
void store_integer(void* value, std::string_view text) {
    __int128 v = 0;
    parse_integer(text, v);
    *static_cast<T*>(value) = static_cast<T>(v);
}

template <class T>
void append_integer(std::string& out, const void* value) {
    // 32 bytes hold any 64-bit decimal, at most 20 characters with its sign.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, *static_cast<const T*>(value));
    out.append(buf, r.ptr);
}

bool is_base64_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || is_digit(c) || c == '+' || c == '/';
}

// Called only after is_base64_char, so any character that is not a letter or digit here is '+'
// (62) or '/' (63).
int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (is_digit(c)) return c - '0' + 52;
    return c == '+' ? 62 : 63;
}

// Digits are taken in pairs, high nibble first, and hex_value folds case with | 0x20: "0aFf" gives
// bytes 0x0A and 0xFF; an odd last digit is ignored.
void decode_hex(std::string_view text, c_binary& out) {
    out.clear();
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<unsigned char>(hex_value(text[i]) << 4 | hex_value(text[i + 1])));
}

// Whitespace, '=' and any other character are skipped; each character adds 6 bits and a byte is
// emitted whenever 8 are pending. "QQ==": 16, then 16<<6|16 = 1040 with 12 bits, emit 1040>>4 =
// 65, keep 4 bits, which are dropped at the end.
void decode_base64(std::string_view text, c_binary& out) {
    out.clear();
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (!is_base64_char(c)) continue;
        buffer = buffer << 6 | static_cast<unsigned>(base64_value(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>(buffer >> bits));
        }
    }
}

// Appends to out without clearing it. Each 3 bytes give 4 characters; a tail of one byte gives 2
// characters and "==", two bytes give 3 and "=": byte 0x41 makes v = 0x410000, indices 16 and 16,
// so "QQ==".
void encode_base64(const c_binary& in, std::string& out) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        unsigned v = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
        out += alphabet[v >> 18];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    if (i < in.size()) {
        unsigned v = in[i] << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0);
        out += alphabet[v >> 18];
        out += alphabet[v >> 12 & 63];
        out += i + 1 < in.size() ? alphabet[v >> 6 & 63] : '=';
        out += '=';
    }
}

// True for a UTF-16 unit XML can never carry (lone surrogates are judged apart).
bool forbidden_unit(char16_t c) {
    return (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || c == 0xFFFE || c == 0xFFFF;
}

// Characters XML cannot carry become _xHHHH_; the rest is kept as it is.
std::u16string escape_forbidden(std::u16string_view in) {
    std::u16string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char16_t c = in[i];
        bool high = c >= 0xD800 && c <= 0xDBFF;
        bool low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            out += c;
            out += in[++i];
        } else if (forbidden_unit(c) || high || low) {
            static const char digits[] = "0123456789ABCDEF";
            out += u"_x";
            for (int shift = 12; shift >= 0; shift -= 4) out += static_cast<char16_t>(digits[c >> shift & 15]);
            out += u'_';
        } else {
            out += c;
        }
    }
    return out;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "é" as C3 A9 counts once.
int64_t code_points(std::string_view utf8) {
    int64_t n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Low surrogates are not counted, so a surrogate pair counts as one code point.
int64_t code_points(std::u16string_view text) {
    int64_t n = 0;
    for (char16_t c : text)
        if (c < 0xDC00 || c > 0xDFFF) ++n;
    return n;
}

// Items are the runs between XML whitespace; leading, trailing and repeated spaces make no empty
// items, so "  a  b " gives "a" and "b", each converted to UTF-16.
void split_items(std::string_view text, c_item_list& out) {
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_space(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !is_space(text[i])) ++i;
        if (i > start) out.push_back(utf8_to_utf16(text.substr(start, i - start)));
    }
}

}  // namespace

// Answers format, too small (any negative value) or too large; "-0" parses as 0 and passes.
elmx_error check_unsigned(std::string_view text, unsigned long long max) {
    __int128 v = 0;
    if (!parse_integer(text, v)) return ELMX_VALUE_FORMAT;
    if (v < 0) return ELMX_VALUE_TOO_SMALL;
    if (v > static_cast<__int128>(max)) return ELMX_VALUE_TOO_LARGE;
    return ELMX_OK;
}

// Only the four exact lexical forms pass; surrounding whitespace fails.
elmx_error check_boolean(std::string_view text) {
    return text == "true" || text == "false" || text == "1" || text == "0" ? ELMX_OK : ELMX_VALUE_FORMAT;
}

// An optional sign, digits with an optional fraction and at least one digit in all (".5" and "5."
// pass, "." fails), then an optional exponent needing a digit; the special values pass only as
// exactly "INF", "-INF" or "NaN", so "+INF" fails.
elmx_error check_double(std::string_view text) {
    if (text == "INF" || text == "-INF" || text == "NaN") return ELMX_OK;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return ELMX_VALUE_FORMAT;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < text.size() && is_digit(text[i])) ++i, ++exponent;
        if (exponent == 0) return ELMX_VALUE_FORMAT;
    }
    return i == text.size() ? ELMX_OK : ELMX_VALUE_FORMAT;
}

// An even count of hex digits in either case; empty text passes.
elmx_error check_hexBinary(std::string_view text) {
    if (text.size() % 2) return ELMX_VALUE_FORMAT;
    for (char c : text)
        if (!is_hex_digit(c)) return ELMX_VALUE_FORMAT;
    return ELMX_OK;
}

// Whitespace is ignored; at most two '=' may end the text and no data character may follow one.
// The other characters must number a multiple of four with at least two data characters: "QQ=="
// passes, "Q===" fails at the third '=', "QQ=Q" fails on the Q after padding.
elmx_error check_base64Binary(std::string_view text) {
    std::size_t count = 0, padding = 0, before_padding = 0;
    for (char c : text) {
        if (is_space(c)) continue;
        if (c == '=') {
            if (++padding > 2) return ELMX_VALUE_FORMAT;
        } else if (is_base64_char(c) && padding == 0) {
            ++before_padding;
        } else {
            return ELMX_VALUE_FORMAT;
        }
        ++count;
    }
    if (count == 0) return ELMX_OK;
    if (before_padding < 2 || count % 4) return ELMX_VALUE_FORMAT;
    return ELMX_OK;
}

// Only the shape is checked: an optional '-', a year of four or more digits, -MM-DDThh:mm:ss, an
// optional '.' with any digits, then 'Z', a ±hh:mm offset or nothing. Field ranges are not
// checked.
elmx_error check_dateTime(std::string_view text) {
    std::size_t i = 0;
    auto digits = [&](std::size_t n) {
        for (std::size_t k = 0; k < n; ++k, ++i)
            if (i >= text.size() || !is_digit(text[i])) return false;
        return true;
    };
    auto literal = [&](char c) { return i < text.size() && text[i] == c ? (++i, true) : false; };
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t year = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++year;
    if (year < 4) return ELMX_VALUE_FORMAT;
    if (!(literal('-') && digits(2) && literal('-') && digits(2) && literal('T') && digits(2) && literal(':') &&
          digits(2) && literal(':') && digits(2)))
        return ELMX_VALUE_FORMAT;
    if (literal('.'))
        while (i < text.size() && is_digit(text[i])) ++i;
    if (literal('Z')) return i == text.size() ? ELMX_OK : ELMX_VALUE_FORMAT;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
        if (!(digits(2) && literal(':') && digits(2))) return ELMX_VALUE_FORMAT;
    }
    return i == text.size() ? ELMX_OK : ELMX_VALUE_FORMAT;
}

// A leading '+' is removed because std::from_chars does not accept it.
double read_double(std::string_view text) {
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (text == "INF") return std::numeric_limits<double>::infinity();
    if (text == "-INF") return -std::numeric_limits<double>::infinity();
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The sign after the last 'e' decides: "1e400" gives infinity, "-1e-400" gives -0.0; with no
    // 'e' the result is zero.
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow gives infinity; underflow a zero of the same sign.
        bool negative = !text.empty() && text[0] == '-';
        bool huge = false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == 'e' || text[i] == 'E') huge = text.substr(i + 1, 1) != "-";
        v = huge ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative) v = -v;
    }
    return v;
}

// Zero keeps its sign as "0.0" or "-0.0"; other finite values use general format with 14
// significant digits, so 0.1 gives "0.1" and 1e20 gives "1e+20".
std::string write_double(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 14);
    return std::string(buf, r.ptr);
}

// Facets can only narrow the bounds of check_as (or of the type); exclusive bounds are moved in by
// one, so min_exclusive "0" makes _min 1 and max_exclusive "100" makes _max 99. The enumeration is
// a null-terminated array of UTF-8 strings kept as UTF-16.
c_value_spec::c_value_spec(value_type type, const c_facets& facets)
    : _type(type),
      _whitespace(facets.whitespace),
      _default_text(facets.default_text ? facets.default_text : ""),
      _pattern(facets.pattern),
      _min_length(facets.min_length),
      _max_length(facets.max_length),
      _check_enumeration(facets.check_enumeration),
      _xstring(facets.xstring) {
    type_bounds(facets.check_as != value_type::empty ? facets.check_as : type, _min, _max);
    if (facets.min_inclusive) _min = std::max(_min, parse_bound(facets.min_inclusive));
    if (facets.min_exclusive) _min = std::max(_min, parse_bound(facets.min_exclusive) + 1);
    if (facets.max_inclusive) _max = std::min(_max, parse_bound(facets.max_inclusive));
    if (facets.max_exclusive) _max = std::min(_max, parse_bound(facets.max_exclusive) - 1);
    if (facets.enumeration)
        for (const char* const* e = facets.enumeration; *e; ++e) _enumeration.push_back(utf8_to_utf16(*e));
    // A number or boolean default is converted once here; set_default copies it.
    switch (_type) {
    case value_type::u8: case value_type::i8: _scalar_size = 1; break;
    case value_type::u16: _scalar_size = 2; break;
    case value_type::u32: case value_type::i32: _scalar_size = 4; break;
    case value_type::i64: case value_type::u64: case value_type::dbl: _scalar_size = 8; break;
    case value_type::boolean: _scalar_size = sizeof(bool); break;
    default: break;
    }
    // read writes through a pointer to the value type, so the default's bytes land in
    // _scalar_default, converted once here.
    if (_scalar_size && has_default()) read(_scalar_default, _default_text);
    // _fresh_default is true only for a scalar default whose converted bytes are all zero; any
    // other default leaves it false.
    if (has_default()) {
        _fresh_default = _scalar_size != 0;
        for (unsigned i = 0; i < _scalar_size; ++i) _fresh_default = _fresh_default && _scalar_default[i] == 0;
    }
}

// Uses the bounds fixed by the constructor: for u8 with max_exclusive "100", "100" is too large
// and "-1" too small.
elmx_error c_value_spec::check_integer(std::string_view text) const {
    __int128 v = 0;
    if (!parse_integer(text, v)) return ELMX_VALUE_FORMAT;
    if (v < _min) return ELMX_VALUE_TOO_SMALL;
    if (v > _max) return ELMX_VALUE_TOO_LARGE;
    return ELMX_OK;
}

// Strings, lists, dates' text beyond shape, and empty values get no form check here; the pattern
// runs only when the form check passed.
elmx_error c_value_spec::lexical_check(std::string_view text) const {
    elmx_error e = ELMX_OK;
    if (is_integer(_type)) e = check_integer(text);
    else if (_type == value_type::dbl) e = check_double(text);
    else if (_type == value_type::boolean) e = check_boolean(text);
    else if (_type == value_type::hex) e = check_hexBinary(text);
    else if (_type == value_type::base64) e = check_base64Binary(text);
    else if (_type == value_type::datetime) e = check_dateTime(text);
    if (e == ELMX_OK && _pattern && !_pattern->matches(text)) e = ELMX_NO_PATTERN_MATCHED;
    return e;
}

// length stays -1 when no length facet applies; strings measure code points, binaries bytes and
// lists items, and the enumeration is tried before the length.
elmx_error c_value_spec::value_check(const void* value) const {
    int64_t length = -1;
    switch (_type) {
    case value_type::wstring: {
        const auto& s = *static_cast<const std::u16string*>(value);
        if (!_enumeration.empty() && _check_enumeration) {
            bool found = false;
            for (const auto& e : _enumeration) found = found || e == s;
            if (!found) return ELMX_VALUE_NOT_ENUMERATED;
        }
        if (_min_length >= 0 || _max_length >= 0) length = code_points(s);
        break;
    }
    case value_type::string:
        if (_min_length >= 0 || _max_length >= 0) length = code_points(*static_cast<const std::string*>(value));
        break;
    case value_type::hex:
    case value_type::base64:
        length = static_cast<int64_t>(static_cast<const c_binary*>(value)->size());
        break;
    case value_type::list:
        length = static_cast<int64_t>(static_cast<const c_item_list*>(value)->size());
        break;
    // With enumeration {"0", "1", "2"} a u8 holding 2 is written as "2" and found.
    default:
        // A set of allowed numbers (a pitch family, ...) is compared as decimal text.
        if (is_integer(_type) && !_enumeration.empty() && _check_enumeration) {
            std::string text;
            write(text, value);
            const std::u16string s = utf8_to_utf16(text);
            bool found = false;
            for (const auto& e : _enumeration) found = found || e == s;
            if (!found) return ELMX_VALUE_NOT_ENUMERATED;
        }
        break;
    }
    if (length >= 0 && _min_length >= 0 && length < _min_length) return ELMX_LENGTH_TOO_SHORT;
    if (length >= 0 && _max_length >= 0 && length > _max_length) return ELMX_LENGTH_TOO_LONG;
    return ELMX_OK;
}

// The text should have passed lexical_check; a boolean is true only for "true" or "1", a wide
// string is replaced, and a date is kept as its text.
void c_value_spec::read(void* value, std::string_view text) const {
    switch (_type) {
    case value_type::u8: store_integer<unsigned char>(value, text); break;
    case value_type::i8: store_integer<signed char>(value, text); break;
    case value_type::u16: store_integer<unsigned short>(value, text); break;
    case value_type::u32: store_integer<unsigned int>(value, text); break;
    case value_type::i32: store_integer<int>(value, text); break;
    case value_type::i64: store_integer<long long>(value, text); break;
    case value_type::u64: store_integer<unsigned long long>(value, text); break;
    case value_type::dbl: *static_cast<double*>(value) = read_double(text); break;
    case value_type::boolean: *static_cast<bool*>(value) = text == "true" || text == "1"; break;
    case value_type::wstring: {
        auto& s = *static_cast<std::u16string*>(value);
        s.clear();
        utf8_to_utf16(text, s);
        break;
    }
    case value_type::string: static_cast<std::string*>(value)->assign(text); break;
    case value_type::hex: decode_hex(text, *static_cast<c_binary*>(value)); break;
    case value_type::base64: decode_base64(text, *static_cast<c_binary*>(value)); break;
    case value_type::datetime: static_cast<c_datetime*>(value)->text.assign(text); break;
    case value_type::empty: break;
    case value_type::list: split_items(text, *static_cast<c_item_list*>(value)); break;
    }
}

// Appends to out without clearing it. Wide strings are escaped first when _xstring is set; a
// failed UTF-16 to UTF-8 conversion answers not well formed. Hex is written in uppercase, list
// items joined by single spaces.
elmx_error c_value_spec::write(std::string& out, const void* value) const {
    switch (_type) {
    case value_type::u8: append_integer<unsigned char>(out, value); break;
    case value_type::i8: append_integer<signed char>(out, value); break;
    case value_type::u16: append_integer<unsigned short>(out, value); break;
    case value_type::u32: append_integer<unsigned int>(out, value); break;
    case value_type::i32: append_integer<int>(out, value); break;
    case value_type::i64: append_integer<long long>(out, value); break;
    case value_type::u64: append_integer<unsigned long long>(out, value); break;
    case value_type::dbl: out += write_double(*static_cast<const double*>(value)); break;
    case value_type::boolean: out += *static_cast<const bool*>(value) ? "true" : "false"; break;
    case value_type::wstring: {
        const auto& s = *static_cast<const std::u16string*>(value);
        bool ok = _xstring ? utf16_to_utf8(escape_forbidden(s), out) : utf16_to_utf8(s, out);
        if (!ok) return ELMX_NOT_WELL_FORMED;
        break;
    }
    case value_type::string: out += *static_cast<const std::string*>(value); break;
    case value_type::hex: {
        static const char digits[] = "0123456789ABCDEF";
        for (unsigned char b : *static_cast<const c_binary*>(value)) {
            out += digits[b >> 4];
            out += digits[b & 15];
        }
        break;
    }
    case value_type::base64: encode_base64(*static_cast<const c_binary*>(value), out); break;
    case value_type::datetime: out += static_cast<const c_datetime*>(value)->text; break;
    case value_type::empty: break;
    case value_type::list: {
        bool first = true;
        for (const auto& item : *static_cast<const c_item_list*>(value)) {
            if (!first) out += ' ';
            first = false;
            if (!utf16_to_utf8(item, out)) return ELMX_NOT_WELL_FORMED;
        }
        break;
    }
    }
    return ELMX_OK;
}

// A scalar default is copied from the bytes converted at construction; any other default is
// converted from its text on each call; without a default the value becomes zero, false or empty.
void c_value_spec::set_default(void* value) const {
    if (_scalar_size) {
        std::memcpy(value, _scalar_default, _scalar_size);
        return;
    }
    if (has_default()) {
        read(value, _default_text);
        return;
    }
    switch (_type) {
    case value_type::u8: *static_cast<unsigned char*>(value) = 0; break;
    case value_type::i8: *static_cast<signed char*>(value) = 0; break;
    case value_type::u16: *static_cast<unsigned short*>(value) = 0; break;
    case value_type::u32: *static_cast<unsigned int*>(value) = 0; break;
    case value_type::i32: *static_cast<int*>(value) = 0; break;
    case value_type::i64: *static_cast<long long*>(value) = 0; break;
    case value_type::u64: *static_cast<unsigned long long*>(value) = 0; break;
    case value_type::dbl: *static_cast<double*>(value) = 0; break;
    case value_type::boolean: *static_cast<bool*>(value) = false; break;
    case value_type::wstring: static_cast<std::u16string*>(value)->clear(); break;
    case value_type::string: static_cast<std::string*>(value)->clear(); break;
    case value_type::hex:
    case value_type::base64: static_cast<c_binary*>(value)->clear(); break;
    case value_type::datetime: static_cast<c_datetime*>(value)->text.clear(); break;
    case value_type::empty: break;
    case value_type::list: static_cast<c_item_list*>(value)->clear(); break;
    }
}

// Both pointers must point to values of this spec's type; the type picks which std::swap runs.
void c_value_spec::swap_values(void* a, void* b) const {
    auto exchange = [&](auto* typed) { std::swap(*typed, *static_cast<decltype(typed)>(b)); };
    switch (_type) {
    case value_type::u8: exchange(static_cast<unsigned char*>(a)); break;
    case value_type::i8: exchange(static_cast<signed char*>(a)); break;
    case value_type::u16: exchange(static_cast<unsigned short*>(a)); break;
    case value_type::u32: exchange(static_cast<unsigned int*>(a)); break;
    case value_type::i32: exchange(static_cast<int*>(a)); break;
    case value_type::i64: exchange(static_cast<long long*>(a)); break;
    case value_type::u64: exchange(static_cast<unsigned long long*>(a)); break;
    case value_type::dbl: exchange(static_cast<double*>(a)); break;
    case value_type::boolean: exchange(static_cast<bool*>(a)); break;
    case value_type::wstring: exchange(static_cast<std::u16string*>(a)); break;
    case value_type::string: exchange(static_cast<std::string*>(a)); break;
    case value_type::hex:
    case value_type::base64: exchange(static_cast<c_binary*>(a)); break;
    case value_type::datetime: exchange(static_cast<c_datetime*>(a)); break;
    case value_type::empty: break;
    case value_type::list: exchange(static_cast<c_item_list*>(a)); break;
    }
}

// Both pointers must point to values of this spec's type; assignment copies the whole value,
// strings and lists included.
void c_value_spec::copy_value(void* to, const void* from) const {
    auto assign = [&](auto* typed) { *typed = *static_cast<const std::remove_pointer_t<decltype(typed)>*>(from); };
    switch (_type) {
    case value_type::u8: assign(static_cast<unsigned char*>(to)); break;
    case value_type::i8: assign(static_cast<signed char*>(to)); break;
    case value_type::u16: assign(static_cast<unsigned short*>(to)); break;
    case value_type::u32: assign(static_cast<unsigned int*>(to)); break;
    case value_type::i32: assign(static_cast<int*>(to)); break;
    case value_type::i64: assign(static_cast<long long*>(to)); break;
    case value_type::u64: assign(static_cast<unsigned long long*>(to)); break;
    case value_type::dbl: assign(static_cast<double*>(to)); break;
    case value_type::boolean: assign(static_cast<bool*>(to)); break;
    case value_type::wstring: assign(static_cast<std::u16string*>(to)); break;
    case value_type::string: assign(static_cast<std::string*>(to)); break;
    case value_type::hex:
    case value_type::base64: assign(static_cast<c_binary*>(to)); break;
    case value_type::datetime: assign(static_cast<c_datetime*>(to)); break;
    case value_type::empty: break;
    case value_type::list: assign(static_cast<c_item_list*>(to)); break;
    }
}

}  // namespace lmx
