// The cell index of a binary sheet: words, row blocks, compaction, copies,
// and the used range with its recomputation.
#include "tests/sheet/SheetTestUtil.h"

#include "engine/xlerror.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace tabulix;
using ledgerline::test::BookPtr;
using ledgerline::test::SheetFixture;
using ledgerline::test::rowsWithBlocks;

TEST(SheetIndex, BlocksComeWithTheFirstWriteIntoARow) {
    SheetIndex index;
    EXPECT_EQ(rowsWithBlocks(index), 0u);
    EXPECT_EQ(index.cell(70, 3), 0u);
    EXPECT_FALSE(index.hasRow(70));
    index.cellRef(70, 3) = cellword::make(CellKind::Rk, 0);
    EXPECT_EQ(rowsWithBlocks(index), 1u);
    EXPECT_EQ(index.cell(70, 3), 3u);
    // Reading the next row allocates nothing.
    EXPECT_EQ(index.cell(71, 3), 0u);
    EXPECT_EQ(rowsWithBlocks(index), 1u);
    EXPECT_EQ(index.cell(65535, 255), 0u);
}

TEST(SheetIndex, ColumnsBeyond255AreRefused) {
    SheetIndex index;
    for (auto read : {+[](SheetIndex& i) { i.cell(0, 256); }, +[](SheetIndex& i) { i.cellRef(0, 256); }}) {
        try {
            read(index);
            ADD_FAILURE() << "column 256 accepted";
        } catch (const xlerror& e) {
            EXPECT_STREQ(e.what(), "SheetIndex: col can't be more than 255");
        }
    }
    EXPECT_EQ(rowsWithBlocks(index), 0u);
}

TEST(SheetIndex, FirstAndLastColumnAndCompaction) {
    SheetIndex index;
    index.cellRef(1, 0) = 3;    // only column 0 used
    index.cellRef(2, 200) = 3;  // columns 200 and 7
    index.cellRef(2, 7) = 5;
    index.cellRef(3, 9) = 0;    // a block with nothing in it
    EXPECT_EQ(index.firstCol(1), 0);
    EXPECT_EQ(index.lastCol(1), 1);
    EXPECT_EQ(index.firstCol(2), 7);
    EXPECT_EQ(index.lastCol(2), 201);
    EXPECT_EQ(index.firstCol(3), 0);
    EXPECT_EQ(index.lastCol(3), 0);
    EXPECT_EQ(index.lastCol(4), 0);
    index.compact(0, 65535);
    EXPECT_TRUE(index.hasRow(1));
    EXPECT_TRUE(index.hasRow(2));
    EXPECT_FALSE(index.hasRow(3));
    index.clear();
    EXPECT_EQ(rowsWithBlocks(index), 0u);
}

TEST(SheetIndex, RowsWidenAsCellsArriveFurtherRight) {
    SheetIndex index;
    // Left to right, then one far out: every word written stays.
    for (uint16_t col = 0; col < 40; ++col)
        index.cellRef(9, col) = cellword::make(CellKind::Rk, col);
    index.cellRef(9, 255) = cellword::make(CellKind::Number, 7);
    for (uint16_t col = 0; col < 40; ++col)
        EXPECT_EQ(index.cell(9, col), cellword::make(CellKind::Rk, col)) << col;
    EXPECT_EQ(index.cell(9, 40), 0u);
    EXPECT_EQ(index.cell(9, 255), cellword::make(CellKind::Number, 7));
    EXPECT_EQ(index.rowWords(9).size(), 256u);
    EXPECT_EQ(index.lastCol(9), 256);

    // A narrow row answers for the columns beyond its block without growing.
    index.cellRef(20, 2) = 3;
    const size_t narrow = index.rowWords(20).size();
    EXPECT_LT(narrow, 256u);
    EXPECT_EQ(index.cell(20, 200), 0u);
    EXPECT_EQ(index.rowWords(20).size(), narrow);

    // A new row starts as wide as the row above it reaches, and the row
    // after a wide one does not pass the width on.
    index.cellRef(10, 0) = 3;
    EXPECT_EQ(index.rowWords(10).size(), 256u);
    index.cellRef(11, 0) = 3;
    EXPECT_EQ(index.rowWords(11).size(), narrow);
    // A row whose width was announced (as a reader knows it) takes that width.
    index.cellRef(29, 255) = 3;
    index.expectWidth(30, 6);
    index.cellRef(30, 0) = 3;
    EXPECT_EQ(index.rowWords(30).size(), 6u);
    index.clear();

    // A width announced for a row sizes its block when the first cell comes;
    // a row that already has one keeps it.
    index.expectWidth(11, 100);
    EXPECT_FALSE(index.hasRow(11));
    index.cellRef(11, 0) = 3;
    EXPECT_GE(index.rowWords(11).size(), 100u);
    index.cellRef(20, 2) = 3;
    index.expectWidth(20, 200);
    EXPECT_EQ(index.rowWords(20).size(), narrow);

    // Cleared rows forget the widths they had.
    index.clear();
    index.cellRef(11, 0) = 3;
    EXPECT_LT(index.rowWords(11).size(), 100u);
}

TEST(SheetIndex, CopiesHaveTheirOwnBlocks) {
    SheetIndex index;
    index.cellRef(5, 5) = 7;
    SheetIndex copy(index);
    copy.cellRef(5, 5) = 9;
    copy.cellRef(6, 0) = 3;
    EXPECT_EQ(index.cell(5, 5), 7u);
    EXPECT_FALSE(index.hasRow(6));
    EXPECT_EQ(copy.cell(5, 5), 9u);
}

TEST(SheetIndex, BlocksGivenUpComeBackEmpty) {
    // Each way a row gives up its block (widening, dropping, compacting, a
    // row moved over it) hands the block to a later row, which must see
    // nothing of the old words.
    SheetIndex index;
    auto fill = [&](uint16_t row, uint16_t cols) {
        for (uint16_t col = 0; col < cols; ++col)
            index.cellRef(row, col) = cellword::make(CellKind::Number, uint32_t(row) * 1000 + col);
    };
    auto onlyWord = [&](uint16_t row, uint16_t col, uint32_t word) {
        const std::span<const uint32_t> words = index.rowWords(row);
        for (size_t c = 0; c < words.size(); ++c)
            EXPECT_EQ(words[c], c == col ? word : 0u) << "row " << row << " col " << c;
    };
    fill(1, 6);   // one block of the narrowest width
    fill(2, 20);  // widened: its narrower blocks are given up on the way
    index.dropRow(1);
    fill(3, 6);
    for (uint16_t col = 0; col < 6; ++col)
        index.cellRef(3, col) = 0;
    index.compact(0, 65535);  // row 3 is all 0 now
    EXPECT_FALSE(index.hasRow(3));
    fill(4, 6);
    index.moveRow(4, 2);  // row 2's block is given up
    EXPECT_FALSE(index.hasRow(4));
    EXPECT_EQ(index.cell(2, 5), cellword::make(CellKind::Number, 4005));
    EXPECT_EQ(index.cell(2, 19), 0u);
    for (uint16_t row = 10; row < 20; ++row) {
        index.cellRef(row, 4) = 77;
        onlyWord(row, 4, 77);
        index.cellRef(row, 12) = 78;  // widened into a block given up before
        EXPECT_EQ(index.cell(row, 4), 77u);
        EXPECT_EQ(index.cell(row, 12), 78u);
        EXPECT_EQ(index.lastCol(row), 13);
        EXPECT_EQ(index.firstCol(row), 4);
    }
    // A copy takes the live blocks only, and so does an index cleared and used again.
    SheetIndex copy(index);
    EXPECT_EQ(rowsWithBlocks(copy), rowsWithBlocks(index));
    EXPECT_EQ(copy.cell(2, 5), cellword::make(CellKind::Number, 4005));
    index.clear();
    EXPECT_EQ(rowsWithBlocks(index), 0u);
    index.cellRef(7, 1) = 5;
    onlyWord(7, 1, 5);
}

// Many rows of many widths: blocks come from several chunks and none overlaps another.
TEST(SheetIndex, BlocksOfManyRowsStayApart) {
    SheetIndex index;
    for (uint32_t row = 0; row < SheetIndex::rowCount; row += 3) {
        const uint16_t col = uint16_t(row % 256);
        index.cellRef(uint16_t(row), col) = row + 1;
        index.cellRef(uint16_t(row), 0) = row + 2;
    }
    for (uint32_t row = 0; row < SheetIndex::rowCount; row += 3) {
        const uint16_t col = uint16_t(row % 256);
        EXPECT_EQ(index.cell(uint16_t(row), col), col ? row + 1 : row + 2) << row;
        EXPECT_EQ(index.firstCol(uint16_t(row)), 0);
        EXPECT_EQ(index.lastCol(uint16_t(row)), col + 1);
        if (col > 1) {
            EXPECT_EQ(index.cell(uint16_t(row), uint16_t(col - 1)), 0u) << row;
        }
    }
}

TEST(SheetIndex, NewSheetDefaults) {
    SheetFixture f;
    SheetImpl& s = f.impl();
    EXPECT_EQ(rowsWithBlocks(s.cells()), 0u);
    EXPECT_EQ(s.firstRow(), 0);
    EXPECT_EQ(s.lastRow(), 0);
    EXPECT_EQ(s.firstCol(), 0);
    EXPECT_EQ(s.lastCol(), 0);
    EXPECT_EQ(s.refMode().value, 1);
    EXPECT_EQ(s.bof().type(), Bof::worksheet);
    for (int col : {0, 100, 255})
        EXPECT_EQ(XlsInternals::colXf(s)[col], -1);
}

TEST(SheetIndex, UsedRangeGrowsWithEveryWrite) {
    SheetFixture f;
    f.sheet->writeNumber(5, 3, 1.0, nullptr);
    EXPECT_EQ(f.sheet->firstRow(), 5);
    EXPECT_EQ(f.sheet->lastRow(), 6);
    EXPECT_EQ(f.sheet->firstCol(), 3);
    EXPECT_EQ(f.sheet->lastCol(), 4);
    f.sheet->writeString(2, 10, u"x", nullptr, TypeString);
    f.sheet->writeBlank(9, 0, nullptr);
    EXPECT_EQ(f.sheet->firstRow(), 2);
    EXPECT_EQ(f.sheet->lastRow(), 10);
    EXPECT_EQ(f.sheet->firstCol(), 0);
    EXPECT_EQ(f.sheet->lastCol(), 11);
}

TEST(SheetIndex, UsedRangeCountsCellsAloneNotRowsOrMerges) {
    struct Case {
        const char* what;
        bool cells;
        int rowRecord;  // -1: none
        bool merge;     // rows 0-1, columns 5-7
        int firstRow, lastRow, firstCol, lastCol;
    };
    const Case cases[] = {
        {"cells in rows 2 to 3", true, -1, false, 2, 4, 1, 3},
        {"a row record past the cells", true, 9, false, 2, 4, 1, 3},
        {"a merge alone", false, -1, true, 0, 0, 0, 0},
        {"cells and a merge", true, -1, true, 2, 4, 1, 3},
        {"nothing", false, -1, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetFixture f;
        SheetImpl& s = f.impl();
        if (c.cells) {
            s.writeNumber(2, 1, 1.0, nullptr);
            s.writeNumber(3, 2, 2.0, nullptr);
        }
        if (c.rowRecord >= 0) {
            Row row;
            row.rw = uint16_t(c.rowRecord);
            s.rows().push_back(row);
        }
        if (c.merge) {
            MergeCells mc;
            mc.ranges.push_back(Ref8(0, 5, 1, 7));
            XlsInternals::changeMergeCells(s).push_back(mc);
        }
        EXPECT_EQ(s.firstRow(), c.firstRow);
        EXPECT_EQ(s.lastRow(), c.lastRow);
        EXPECT_EQ(s.firstCol(), c.firstCol);
        EXPECT_EQ(s.lastCol(), c.lastCol);
        s.updateDimensions();
        EXPECT_EQ(s.dimensions().rwMac, uint32_t(c.lastRow));
        EXPECT_EQ(s.dimensions().colMac, c.lastCol);
    }
}

TEST(SheetIndex, WalksFindEveryRowWithABlockAcrossPages) {
    SheetIndex index;
    EXPECT_EQ(index.nextRow(0), SheetIndex::rowCount);
    EXPECT_EQ(index.previousRow(SheetIndex::rowCount), SheetIndex::rowCount);
    // Rows at the edges of the stretches the index keeps apart, and a width
    // announced for a row that never gets a cell.
    const std::vector<uint32_t> rows = {0, 255, 256, 511, 4096, 30000, 65279, 65280, 65535};
    for (uint32_t r : rows)
        index.cellRef(uint16_t(r), uint16_t(r % 256)) = cellword::make(CellKind::Blank, r);
    index.expectWidth(1000, 40);
    std::vector<uint32_t> up, down;
    for (uint32_t r = index.nextRow(0); r < SheetIndex::rowCount; r = index.nextRow(r + 1))
        up.push_back(r);
    for (uint32_t r = index.previousRow(SheetIndex::rowCount); r < SheetIndex::rowCount; r = index.previousRow(r))
        down.insert(down.begin(), r);
    EXPECT_EQ(up, rows);
    EXPECT_EQ(down, rows);
    EXPECT_EQ(rowsWithBlocks(index), rows.size());
    EXPECT_EQ(index.nextRow(257), 511u);
    EXPECT_EQ(index.previousRow(256), 255u);
    EXPECT_EQ(index.previousRow(0), SheetIndex::rowCount);

    // Moved into a stretch of rows that had nothing yet, and out of one.
    index.moveRow(30000, 20000);
    index.moveRow(65535, 40000);
    EXPECT_EQ(index.cell(20000, 30000 % 256), cellword::make(CellKind::Blank, 30000));
    EXPECT_EQ(index.cell(40000, 65535 % 256), cellword::make(CellKind::Blank, 65535));
    EXPECT_FALSE(index.hasRow(30000));
    EXPECT_EQ(index.nextRow(4097), 20000u);
    EXPECT_EQ(index.nextRow(20001), 40000u);
    EXPECT_EQ(index.nextRow(40001), 65279u);
    index.dropRow(0);
    EXPECT_EQ(index.nextRow(0), 255u);

    SheetIndex copy(index);
    EXPECT_EQ(rowsWithBlocks(copy), rowsWithBlocks(index));
    for (uint32_t r = index.nextRow(0); r < SheetIndex::rowCount; r = index.nextRow(r + 1))
        for (uint16_t c = 0; c < 256; ++c)
            ASSERT_EQ(copy.cell(uint16_t(r), c), index.cell(uint16_t(r), c)) << r << "," << c;
}

TEST(SheetIndex, EditsAndSavesOfCellsFarApartKeepEveryCell) {
    // Cells spread over the whole grid go through inserts, removals, a
    // clear and a save, each of which walks only the rows that hold cells.
    SheetFixture f;
    ISheet& s = *f.sheet;
    std::map<int, double> cells;  // row -> value, column 3
    for (int r : {0, 1, 255, 256, 700, 5000, 40000, 65400}) {
        ASSERT_TRUE(s.writeNumber(r, 3, r + 0.5, nullptr));
        cells[r] = r + 0.5;
    }
    auto shifted = [&](int first, int count, bool insert) { ledgerline::test::shiftRows(cells, first, count, insert); };
    ASSERT_TRUE(s.insertRow(200, 299, false));
    shifted(200, 100, true);
    ASSERT_TRUE(s.removeRow(4000, 5999, false));
    shifted(4000, 2000, false);
    ASSERT_TRUE(s.insertRow(10, 10, false));
    shifted(10, 1, true);
    ASSERT_TRUE(s.clear(300, 399, 0, 255));
    std::erase_if(cells, [](const auto& cell) { return cell.first >= 300 && cell.first <= 399; });
    BookPtr back(createXlsBook());
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(f.book->saveRaw(&data, &size));
    ASSERT_TRUE(back->loadRaw(data, size, -1, -1, -1));
    for (ISheet* sheet : {&s, back->getSheet(0)}) {
        std::map<int, double> seen;
        for (int r = 0; r <= 65535; ++r)
            if (sheet->cellType(r, 3) == TypeNumber)
                seen[r] = sheet->readNumber(r, 3, nullptr);
        EXPECT_EQ(seen, cells);
        EXPECT_EQ(sheet->firstRow(), cells.begin()->first);
        EXPECT_EQ(sheet->lastRow(), cells.rbegin()->first + 1);
    }
}

// Rows touched in a scattered order over every page of rows: the pages come
// from several groups, and none shares its slots with another, in the index,
// its copy, and the index cleared and filled again.
TEST(SheetIndex, PagesOfRowsStayApart) {
    SheetIndex index;
    std::vector<uint32_t> rows;
    for (uint32_t page = 0; page < SheetIndex::rowCount / 256; ++page)
        rows.push_back((page * 97 % 256) * 256 + page % 256);
    auto fill = [&](SheetIndex& into) {
        for (uint32_t row : rows) {
            into.expectWidth(uint16_t(row + 1 == SheetIndex::rowCount ? row : row + 1), 40);
            into.cellRef(uint16_t(row), uint16_t(row % 7)) = row + 1;
        }
    };
    auto check = [&](const SheetIndex& from) {
        std::vector<uint32_t> sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        uint32_t seen = 0;
        for (uint32_t row = from.nextRow(0); row < SheetIndex::rowCount; row = from.nextRow(row + 1)) {
            ASSERT_LT(seen, sorted.size());
            EXPECT_EQ(row, sorted[seen++]);
            EXPECT_EQ(from.cell(uint16_t(row), uint16_t(row % 7)), row + 1) << row;
            EXPECT_EQ(from.lastCol(uint16_t(row)), row % 7 + 1) << row;
        }
        EXPECT_EQ(seen, sorted.size());
        EXPECT_EQ(from.previousRow(SheetIndex::rowCount), sorted.back());
        EXPECT_EQ(rowsWithBlocks(from), sorted.size());
    };
    fill(index);
    check(index);
    const SheetIndex copy(index);
    check(copy);
    index.clear();
    EXPECT_EQ(index.nextRow(0), SheetIndex::rowCount);
    EXPECT_EQ(index.cell(uint16_t(rows[5]), uint16_t(rows[5] % 7)), 0u);
    fill(index);
    check(index);
    check(copy);
}
