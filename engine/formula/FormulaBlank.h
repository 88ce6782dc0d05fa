// FormulaBlank: the characters that may stand in formula text wherever a
// blank may, between tokens or as the intersection operator: the space, a
// line break (CR, LF) and TAB.
#pragma once

#include <string_view>

namespace tabulix {

constexpr std::u16string_view formulaBlanks = u" \t\r\n";

constexpr bool isFormulaBlank(char16_t c) { return formulaBlanks.find(c) != std::u16string_view::npos; }

}  // namespace tabulix
