// AsciiClass: the ASCII digit and letter tests that cell references, sheet
// names, defined names and formulas are parsed with (no other script's
// digits or letters count).
#pragma once

namespace tabulix {

constexpr bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace tabulix
