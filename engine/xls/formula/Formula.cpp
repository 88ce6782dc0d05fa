// Reading and writing of FORMULA records and their cached results.
#include "engine/xls/formula/Formula.h"

#include "engine/xls/Xls.h"
#include "engine/xls/formula/StringRecord.h"
#include "engine/xls/records/RecordIo.h"

#include <algorithm>
#include <cstring>

namespace tabulix {

namespace {

// A typed result: the type, its boolean or error byte, the marker; the
// reserved bytes between are 0.
void setTyped(uint8_t (&value)[8], uint8_t type, uint8_t byte2) {
    // Zeroes all eight bytes, then sets the type at byte 0, the boolean or error byte at byte 2
    // and 0xFF at bytes 6 and 7 so that typedResult() sees it; setBoolValue(true), for example,
    // gives 01 00 01 00 00 00 FF FF.
    std::fill(std::begin(value), std::end(value), uint8_t(0));
    value[0] = type;
    value[2] = byte2;
    value[6] = value[7] = 0xFF;
}

}  // namespace

uint64_t Formula::read(Xls& xls, uint16_t size, MemoryPool& pool, bool isBiff5) {
    // The body must hold the 20 fixed bytes plus the two-byte cce; a size of 21, for example,
    // throws before anything is read.
    if (size < headerSize + 2) throwSizeIncorrect("Formula");
    // Each field must come back at its full width; a short read means the record ended early.
    if (xls.readRaw16(rw) != 2 || xls.readRaw16(col) != 2 || xls.readRaw16(ixfe) != 2 || xls.readRaw(value, 8) != 8 ||
        xls.readRaw16(flags) != 2 || xls.readRaw32(chn) != 4)
        throwSizeIncorrect("Formula");
    // The rest of the body, size - 20 bytes, holds cce, the tokens and the extra bytes.
    uint64_t consumed = headerSize + formula.read(xls, uint16_t(size - headerSize), pool, "Formula");

    // Reset so that a reused Formula does not keep an earlier string flag.
    hasString = false;
    if (typedResult() && value[0] == resultString) {
        // The mark lets the peek at the next header be undone, which leaves a record that is not
        // STRING for the caller.
        xls.markPosition(0);
        uint16_t nextId = 0, nextSize = 0;
        if (xls.readRaw16(nextId) == 2 && xls.readRaw16(nextSize) == 2 && nextId == StringRecord::id) {
            // The STRING record's bytes are not added to consumed, which counts only the FORMULA
            // body.
            StringRecord::read(xls, nextSize, isBiff5, pool, stringResult);
            hasString = true;
        } else {
            xls.rewindToMark();
        }
    }
    return consumed;
}

uint64_t Formula::write(Xls& xls) {
    const uint16_t size = recordSize(headerSize + uint64_t(formula.size()), "Formula");
    // The flag is set on the object itself, so it stays set after the write.
    flags |= fAlwaysCalc;
    uint64_t n = xls.writeRecordHeader(id, size);
    n += xls.writeInt16(rw) + xls.writeInt16(col) + xls.writeInt16(ixfe);
    n += xls.write(value, 8) + xls.writeInt16(flags) + xls.writeInt32(chn);
    n += formula.write(xls);
    // A string result read without a following STRING record has hasString false, so it is written
    // without one.
    if (typedResult() && value[0] == resultString && hasString) n += StringRecord::write(xls, stringResult);
    return n;
}

bool Formula::fitsRecord() const { return headerSize + uint64_t(formula.size()) <= Xls::maxRecordData; }

void Formula::setCompiledFormula(const FormulaBytes& compiled) {
    // All-zero bytes are not typed (bytes 6-7 are not 0xFF), so number() reads them as 0.0.
    flags = 0;
    std::fill(std::begin(value), std::end(value), uint8_t(0));
    hasString = false;
    formula = compiled;
    // The length check makes sure bytes[1], the error code, exists.
    if (formula.length >= 2 && formula.bytes[0] == ptgErr) setErrorValue(formula.bytes[1]);
}

void Formula::setNumValue(double d) {
    hasString = false;
    // Overwrites all eight bytes, so any earlier typed marker is gone.
    std::memcpy(value, &d, sizeof d);
}

void Formula::setBoolValue(bool b) {
    hasString = false;
    setTyped(value, resultBool, b ? 1 : 0);
}

void Formula::setErrorValue(uint8_t code) {
    hasString = false;
    setTyped(value, resultError, code);
}

void Formula::setStringValue(const char16_t* text, MemoryPool& pool) {
    stringResult.assign(text ? text : u"", pool);
    hasString = true;
    setTyped(value, resultString, 0);
}

double Formula::number() const {
    double d;
    std::memcpy(&d, value, sizeof d);
    return d;
}

CellType Formula::resultType() const {
    // Without the marker, the eight bytes are the double itself.
    if (!typedResult()) return TypeNumber;
    switch (value[0]) {
    case resultString: return TypeString;
    case resultBool: return TypeBoolean;
    case resultError: return TypeError;
    case resultEmpty: return TypeBlank;
    // An unknown type byte gives TypeEmpty, unlike resultEmpty, which maps to TypeBlank.
    default: return TypeEmpty;
    }
}

}  // namespace tabulix
