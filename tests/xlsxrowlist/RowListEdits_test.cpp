// Open XML edits that take or make many rows' entries at once answer as the
// same edit made piece by piece: a clear over areas of any width leaves the
// used area its cells give; groupRows over rows in front of others, a
// merge's blanks and the rows a filter hides make their missing rows in one
// pass, the sheet saved as when each row is made on its own (rows whose
// number repeats in a file too).
#include "tests/xlsxcells/SheetTestSupport.h"

#include "engine/tabulix.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

constexpr int lastColumn = 16383;

// The used area the cells give: first row, one past the last, first column,
// one past the last (zeros for none).
std::array<int, 4> usedAreaOf(const std::set<std::pair<int, int>>& cells) {
    if (cells.empty()) return {0, 0, 0, 0};
    std::array<int, 4> area{cells.begin()->first, cells.rbegin()->first + 1, lastColumn, 0};
    for (const auto& [row, col] : cells) {
        area[2] = std::min(area[2], col);
        area[3] = std::max(area[3], col + 1);
    }
    return area;
}

std::array<int, 4> usedAreaOf(ISheet& sheet) {
    return {sheet.firstRow(), sheet.lastRow(), sheet.firstCol(), sheet.lastCol()};
}

// Rows 3, 5 (twice, as a file may hold it), 8 and 30, with cells and a row of
// its own height.
const char* const loadedRows =
    "<sheetData><row r=\"3\"><c r=\"A3\"><v>3</v></c></row>"
    "<row r=\"5\"><c r=\"A5\"><v>5</v></c></row><row r=\"5\"><c r=\"C5\"><v>55</v></c></row>"
    "<row r=\"8\" ht=\"20\" customHeight=\"1\"/><row r=\"30\"><c r=\"B30\"><v>30</v></c></row></sheetData>";

struct RowSpan {
    int first, last;
};

// Areas before, across, between, over and after the loaded rows.
const RowSpan rowSpans[] = {{0, 1}, {0, 40}, {2, 9}, {4, 4}, {4, 7}, {5, 6}, {9, 29}, {31, 40}, {29, 31}};

}  // namespace

TEST(RowListEdits, ClearLeavesTheUsedAreaItsCellsGive) {
    std::mt19937 random(6011);
    XMLBook book;
    ISheet* sheet = book.addSheet(u"Cleared", nullptr);
    std::set<std::pair<int, int>> cells;
    auto write = [&](int row, int col) {
        ASSERT_TRUE(sheet->writeNumber(row, col, row + col, nullptr)) << book.errorMessage();
        cells.emplace(row, col);
    };
    // A dense block of narrow rows, and cells scattered over the whole width.
    for (int row = 0; row < 40; ++row)
        for (int col = 0; col < 12; ++col) write(row, col);
    std::uniform_int_distribution<int> anyRow(0, 59), anyCol(0, lastColumn);
    for (int i = 0; i < 300; ++i) write(anyRow(random), anyCol(random));
    write(10, lastColumn);
    // Clears over whole rows of the grid's width, over the dense block, and
    // over a few columns of scattered cells.
    for (int round = 0; round < 300 && !cells.empty(); ++round) {
        int rowFirst = anyRow(random), rowLast = std::min(59, rowFirst + int(random() % 4));
        int colFirst = 0, colLast = lastColumn;
        switch (round % 3) {
        case 1:
            colFirst = int(random() % 12);
            colLast = colFirst + int(random() % 4);
            break;
        case 2:
            colFirst = anyCol(random);
            colLast = std::min(lastColumn, colFirst + int(random() % 2000));
            break;
        }
        ASSERT_TRUE(sheet->clear(rowFirst, rowLast, colFirst, colLast)) << book.errorMessage();
        std::erase_if(cells, [&](const std::pair<int, int>& cell) {
            return cell.first >= rowFirst && cell.first <= rowLast && cell.second >= colFirst && cell.second <= colLast;
        });
        ASSERT_EQ(usedAreaOf(*sheet), usedAreaOf(cells)) << "round " << round;
        if (round % 50 != 0) continue;
        for (int col : {0, 5, 11, lastColumn})
            for (int row = 0; row < 60; ++row)
                ASSERT_EQ(sheet->cellType(row, col) != TypeEmpty, cells.count({row, col}) > 0) << row << "," << col;
    }
    auto again = reloaded(book);
    EXPECT_EQ(usedAreaOf(*again->getSheet(0)), usedAreaOf(cells));
}

TEST(RowListEdits, GroupRowsSavesAsRowByRow) {
    for (const RowSpan& span : rowSpans) {
        XMLBook book;
        auto once = sheetOf(book, loadedRows);
        auto byRow = sheetOf(book, loadedRows);
        ASSERT_TRUE(once->groupRows(span.first, span.last, false)) << book.errorMessage();
        for (int row = span.first; row <= span.last; ++row) ASSERT_TRUE(byRow->groupRows(row, row, false));
        EXPECT_EQ(savedText(*once), savedText(*byRow)) << span.first << "-" << span.last;
        EXPECT_EQ(once->readNumber(2, 0, nullptr), 3);
        EXPECT_EQ(once->readNumber(4, 2, nullptr), 55);
        EXPECT_EQ(once->readNumber(29, 1, nullptr), 30);
        EXPECT_EQ(once->rowHeight(7), 20);
    }
}

TEST(RowListEdits, MergeBlanksSaveAsCellByCell) {
    struct Case {
        RowSpan rows;
        int colFirst, colLast;
    };
    std::vector<Case> cases;
    for (const RowSpan& span : rowSpans) {
        cases.push_back({span, 0, 2});
        cases.push_back({span, 0, 0});  // one column: the corner's row gets no blank
    }
    for (const Case& c : cases) {
        XMLBook book;
        IFormat* wrap = book.addFormat(nullptr);
        wrap->setWrap(true);
        auto once = sheetOf(book, loadedRows);
        auto byCell = sheetOf(book, loadedRows);
        // The corner's format is its own where it is, else its column's.
        for (XMLSheet* sheet : {once.get(), byCell.get()}) {
            ASSERT_TRUE(sheet->setCol(c.colFirst, c.colFirst, 10, wrap, false)) << book.errorMessage();
            if (sheet->cellType(c.rows.first, c.colFirst) != TypeEmpty)
                sheet->setCellFormat(c.rows.first, c.colFirst, wrap);
        }
        // Every cell of the area takes it; an empty place gets a blank only
        // where its column shows another format (the first column shows it).
        for (int row = c.rows.first; row <= c.rows.last; ++row)
            for (int col = c.colFirst; col <= c.colLast; ++col) {
                if (row == c.rows.first && col == c.colFirst) continue;
                if (byCell->cellType(row, col) != TypeEmpty) {
                    byCell->setCellFormat(row, col, wrap);
                } else if (col != c.colFirst) {
                    ASSERT_TRUE(byCell->writeBlank(row, col, wrap));
                }
            }
        ASSERT_TRUE(once->setMerge(c.rows.first, c.rows.last, c.colFirst, c.colLast)) << book.errorMessage();
        ASSERT_TRUE(byCell->setMerge(c.rows.first, c.rows.last, c.colFirst, c.colLast)) << book.errorMessage();
        EXPECT_EQ(savedText(*once), savedText(*byCell)) << c.rows.first << "-" << c.rows.last << ", "
                                                          << c.colFirst << "-" << c.colLast;
    }
}

TEST(RowListEdits, FilterHidesFailingRowsAsRowByRow) {
    XMLBook book;
    auto once = sheetOf(book, loadedRows);
    auto byRow = sheetOf(book, loadedRows);
    for (XMLSheet* sheet : {once.get(), byRow.get()}) {
        IAutoFilter* filter = sheet->autoFilter();
        filter->setRef(0, 40, 0, 2);
        filter->column(0)->addFilter(u"3");
        ASSERT_TRUE(sheet->setRowHidden(2, true)) << "a row that passes is shown again";
    }
    once->applyFilter();
    ASSERT_EQ(std::string(book.errorMessage()), "ok");
    // Every row of the range but A3's fails, those without cells too.
    for (int row = 1; row <= 40; ++row) {
        EXPECT_EQ(once->rowHidden(row), row != 2) << row;
        if (row != 2) {
            ASSERT_TRUE(byRow->setRow(row, -1, nullptr, true));
        }
    }
    ASSERT_TRUE(byRow->setRowHidden(2, false));
    EXPECT_EQ(savedText(*once), savedText(*byRow));
    EXPECT_EQ(once->readNumber(29, 1, nullptr), 30);
}
