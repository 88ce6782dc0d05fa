// ExcelLimits: what Excel holds in a sheet beyond what the file formats can
// express; both engines refuse more before anything changes, so that no file
// they write opens with a repair prompt.
#pragma once

#include "engine/xlerror.h"

#include <cstddef>
#include <string_view>

namespace tabulix {

namespace limits {
constexpr std::size_t cellTextLength = 32767;    // the text of a cell
constexpr std::size_t hyperlinkLength = 2079;    // the address of a hyperlink
constexpr std::size_t hyperlinks = 65530;        // hyperlinks in one sheet
constexpr std::size_t headerFooterLength = 255;  // a page header or footer
constexpr std::size_t formulaLength = 8192;      // formula text, without its "="
constexpr std::size_t formulaStringLength = 255; // a string constant in a formula
}  // namespace limits

// A hyperlink's address, and room for one more besides the count a sheet holds.
inline void checkNewHyperlink(std::u16string_view address, std::size_t count) {
    if (address.size() > limits::hyperlinkLength) throw xlerror("string is too long");
    if (count >= limits::hyperlinks) throw xlerror("too many hyperlinks in the sheet");
}

// Formula text (without its leading "="): "formula is too long" beyond 8,192 units.
inline void checkFormulaLength(std::u16string_view text) {
    if (text.size() > limits::formulaLength) throw xlerror("formula is too long");
}

// A page header or footer (a null text has nothing to check).
inline void checkHeaderFooter(const char16_t* text) {
    if (text && std::u16string_view(text).size() > limits::headerFooterLength) throw xlerror("string is too long");
}

}  // namespace tabulix
