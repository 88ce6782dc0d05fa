// Cached results and PtgExp handling of formula cells.
#include "engine/xls/sheet/FormulaBlock.h"

#include "engine/xlerror.h"

#include <cstring>

namespace tabulix {

namespace {
constexpr uint8_t ptgExp = 0x01;
constexpr uint16_t expSize = 5;
}  // namespace

// An empty expression or one that does not start with PtgExp returns false and leaves row and
// column untouched; a PtgExp shorter than five bytes throws.
bool FormulaBytes::sharedFormulaCell(uint16_t& row, uint16_t& column) const {
    if (!rgce || cce == 0 || rgce[0] != ptgExp)
        return false;
    if (cce < expSize)
        throw xlerror("ByteStream::popInt16() error");
    // Both values are little-endian: rgce 01 05 00 02 00 gives row 5, column 2.
    row = uint16_t(rgce[1] | rgce[2] << 8);
    column = uint16_t(rgce[3] | rgce[4] << 8);
    return true;
}

void FormulaBytes::setExp(uint16_t row, uint16_t column, MemoryPool& pool) {
    // Always new bytes: a copied sheet or cell may share the old ones.
    uint8_t* bytes = pool.alloc(expSize);
    bytes[0] = ptgExp;
    bytes[1] = uint8_t(row), bytes[2] = uint8_t(row >> 8);
    bytes[3] = uint8_t(column), bytes[4] = uint8_t(column >> 8);
    rgce = bytes;
    cce = expSize;
}

CellType Formula::resultType() const {
    // Unless bytes 6-7 are both 0xFF, the eight bytes are a double, so the cell is a number; an
    // unknown type byte maps to TypeEmpty.
    if (!typedResult())
        return TypeNumber;
    switch (value[0]) {
    case resultString: return TypeString;
    case resultBool: return TypeBoolean;
    case resultError: return TypeError;
    case resultEmpty: return TypeBlank;
    default: return TypeEmpty;
    }
}

double Formula::number() const {
    double d;
    std::memcpy(&d, value, sizeof d);
    return d;
}

void Formula::setNumValue(double d) {
    // Writing all eight bytes of the double also overwrites any typed marker in bytes 6-7.
    hasString = false;
    std::memcpy(value, &d, sizeof d);
}

void Formula::setBoolValue(bool b) {
    hasString = false;
    value[0] = resultBool;
    // The boolean sits in byte 2, where resultByte reads it back; 0xFF in bytes 6-7 marks the
    // value as typed.
    value[2] = b ? 1 : 0;
    value[6] = value[7] = 0xFF;
}

void Formula::setStringValue(const char16_t* text, MemoryPool& pool) {
    // A null text is stored as an empty string result.
    stringResult.assign(text ? text : u"", pool);
    hasString = true;
    value[0] = resultString;
    value[6] = value[7] = 0xFF;
}

}  // namespace tabulix
