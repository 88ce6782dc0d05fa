// Formula: one formula cell of a binary sheet as its FORMULA record holds it,
// the cell and format, the cached result (a FormulaValue: an IEEE double, or
// a typed result when bytes 6-7 are 0xFFFF), the calculation flags, the
// parsed expression and, for a text result, the string of the STRING record
// that follows. The expression is compiled and turned back into text by the
// formula compiler; this class takes compiled bytes and hands them out.
#pragma once

#include "engine/enums.h"
#include "engine/xls/XLUnicodeString.h"
#include "engine/xls/formula/FormulaBytes.h"

#include <cstdint>

namespace tabulix {

class MemoryPool;
class Xls;

struct Formula {
    static constexpr uint16_t id = 0x0006;
    // The fixed part of the record before cce.
    static constexpr uint16_t headerSize = 20;
    static constexpr uint16_t fAlwaysCalc = 0x0001;
    static constexpr uint8_t ptgErr = 0x1C;

    // Result types of a typed FormulaValue (byte 0).
    static constexpr uint8_t resultString = 0;
    static constexpr uint8_t resultBool = 1;
    static constexpr uint8_t resultError = 2;
    static constexpr uint8_t resultEmpty = 3;

    // Reads a FORMULA record body of `size` bytes and, when its result is a
    // string, the STRING record right after it; any other record that
    // follows is left unread. Returns the FORMULA bytes consumed.
    uint64_t read(Xls& xls, uint16_t size, MemoryPool& pool, bool isBiff5);
    // Writes FORMULA (with fAlwaysCalc set, here too) and, for a string
    // result that has its string, STRING. A FORMULA longer than one record
    // fails with "Formula: record is too long" before anything is written.
    // Returns the bytes written, headers included.
    uint64_t write(Xls& xls);

    // True when the FORMULA record can hold the expression and its extra
    // bytes: a record never continues.
    bool fitsRecord() const;

    // Makes this the formula of an expression the compiler produced (bytes
    // in the book's pool): flags 0, the number 0.0 as result, or the error
    // itself when the expression is a lone error literal (PtgErr).
    void setCompiledFormula(const FormulaBytes& compiled);

    // Cached results.
    void setNumValue(double d);
    void setBoolValue(bool b);
    void setErrorValue(uint8_t code);
    // A null text is the empty text.
    void setStringValue(const char16_t* text, MemoryPool& pool);

    // True when bytes 6-7 of the value are 0xFFFF (not a number).
    bool typedResult() const { return value[6] == 0xFF && value[7] == 0xFF; }
    double number() const;
    // The boolean or error code of a typed result.
    uint8_t resultByte() const { return value[2]; }
    // The cell type the cached result stands for.
    CellType resultType() const;
    // A copy of the string result.
    XLUnicodeString stringValue() const { return stringResult; }

    void setXf(uint16_t xf) { ixfe = xf; }
    uint16_t row() const { return rw; }

    // The master cell of a shared or array formula this cell belongs to.
    bool sharedFormulaCell(uint16_t& row, uint16_t& column) const { return formula.sharedFormulaCell(row, column); }
    void setSharedFormulaCell(uint16_t row, uint16_t column, MemoryPool& pool) { formula.setExp(row, column, pool); }

    uint16_t rw = 0;
    uint16_t col = 0;
    uint16_t ixfe = 0;
    uint8_t value[8] = {};
    uint16_t flags = 0;
    uint32_t chn = 0;
    // A STRING record belongs to this formula and is written after it.
    bool hasString = false;
    FormulaBytes formula;
    XLUnicodeString stringResult;
};

}  // namespace tabulix
