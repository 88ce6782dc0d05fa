// Number literals of formula text: reading the unsigned decimal numbers the
// compiler accepts, and printing a double as the shortest text that reads
// back to the same value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulix {

// Up to five digits with a value of at most 65535 (the integer token).
bool parseSmallInteger(std::u16string_view token, uint16_t& value);

// An unsigned decimal number taking up the whole token: digits with an
// optional "." part and an optional exponent ("1.5", ".5", "1E+5", "2e-3").
// False for anything else, also for a value beyond the double range.
bool parseNumber(std::u16string_view token, double& value);

// The shortest text that parseNumber (after a leading "-" for a negative
// value) reads back to the same double: fixed notation for magnitudes from
// 1E-6 up to 1E15 ("0.1", "123456789012345"), else scientific with a capital
// "E" ("1E-14", "1.5E+300"). Infinities and NaN, which formula text cannot
// hold, print as "#NUM!".
std::u16string numberText(double value);

}  // namespace tabulix
