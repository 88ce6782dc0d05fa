// Numbers and booleans to and from text. Always the "C" conventions ("." as
// the decimal point, no grouping), whatever the process locale is; the output
// equals what the named printf format gives in the "C" locale.
#pragma once

#include <string>
#include <string_view>

namespace tabulix {

// Leading white space and a sign allowed, decimal digits up to the first other
// character; 0 when there are none. Values beyond int saturate.
int strToInt(std::string_view text);
int wstrToInt(std::u16string_view text);

// Hexadecimal, as a stream extraction reads it: leading white space, a sign, an
// optional "0x", digits up to the first other character. Throws xlerror
// "can't convert string to int" when no number starts the text or it overflows
// int; the empty text gives 0.
int parseInt(std::u16string_view text);

std::string intToStr(int value);           // "%d"
std::u16string intToWstr(int value);       // "%d"
std::u16string intToHexWstr(int value);    // "%x" of the 32-bit pattern
std::u16string doubleToWstr(double value); // "%.17g"

// The value of the longest leading part of text that reads as a decimal number
// (leading white space allowed; "inf" and "nan" too), as strtod reads it in the
// "C" locale: beyond the double range it gives an infinity, below it zero;
// 0.0 when no number starts the text.
double wstrToDouble(std::u16string_view text);
double strToDouble(std::string_view text);  // the same of UTF-8 text

// True when such a number takes up the whole text (the empty text included).
bool isNumber(std::u16string_view text);
bool isNumber(std::string_view text);

// "true" or "false" with ASCII letters in any case.
bool isBool(std::u16string_view text);
// "true" with ASCII letters in any case.
bool wstrToBool(std::u16string_view text);

}  // namespace tabulix
