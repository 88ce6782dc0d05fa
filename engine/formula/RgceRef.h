// RgceLoc and RgceArea: the cell and area operands of parsed-expression
// tokens, with the A1 text they are read from and printed as. A column word
// holds the column in bits 0-13, bit 14 set when the column is relative and
// bit 15 set when the row is relative.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabulix {

struct RgceLoc {
    static constexpr uint16_t colRelativeBit = 0x4000;
    static constexpr uint16_t rowRelativeBit = 0x8000;
    static constexpr uint16_t columnMask = 0x3FFF;

    RgceLoc() = default;
    // Throws xlerror "RgceLoc: col must be less than 256" for a column above 255.
    RgceLoc(uint16_t row, uint16_t column, bool rowRelative, bool colRelative);

    bool rowRelative() const { return (column & rowRelativeBit) != 0; }
    bool colRelative() const { return (column & colRelativeBit) != 0; }
    uint8_t col() const { return uint8_t(column & 0xFF); }

    void push(std::vector<uint8_t>& out) const;
    static RgceLoc load(const uint8_t* p);

    uint16_t row = 0;
    uint16_t column = 0;  // the column word
};

struct RgceArea {
    RgceLoc first;
    RgceLoc last;

    // Rows and columns in ascending order, each column with its own flags.
    void normalize();
    // rwFirst, rwLast, colFirst, colLast.
    void push(std::vector<uint8_t>& out) const;
    static RgceArea load(const uint8_t* p);
};

// Reads one A1 cell reference ("B3", "$A$1", "a1"); a trailing "R" (the mark
// of a reference-class argument in RPN text) sets referenceClass. False when
// the token is not shaped like a cell; throws xlerror "Column is out of
// range", "Row is out of range" or "MakeFormula::isReference: can't convert
// string to number" for one that is but lies outside the binary grid.
bool isReference(std::u16string_view token, RgceLoc& loc, bool* referenceClass = nullptr);

// Reads an area "A1:B2" (an "R" mark on either corner is ignored), corners in
// ascending order. False when either part is no cell reference.
bool isArea(std::u16string_view token, RgceArea& area);

// Splits "Sheet1!A1" at its one "!" outside apostrophes; false when there is
// none, more than one, or nothing before it.
bool splitSheetPrefix(std::u16string_view token, std::u16string_view& sheet, std::u16string_view& rest);

// Appends the A1 text of a cell: "$" before absolute parts, the column
// letters (A to IV), the row number.
void appendCellText(std::u16string& text, uint16_t row, uint8_t col, bool rowRelative, bool colRelative);

}  // namespace tabulix
