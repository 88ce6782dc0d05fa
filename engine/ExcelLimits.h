// ExcelLimits: what Excel holds in a sheet beyond what the file formats can
// express; both engines refuse more before anything changes, so that no file
// they write opens with a repair prompt.
#pragma once

#include "engine/xlerror.h"

#include <algorithm>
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
constexpr std::size_t numFormatLength = 255;     // a number format code
constexpr std::size_t numFormatSections = 4;     // ";"-separated sections of a number format code
constexpr std::size_t pageBreaks = 1026;         // manual page breaks of one direction in a sheet
constexpr std::size_t validations = 65534;       // data validation rules in one sheet
constexpr int fontPointsMin = 1;                 // a font's size in points
constexpr int fontPointsMax = 409;
constexpr double columnWidth = 255;              // a column's width in characters
}  // namespace limits

// A column width asked for: "width is too big" beyond 255 characters.
inline void checkColumnWidth(double width) {
    if (width > limits::columnWidth) throw xlerror("width is too big");
}

// A column fitted to its widest cell is at most 255 characters wide.
inline double fittedColumnWidth(double widest) {
    return std::min(widest, limits::columnWidth);
}

// A font size in points as Excel keeps it: cut to 1 to 409.
inline int fontPoints(int size) {
    return std::clamp(size, limits::fontPointsMin, limits::fontPointsMax);
}

// A hyperlink's address, and room for one more besides the count a sheet holds.
inline void checkNewHyperlink(std::u16string_view address, std::size_t count) {
    if (address.size() > limits::hyperlinkLength) throw xlerror("string is too long");
    if (count >= limits::hyperlinks) throw xlerror("too many hyperlinks in the sheet");
}

// Formula text (without its leading "="): "formula is too long" beyond 8,192 units.
inline void checkFormulaLength(std::u16string_view text) {
    if (text.size() > limits::formulaLength) throw xlerror("formula is too long");
}

// Room for one more manual page break in a direction that holds count.
inline void checkNewPageBreak(std::size_t count) {
    if (count >= limits::pageBreaks) throw xlerror("number of pagebreaks is exceed limit");
}

// Room for one more data validation rule besides the count a sheet holds.
inline void checkNewValidation(std::size_t count) {
    if (count >= limits::validations) throw xlerror("too many data validations in the sheet");
}

// A page header or footer (a null text has nothing to check).
inline void checkHeaderFooter(const char16_t* text) {
    if (text && std::u16string_view(text).size() > limits::headerFooterLength) throw xlerror("string is too long");
}

}  // namespace tabulix
