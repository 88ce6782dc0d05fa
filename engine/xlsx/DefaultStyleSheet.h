// The style sheet of a new Open XML book, as the part's bytes: one font
// (Calibri 11), the two fills every package has ("none", "gray125"), one empty
// border, one cell style format, one cell format and the "Normal" style. The
// book keeps it as bytes until the style sheet is bound.
#pragma once

#include <vector>

namespace tabulix {

std::vector<char> defaultStyleSheet();

}  // namespace tabulix
