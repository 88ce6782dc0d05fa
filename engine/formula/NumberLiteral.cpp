// Number literals of formula text, through the locale-independent
// std::from_chars and std::to_chars.
#include "engine/formula/NumberLiteral.h"

#include "engine/AsciiClass.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace tabulix {

bool parseSmallInteger(std::u16string_view token, uint16_t& value) {
    // Five digits at most keep v below 100000, so the sum cannot overflow before the 65535 check;
    // "70000" passes this test and fails that one.
    if (token.empty() || token.size() > 5) return false;
    uint32_t v = 0;
    for (char16_t c : token) {
        if (!isDigit(c)) return false;
        v = v * 10 + uint32_t(c - u'0');
    }
    if (v > 65535) return false;
    value = uint16_t(v);
    return true;
}

bool parseNumber(std::u16string_view token, double& value) {
    // mantissa digits [. digits] [E [+-] digits], checked here so that
    // from_chars sees nothing but such a number (no sign, "inf", "nan" or hex).
    size_t i = 0, mantissaDigits = 0;
    while (i < token.size() && isDigit(token[i])) ++i, ++mantissaDigits;
    if (i < token.size() && token[i] == u'.') {
        ++i;
        while (i < token.size() && isDigit(token[i])) ++i, ++mantissaDigits;
    }
    // A lone "." or "E5" has no mantissa digit and is refused here.
    if (mantissaDigits == 0) return false;
    if (i < token.size() && (token[i] == u'E' || token[i] == u'e')) {
        ++i;
        if (i < token.size() && (token[i] == u'+' || token[i] == u'-')) ++i;
        size_t exponentDigits = 0;
        while (i < token.size() && isDigit(token[i])) ++i, ++exponentDigits;
        // "1E" and "1E+" end without exponent digits and are refused.
        if (exponentDigits == 0) return false;
    }
    if (i != token.size()) return false;

    // Only ASCII digits, ".", "E", "e" and a sign reach here, so each char16_t narrows to char
    // unchanged.
    std::string narrow(token.begin(), token.end());
    double v = 0;
    auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), v);
    // "1E999" is out of range for from_chars and fails here, as would any infinite result.
    if (ec != std::errc() || end != narrow.data() + narrow.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::u16string numberText(double value) {
    if (!std::isfinite(value)) return u"#NUM!";
    char buffer[64];
    double magnitude = std::fabs(value);
    bool fixed = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e15);
    // With no precision given, to_chars writes the shortest text that reads back exactly; 1e15
    // gives "1e+15", shown "1E+15".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                fixed ? std::chars_format::fixed : std::chars_format::scientific);
    std::u16string text;
    for (const char* p = buffer; p != result.ptr; ++p) text += char16_t(*p == 'e' ? 'E' : *p);
    return text;
}

}  // namespace tabulix
