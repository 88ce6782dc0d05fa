// WordCharacter: the characters that names are made of in formula text
// (functions, defined names, cell references, sheet names written without
// quotes): ASCII letters and digits, "_", "." and the letters and digits of
// every other script, as Excel and LibreOffice take them (Données!A1,
// 汇总!A1). Above ASCII the test leaves out what is surely no letter (spaces,
// punctuation, symbols, emoji); a sheet name holding one is quoted, which is
// always read back, and formula text is cut at one.
#pragma once

#include "engine/AsciiClass.h"

#include <cstddef>
#include <string_view>

namespace tabulix {

// A letter or digit of a script other than ASCII's, for one UTF-16 unit
// outside the surrogates.
constexpr bool isWordUnitAboveAscii(char16_t c) {
    if (c == 0x00AA || c == 0x00B5 || c == 0x00B7 || c == 0x00BA) return true;  // ª µ · º
    if (c < 0x00C0 || c == 0x00D7 || c == 0x00F7) return false;                  // Latin-1 spaces, signs, × ÷
    if (c >= 0x2000 && c <= 0x2BFF) return false;                // punctuation, symbols, arrows
    if (c >= 0x3000 && c <= 0x303F) return false;                // CJK spaces and punctuation
    if (c >= 0xD800 && c <= 0xDFFF) return false;                // surrogates: see wordCharacterSize
    if (c >= 0xFE30 && c <= 0xFE6F) return false;                // compatibility and small forms
    if (c >= 0xFF00 && c <= 0xFF0F) return false;                // fullwidth punctuation
    if ((c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65)) return false;
    return c != 0xFEFF && c < 0xFFF0;
}

// The high surrogate of a character of the first three supplementary planes
// outside U+1F000 to U+1FFFF (emoji and other symbols): historic scripts,
// mathematical letters and the CJK ideographs of U+20000 onwards.
constexpr bool isWordHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xD8BF && !(c >= 0xD83C && c <= 0xD83F); }

// A character that may begin a name: a letter of any script or "_".
constexpr bool startsNameUnit(char16_t c) { return isLetter(c) || c == u'_' || isWordUnitAboveAscii(c); }

// A word character of one UTF-16 unit.
constexpr bool isWordUnit(char16_t c) { return startsNameUnit(c) || isDigit(c) || c == u'.'; }

// The number of UTF-16 units of the word character at text[i]: 1, 2 for a
// surrogate pair of a letter, 0 when none stands there.
constexpr std::size_t wordCharacterSize(std::u16string_view text, std::size_t i) {
    if (i >= text.size()) return 0;
    const char16_t c = text[i];
    if (isWordUnit(c)) return 1;
    const bool pair = i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    return isWordHighSurrogate(c) && pair ? 2 : 0;
}

// Whether a name may begin at text[i]: a letter of any script or "_".
constexpr bool startsNameAt(std::u16string_view text, std::size_t i) {
    return i < text.size() && (startsNameUnit(text[i]) || wordCharacterSize(text, i) == 2);
}

// A name of word characters alone that begins as a name begins (no number,
// no reference to another sheet, no call).
constexpr bool isWordName(std::u16string_view text) {
    if (!startsNameAt(text, 0)) return false;
    for (std::size_t i = 0, size; i < text.size(); i += size)
        if ((size = wordCharacterSize(text, i)) == 0) return false;
    return true;
}

// Whether a word character ends text[0, end): the one or two units before end.
constexpr bool wordCharacterEndsAt(std::u16string_view text, std::size_t end) {
    if (end == 0 || end > text.size()) return false;
    if (end >= 2 && wordCharacterSize(text, end - 2) == 2) return true;
    return wordCharacterSize(text, end - 1) == 1;
}

}  // namespace tabulix
