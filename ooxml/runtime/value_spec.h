// Value specifications: how one attribute or simple element is read and
// written. Each holds the whitespace mode, the schema default as text, a
// lexical check on the raw text, a value check on the converted value and the
// two converters. They are built once when the library starts (one per
// distinct type, default and facets of a unit) and read-only afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lmx/error.h"
#include "platform/lmx/names.h"
#include "platform/lmx/pattern.h"

namespace lmx {

// The value types of the family (the C++ type each holder keeps).
enum class value_type : uint8_t {
    u8,        // unsigned char
    i8,        // signed char
    u16,       // unsigned short
    u32,       // unsigned int
    i32,       // int
    i64,       // long long
    u64,       // unsigned long long
    dbl,       // double
    boolean,   // bool
    wstring,   // std::u16string (UTF-16)
    string,    // std::string (UTF-8, kept narrow)
    hex,       // c_binary from hexBinary
    base64,    // c_binary from base64Binary
    datetime,  // c_datetime
    empty,     // c_empty
    list,      // c_item_list (whitespace-separated items)
};

// Facets of a specification, as a description gives them.
struct c_facets {
    ws_mode whitespace = WS_PRESERVE;
    const char* default_text = "";
    const c_pattern* pattern = nullptr;        // whole-text match (22)
    const char* min_inclusive = nullptr;       // integer bounds as decimal text
    const char* max_inclusive = nullptr;
    const char* min_exclusive = nullptr;
    const char* max_exclusive = nullptr;
    int64_t min_length = -1;                   // characters of a string, bytes of a byte string
    int64_t max_length = -1;
    const char* const* enumeration = nullptr;  // ends with nullptr; checked unless check_enumeration is false
    bool check_enumeration = true;
    bool xstring = false;                      // characters XML forbids are written as _xHHHH_
    value_type check_as = value_type::empty;   // integers checked in another type's range, stored in its low bits
};

class c_value_spec {
public:
    c_value_spec(value_type type, const c_facets& facets);

    value_type type() const { return _type; }
    ws_mode whitespace() const { return _whitespace; }
    const std::string& default_text() const { return _default_text; }
    bool has_default() const { return !_default_text.empty(); }

    // Lexical check on the text after whitespace processing: 0 or 35, 36, 37, 22.
    elmx_error lexical_check(std::string_view text) const;
    // Value check on a converted value (pointing at the holder's value): 0 or 19, 20, 38.
    elmx_error value_check(const void* value) const;
    // Converts checked text into the value.
    void read(void* value, std::string_view text) const;
    // Appends the value as UTF-8 text (not escaped). A text XML cannot carry
    // (a forbidden character or an unpaired surrogate) answers 23, unless the
    // specification writes such characters as _xHHHH_.
    elmx_error write(std::string& out, const void* value) const;
    // Stores the default (or the empty/zero value when there is none).
    void set_default(void* value) const;
    // True when the default is what a new holder holds already (none, zero,
    // false), so a new object needs no set_default.
    bool default_is_fresh() const { return _fresh_default; }
    // Exchanges two values of this specification's type.
    void swap_values(void* a, void* b) const;
    // Copies the value at from into to.
    void copy_value(void* to, const void* from) const;

private:
    elmx_error check_integer(std::string_view text) const;

    value_type _type;
    ws_mode _whitespace;
    std::string _default_text;
    const c_pattern* _pattern;
    // Integer bounds, inclusive, after the type's own.
    __int128 _min = 0;
    __int128 _max = 0;
    int64_t _min_length;
    int64_t _max_length;
    std::vector<std::u16string> _enumeration;
    bool _check_enumeration;
    bool _xstring;
    // Numbers and booleans: the bytes of the default value (zero without one) and their size.
    unsigned char _scalar_size = 0;
    alignas(8) unsigned char _scalar_default[8] = {};
    bool _fresh_default = true;
};

// Checks and converters shared by the specifications and usable on their own.
elmx_error check_unsigned(std::string_view text, unsigned long long max);
elmx_error check_boolean(std::string_view text);
elmx_error check_double(std::string_view text);
elmx_error check_hexBinary(std::string_view text);
elmx_error check_base64Binary(std::string_view text);
elmx_error check_dateTime(std::string_view text);
// Locale-independent double conversion: "NaN", "INF", "-INF" and decimal text.
double read_double(std::string_view text);
// 14 significant digits (as "%.14g"), "0.0" and "-0.0" for zeros, "INF", "-INF", "NaN".
std::string write_double(double value);

}  // namespace lmx
