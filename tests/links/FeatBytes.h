// Byte builders of the feature records the link tests read: FEATHDR, FEAT,
// CONTINUEFRT and the table records under FEATHDR11.
#pragma once

#include "tests/records/RecordBytes.h"

#include <string>

namespace ledgerline::test {

// Twelve bytes: the record type repeated, a zero word and eight zero bytes.
inline std::string frtHeader(uint16_t rt) { return u16(rt) + u16(0) + std::string(8, '\0'); }
// Also twelve bytes, but as the type followed by five zero words.
inline std::string frtRefHeader(uint16_t rt) { return u16(rt) + u16(0) + u16(0) + u16(0) + u16(0) + u16(0); }
// Rows come before columns: ref8(0, 9, 0, 0) covers rows 0 to 9 of column 0.
inline std::string ref8(uint16_t r1, uint16_t r2, uint16_t c1, uint16_t c2) {
    return u16(r1) + u16(r2) + u16(c1) + u16(c2);
}

// With the defaults the body is 12 + 2 + 1 + 4 = 19 bytes; any data is appended after the 32-bit
// size, which the caller sets on its own and is not derived from the data.
inline std::string featHdr(uint16_t isf, const std::string& data = "", uint32_t cbHdrData = 0) {
    return record(0x0867, frtHeader(0x0867) + u16(isf) + u8(1) + u32(cbHdrData) + data);
}
// cref is written as given and is not counted from ranges, so the caller passes one eight-byte
// ref8 per counted range.
inline std::string feat(uint8_t flags, const std::string& ranges, uint16_t cref) {
    return record(0x0868, frtHeader(0x0868) + u16(3) + u8(0) + u32(0) + u16(cref) + u32(4) + u16(0) + ranges +
                              u8(flags) + u8(0) + u16(0));
}
// Its header is only four bytes (its id and a zero word), unlike the twelve of the other builders;
// empty data gives a record of just those four.
inline std::string continueFrt(const std::string& data) { return record(0x0812, u16(0x0812) + u16(0) + data); }

// idListNext is written as given after the fixed fields.
inline std::string featHdr11(uint32_t idListNext) {
    return record(0x0871, frtHeader(0x0871) + u16(5) + u8(0) + u32(0) + u32(0xFFFFFFFF) + u32(idListNext) + u16(0));
}
// A FEATURE11 (or FEATURE12) record of a table with one range.
inline std::string feature(uint16_t id, uint16_t isf, const std::string& name, const std::string& range,
                           uint32_t headerRows, uint32_t totalsRows, const std::string& rest = "") {
    // The name length is written as name.size() in a 16-bit word, then a zero byte and the name's
    // bytes; rest lands inside the record after the name.
    const std::string table = u32(0) + u32(1) + u32(headerRows) + u32(totalsRows) + u32(3) + u32(0) + u16(0) +
                              u16(0) + u16(0) + u16(0) + u32(0) + u32(0) + u32(0) + u32(0) + std::string(16, '\0') +
                              u16(uint16_t(name.size())) + u8(0) + name + rest;
    // The count word before the range is 1, so range must be exactly one ref8.
    return record(id, frtRefHeader(id) + u16(isf) + std::string(5, '\0') + u16(1) + u32(0) + u16(0) + range + table);
}
inline std::string list12(uint16_t lsd) { return record(0x0877, frtHeader(0x0877) + u16(lsd) + u32(1) + "xy"); }
inline std::string autoFilter12() {
    return record(0x087E, frtRefHeader(0x087E) + u16(0) + u32(0) + u32(0) + u32(0) + u32(0) + u32(0) + u16(0) +
                              u32(0) + u32(1) + std::string(16, '\0') + "filter");
}
// Unlike continueFrt, this carries the twelve-byte header of frtRefHeader.
inline std::string continueFrt12(const std::string& data) { return record(0x087F, frtRefHeader(0x087F) + data); }
inline std::string sortData() {
    return record(0x0895, frtHeader(0x0895) + u16(0) + u32(0) + u32(9) + u32(0) + u32(2) + u32(1) + u32(0));
}

}  // namespace ledgerline::test
