// Helpers of the record-structure tests: little-endian byte builders, a
// workbook stream to read records from, and the bytes a writer produces.
#pragma once

#include "engine/xls/Xls.h"
#include "tests/xls/XlsTestUtil.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

namespace ledgerline::test {

inline std::string u8(uint8_t v) { return std::string(1, char(v)); }
inline std::string u16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
inline std::string u32(uint32_t v) { return u16(uint16_t(v)) + u16(uint16_t(v >> 16)); }
inline std::string f64(double d) {
    uint64_t bits = std::bit_cast<uint64_t>(d);
    return u32(uint32_t(bits)) + u32(uint32_t(bits >> 32));
}
// UTF-16LE units of an ASCII text.
inline std::string wide(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += u16(uint16_t(uint8_t(c)));
    return out;
}
inline std::string record(uint16_t id, const std::string& data) { return u16(id) + u16(uint16_t(data.size())) + data; }

// The record that follows the one under test, to show a reader stopped at
// its record's end.
inline const std::string sentinel = record(0x000A, "");

// An Xls positioned at the first byte of the given workbook stream.
struct RecordStream : LoadedXls {
    explicit RecordStream(const std::string& workbook) : LoadedXls(saveNew(workbook)) { load(); }
    // Reads a record header; returns the data size.
    uint16_t header(uint16_t* id = nullptr) {
        uint16_t recordId = 0, size = 0;
        xls.readRaw16(recordId);
        xls.readRaw16(size);
        if (id) *id = recordId;
        return size;
    }
};

// The bytes `write` puts into a new workbook stream; the count it returns
// must be their number.
inline std::string writtenBy(const std::function<uint64_t(tabulix::Xls&)>& write) {
    uint64_t count = 0;
    std::string file = saveNew("", [&](tabulix::Xls& x) {
        count = write(x);
        EXPECT_EQ(count, x.written());
    });
    if (count == 0) return "";
    LoadedXls loaded(file);
    loaded.load();
    return loaded.readAll().substr(0, count);
}

// A workbook stream of one sheet whose substream holds the given cell
// records: the globals readers expect (four fonts, fifteen style XFs and the
// cell XF 15), the sheet's BOF, DIMENSIONS over rows x cols, the cells,
// WINDOW2 and EOF.
inline std::string workbookWithCells(const std::string& sheetName, const std::string& cells, uint16_t rows,
                                     uint16_t cols) {
    const std::string eof = record(0x000A, "");
    std::string globals =
        record(0x0809, u16(0x0600) + u16(0x0005) + u16(0x209A) + u16(0x07CD) + u32(0xC0C9) + u32(0x306)) +
        record(0x0042, u16(1200));
    for (int i = 0; i < 4; ++i)
        globals += record(0x0031, u16(200) + u16(0) + u16(0x7FFF) + u16(400) + u16(0) + u8(0) + u8(0) + u8(0) + u8(0) +
                                      u8(5) + u8(0) + "Arial");
    for (int i = 0; i < 16; ++i)
        globals += record(0x00E0, u16(0) + u16(0) + u16(i < 15 ? 0xFFF5 : 0x0001) + u8(0x20) + u8(0) + u8(0) +
                                      u8(0) + u32(0) + u32(0) + u16(0x20C0));
    const size_t boundSheetSize = 4 + 4 + 2 + 2 + sheetName.size();
    const uint32_t sheetOffset = uint32_t(globals.size() + boundSheetSize + eof.size());
    globals +=
        record(0x0085, u32(sheetOffset) + u8(0) + u8(0) + u8(uint8_t(sheetName.size())) + u8(0) + sheetName) + eof;
    std::string sheet =
        record(0x0809, u16(0x0600) + u16(0x0010) + u16(0x209A) + u16(0x07CD) + u32(0xC0C9) + u32(0x306)) +
        record(0x0200, u32(0) + u32(rows) + u16(0) + u16(cols) + u16(0)) + cells +
        record(0x023E, u16(0x06B6) + u16(0) + u16(0) + u16(0x40) + u16(0) + std::string(8, '\0'));
    return globals + sheet + eof;
}

}  // namespace ledgerline::test
