// Helpers of the formula-record tests: FORMULA, SHRFMLA and STRING record
// bytes built by hand, and reading a record through its class.
#pragma once

#include "engine/MemoryPool.h"
#include "engine/xls/formula/Formula.h"
#include "engine/xls/formula/ShrFmla.h"
#include "tests/records/RecordBytes.h"

#include <string>

namespace ledgerline::test {

// The body of a FORMULA record.
inline std::string formulaBody(uint16_t row, uint16_t col, uint16_t xf, const std::string& value, uint16_t flags,
                               const std::string& rgce, const std::string& rgcb = "", uint32_t chn = 0) {
    return u16(row) + u16(col) + u16(xf) + value + u16(flags) + u32(chn) + u16(uint16_t(rgce.size())) + rgce + rgcb;
}

// A typed FormulaValue: type, the boolean or error byte, 0xFFFF at the end.
inline std::string typedValue(uint8_t type, uint8_t byte2 = 0) {
    return u8(type) + u8(0) + u8(byte2) + u8(0) + u8(0) + u8(0) + u16(0xFFFF);
}

// A STRING record of 16-bit characters (ASCII text).
inline std::string stringRecord(const std::string& ascii) {
    return record(0x0207, u16(uint16_t(ascii.size())) + u8(1) + wide(ascii));
}

// The body of a SHRFMLA record.
inline std::string shrFmlaBody(uint16_t r1, uint16_t r2, uint8_t c1, uint8_t c2, uint8_t cUse, const std::string& rgce,
                               const std::string& rgcb = "") {
    return u16(r1) + u16(r2) + u8(c1) + u8(c2) + u8(0) + u8(cUse) + u16(uint16_t(rgce.size())) + rgce + rgcb;
}

// The bytes of a record with bit 0 (fAlwaysCalc) of a FORMULA's flags set,
// as the writer leaves them.
inline std::string alwaysCalc(std::string formulaRecord) {
    formulaRecord[4 + 14] = char(formulaRecord[4 + 14] | 1);
    return formulaRecord;
}

// Workbook streams shorter than the mini-stream cutoff are padded with
// zeros; a record in front makes the stream long enough to end right after
// the bytes, so that cut records meet the stream's end.
inline std::string withFiller(const std::string& bytes) { return record(0x00FF, std::string(4096, '\0')) + bytes; }
inline void skipFiller(RecordStream& s) {
    std::string filler(s.header(), '\0');
    s.xls.readRaw(filler.data(), filler.size());
}

}  // namespace ledgerline::test
