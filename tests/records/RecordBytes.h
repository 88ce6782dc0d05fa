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

}  // namespace ledgerline::test
