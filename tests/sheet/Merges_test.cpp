// Merged areas of a binary sheet: checks and messages, the blank cells a
// merge makes, groups of 1026 areas numbered across groups, overlaps refused
// for new areas and kept for loaded ones, removal.
#include "tests/officeart/OfficeArtTestUtil.h"
#include "tests/sheet/SheetTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tabulix;
using ledgerline::test::BookPtr;
using ledgerline::test::SheetFixture;

namespace {

// One setMerge call that must be refused, its four bounds in the order setMerge takes them, and
// the exact message that call must leave.
struct MergeCheck {
    int rowFirst, rowLast, colFirst, colLast;
    const char* message;
};

// Several cases break more than one rule, so the message shows which check runs first. For
// example, {5, 1, 300, 2} has inverted rows and column 300, and it still reports the column range,
// so columns are range-checked before row order is looked at.
TEST(Merges, SetMergeChecksInOrder) {
    const MergeCheck cases[] = {
        {0, 1, 0, 256, "col must be in range 0-255"},
        {0, 1, -1, 2, "col must be in range 0-255"},
        {5, 1, 300, 2, "col must be in range 0-255"},
        {5, 1, 0, 2, "rowLast must be greater than or equal to rowFirst"},
        {0, 1, 3, 2, "colLast must be greater than or equal to colFirst"},
        {0, 65536, 0, 2, "row must be in range 0-65535"},
        {-1, 2, 0, 2, "row must be in range 0-65535"},
    };
    // A fresh fixture per case keeps each message and the merge count tied to that call alone.
    for (const MergeCheck& c : cases) {
        SheetFixture f;
        EXPECT_FALSE(f.sheet->setMerge(c.rowFirst, c.rowLast, c.colFirst, c.colLast));
        EXPECT_EQ(f.message(), c.message) << c.rowFirst << "," << c.rowLast << "," << c.colFirst << "," << c.colLast;
        // A refused area is not recorded, even in part.
        EXPECT_EQ(f.sheet->mergeSize(), 0);
    }
}

// A 3 x 3 merge with a number at its top-left corner (1,1) and a string inside it at (3,3): the
// empty cells become blanks and the filled ones keep their content.
TEST(Merges, NewCellsAreBlanksWithTheTopLeftFormat) {
    SheetFixture f;
    IFormat* format = f.book->addFormat(nullptr);
    ASSERT_TRUE(f.sheet->writeNumber(1, 1, 5, format));
    ASSERT_TRUE(f.sheet->writeString(3, 3, u"kept", nullptr, TypeString));
    ASSERT_TRUE(f.sheet->setMerge(1, 3, 1, 3));
    EXPECT_EQ(f.message(), "ok");
    // (2,2) was empty before the merge, so the blank that now stands there comes from setMerge and
    // takes the corner's format.
    EXPECT_EQ(f.sheet->cellType(2, 2), TypeBlank);
    EXPECT_EQ(f.sheet->cellFormat(2, 2), format);
    EXPECT_DOUBLE_EQ(f.sheet->readNumber(1, 1, nullptr), 5);
    // A value already inside the area is not overwritten by a blank.
    EXPECT_EQ(std::u16string(f.sheet->readString(3, 3, nullptr)), u"kept");
    // A formula in the corner gives its area its format as well.
    ASSERT_TRUE(f.sheet->writeFormula(10, 0, u"1+1", format));
    ASSERT_TRUE(f.sheet->setMerge(10, 11, 0, 0));
    EXPECT_EQ(f.sheet->cellType(11, 0), TypeBlank);
    EXPECT_EQ(f.sheet->cellFormat(11, 0), format);
    // A corner of the default format needs none.
    const size_t blanks = f.impl().blanks().size();
    ASSERT_TRUE(f.sheet->writeNumber(20, 0, 1, nullptr));
    ASSERT_TRUE(f.sheet->setMerge(20, 21, 0, 3));
    EXPECT_EQ(f.impl().blanks().size(), blanks);
    // Nothing is created at (21,3); the cell stays empty rather than blank.
    EXPECT_EQ(f.sheet->cellType(21, 3), TypeEmpty);
}

TEST(Merges, OverlapIsRefusedAndTheSameAreaIsKeptOnce) {
    SheetFixture f;
    ASSERT_TRUE(f.sheet->setMerge(1, 3, 1, 3));
    // Repeating an identical area succeeds without adding a second entry.
    ASSERT_TRUE(f.sheet->setMerge(1, 3, 1, 3));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(f.sheet->mergeSize(), 1);
    // (3,5,3,5) shares cell (3,3) with (1,3,1,3), so it is refused, and no blank is left at (5,5)
    // by the failed call.
    EXPECT_FALSE(f.sheet->setMerge(3, 5, 3, 5));
    EXPECT_EQ(f.message(), "merged area overlaps an existing one");
    EXPECT_EQ(f.sheet->cellType(5, 5), TypeEmpty);
    // Rows 4-5 only touch the existing area's last row 3 and share no cell, so the area is
    // accepted.
    EXPECT_TRUE(f.sheet->setMerge(4, 5, 1, 3));
}

// 1027 one-row areas fill a first group of 1026 and start a second group. The index passed to
// merge counts across groups, so index 1026 is the first area of the second group, which is row
// 1026.
TEST(Merges, GroupsOf1026AreasNumberedAcrossGroups) {
    SheetFixture f;
    for (int i = 0; i < 1027; ++i)
        ASSERT_TRUE(f.sheet->setMerge(i, i, 0, 1)) << i;
    EXPECT_EQ(XlsInternals::mergeCells(f.impl()).size(), 2u);
    EXPECT_EQ(XlsInternals::mergeCells(f.impl())[0].ranges.size(), 1026u);
    EXPECT_EQ(f.sheet->mergeSize(), 1027);
    int rf = -1, rl = -1, cf = -1, cl = -1;
    ASSERT_TRUE(f.sheet->merge(1026, &rf, &rl, &cf, &cl));
    EXPECT_EQ(rf, 1026);
    EXPECT_EQ(cl, 1);
    // merge accepts null out-pointers for corners the caller does not want.
    EXPECT_TRUE(f.sheet->merge(0, nullptr, nullptr, nullptr, nullptr));
    // Indexes run 0 to mergeSize()-1, so 1027 is one past the end.
    EXPECT_FALSE(f.sheet->merge(1027, &rf, &rl, &cf, &cl));
    EXPECT_EQ(f.message(), "index is out of range");
    EXPECT_FALSE(f.sheet->delMergeByIndex(-1));
    EXPECT_EQ(f.message(), "index is out of range");
    // Deleting index 1025, the last of the first group, shifts the numbering: index 1025 then
    // names the area at row 1026 in the second group.
    ASSERT_TRUE(f.sheet->delMergeByIndex(1025));
    ASSERT_TRUE(f.sheet->merge(1025, &rf, nullptr, nullptr, nullptr));
    EXPECT_EQ(rf, 1026);
    EXPECT_EQ(f.sheet->mergeSize(), 1026);
}

TEST(Merges, GetMerge) {
    SheetFixture f;
    ASSERT_TRUE(f.sheet->setMerge(2, 4, 1, 3));
    int rf = -1, rl = -1, cf = -1, cl = -1;
    // Cell (3,2) lies inside rows 2-4 and columns 1-3, so the area's four corners come back. Row 5
    // is just below the area.
    EXPECT_TRUE(f.sheet->getMerge(3, 2, &rf, &rl, &cf, &cl));
    EXPECT_EQ((std::vector<int>{rf, rl, cf, cl}), (std::vector<int>{2, 4, 1, 3}));
    EXPECT_FALSE(f.sheet->getMerge(5, 2, &rf, &rl, &cf, &cl));
    EXPECT_EQ(f.message(), "this cell isn't in merging block");
    EXPECT_FALSE(f.sheet->getMerge(0, 256, &rf, &rl, &cf, &cl));
    EXPECT_EQ(f.message(), "col must be in range 0-255");
}

TEST(Merges, DelMergeRemovesEveryAreaOverTheCell) {
    SheetFixture f;
    // An empty sheet has no area to remove.
    EXPECT_FALSE(f.sheet->delMerge(0, 0));
    // Overlapping areas come only from files.
    XlsInternals::changeMergeCells(f.impl()).emplace_back().ranges = {Ref8{1, 1, 3, 3}, Ref8{2, 2, 5, 5},
                                                                       Ref8{9, 0, 9, 0}};
    f.sheet->writeNumber(0, 0, 1, nullptr);
    // Of the three injected areas (rows 1-3/cols 1-3, rows 2-5/cols 2-5 and the single cell
    // (9,0)), none holds (7,7).
    EXPECT_FALSE(f.sheet->delMerge(7, 7));
    EXPECT_EQ(f.message(), "this cell isn't in merging block");
    // (3,3) lies in both overlapping areas, and both go, leaving only (9,0): hence mergeSize 1.
    EXPECT_TRUE(f.sheet->delMerge(3, 3));
    EXPECT_EQ(f.sheet->mergeSize(), 1);
    EXPECT_FALSE(f.sheet->delMerge(70000, 0));
    EXPECT_EQ(f.message(), "row must be in range 0-65535");
}

using MergeArea = std::array<int, 4>;  // rowFirst, rowLast, colFirst, colLast

// Collects the areas in index order as merge(i) reports them; the tests below treat this order as
// the one that decides which area a cell belongs to.
std::vector<MergeArea> numberedAreas(ISheet* sheet) {
    std::vector<MergeArea> areas;
    for (int i = 0; i < sheet->mergeSize(); ++i) {
        MergeArea a{};
        EXPECT_TRUE(sheet->merge(i, &a[0], &a[1], &a[2], &a[3]));
        areas.push_back(a);
    }
    return areas;
}

// Bounds are inclusive. For an area with rowFirst > rowLast no row passes both tests, so a
// reversed area holds no cell.
bool areaHolds(const MergeArea& a, int row, int col) { return row >= a[0] && row <= a[1] && col >= a[2] && col <= a[3]; }

// Two areas meet when their row spans and their column spans both overlap, bounds inclusive. For
// example, (1,3,1,3) and (3,5,3,5) give 1<=5, 3<=3, 1<=5 and 3<=3, so they meet at (3,3).
bool areasMeet(const MergeArea& a, const MergeArea& b) { return a[0] <= b[1] && b[0] <= a[1] && a[2] <= b[3] && b[2] <= a[3]; }

// getMerge of every cell of the first rows and columns gives the first area
// of the numbered list that holds the cell.
void expectFoundAsListed(ISheet* sheet, int rows, int cols, const std::string& step) {
    const std::vector<MergeArea> areas = numberedAreas(sheet);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // A null result means no listed area holds the cell, and then getMerge must report
            // false.
            const MergeArea* want = nullptr;
            for (const MergeArea& a : areas)
                if (areaHolds(a, r, c)) {
                    want = &a;
                    break;
                }
            // The -1 seeds make an out-parameter that getMerge left unwritten show up as a
            // mismatch.
            MergeArea got{-1, -1, -1, -1};
            const bool found = sheet->getMerge(r, c, &got[0], &got[1], &got[2], &got[3]);
            ASSERT_EQ(found, want != nullptr) << step << ": cell " << r << "," << c;
            if (want) {
                ASSERT_EQ(got, *want) << step << ": cell " << r << "," << c;
            }
        }
}

// Blocks of one or two rows and one to three columns with gaps between.
void fillAreas(ISheet* sheet) {
    for (int i = 0; i < 60; ++i) {
        // i/6 picks a band of rows 3 apart (rows 0 to 27) and i%6 a band of columns 4 apart
        // (columns 0 to 20). i%2 adds a second row and i%3 up to two more columns, so blocks never
        // touch. For example, i=7 gives rows 3-4 and columns 4-5.
        const int r = 3 * (i / 6), c = 4 * (i % 6);
        ASSERT_TRUE(sheet->setMerge(r, r + i % 2, c, c + i % 3)) << i;
    }
    // One area spans the whole of row 31, and the next spans rows 33-60 of column 30, to the right
    // of every block.
    ASSERT_TRUE(sheet->setMerge(31, 31, 0, 255));
    ASSERT_TRUE(sheet->setMerge(33, 60, 30, 30));
}

// A named change made to the sheet before lookups are checked again.
struct MergeStep {
    const char* what;
    std::function<void(ISheet*)> run;
};

// The steps run in order on one sheet, each building on the last. For example, insertRow(4,5)
// moves the row-wide area from row 31 to 33 and removeRow(1,3) moves it to 30, which is why
// delMerge(30,0) finds it. It reaches column 255, so a column insert is refused until it is gone.
TEST(Merges, FoundByCellAfterEveryChange) {
    const MergeStep steps[] = {
        {"filled", [](ISheet*) {}},
        {"same area again", [](ISheet* s) { EXPECT_TRUE(s->setMerge(3, 4, 4, 5)); }},
        {"overlap refused", [](ISheet* s) { EXPECT_FALSE(s->setMerge(4, 6, 5, 5)); }},
        {"overlap of the wide area refused", [](ISheet* s) { EXPECT_FALSE(s->setMerge(30, 32, 200, 200)); }},
        {"overlap of the tall area refused", [](ISheet* s) { EXPECT_FALSE(s->setMerge(59, 59, 29, 31)); }},
        {"new area in a gap", [](ISheet* s) { EXPECT_TRUE(s->setMerge(2, 2, 0, 23)); }},
        {"delMerge", [](ISheet* s) { EXPECT_TRUE(s->delMerge(6, 9)); }},
        {"delMerge of a free cell", [](ISheet* s) { EXPECT_FALSE(s->delMerge(2, 25)); }},
        {"delMergeByIndex", [](ISheet* s) { EXPECT_TRUE(s->delMergeByIndex(4)); }},
        {"area where one was taken out", [](ISheet* s) { EXPECT_TRUE(s->setMerge(6, 7, 8, 9)); }},
        {"insertRow", [](ISheet* s) { EXPECT_TRUE(s->insertRow(4, 5, false)); }},
        {"removeRow", [](ISheet* s) { EXPECT_TRUE(s->removeRow(1, 3, false)); }},
        {"insertCol pushing the row-wide area off refused", [](ISheet* s) { EXPECT_FALSE(s->insertCol(2, 2, false)); }},
        {"row-wide area taken", [](ISheet* s) { EXPECT_TRUE(s->delMerge(30, 0)); }},
        {"insertCol", [](ISheet* s) { EXPECT_TRUE(s->insertCol(2, 2, false)); }},
        {"removeCol", [](ISheet* s) { EXPECT_TRUE(s->removeCol(0, 0, false)); }},
        {"clear", [](ISheet* s) { EXPECT_TRUE(s->clear(10, 14, 3, 12)); }},
        {"area in the cleared place", [](ISheet* s) { EXPECT_TRUE(s->setMerge(11, 13, 4, 11)); }},
    };
    SheetFixture f;
    fillAreas(f.sheet);
    for (const MergeStep& step : steps) {
        step.run(f.sheet);
        // Every cell of the first 64 rows and 40 columns is checked after each step against the
        // first listed area that holds it.
        expectFoundAsListed(f.sheet, 64, 40, step.what);
    }
}

TEST(Merges, FoundByCellInCopiesAndLoadedBooks) {
    SheetFixture f;
    fillAreas(f.sheet);
    // A copy answers for itself; changing one leaves the other's answers.
    ISheet* copy = f.book->addSheet(u"Copy", f.sheet);
    ASSERT_NE(copy, nullptr);
    // (0,0) is area i=0 of fillAreas, a single cell; (0,1,0,1) then takes its place in the copy
    // alone.
    ASSERT_TRUE(copy->delMerge(0, 0));
    ASSERT_TRUE(copy->setMerge(0, 1, 0, 1));
    expectFoundAsListed(copy, 64, 40, "copy changed");
    int rl = -1;
    ASSERT_TRUE(f.sheet->getMerge(0, 0, nullptr, &rl, nullptr, nullptr));
    EXPECT_EQ(rl, 0);
    expectFoundAsListed(f.sheet, 64, 40, "original after the copy changed");

    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(f.book->saveRaw(&data, &size));
    BookPtr back(createXlsBook());
    ASSERT_TRUE(back->loadRaw(data, size, -1, -1, -1));
    // Deleting the loaded original leaves the loaded copy as sheet 0.
    ASSERT_TRUE(back->delSheet(0));
    ISheet* loaded = back->getSheet(0);
    expectFoundAsListed(loaded, 64, 40, "loaded");
    // (0,0,1,2) meets the copy's area (0,1,0,1) at (0,1), so it is refused. Setting (0,1,0,1)
    // again is accepted as a repeat. Once that area is deleted, (0,0,1,2) fits.
    EXPECT_FALSE(loaded->setMerge(0, 0, 1, 2));
    EXPECT_TRUE(loaded->setMerge(0, 1, 0, 1));
    ASSERT_TRUE(loaded->delMerge(0, 1));
    EXPECT_TRUE(loaded->setMerge(0, 0, 1, 2));
    expectFoundAsListed(loaded, 64, 40, "loaded and changed");
}

// Areas a file may bring: overlapping, repeated, inverted, past the last
// column. The first listed area that holds a cell (or meets a new area)
// decides, as it would walking the list.
TEST(Merges, FoundByCellAmongOverlappingLoadedAreas) {
    SheetFixture f;
    ASSERT_TRUE(f.sheet->setMerge(0, 0, 0, 1));
    ASSERT_TRUE(f.sheet->setMerge(5, 6, 5, 6));
    // The group is appended after the one holding the two areas set above, so those two come first
    // in the numbering. Ref8 holds rowFirst, colFirst, rowLast, colLast: {8,2,6,4} is reversed,
    // and {0,300,9,400} lies past column 255.
    XlsInternals::changeMergeCells(f.impl()).emplace_back().ranges = {
        Ref8{1, 1, 3, 3}, Ref8{2, 2, 5, 5}, Ref8{1, 1, 3, 3}, Ref8{8, 2, 6, 4}, Ref8{0, 300, 9, 400}, Ref8{4, 4, 12, 6}};
    expectFoundAsListed(f.sheet, 14, 10, "loaded overlaps");
    const MergeArea candidates[] = {{1, 3, 1, 3}, {2, 5, 2, 5}, {5, 6, 5, 6}, {7, 7, 0, 0}, {0, 0, 0, 0},
                               {9, 9, 9, 9}, {12, 12, 4, 4}, {3, 7, 1, 1}};
    for (const MergeArea& a : candidates) {
        const std::vector<MergeArea> areas = numberedAreas(f.sheet);
        const MergeArea* first = nullptr;
        for (const MergeArea& other : areas)
            if (areasMeet(other, a)) {
                first = &other;
                break;
            }
        // A candidate is accepted when no listed area meets it, or when the first one that does is
        // the same area. For example, {1,3,1,3} meets neither (0,0,0,1) nor (5,6,5,6) and first
        // meets the identical loaded {1,1,3,3}.
        const bool wanted = !first || *first == a;
        EXPECT_EQ(f.sheet->setMerge(a[0], a[1], a[2], a[3]), wanted) << a[0] << "," << a[1] << "," << a[2] << ","
                                                                      << a[3];
        expectFoundAsListed(f.sheet, 14, 10, "after setMerge");
    }
    ASSERT_TRUE(f.sheet->delMerge(2, 2));
    expectFoundAsListed(f.sheet, 14, 10, "after delMerge");
    ASSERT_TRUE(f.sheet->delMergeByIndex(1));
    expectFoundAsListed(f.sheet, 14, 10, "after delMergeByIndex");
}

// Areas of more than one group: each group is cut where its areas go.
TEST(Merges, FoundByCellAcrossGroups) {
    // Area i spans row i and columns i%3 to i%3+1.
    SheetFixture f;
    for (int i = 0; i < 1100; ++i)
        ASSERT_TRUE(f.sheet->setMerge(i, i, i % 3, i % 3 + 1)) << i;
    // Row 1050 has columns 0-1, so (1050,1) lies in it and the second group loses one. (3,1) does
    // the same in the first group, bringing it to 1025, as checked below.
    ASSERT_TRUE(f.sheet->delMerge(1050, 1));
    ASSERT_TRUE(f.sheet->delMerge(3, 1));
    ASSERT_TRUE(f.sheet->delMergeByIndex(1030));
    EXPECT_EQ(f.sheet->mergeSize(), 1097);
    EXPECT_EQ(XlsInternals::mergeCells(f.impl())[0].ranges.size(), 1025u);
    expectFoundAsListed(f.sheet, 1100, 5, "across groups");
}

// However its areas went, a sheet writes no MERGEDCELLS record without one
// (readers take an empty one for damage), and a group that keeps some
// writes those.
TEST(Merges, EmptiedGroupsWriteNoRecord) {
    // Each step starts from one area, rows 2-3 and columns 1-2, and removes it: by its corner, by
    // index, by a clear that covers it, or by deleting all its rows or all its columns.
    const MergeStep steps[] = {
        {"delMerge", [](ISheet* s) { EXPECT_TRUE(s->delMerge(2, 1)); }},
        {"delMergeByIndex", [](ISheet* s) { EXPECT_TRUE(s->delMergeByIndex(0)); }},
        {"clear", [](ISheet* s) { s->clear(0, 10, 0, 10); }},
        {"removeRow", [](ISheet* s) { EXPECT_TRUE(s->removeRow(2, 3, false)); }},
        {"removeCol", [](ISheet* s) { EXPECT_TRUE(s->removeCol(1, 2, false)); }},
    };
    // Writes only this sheet's substream and keeps the data of its MERGEDCELLS records.
    auto mergeRecords = [](SheetImpl& sheet) {
        std::vector<std::string> out;
        for (auto& [id, data] : ledgerline::test::officeart::recordsOf(
                 ledgerline::test::officeart::written([&](Xls& x) { sheet.save(x); })))
            if (id == MergeCells::id) out.push_back(data);
        return out;
    };
    for (const MergeStep& step : steps) {
        SheetFixture f;
        ASSERT_TRUE(f.sheet->setMerge(2, 3, 1, 2));
        step.run(f.sheet);
        EXPECT_EQ(f.sheet->mergeSize(), 0) << step.what;
        EXPECT_TRUE(mergeRecords(f.impl()).empty()) << step.what;
    }
    SheetFixture f;
    for (int i = 0; i < 1027; ++i)
        ASSERT_TRUE(f.sheet->setMerge(i, i, 0, 1)) << i;
    // Removing index 0 1026 times empties the first group and leaves the second group's single
    // area.
    for (int i = 0; i < 1026; ++i)
        ASSERT_TRUE(f.sheet->delMergeByIndex(0)) << i;
    const std::vector<std::string> records = mergeRecords(f.impl());
    ASSERT_EQ(records.size(), 1u);
    // The one record written starts with the 16-bit little-endian value 1, matching the single
    // area kept.
    EXPECT_EQ(records[0].substr(0, 2), std::string("\x01\x00", 2));
}

}  // namespace

namespace {

// An area a file brings with reversed corners covers no cell, as in an Open
// XML sheet: it is not found, blocks no new area and stays through a clear.
TEST(Merges, ReversedAreasFromFilesCoverNoCell) {
    SheetFixture f;
    // Columns 2 to 4.
    XlsInternals::changeMergeCells(f.impl()).emplace_back().ranges = {Ref8{8, 2, 6, 4}};  // rows 8 down to 6
    EXPECT_FALSE(f.sheet->getMerge(7, 3, nullptr, nullptr, nullptr, nullptr));
    // Rows 5-9 and columns 2-4 would enclose rows 6-8 of a normal area, but the reversed one
    // covers nothing, so nothing blocks this area.
    EXPECT_TRUE(f.sheet->setMerge(5, 9, 2, 4)) << f.message();
    EXPECT_EQ(f.sheet->mergeSize(), 2);
    ASSERT_TRUE(f.sheet->clear(0, 20, 0, 10));
    // The clear takes the new area and keeps the reversed one.
    ASSERT_EQ(f.sheet->mergeSize(), 1);
    int rowFirst = 0, rowLast = 0;
    ASSERT_TRUE(f.sheet->merge(0, &rowFirst, &rowLast, nullptr, nullptr));
    // merge returns the corners as stored, not swapped into order.
    EXPECT_EQ(rowFirst, 8);
    EXPECT_EQ(rowLast, 6);
}

}  // namespace
