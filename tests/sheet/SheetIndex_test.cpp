// The cell index of a binary sheet: words, row blocks, compaction, copies,
// and the used range with its recomputation.
#include "tests/sheet/SheetTestUtil.h"

#include "engine/xlerror.h"

#include <gtest/gtest.h>

using namespace tabulix;
using ledgerline::test::SheetFixture;

TEST(SheetIndex, BlocksComeWithTheFirstWriteIntoARow) {
    SheetIndex index;
    EXPECT_EQ(index.blockCount(), 0u);
    EXPECT_EQ(index.cell(70, 3), 0u);
    EXPECT_FALSE(index.hasRow(70));
    index.cellRef(70, 3) = cellword::make(CellKind::Rk, 0);
    EXPECT_EQ(index.blockCount(), 1u);
    EXPECT_EQ(index.cell(70, 3), 3u);
    // Reading the next row allocates nothing.
    EXPECT_EQ(index.cell(71, 3), 0u);
    EXPECT_EQ(index.blockCount(), 1u);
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
    EXPECT_EQ(index.blockCount(), 0u);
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
    index.compact();
    EXPECT_TRUE(index.hasRow(1));
    EXPECT_TRUE(index.hasRow(2));
    EXPECT_FALSE(index.hasRow(3));
    index.clear();
    EXPECT_EQ(index.blockCount(), 0u);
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
    index.cellRef(10, 2) = 3;
    const size_t narrow = index.rowWords(10).size();
    EXPECT_LT(narrow, 256u);
    EXPECT_EQ(index.cell(10, 200), 0u);
    EXPECT_EQ(index.rowWords(10).size(), narrow);

    // A width announced for a row sizes its block when the first cell comes;
    // a row that already has one keeps it.
    index.expectWidth(11, 100);
    EXPECT_FALSE(index.hasRow(11));
    index.cellRef(11, 0) = 3;
    EXPECT_GE(index.rowWords(11).size(), 100u);
    index.expectWidth(10, 200);
    EXPECT_EQ(index.rowWords(10).size(), narrow);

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

TEST(SheetIndex, NewSheetDefaults) {
    SheetFixture f;
    SheetImpl& s = f.impl();
    EXPECT_EQ(s.cells().blockCount(), 0u);
    EXPECT_EQ(s.firstRow(), 0);
    EXPECT_EQ(s.lastRow(), 0);
    EXPECT_EQ(s.firstCol(), 0);
    EXPECT_EQ(s.lastCol(), 0);
    EXPECT_EQ(s.refMode().value, 1);
    EXPECT_EQ(s.bof().type(), Bof::worksheet);
    for (int col : {0, 100, 255})
        EXPECT_EQ(s.colXf()[col], -1);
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

TEST(SheetIndex, RecomputedRangeCountsCellsRowsAndMerges) {
    struct Case {
        const char* what;
        bool cells;
        int rowRecord;  // -1: none
        bool merge;     // rows 0-1, columns 5-7
        int firstRow, lastRow, firstCol, lastCol;
    };
    const Case cases[] = {
        {"cells in rows 2 to 3", true, -1, false, 2, 4, 1, 3},
        {"a row record past the cells", true, 9, false, 2, 10, 1, 3},
        {"a merge alone", false, -1, true, 0, 2, 5, 8},
        {"cells and a merge", true, -1, true, 0, 4, 1, 8},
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
            s.mergeCells().push_back(mc);
        }
        s.markDimensionsStale();
        EXPECT_EQ(s.firstRow(), c.firstRow);
        EXPECT_EQ(s.lastRow(), c.lastRow);
        EXPECT_EQ(s.firstCol(), c.firstCol);
        EXPECT_EQ(s.lastCol(), c.lastCol);
    }
}
