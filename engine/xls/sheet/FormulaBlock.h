// The formula cells of a binary sheet. Formula holds a FORMULA record: the
// cell, its cached result (a FormulaValue: a double, or a typed result when
// bytes 6-7 are 0xFFFF), the parsed expression and the string result.
// ShrFmla holds the expression that the cells of a shared formula use, and
// FormulaBlock one formula cell with the shared formula it is the master of.
// Expression bytes live in the book's MemoryPool. Compiling formula text
// into them and turning them back into text is the formula engine's work.
#pragma once

#include "engine/MemoryPool.h"
#include "engine/enums.h"
#include "engine/xls/XLUnicodeString.h"
#include "engine/xls/records/CellRange.h"

#include <cstdint>

namespace tabulix {

// The bytes of a parsed expression (rgce) and the extra bytes after it (rgcb).
struct FormulaBytes {
    const uint8_t* rgce = nullptr;
    uint16_t cce = 0;
    const uint8_t* rgcb = nullptr;
    uint32_t cb = 0;

    // The master cell a PtgExp expression (0x01, u16 row, u16 column) points to.
    bool sharedFormulaCell(uint16_t& row, uint16_t& col) const;
    // Makes the expression a PtgExp to the cell in new pool bytes; extra bytes stay.
    void setExp(uint16_t row, uint16_t col, MemoryPool& pool);
};

struct Formula {
    static constexpr uint8_t resultString = 0;
    static constexpr uint8_t resultBool = 1;
    static constexpr uint8_t resultError = 2;
    static constexpr uint8_t resultEmpty = 3;

    // The cell type the cached result stands for.
    CellType resultType() const;
    // True when bytes 6-7 of the value are 0xFFFF (not a number).
    bool typedResult() const { return value[6] == 0xFF && value[7] == 0xFF; }
    double number() const;
    // The boolean or error code of a typed result.
    uint8_t resultByte() const { return value[2]; }

    void setNumValue(double d);
    void setBoolValue(bool b);
    void setStringValue(const char16_t* text, MemoryPool& pool);

    uint16_t rw = 0;
    uint16_t col = 0;
    uint16_t ixfe = 0;
    uint8_t value[8] = {};
    uint16_t flags = 0;
    uint32_t chn = 0;
    FormulaBytes formula;
    XLUnicodeString stringResult;
    bool hasString = false;
};

struct ShrFmla {
    RefU ref;
    uint8_t reserved = 0;
    uint8_t cUse = 0;
    FormulaBytes formula;  // relative references
};

struct FormulaBlock {
    Formula formula;
    // This cell is the master of a shared formula and carries its SHRFMLA.
    bool sharedMaster = false;
    ShrFmla shrFmla;
    // A STRING record kept with an array, table or shared formula.
    bool hasKeptString = false;
    XLUnicodeString keptString;
};

}  // namespace tabulix
