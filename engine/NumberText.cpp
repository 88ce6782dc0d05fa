// Numbers and booleans to and from text, independent of the process locale.
#include "engine/NumberText.h"

#include "engine/xlerror.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace tabulix {

namespace {

template <class Char>
bool isSpace(Char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <class Char>
bool isDigit(Char c) {
    return c >= '0' && c <= '9';
}

template <class Char>
int hexDigit(Char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Skips white space and one sign; returns true for "-".
template <class Char>
bool skipSpaceAndSign(std::basic_string_view<Char> text, size_t& i) {
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return text[i++] == '-';
    return false;
}

template <class Char>
int decimalToInt(std::basic_string_view<Char> text) {
    size_t i = 0;
    const bool negative = skipSpaceAndSign(text, i);
    int64_t value = 0;
    // Because value never exceeds 2^31 before a step, value * 10 + 9 stays far inside int64_t.
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(INT_MAX) + 1)
            value = int64_t(INT_MAX) + 1;  // saturate; the sign decides below
    }
    // Negating at most 2^31 still fits int: "-2147483648" gives INT_MIN, and a longer negative run
    // saturates to the same value.
    if (negative)
        return static_cast<int>(-value);
    // Positive overflow clamps: "99999999999" saturates to 2^31 in the loop and returns INT_MAX.
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

template <class Char, class Int>
std::basic_string<Char> toText(Int value, int base) {
    // Sixteen chars hold the longest output: "-2147483648" (11 chars) in base 10, or eight hex
    // digits of a uint32_t.
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    // to_chars writes only ASCII, so each char widens to one unit of Char.
    return std::basic_string<Char>(buffer, end);
}

// The ten's exponent of the leading digit of a number that std::from_chars
// found out of range: positive for an overflow, negative for an underflow.
long decimalMagnitude(std::string_view number) {
    size_t i = 0;
    bool found = false, afterPoint = false;
    long intDigits = 0, fracZeros = 0;
    // number is only the part std::from_chars consumed, so it holds digits, at most one point and
    // an optional exponent.
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '.') {
            afterPoint = true;
        } else if (isDigit(c)) {
            if (!afterPoint) {
                // Leading zeros of the integer part are not counted: "007.5" has intDigits 1.
                if (found || c != '0')
                    ++intDigits, found = true;
            } else if (!found) {
                if (c == '0')
                    ++fracZeros;
                else
                    found = true;
            }
        } else {
            break;
        }
    }
    // The exponent of the first non-zero digit, before the e part.
    const long lead = intDigits > 0 ? intDigits - 1 : -(fracZeros + 1);
    long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        std::string_view rest = number.substr(i + 1);
        size_t j = 0;
        const bool negative = skipSpaceAndSign(rest, j);
        for (; j < rest.size() && isDigit(rest[j]); ++j)
            exponent = std::min(exponent * 10 + (rest[j] - '0'), 1'000'000'000L);
        if (negative)
            exponent = -exponent;
    }
    // "1.5e400" gives 400 and "0.001e-400" gives -403; readDouble uses only the sign.
    return lead + exponent;
}

// Characters that can belong to a number, "inf", "infinity" or "nan(...)".
template <class Char>
bool mayBelongToNumber(Char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+' ||
           c == '-' || c == '(' || c == ')' || c == '_';
}

// Reads a number as strtod does in the "C" locale; returns the count of
// units it took (0 when none) and the value in value.
template <class Char>
size_t readDouble(std::basic_string_view<Char> text, double& value) {
    value = 0.0;
    size_t start = 0;
    const bool negative = skipSpaceAndSign(text, start);
    size_t length = 0;
    // The run is collected greedily; from_chars then decides how much of it is a number, so
    // "12abc" reads only 2 units.
    while (start + length < text.size() && mayBelongToNumber(text[start + length]))
        ++length;
    // An empty run or a second sign reads nothing: " -" and "+-1" return 0 even though white space
    // and a sign were skipped.
    if (length == 0 || text[start] == '-' || text[start] == '+')
        return 0;
    // Cell values are short: read them from the stack, long runs from the heap.
    char small[64];
    std::string large;
    char* ascii = small;
    if (length > sizeof small) {
        large.resize(length);
        ascii = large.data();
    }
    // mayBelongToNumber admits only ASCII, so narrowing each unit to char loses nothing.
    std::copy(text.begin() + start, text.begin() + start + length, ascii);
    double parsed = 0.0;
    // The sign was removed beforehand because from_chars accepts neither a leading "+" nor white
    // space.
    const auto [end, ec] = std::from_chars(ascii, ascii + length, parsed);
    if (ec == std::errc::invalid_argument)
        return 0;
    // On this error from_chars leaves parsed unchanged, so the result is rebuilt from the
    // magnitude: "1e400" becomes HUGE_VAL and "1e-400" 0.0, and the sign is applied next, so
    // "-1e-400" gives -0.0.
    if (ec == std::errc::result_out_of_range)
        parsed = decimalMagnitude(std::string_view(ascii, end - ascii)) > 0 ? HUGE_VAL : 0.0;
    value = negative ? -parsed : parsed;
    // The count includes the skipped white space and sign: "  -2.5x" returns 6.
    return start + static_cast<size_t>(end - ascii);
}

bool equalsLowered(std::u16string_view text, std::u16string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only ASCII capitals fold, so lower must already be in lower case.
        const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? text[i] + (u'a' - u'A') : text[i];
        if (c != lower[i])
            return false;
    }
    return true;
}

}  // namespace

int strToInt(std::string_view text) { return decimalToInt(text); }
int wstrToInt(std::u16string_view text) { return decimalToInt(text); }

int parseInt(std::u16string_view text) {
    // Only the truly empty text gives 0; "   " reads no digit and throws below.
    if (text.empty())
        return 0;
    size_t i = 0;
    const bool negative = skipSpaceAndSign(text, i);
    // "0x" is skipped only when a hex digit follows it, so "0x" alone reads as 0 and stops at the
    // "x".
    if (text.size() - i > 2 && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
        hexDigit(text[i + 2]) >= 0)
        i += 2;
    const size_t first = i;
    int64_t value = 0;
    for (int d; i < text.size() && (d = hexDigit(text[i])) >= 0; ++i) {
        value = value * 16 + d;
        // Checked on every step, this keeps value at most 2^31 and throws as soon as a run of
        // digits passes that.
        if (value > int64_t(INT_MAX) + 1)
            throw xlerror("can't convert string to int");
    }
    // A negative may reach 2^31: "-80000000" gives INT_MIN, while "80000000" throws.
    if (i == first || (!negative && value > INT_MAX))
        throw xlerror("can't convert string to int");
    return static_cast<int>(negative ? -value : value);
}

std::string intToStr(int value) { return toText<char>(value, 10); }
std::u16string intToWstr(int value) { return toText<char16_t>(value, 10); }
// Through uint32_t a negative prints its bit pattern: -1 gives "ffffffff".
std::u16string intToHexWstr(int value) { return toText<char16_t>(static_cast<uint32_t>(value), 16); }

std::u16string doubleToWstr(double value) {
    char buffer[64];
    // Seventeen significant digits make every double read back to the same value; 64 chars exceed
    // the longest such text.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::u16string(buffer, end);
}

double wstrToDouble(std::u16string_view text) {
    double value;
    // readDouble sets value before anything else, so text that starts with no number yields 0.0.
    readDouble(text, value);
    return value;
}

double strToDouble(std::string_view text) {
    double value;
    readDouble(text, value);
    return value;
}

bool isNumber(std::u16string_view text) {
    double value;
    // Leading white space is accepted, but any trailing character, even a space, makes this false:
    // "1.5 " reads 3 of 4 units.
    return readDouble(text, value) == text.size();
}

bool isNumber(std::string_view text) {
    double value;
    return readDouble(text, value) == text.size();
}

bool isBool(std::u16string_view text) { return equalsLowered(text, u"true") || equalsLowered(text, u"false"); }
// Any other text, "yes" and "1" included, gives false.
bool wstrToBool(std::u16string_view text) { return equalsLowered(text, u"true"); }

}  // namespace tabulix
