// Merged areas of a binary sheet: checks and messages, the blank cells a
// merge makes, groups of 1026 areas numbered across groups, overlaps refused
// for new areas and kept for loaded ones, removal.
#include "tests/sheet/SheetTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tabulix;
using ledgerline::test::SheetFixture;

namespace {

struct MergeCheck {
    int rowFirst, rowLast, colFirst, colLast;
    const char* message;
};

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
    for (const MergeCheck& c : cases) {
        SheetFixture f;
        EXPECT_FALSE(f.sheet->setMerge(c.rowFirst, c.rowLast, c.colFirst, c.colLast));
        EXPECT_EQ(f.message(), c.message) << c.rowFirst << "," << c.rowLast << "," << c.colFirst << "," << c.colLast;
        EXPECT_EQ(f.sheet->mergeSize(), 0);
    }
}

TEST(Merges, NewCellsAreBlanksWithTheTopLeftFormat) {
    SheetFixture f;
    IFormat* format = f.book->addFormat(nullptr);
    ASSERT_TRUE(f.sheet->writeNumber(1, 1, 5, format));
    ASSERT_TRUE(f.sheet->writeString(3, 3, u"kept", nullptr, TypeString));
    ASSERT_TRUE(f.sheet->setMerge(1, 3, 1, 3));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(f.sheet->cellType(2, 2), TypeBlank);
    EXPECT_EQ(f.sheet->cellFormat(2, 2), format);
    EXPECT_DOUBLE_EQ(f.sheet->readNumber(1, 1, nullptr), 5);
    EXPECT_EQ(std::u16string(f.sheet->readString(3, 3, nullptr)), u"kept");
    // A formula in the corner gives its blanks the default cell format.
    ASSERT_TRUE(f.sheet->writeFormula(10, 0, u"1+1", format));
    ASSERT_TRUE(f.sheet->setMerge(10, 11, 0, 0));
    EXPECT_EQ(f.impl().blanks().back().ixfe, SheetImpl::defaultXf);
}

TEST(Merges, OverlapIsRefusedAndTheSameAreaIsKeptOnce) {
    SheetFixture f;
    ASSERT_TRUE(f.sheet->setMerge(1, 3, 1, 3));
    ASSERT_TRUE(f.sheet->setMerge(1, 3, 1, 3));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(f.sheet->mergeSize(), 1);
    EXPECT_FALSE(f.sheet->setMerge(3, 5, 3, 5));
    EXPECT_EQ(f.message(), "merged area overlaps an existing one");
    EXPECT_EQ(f.sheet->cellType(5, 5), TypeEmpty);
    EXPECT_TRUE(f.sheet->setMerge(4, 5, 1, 3));
}

TEST(Merges, GroupsOf1026AreasNumberedAcrossGroups) {
    SheetFixture f;
    for (int i = 0; i < 1027; ++i)
        ASSERT_TRUE(f.sheet->setMerge(i, i, 0, 1)) << i;
    EXPECT_EQ(f.impl().mergeCells().size(), 2u);
    EXPECT_EQ(f.impl().mergeCells()[0].ranges.size(), 1026u);
    EXPECT_EQ(f.sheet->mergeSize(), 1027);
    int rf = -1, rl = -1, cf = -1, cl = -1;
    ASSERT_TRUE(f.sheet->merge(1026, &rf, &rl, &cf, &cl));
    EXPECT_EQ(rf, 1026);
    EXPECT_EQ(cl, 1);
    EXPECT_TRUE(f.sheet->merge(0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(f.sheet->merge(1027, &rf, &rl, &cf, &cl));
    EXPECT_EQ(f.message(), "index is out of range");
    EXPECT_FALSE(f.sheet->delMergeByIndex(-1));
    EXPECT_EQ(f.message(), "index is out of range");
    ASSERT_TRUE(f.sheet->delMergeByIndex(1025));
    ASSERT_TRUE(f.sheet->merge(1025, &rf, nullptr, nullptr, nullptr));
    EXPECT_EQ(rf, 1026);
    EXPECT_EQ(f.sheet->mergeSize(), 1026);
}

TEST(Merges, GetMerge) {
    SheetFixture f;
    ASSERT_TRUE(f.sheet->setMerge(2, 4, 1, 3));
    int rf = -1, rl = -1, cf = -1, cl = -1;
    EXPECT_TRUE(f.sheet->getMerge(3, 2, &rf, &rl, &cf, &cl));
    EXPECT_EQ((std::vector<int>{rf, rl, cf, cl}), (std::vector<int>{2, 4, 1, 3}));
    EXPECT_FALSE(f.sheet->getMerge(5, 2, &rf, &rl, &cf, &cl));
    EXPECT_EQ(f.message(), "this cell isn't in merging block");
    EXPECT_FALSE(f.sheet->getMerge(0, 256, &rf, &rl, &cf, &cl));
    EXPECT_EQ(f.message(), "col must be in range 0-255");
}

TEST(Merges, DelMergeRemovesEveryAreaOverTheCell) {
    SheetFixture f;
    EXPECT_FALSE(f.sheet->delMerge(0, 0));
    // Overlapping areas come only from files.
    f.impl().mergeCells().emplace_back().ranges = {Ref8{1, 1, 3, 3}, Ref8{2, 2, 5, 5}, Ref8{9, 0, 9, 0}};
    f.sheet->writeNumber(0, 0, 1, nullptr);
    EXPECT_FALSE(f.sheet->delMerge(7, 7));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_TRUE(f.sheet->delMerge(3, 3));
    EXPECT_EQ(f.sheet->mergeSize(), 1);
    EXPECT_FALSE(f.sheet->delMerge(70000, 0));
    EXPECT_EQ(f.message(), "row must be in range 0-65535");
}

}  // namespace
