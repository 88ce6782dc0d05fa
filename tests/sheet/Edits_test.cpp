// Clearing, inserting and removing rows and columns of a binary sheet: cells,
// comments, merged areas, ROW and COLINFO entries and formula groups follow
// the band; checks and messages; edits that would cut an array apart.
#include "tests/sheet/SheetTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace tabulix;
using ledgerline::test::SheetFixture;

namespace {

using Area = std::vector<int>;

// Reads every merged area through merge(i, ...) as {rowFirst, rowLast, colFirst, colLast} and
// sorts them, so comparisons do not depend on the order the sheet stores them in.
std::vector<Area> areas(ISheet* s) {
    std::vector<Area> out;
    for (int i = 0; i < s->mergeSize(); ++i) {
        int rf, rl, cf, cl;
        s->merge(i, &rf, &rl, &cf, &cl);
        out.push_back({rf, rl, cf, cl});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Writes straight into the sheet's merge-cell lists, so none of setMerge's checks apply. A test
// can place areas the way a file read brings them: repeated, overlapping or inverted. A first list
// is created only when there is none, and each area is appended to the last list. Ref8 takes
// rowFirst, colFirst, rowLast, colLast, which is not the parameter order.
void addArea(SheetImpl& s, uint16_t rf, uint16_t rl, uint16_t cf, uint16_t cl) {
    if (XlsInternals::mergeCells(s).empty())
        XlsInternals::changeMergeCells(s).emplace_back();
    XlsInternals::changeMergeCells(s).back().ranges.push_back(Ref8{rf, cf, rl, cl});
}

// A null readFormula result becomes an empty string, so EXPECT_EQ can compare cells that hold no
// formula.
std::u16string formula(ISheet* s, int row, int col) {
    const char16_t* text = s->readFormula(row, col, nullptr);
    return text ? text : u"";
}

// One edit to try, with a label for SCOPED_TRACE and the message expected after it. Cases that
// only need the call to succeed leave message null.
struct Call {
    const char* what;
    std::function<bool(ISheet*)> call;
    const char* message;
};

// Each case breaks one argument rule. The call must return false, report that rule's message and
// leave the number at (3,3) in place, so a refused call changes nothing. The range checks come
// before the order check: removeRow(65536, 2) breaks both rules but reports the range of rowFirst.
TEST(Edits, ChecksInOrder) {
    const Call cases[] = {
        {"clear rows", [](ISheet* s) { return s->clear(5, 4, 0, 0); }, "rowLast must be greater than or equal to rowFirst"},
        {"clear cols", [](ISheet* s) { return s->clear(0, 0, 5, 4); }, "colLast must be greater than or equal to colFirst"},
        {"insertRow first", [](ISheet* s) { return s->insertRow(-1, 2, false); }, "rowFirst must be in range 0-65535"},
        {"insertRow last", [](ISheet* s) { return s->insertRow(0, 65536, false); }, "rowLast must be in range 0-65535"},
        {"insertRow order", [](ISheet* s) { return s->insertRow(3, 2, false); },
         "rowLast must be greater than or equal to rowFirst"},
        {"removeRow first", [](ISheet* s) { return s->removeRow(65536, 2, false); }, "rowFirst must be in range 0-65535"},
        {"removeRow order", [](ISheet* s) { return s->removeRow(3, 2, false); },
         "rowLast must be greater than or equal to rowFirst"},
        {"insertCol first", [](ISheet* s) { return s->insertCol(256, 2, false); }, "colFirst must be in range 0-255"},
        {"insertCol last", [](ISheet* s) { return s->insertCol(0, -1, false); }, "colLast must be in range 0-255"},
        {"removeCol order", [](ISheet* s) { return s->removeCol(3, 2, false); },
         "colLast must be greater than or equal to colFirst"},
    };
    for (const Call& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture for each case, so a change leaked by one case cannot hide a failure in
        // the next.
        SheetFixture f;
        f.sheet->writeNumber(3, 3, 1, nullptr);
        EXPECT_FALSE(c.call(f.sheet));
        EXPECT_EQ(f.message(), c.message);
        EXPECT_EQ(f.sheet->cellType(3, 3), TypeNumber);
    }
}

TEST(Edits, ClearEmptiesTheClampedRectangle) {
    SheetFixture f;
    for (int r : {0, 10, 11})
        for (int c : {0, 255})
            f.sheet->writeNumber(r, c, r, nullptr);
    // Out-of-range bounds are clamped rather than refused. Rows -5..10 become 0..10 and columns
    // 0..300 become 0..255, so rows 0 and 10 lose both their cells, row 11 keeps its cells, and
    // firstRow moves to 11.
    ASSERT_TRUE(f.sheet->clear(-5, 10, 0, 300));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(f.sheet->cellType(0, 0), TypeEmpty);
    EXPECT_EQ(f.sheet->cellType(10, 255), TypeEmpty);
    EXPECT_EQ(f.sheet->cellType(11, 255), TypeNumber);
    EXPECT_EQ(f.sheet->firstRow(), 11);
}

TEST(Edits, ClearRemovesTheCommentsOfItsCells) {
    SheetFixture f;
    f.sheet->writeComment(2, 2, u"inside", u"me", 100, 50);
    f.sheet->writeComment(2, 3, u"outside", u"me", 100, 50);
    // Only the comment whose cell lies in rows 0-5, columns 0-2 goes; (2,3) is one column outside.
    ASSERT_TRUE(f.sheet->clear(0, 5, 0, 2));
    EXPECT_EQ(f.message(), "ok");
    ASSERT_EQ(f.impl().notes().size(), 1u);
    EXPECT_EQ(f.impl().notes()[0].col, 3);
}

TEST(Edits, ClearingPartOfAMergeRemovesTheAreaButNotItsOtherCells) {
    SheetFixture f;
    IFormat* format = f.book->addFormat(nullptr);
    f.sheet->writeNumber(1, 1, 4, format);
    ASSERT_TRUE(f.sheet->setMerge(1, 3, 1, 3));
    // Clearing a single cell inside the merged area 1-3 by 1-3 drops the whole area. The cells
    // outside the clear stay: (1,1) keeps its number, and (3,3) stays a blank carrying the format
    // written at (1,1).
    ASSERT_TRUE(f.sheet->clear(2, 2, 2, 2));
    EXPECT_EQ(f.sheet->mergeSize(), 0);
    EXPECT_EQ(f.sheet->cellType(2, 2), TypeEmpty);
    EXPECT_EQ(f.sheet->cellType(1, 1), TypeNumber);
    EXPECT_EQ(f.sheet->cellType(3, 3), TypeBlank);
    EXPECT_EQ(f.sheet->cellFormat(3, 3), format);
}

TEST(Edits, ClearTakesTheMergedAreasItMeetsAndLookupsFollow) {
    struct Scenario {
        const char* what;
        bool fromFile;         // areas placed as a file brings them, unchecked
        std::vector<Area> areas;  // rowFirst, rowLast, colFirst, colLast, in order
        std::vector<Area> clears;
    };
    const Scenario scenarios[] = {
        {"areas the sheet made",
         false,
         {{0, 1, 0, 1}, {0, 1, 3, 4}, {3, 4, 0, 1}, {3, 4, 3, 4}, {6, 9, 2, 2}, {10, 10, 0, 255}},
         {{5, 5, 0, 9}, {1, 1, 1, 1}, {4, 7, 2, 3}, {10, 10, 100, 100}, {0, 20, 0, 255}}},
        {"areas a file brought: repeated, overlapping, inverted, the first-row band",
         true,
         {{0, 0, 0, 255}, {2, 3, 2, 3}, {2, 3, 2, 3}, {3, 5, 3, 5}, {8, 6, 1, 1}, {7, 7, 4, 6}},
         {{0, 0, 0, 0}, {3, 3, 5, 5}, {7, 7, 1, 1}, {2, 2, 2, 2}, {7, 7, 6, 6}, {0, 1, 0, 255}}},
    };
    // Inclusive overlap of two {rowFirst, rowLast, colFirst, colLast} rectangles. For example,
    // {6,9,2,2} meets the clear {4,7,2,3} because 6<=7, 9>=4, 2<=3 and 2>=2. An inverted area such
    // as {8,6,1,1} fails 8<=7 against {7,7,1,1}, so the model never takes it.
    auto meets = [](const Area& a, const Area& c) {
        return a[0] <= c[1] && a[1] >= c[0] && a[2] <= c[3] && a[3] >= c[2];
    };
    for (const Scenario& sc : scenarios) {
        SCOPED_TRACE(sc.what);
        SheetFixture f;
        for (const Area& a : sc.areas) {
            if (sc.fromFile) {
                addArea(f.impl(), uint16_t(a[0]), uint16_t(a[1]), uint16_t(a[2]), uint16_t(a[3]));
            } else {
                ASSERT_TRUE(f.sheet->setMerge(a[0], a[1], a[2], a[3])) << f.message();
            }
        }
        std::vector<Area> left = sc.areas;
        for (const Area& c : sc.clears) {
            SCOPED_TRACE(testing::Message() << "clear " << c[0] << "-" << c[1] << ", " << c[2] << "-" << c[3]);
            ASSERT_TRUE(f.sheet->clear(c[0], c[1], c[2], c[3]));
            // The model: a clear removes every area it meets, except the full first-row band
            // {0,0,0,255}, which the sheet is expected to keep even when a clear covers it.
            std::erase_if(left, [&](const Area& a) { return meets(a, c) && a != Area{0, 0, 0, 255}; });
            std::vector<Area> sorted = left;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(areas(f.sheet), sorted);
            // Each cell finds the first area left that holds it.
            for (int row = 0; row < 12; ++row)
                for (int col = 0; col < 8; ++col) {
                    auto holds = [&](const Area& a) { return a[0] <= row && row <= a[1] && a[2] <= col && col <= a[3]; };
                    // Areas are searched in the order they were placed, and the first that holds
                    // the cell is expected back. A repeated area therefore answers for its
                    // duplicate, and an inverted area holds no cell at all.
                    auto first = std::find_if(left.begin(), left.end(), holds);
                    int rf = -1, rl = -1, cf = -1, cl = -1;
                    const bool found = f.sheet->getMerge(row, col, &rf, &rl, &cf, &cl);
                    ASSERT_EQ(found, first != left.end()) << row << "," << col;
                    if (found) {
                        EXPECT_EQ((Area{rf, rl, cf, cl}), *first) << row << "," << col;
                    }
                }
        }
        // New areas go where the old ones were, and only there.
        EXPECT_TRUE(f.sheet->setMerge(3, 4, 3, 4) == std::none_of(left.begin(), left.end(), [&](const Area& a) {
                        return meets(a, Area{3, 4, 3, 4});
                    }));
    }
}

TEST(Edits, ClearKeepsRowEntriesThatSayMoreThanTheDefaults) {
    SheetFixture f;
    f.sheet->setRow(20, 30, nullptr, false);       // a height
    f.sheet->setRowHidden(21, true);                // hidden
    f.sheet->groupRows(22, 22, false);              // grouped
    f.sheet->setRow(23, 12.75, nullptr, false);     // the default height
    f.sheet->writeNumber(24, 0, 1, nullptr);
    f.sheet->setRow(24, 40, nullptr, false);        // a row with cells
    // A clear of cell (0,0), far from the entries, must leave every ROW entry in place.
    ASSERT_TRUE(f.sheet->clear(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(f.sheet->rowHeight(20), 30);
    EXPECT_TRUE(f.sheet->rowHidden(21));
    // With one level of row grouping in use, the outline counter reads 2.
    EXPECT_EQ(f.impl().guts().iLevelRwMac, 2);
    std::vector<int> rows;
    for (const Row& r : f.impl().rows())
        rows.push_back(r.rw);
    std::sort(rows.begin(), rows.end());
    // Rows outside the area keep their entries, however plain: a clear
    // costs its own rows, not the sheet's.
    EXPECT_EQ(rows, (std::vector<int>{20, 21, 22, 23, 24}));
    // Clearing the row's cells leaves its height too.
    ASSERT_TRUE(f.sheet->clear(24, 24, 0, 255));
    EXPECT_DOUBLE_EQ(f.sheet->rowHeight(24), 40);
    // An area over the plain entry drops it, and only it.
    ASSERT_TRUE(f.sheet->clear(19, 23, 5, 5));
    rows.clear();
    for (const Row& r : f.impl().rows())
        rows.push_back(r.rw);
    std::sort(rows.begin(), rows.end());
    // Row 23 held only the default height, so the clear over rows 19-23 drops it. Rows 20-22 keep
    // their height, hidden state or level.
    EXPECT_EQ(rows, (std::vector<int>{20, 21, 22, 24}));
    EXPECT_EQ(f.impl().guts().iLevelRwMac, 2);
}

TEST(Edits, InsertRowsMovesCellsEntriesAndAreas) {
    SheetFixture f;
    SheetImpl& s = f.impl();
    f.sheet->writeNumber(5, 0, 5, nullptr);
    f.sheet->writeString(65535, 1, u"last", nullptr, TypeString);
    f.sheet->writeFormula(0, 1, u"A1", nullptr);
    IFormat* format = f.book->addFormat(nullptr);
    f.sheet->setRow(5, 33, format, true);
    f.sheet->groupRows(7, 8, false);
    addArea(s, 3, 8, 4, 5);
    addArea(s, 10, 11, 0, 0);
    // This area reaches the last row, as does the text at row 65535.
    addArea(s, 65534, 65535, 2, 3);
    // The text and the area at the last rows would be pushed off: refused.
    EXPECT_FALSE(f.sheet->insertRow(5, 6, false));
    EXPECT_EQ(f.message(), "row must be in range 0-65535");
    // The refused insert moved nothing: the text and all three areas stay where they were.
    EXPECT_EQ(f.sheet->cellType(65535, 1), TypeString);
    EXPECT_EQ(areas(f.sheet), (std::vector<Area>{{3, 8, 4, 5}, {10, 11, 0, 0}, {65534, 65535, 2, 3}}));
    // The clear meets the last-rows area and empties the text, so nothing now sits where an insert
    // of two rows would push it off.
    ASSERT_TRUE(f.sheet->clear(65534, 65535, 0, 255));
    ASSERT_TRUE(f.sheet->insertRow(5, 6, false));
    EXPECT_EQ(f.message(), "ok");
    // Inserting rows 5-6 shifts every row from 5 down by two, so the number at row 5 lands on row
    // 7.
    EXPECT_DOUBLE_EQ(f.sheet->readNumber(7, 0, nullptr), 5);
    EXPECT_EQ(f.sheet->cellType(5, 0), TypeEmpty);
    // The formula in row 0, above the band, stays where it is.
    EXPECT_EQ(formula(f.sheet, 0, 1), u"A1");
    // The ROW entry moved whole: height, hidden state, format and level.
    EXPECT_DOUBLE_EQ(f.sheet->rowHeight(7), 33);
    EXPECT_TRUE(f.sheet->rowHidden(7));
    EXPECT_DOUBLE_EQ(f.sheet->rowHeight(5), 12.75);
    EXPECT_FALSE(f.sheet->rowHidden(5));
    for (const Row& r : s.rows()) {
        if (r.rw == 7) {
            // The ROW entry from row 5 is now at row 7 with its format. Rows 7-8 of the group move
            // to rows 9-10 and keep level 1.
            EXPECT_TRUE(r.hasFormat());
        } else if (r.rw == 9 || r.rw == 10) {
            EXPECT_EQ(r.outlineLevel(), 1);
        }
    }
    // The band is not merged.
    EXPECT_EQ(areas(f.sheet), (std::vector<Area>{{3, 4, 4, 5}, {7, 10, 4, 5}, {12, 13, 0, 0}}));
}

TEST(Edits, FormulaKeepsItsReferencesWhenMoved) {
    SheetFixture f;
    f.sheet->writeFormula(0, 1, u"A1*2", nullptr);
    // The formula text is never rewritten: through each move below it still reads A1*2. It goes to
    // (1,1), then (1,3) after two columns, then (0,3), then (0,2).
    ASSERT_TRUE(f.sheet->insertRow(0, 0, false));
    EXPECT_EQ(formula(f.sheet, 1, 1), u"A1*2");
    ASSERT_TRUE(f.sheet->insertCol(0, 1, false));
    EXPECT_EQ(formula(f.sheet, 1, 3), u"A1*2");
    ASSERT_TRUE(f.sheet->removeRow(0, 0, false));
    ASSERT_TRUE(f.sheet->removeCol(0, 0, false));
    EXPECT_EQ(formula(f.sheet, 0, 2), u"A1*2");
}

TEST(Edits, RemoveRowsMovesNotesAreasAndEntries) {
    SheetFixture f;
    SheetImpl& s = f.impl();
    f.sheet->writeComment(12, 1, u"in the band", u"me", 100, 50);
    f.sheet->writeComment(20, 2, u"below", u"me", 100, 50);
    addArea(s, 8, 12, 0, 1);
    addArea(s, 20, 25, 0, 1);
    addArea(s, 10, 14, 3, 3);
    addArea(s, 12, 16, 5, 5);
    f.sheet->writeNumber(30, 0, 30, nullptr);
    f.sheet->writeNumber(12, 0, 12, nullptr);
    f.sheet->groupRows(30, 31, false);
    // Grouping row 12 twice gives it level 2, the deepest in the sheet.
    f.sheet->groupRows(12, 12, false);
    f.sheet->groupRows(12, 12, false);
    f.sheet->setRow(40, 50, nullptr, false);
    // Removing rows 10-14 closes a gap of five rows. The note at row 12 goes and the note at 20
    // moves to 15. {8,12} is cut to 8-9, {20,25} moves to 15-20, {10,14,3,3} lies wholly in the
    // band and goes, and {12,16,5,5} keeps rows 15-16 as 10-11.
    ASSERT_TRUE(f.sheet->removeRow(10, 14, false));
    EXPECT_EQ(f.message(), "ok");
    ASSERT_EQ(s.notes().size(), 1u);
    EXPECT_EQ(s.notes().back().rw, 15);
    EXPECT_EQ(std::u16string(f.sheet->readComment(15, 2)), u"below");
    EXPECT_EQ(areas(f.sheet), (std::vector<Area>{{8, 9, 0, 1}, {10, 11, 5, 5}, {15, 20, 0, 1}}));
    // The number at 30 moves to 25 and the height set on row 40 moves to row 35.
    EXPECT_DOUBLE_EQ(f.sheet->readNumber(25, 0, nullptr), 30);
    EXPECT_EQ(f.sheet->cellType(12, 0), TypeEmpty);
    EXPECT_DOUBLE_EQ(f.sheet->rowHeight(35), 50);
    // The level-2 row went: the outline is one level deep again.
    EXPECT_EQ(s.guts().iLevelRwMac, 2);
}

TEST(Edits, InsertColumnsGiveTheBandDefaultsAndMoveEntriesWhole) {
    SheetFixture f;
    SheetImpl& s = f.impl();
    f.sheet->setCol(2, 2, 20, nullptr, false);
    f.sheet->setCol(4, 4, 15, nullptr, true);
    f.sheet->setCol(6, 9, 11, nullptr, false);
    f.sheet->groupCols(6, 9, false);
    f.sheet->writeNumber(0, 4, 4, nullptr);
    f.sheet->writeNumber(0, 254, 254, nullptr);
    // The width column 4 was given before it was hidden, expected back once it is shown again at
    // its new place.
    const double hiddenWidth = 15;
    // The number in column 254 would be pushed off: refused.
    EXPECT_FALSE(f.sheet->insertCol(2, 3, false));
    EXPECT_EQ(f.message(), "col must be in range 0-255");
    EXPECT_DOUBLE_EQ(f.sheet->readNumber(0, 254, nullptr), 254);
    EXPECT_DOUBLE_EQ(f.sheet->readNumber(0, 4, nullptr), 4);
    ASSERT_TRUE(f.sheet->clear(0, 0, 254, 254));
    // Inserting columns 2-3 shifts every column from 2 by two. The width-20 column goes to 4, the
    // hidden column to 6, the group 6-9 to 8-11 and the number to column 6. The new columns take
    // the default width and are not hidden.
    ASSERT_TRUE(f.sheet->insertCol(2, 3, false));
    EXPECT_DOUBLE_EQ(f.sheet->colWidth(2), 8.43);
    EXPECT_DOUBLE_EQ(f.sheet->colWidth(3), 8.43);
    EXPECT_FALSE(f.sheet->colHidden(2));
    EXPECT_NEAR(f.sheet->colWidth(4), 20, 0.01);
    EXPECT_TRUE(f.sheet->colHidden(6));
    ASSERT_TRUE(f.sheet->setColHidden(6, false));
    EXPECT_NEAR(f.sheet->colWidth(6), hiddenWidth, 0.01);
    EXPECT_DOUBLE_EQ(f.sheet->readNumber(0, 6, nullptr), 4);
    // A group straddling the band is split: 6-7 stay, 8-11 move.
    ASSERT_TRUE(f.sheet->insertCol(10, 10, false));
    for (const ColInfo& c : XlsInternals::colInfos(s)) {
        if (c.colFirst >= 8) {
            EXPECT_EQ(c.outlineLevel(), c.colFirst == 10 ? 0 : 1) << c.colFirst;
        }
    }
    // The split group still uses only one level, so the counter stays at 2.
    EXPECT_EQ(s.guts().iLevelColMac, 2);
    // At this point the grouped columns are 8, 9, 11 and 12, all inside 8-12. Removing them leaves
    // no grouping, and the counter falls to 0.
    ASSERT_TRUE(f.sheet->removeCol(8, 12, false));
    EXPECT_EQ(s.guts().iLevelColMac, 0);
}

TEST(Edits, RemoveColumnsReshapeAreasFromTheBand) {
    SheetFixture f;
    SheetImpl& s = f.impl();
    addArea(s, 0, 1, 8, 12);
    addArea(s, 0, 1, 20, 25);
    addArea(s, 3, 3, 10, 14);
    // Removing columns 10-14 cuts {8,12} to 8-9, moves {20,25} back by five to 15-20 and drops
    // {3,3,10,14}, which lies wholly inside the band.
    ASSERT_TRUE(f.sheet->removeCol(10, 14, false));
    EXPECT_EQ(areas(f.sheet), (std::vector<Area>{{0, 1, 8, 9}, {0, 1, 15, 20}}));
    // A column area that would be pushed past the last column refuses the
    // insert; one pushed up to it moves.
    EXPECT_FALSE(f.sheet->insertCol(0, 239, false));
    EXPECT_EQ(f.message(), "col must be in range 0-255");
    EXPECT_EQ(areas(f.sheet), (std::vector<Area>{{0, 1, 8, 9}, {0, 1, 15, 20}}));
    // 235 new columns move the areas to exactly 243-244 and 250-255, since 20+235=255.
    ASSERT_TRUE(f.sheet->insertCol(0, 234, false));
    EXPECT_EQ(areas(f.sheet), (std::vector<Area>{{0, 1, 243, 244}, {0, 1, 250, 255}}));
}

// A shared formula =A<row>+1 filled down column B over rows first..last.
void placeSharedGroup(SheetImpl& s, uint16_t first, uint16_t last) {
    const uint8_t tokens[] = {0x2C, 0x00, 0x00, 0xFF, 0xC0, 0x1E, 0x01, 0x00, 0x03};
    // Each cell's expression points at the master cell (first, 1), and its cached value is row+1.
    for (uint16_t row = first; row <= last; ++row) {
        FormulaBlock block;
        block.formula.rw = row, block.formula.col = 1, block.formula.ixfe = 15;
        block.formula.formula.setExp(first, 1, s.book()->memoryPool());
        block.formula.setNumValue(row + 1.0);
        // Only the first row carries the master flag, the group's range and the use count, which
        // is one per row: rows 2..5 give 4.
        if (row == first) {
            block.sharedMaster = true;
            block.shrFmla.ref = RefU{first, last, 1, 1};
            block.shrFmla.cUse = uint8_t(last - first + 1);
            block.shrFmla.formula.assign(tokens, {}, s.book()->memoryPool());
        }
        s.placeFormula(block);
    }
}

TEST(Edits, SharedFormulasBecomePlainBeforeTheyMove) {
    const Call edits[] = {
        {"insert above", [](ISheet* s) { return s->insertRow(0, 1, false); }, nullptr},
        {"insert inside", [](ISheet* s) { return s->insertRow(3, 3, false); }, nullptr},
        {"remove inside", [](ISheet* s) { return s->removeRow(3, 3, false); }, nullptr},
        {"clear one", [](ISheet* s) { return s->clear(4, 4, 1, 1); }, nullptr},
        {"insert column", [](ISheet* s) { return s->insertCol(0, 0, false); }, nullptr},
        // The group lives on at its next cell, which the edit must find.
        {"insert above a master written over",
         [](ISheet* s) { return s->writeNumber(2, 1, 7, nullptr) && s->insertRow(0, 1, false); }, nullptr},
    };
    for (const Call& e : edits) {
        SCOPED_TRACE(e.what);
        SheetFixture f;
        placeSharedGroup(f.impl(), 2, 5);
        // Each cell reads its own relative reference: in a group over rows 2..5, row 5 reads A6+1.
        ASSERT_EQ(formula(f.sheet, 5, 1), u"A6+1");
        ASSERT_TRUE(e.call(f.sheet));
        // Every formula left reads as it did, and none points at a master.
        for (const FormulaBlock& b : f.impl().formulas()) {
            const uint32_t word = f.impl().cells().cell(b.formula.rw, b.formula.col);
            if (cellword::kind(word) != CellKind::Formula || &f.impl().formulas()[cellword::index(word)] != &b)
                continue;
            uint16_t r, c;
            EXPECT_FALSE(b.formula.sharedFormulaCell(r, c));
            EXPECT_FALSE(b.sharedMaster);
            const std::u16string text = formula(f.sheet, b.formula.rw, b.formula.col);
            // Only the shape A...+1 is checked, because the row number in the text differs between
            // cells.
            EXPECT_EQ(text.substr(0, 1), u"A");
            EXPECT_EQ(text.substr(text.size() - 2), u"+1");
        }
    }
    SheetFixture f;
    placeSharedGroup(f.impl(), 2, 5);
    ASSERT_TRUE(f.sheet->insertRow(0, 0, false));
    // The group moves to rows 3..6 as plain formulas that keep their old text: the cell that read
    // A3+1 at row 2 reads A3+1 at row 3.
    EXPECT_EQ(formula(f.sheet, 3, 1), u"A3+1");
    EXPECT_EQ(formula(f.sheet, 6, 1), u"A6+1");
    // A group above the band stays shared.
    SheetFixture g;
    placeSharedGroup(g.impl(), 2, 5);
    ASSERT_TRUE(g.sheet->insertRow(10, 10, false));
    EXPECT_TRUE(g.impl().formulas()[0].sharedMaster);
}

// An array formula over rows first..last of column C: the master carries
// the ARRAY record, every cell points at the master.
void placeArray(SheetImpl& s, uint16_t first, uint16_t last) {
    for (uint16_t row = first; row <= last; ++row) {
        FormulaBlock block;
        block.formula.rw = row, block.formula.col = 2, block.formula.ixfe = 15;
        // Every cell's expression points at the master (first, 2).
        block.formula.formula.setExp(first, 2, s.book()->memoryPool());
        if (row == first) {
            FormulaBlock::KeptRecord array;
            array.id = FormulaBlock::arrayId;
            // Bytes 0 and 2 hold the first and last row. The test later expects both to follow a
            // move.
            array.data = {uint8_t(first), 0, uint8_t(last), 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0};
            block.kept.push_back(array);
        }
        s.placeFormula(block);
    }
}

TEST(Edits, ArrayGroupsMoveWholeOrTheEditIsRefused) {
    const Call cuts[] = {
        {"insert inside", [](ISheet* s) { return s->insertRow(3, 3, false); }, "can't change part of an array"},
        {"remove part", [](ISheet* s) { return s->removeRow(0, 2, false); }, "can't change part of an array"},
        {"clear part", [](ISheet* s) { return s->clear(3, 3, 0, 10); }, "can't change part of an array"},
        // Its last rows would go with the number beside them: refused as any insert pushing a cell off.
        {"push off", [](ISheet* s) { return s->insertRow(0, 65532, false); }, "row must be in range 0-65535"},
    };
    for (const Call& c : cuts) {
        SCOPED_TRACE(c.what);
        SheetFixture f;
        placeArray(f.impl(), 2, 4);
        f.sheet->writeNumber(3, 0, 1, nullptr);
        EXPECT_FALSE(c.call(f.sheet));
        EXPECT_EQ(f.message(), c.message);
        // A refused cut leaves the number beside the array and the array's last cell as they were.
        EXPECT_EQ(f.sheet->cellType(3, 0), TypeNumber);
        EXPECT_TRUE(f.sheet->isFormula(4, 2));
    }
    SheetFixture f;
    placeArray(f.impl(), 2, 4);
    // Two rows inserted above move the whole array from rows 2..4 to 4..6. The member at row 6
    // must point at the master's new row 4, and the ARRAY bytes must read 4 and 6.
    ASSERT_TRUE(f.sheet->insertRow(0, 1, false));
    uint16_t r = 0, c = 0;
    const FormulaBlock& member = f.impl().formulas()[cellword::index(f.impl().cells().cell(6, 2))];
    ASSERT_TRUE(member.formula.sharedFormulaCell(r, c));
    EXPECT_EQ(r, 4);
    const FormulaBlock& master = f.impl().formulas()[cellword::index(f.impl().cells().cell(4, 2))];
    EXPECT_EQ(master.kept[0].data[0], 4);
    EXPECT_EQ(master.kept[0].data[2], 6);
    // Wholly removed or cleared, it simply goes.
    ASSERT_TRUE(f.sheet->removeRow(3, 8, false));
    EXPECT_FALSE(f.sheet->isFormula(3, 2));
}

TEST(Edits, FormulaGroupsGoneFromTheirCellsNoLongerCount) {
    // The records of formulas overwritten or cleared stay behind in the
    // sheet's lists; edits go by the cells.
    const Call edits[] = {
        {"insert inside", [](ISheet* s) { return s->insertRow(3, 3, false); }, nullptr},
        {"remove part", [](ISheet* s) { return s->removeRow(0, 2, false); }, nullptr},
        {"clear part", [](ISheet* s) { return s->clear(3, 3, 0, 10); }, nullptr},
        {"insert column", [](ISheet* s) { return s->insertCol(0, 0, false); }, nullptr},
        // The group lives on at its next cell, which the edit must find.
        {"insert above a master written over",
         [](ISheet* s) { return s->writeNumber(2, 1, 7, nullptr) && s->insertRow(0, 1, false); }, nullptr},
    };
    // Steps that remove a group's formulas from its cells, each run before every edit above.
    const Call leavings[] = {
        {"array cleared", [](ISheet* s) { return s->clear(2, 4, 2, 2); }, nullptr},
        {"array written over", [](ISheet* s) {
             return s->clear(2, 4, 2, 2) && s->writeNumber(2, 2, 1, nullptr) && s->writeNumber(3, 2, 2, nullptr);
         }, nullptr},
        {"shared group cleared", [](ISheet* s) { return s->clear(0, 10, 0, 5); }, nullptr},
    };
    // Every pairing of a leaving step with an edit runs on a fresh sheet.
    for (const Call& leave : leavings)
        for (const Call& e : edits) {
            SCOPED_TRACE(std::string(leave.what) + ", " + e.what);
            SheetFixture f;
            if (std::string(leave.what).starts_with("array"))
                placeArray(f.impl(), 2, 4);
            else
                placeSharedGroup(f.impl(), 2, 5);
            ASSERT_TRUE(leave.call(f.sheet)) << f.message();
            // Records are still in the list after the leaving step; the edit must ignore them.
            const size_t records = f.impl().formulas().size();
            ASSERT_GT(records, 0u);
            EXPECT_TRUE(e.call(f.sheet)) << f.message();
            EXPECT_EQ(f.message(), "ok");
            // No formula came back from the records left behind.
            for (int row = 0; row < 12; ++row)
                for (int col = 0; col < 8; ++col)
                    EXPECT_FALSE(f.sheet->isFormula(row, col)) << row << "," << col;
        }
}

TEST(Edits, NamedRangesFollowWhenAsked) {
    SheetFixture f;
    ASSERT_TRUE(f.sheet->setNamedRange(u"data", 4, 6, 0, 1, -1, false));
    // With the last argument false, the named range stays at rows 4-6.
    ASSERT_TRUE(f.sheet->insertRow(0, 1, false));
    int rf = -1, rl = -1;
    ASSERT_TRUE(f.sheet->getNamedRange(u"data", &rf, &rl, nullptr, nullptr, -1, nullptr));
    EXPECT_EQ(rf, 4);
    // With true, inserting two rows moves the range to 6-8; removing rows 0-2 afterwards brings
    // its first row from 6 to 3.
    ASSERT_TRUE(f.sheet->insertRow(0, 1, true));
    ASSERT_TRUE(f.sheet->getNamedRange(u"data", &rf, &rl, nullptr, nullptr, -1, nullptr));
    EXPECT_EQ(rf, 6);
    EXPECT_EQ(rl, 8);
    ASSERT_TRUE(f.sheet->removeRow(0, 2, true));
    ASSERT_TRUE(f.sheet->getNamedRange(u"data", &rf, &rl, nullptr, nullptr, -1, nullptr));
    EXPECT_EQ(rf, 3);
}

}  // namespace

namespace {

TEST(Edits, InvertedAreasFromFilesStayPut) {
    SheetFixture f;
    addArea(f.impl(), 30, 5, 0, 1);   // rows inverted
    addArea(f.impl(), 40, 45, 9, 2);  // columns inverted
    // The row-inverted area keeps rows 30 and 5 through removeRow. The column-inverted area has
    // its rows moved back by 21, so 45 becomes 24. It keeps colFirst 9 through insertCol.
    ASSERT_TRUE(f.sheet->removeRow(0, 20, false));
    ASSERT_TRUE(f.sheet->insertCol(0, 3, false));
    const auto& ranges = XlsInternals::mergeCells(f.impl())[0].ranges;
    // Both areas are still in the single list that addArea created.
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].rwFirst, 30);
    EXPECT_EQ(ranges[0].rwLast, 5);
    EXPECT_EQ(ranges[1].rwLast, 24);
    EXPECT_EQ(ranges[1].colFirst, 9);
}

}  // namespace
