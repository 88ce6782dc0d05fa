// The first pass of a whole-sheet load: cell records counted by kind from
// their headers, run records by their cells, nested substreams left out, and
// the read position back where it was.
#include "engine/xls/sheet/CellCounts.h"
#include "tests/records/RecordBytes.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

std::string bof(uint16_t dt) { return record(0x0809, u16(0x0600) + u16(dt) + std::string(12, '\0')); }
std::string cell(uint16_t id, uint16_t row, uint16_t col, const std::string& value) {
    return record(id, u16(row) + u16(col) + u16(15) + value);
}

}  // namespace

TEST(CellCounts, CountsTheSheetsOwnCellsAndPutsThePositionBack) {
    const std::string chart = bof(0x0020) + cell(0x0203, 9, 9, f64(1)) + record(0x000A, "");
    const std::string sheet =
        bof(0x0010) + record(0x0208, std::string(16, '\0')) + record(0x0208, std::string(16, '\0')) +
        cell(0x027E, 0, 0, u32(2)) +
        record(0x00BD, u16(0) + u16(1) + u16(15) + u32(2) + u16(15) + u32(6) + u16(15) + u32(10) + u16(3)) +
        cell(0x0203, 1, 0, f64(0.5)) + cell(0x00FD, 1, 1, u32(0)) + cell(0x0205, 1, 2, u8(1) + u8(0)) +
        cell(0x0201, 1, 3, "") + record(0x00BE, u16(1) + u16(4) + u16(15) + u16(15) + u16(6)) + chart +
        cell(0x0006, 1, 7, std::string(14, '\0') + u16(0) + u32(0) + u16(0)) + record(0x000A, "") +
        cell(0x0203, 5, 5, f64(2));  // after the sheet's EOF: not its cell
    RecordStream stream(sheet);
    const CellCounts n = CellCounts::ahead(stream.xls);
    EXPECT_EQ(n.rk, 4u);
    EXPECT_EQ(n.number, 1u);
    EXPECT_EQ(n.labelSst, 1u);
    EXPECT_EQ(n.boolErr, 1u);
    EXPECT_EQ(n.blank, 3u);
    EXPECT_EQ(n.formula, 1u);
    EXPECT_EQ(n.row, 2u);
    EXPECT_EQ(n.label, 0u);
    uint16_t id = 0;
    stream.header(&id);
    EXPECT_EQ(id, 0x0809);
}

TEST(CellCounts, ATruncatedStreamEndsTheCount) {
    // A header whose size runs past the stream's end, then nothing.
    RecordStream stream(bof(0x0010) + cell(0x0203, 0, 0, f64(1)) + u16(0x027E) + u16(0x4000));
    const CellCounts n = CellCounts::ahead(stream.xls);
    EXPECT_EQ(n.number, 1u);
    EXPECT_EQ(n.rk, 1u);
}
