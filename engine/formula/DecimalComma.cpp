// Decimal commas of formula text written with ";" between arguments.
#include "engine/formula/DecimalComma.h"

#include "engine/WordCharacter.h"

#include <cstddef>

namespace tabulix {

namespace {

bool isCommaNumberDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Whether what ends text[0, end) makes the digits after it part of a word
// (A1, Sheet2, LOG10, 1.5, Données2) or of a row range (1:2, Sheet1!3:4)
// rather than a number.
bool joinsCommaNumberDigits(std::u16string_view text, std::size_t end) {
    const char16_t c = text[end - 1];
    return wordCharacterEndsAt(text, end) || c == u'$' || c == u'\\' || c == u'?' || c == u':' || c == u'!';
}

// Calls visit(position) for each character outside strings, quoted names,
// brackets and array constants.
template <class Visit>
void forEachPlainFormulaChar(std::u16string_view text, Visit visit) {
    char16_t quote = 0;
    int brackets = 0;
    bool braces = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (quote) {
            if (c == quote) quote = 0;  // a doubled quote closes and reopens
        } else if (brackets) {
            if (c == u'\'') ++i;
            else if (c == u'[') ++brackets;
            else if (c == u']') --brackets;
        } else if (braces) {
            if (c == u'"') quote = c;
            else if (c == u'}') braces = false;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[') {
            brackets = 1;
        } else if (c == u'{') {
            braces = true;
        } else {
            visit(i);
        }
    }
}

}  // namespace

std::u16string readDecimalCommas(std::u16string_view text) {
    std::u16string out(text);
    bool semicolons = false;
    forEachPlainFormulaChar(text, [&](std::size_t i) { semicolons = semicolons || text[i] == u';'; });
    if (!semicolons) return out;
    forEachPlainFormulaChar(text, [&](std::size_t i) {
        if (text[i] != u',' || i == 0 || i + 1 >= text.size() || !isCommaNumberDigit(text[i - 1]) || !isCommaNumberDigit(text[i + 1]))
            return;
        std::size_t start = i;
        while (start > 0 && isCommaNumberDigit(text[start - 1])) --start;
        if (start == 0 || !joinsCommaNumberDigits(text, start)) out[i] = u'.';
    });
    return out;
}

}  // namespace tabulix
