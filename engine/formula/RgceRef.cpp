// Cell and area operands of parsed expressions, read from and written as A1 text.
#include "engine/formula/RgceRef.h"

#include "engine/AsciiClass.h"
#include "engine/CellRef.h"
#include "engine/GridLimits.h"
#include "engine/LittleEndian.h"
#include "engine/NumberText.h"
#include "engine/xlerror.h"

#include <utility>

namespace tabulix {
namespace {

// Appends v low byte first, the little-endian order that le::load16 reads back.
void pushWord(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

}  // namespace

// The row is stored as given, with no range check. The column is checked before the two flags are
// ORed into the column word, so an out-of-range column never reaches bits 14 and 15.
RgceLoc::RgceLoc(uint16_t r, uint16_t c, bool rowRel, bool colRel) : row(r) {
    if (c > binaryGrid.lastCol) throw xlerror("RgceLoc: col must be less than " + std::to_string(binaryGrid.cols()));
    column = uint16_t(c | (colRel ? colRelativeBit : 0) | (rowRel ? rowRelativeBit : 0));
}

void RgceLoc::push(std::vector<uint8_t>& out) const {
    pushWord(out, row);
    pushWord(out, column);
}

// Reads the four bytes that push writes, row word then column word. p must point at four readable
// bytes, and the flags are taken as they stand.
RgceLoc RgceLoc::load(const uint8_t* p) {
    RgceLoc loc;
    loc.row = le::load16(p);
    loc.column = le::load16(p + 2);
    return loc;
}

// Example: B3:A$1 has rows 2 and 0, so the rows swap. First takes the absolute flag of row 1 and
// last keeps the relative flag of row 3. Columns 1 and 0 then swap, giving A$1:B3.
void RgceArea::normalize() {
    if (first.row > last.row) {
        std::swap(first.row, last.row);
        // The relative-row flag travels with its row.
        uint16_t a = first.column & RgceLoc::rowRelativeBit, b = last.column & RgceLoc::rowRelativeBit;
        first.column = uint16_t((first.column & ~RgceLoc::rowRelativeBit) | b);
        last.column = uint16_t((last.column & ~RgceLoc::rowRelativeBit) | a);
    }
    // Here everything but the row flag moves, so the column-relative bit goes with its column. The
    // comparison looks only at the low eight bits, through col().
    if (first.col() > last.col()) {
        const uint16_t keep = RgceLoc::rowRelativeBit;
        uint16_t a = first.column & ~keep, b = last.column & ~keep;
        first.column = uint16_t((first.column & keep) | b);
        last.column = uint16_t((last.column & keep) | a);
    }
}

// Unlike RgceLoc::push, both rows come before both columns, eight bytes in all; load reads this
// same order.
void RgceArea::push(std::vector<uint8_t>& out) const {
    pushWord(out, first.row);
    pushWord(out, last.row);
    pushWord(out, first.column);
    pushWord(out, last.column);
}

RgceArea RgceArea::load(const uint8_t* p) {
    RgceArea area;
    area.first.row = le::load16(p);
    area.last.row = le::load16(p + 2);
    area.first.column = le::load16(p + 4);
    area.last.column = le::load16(p + 6);
    return area;
}

// Accepts letters in either case. Nothing is written to loc or *referenceClass unless the result
// is true.
bool isReference(std::u16string_view token, RgceLoc& loc, bool* referenceClass) {
    size_t i = 0;
    bool colRelative = true, rowRelative = true, refClass = false;
    if (i < token.size() && token[i] == u'$') colRelative = false, ++i;
    size_t lettersBegin = i;
    while (i < token.size() && isLetter(token[i])) ++i;
    std::u16string_view letters = token.substr(lettersBegin, i - lettersBegin);
    // A row part alone ($1, 7) has no letters and is not a cell.
    if (letters.empty()) return false;

    if (i < token.size() && token[i] == u'$') rowRelative = false, ++i;
    size_t digitsBegin = i;
    while (i < token.size() && isDigit(token[i])) ++i;
    std::u16string_view digits = token.substr(digitsBegin, i - digitsBegin);
    // The mark counts only as the very last character, a capital right after the row digits: A1R
    // sets it, while A1r and A1RR fail the check below.
    if (i + 1 == token.size() && token[i] == u'R' && !digits.empty()) refClass = true, ++i;
    if (digits.empty() || i != token.size()) return false;

    uint32_t column = 0;
    for (char16_t c : letters) {
        // Letters count in bijective base 26 (AB is 1*26+2 = 28, column 27 zero-based). The check
        // runs after every letter, so a long run throws before it can overflow.
        column = column * 26 + uint32_t((c & ~0x20) - u'A' + 1);
        if (column > uint32_t(binaryGrid.cols())) throw xlerror("Column is out of range");
    }
    // Nine digits at most keep the value below 10^9, inside uint32_t. The range check after the
    // loop then rejects row 0 and rows past the grid.
    if (digits.size() > 9) throw xlerror("MakeFormula::isReference: can't convert string to number");
    uint32_t row = 0;
    for (char16_t c : digits) row = row * 10 + uint32_t(c - u'0');
    if (row == 0 || row > uint32_t(binaryGrid.rows())) throw xlerror("Row is out of range");

    loc = RgceLoc(uint16_t(row - 1), uint16_t(column - 1), rowRelative, colRelative);
    if (referenceClass) *referenceClass = refClass;
    return true;
}

bool isArea(std::u16string_view token, RgceArea& area) {
    size_t colon = token.find(u':');
    if (colon == std::u16string_view::npos) return false;
    RgceArea a;
    // The text after the first colon must be one cell, so a second colon makes this false.
    // Out-of-range corners throw from isReference.
    if (!isReference(token.substr(0, colon), a.first) || !isReference(token.substr(colon + 1), a.last)) return false;
    a.normalize();
    area = a;
    return true;
}

bool splitSheetPrefix(std::u16string_view token, std::u16string_view& sheet, std::u16string_view& rest) {
    size_t bang = std::u16string_view::npos;
    bool quoted = false;
    for (size_t i = 0; i < token.size(); ++i) {
        // A doubled apostrophe toggles twice, so it leaves the state as it was. A "!" inside
        // quotes belongs to the sheet name.
        if (token[i] == u'\'') quoted = !quoted;
        else if (token[i] == u'!' && !quoted) {
            if (bang != std::u16string_view::npos) return false;
            bang = i;
        }
    }
    // The sheet keeps its apostrophes, and rest may be empty: Sheet1! splits into Sheet1 and
    // nothing.
    if (bang == std::u16string_view::npos || bang == 0) return false;
    sheet = token.substr(0, bang);
    rest = token.substr(bang + 1);
    return true;
}

void appendCellText(std::u16string& text, uint16_t row, uint8_t col, bool rowRelative, bool colRelative) {
    if (!colRelative) text += u'$';
    columnLetters(text, col);
    if (!rowRelative) text += u'$';
    // The row is zero-based here and printed one higher, so row 0 prints as 1.
    text += intToWstr(int(row) + 1);
}

}  // namespace tabulix
