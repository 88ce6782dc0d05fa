// Ignored errors, tables, and the data-validation and auto-filter answers of
// a binary sheet.
#include "tests/links/FeatBytes.h"
#include "tests/sheet/SheetTestUtil.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;

TEST(IgnoredErrors, DuplicatesAndContainedRangesAreRefused) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    // The steps run in order on one sheet, so each result depends on the ranges added before it;
    // the third step's rows 2 to 3 of column 0 lie inside the first range with the same flags.
    const struct {
        int r1, c1, r2, c2, flags;
        bool result;
        const char* message;
    } steps[] = {
        {0, 0, 9, 0, 1, true, "ok"},
        {0, 0, 9, 0, 1, false, "ignored error already exists"},
        {2, 0, 3, 0, 1, false, "ignored error already exists"},  // contained
        {0, 1, 0, 1, 1, true, "ok"},                             // same FEAT, a second range
        {0, 0, 0, 0, 2, true, "ok"},                             // another error: a second FEAT
        {0, 0, 9, 0, 3, true, "ok"},                             // a combination is its own FEAT
        {5, 0, 12, 0, 1, true, "ok"},                            // overlapping, not contained
        {20, 3, 15, 2, 4, true, "ok"},                           // corners reversed: stored in order
        {0, 0, 65536, 0, 1, false, "row must be in range 0-65535"},
        {0, 256, 0, 0, 1, false, "col must be in range 0-255"},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(testing::Message() << st.r1 << "," << st.c1 << ":" << st.r2 << "," << st.c2 << " " << st.flags);
        EXPECT_EQ(s.addIgnoredError(st.r1, st.c1, st.r2, st.c2, IgnoredError(st.flags)), st.result);
        EXPECT_EQ(f.message(), st.message);
    }
    // All accepted ranges, whatever their flags, end up in one group whose header isf is 3.
    auto& feats = f.impl().feats();
    ASSERT_EQ(feats.size(), 1u);
    EXPECT_EQ(feats[0].header.isf, 3);
    const auto& entries = feats[0].feats;
    // Four entries, one for each distinct flags value 1, 2, 3 and 4; the duplicate, the contained
    // and the out-of-range steps added no range.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].feat.featureFlags(), 1);
    // Ref8 takes first row, first column, last row, last column; flags 1 gathered its three
    // accepted ranges in the order given, the overlapping rows 5 to 12 included.
    EXPECT_EQ(entries[0].feat.ranges, (std::vector<Ref8>{Ref8(0, 0, 9, 0), Ref8(0, 1, 0, 1), Ref8(5, 0, 12, 0)}));
    // cref holds the number of ranges, here 3.
    EXPECT_EQ(entries[0].feat.cref, 3);
    EXPECT_EQ(entries[1].feat.featureFlags(), 2);
    EXPECT_EQ(entries[2].feat.featureFlags(), 3);
    // The reversed step 20,3:15,2 comes out as Ref8(15, 2, 20, 3). The byte helper ref8 below
    // takes rows before columns, so Ref8(0, 0, 9, 0) is written as ref8(0, 9, 0, 0), and the last
    // argument of feat is the range count.
    EXPECT_EQ(entries[3].feat.ranges, std::vector<Ref8>{Ref8(15, 2, 20, 3)});

    // As written: FEATHDR of formula errors, then each FEAT with its ranges.
    EXPECT_EQ(writtenBy([&](Xls& x) { return feats[0].write(x); }),
              featHdr(3) + feat(1, ref8(0, 9, 0, 0) + ref8(0, 0, 1, 1) + ref8(5, 12, 0, 0), 3) +
                  feat(2, ref8(0, 0, 0, 0), 1) + feat(3, ref8(0, 9, 0, 0), 1) + feat(4, ref8(15, 20, 2, 3), 1));
}

TEST(IgnoredErrors, JoinTheFirstFormulaErrorGroupAfterOthers) {
    SheetFixture f;
    auto& feats = f.impl().feats();
    // The group placed first has other protection flags set, so the new ignored error opens a
    // second group instead of joining it; the next call with the same flags adds a range to that
    // second group's entry.
    feats.emplace_back().header.setProtectionFlags(0x44);
    EXPECT_TRUE(f.sheet->addIgnoredError(1, 1, 1, 1, IgnoredErrorNumberAsText));
    ASSERT_EQ(feats.size(), 2u);
    EXPECT_TRUE(feats[0].feats.empty());
    EXPECT_TRUE(f.sheet->addIgnoredError(2, 2, 2, 2, IgnoredErrorNumberAsText));
    ASSERT_EQ(feats.size(), 2u);
    ASSERT_EQ(feats[1].feats.size(), 1u);
    EXPECT_EQ(feats[1].feats[0].feat.ranges.size(), 2u);
}

TEST(Tables, CountAndIndexAcrossGroups) {
    SheetFixture f;
    // Two FEATHDR11 groups as bytes, three features in the first and one in the second; of the
    // four, NotAList is the one not counted as a table.
    const std::string groups =
        featHdr11(3) + feature(0x0872, 5, "First", ref8(0, 9, 0, 3), 1, 1) +
        feature(0x0872, 6, "NotAList", ref8(0, 1, 0, 1), 0, 0) + feature(0x0878, 5, "Second", ref8(2, 4, 1, 1), 1, 0) +
        featHdr11(1) + feature(0x0872, 5, "Third", ref8(20, 30, 5, 7), 0, 1);
    RecordStream s(groups + sentinel);
    for (int i = 0; i < 2; ++i) {
        // header() gives the size of the next record, which read then takes; the two passes read
        // the two groups.
        uint16_t size = s.header();
        f.impl().tables().emplace_back().read(s.xls, size, f.bookImpl().memoryPool());
    }
    ISheet& sh = *f.sheet;
    // Three tables are counted over both groups, and indexes run on from one group into the next:
    // index 2 is Third, in the second group.
    EXPECT_EQ(sh.tableSize(), 3);
    EXPECT_EQ(f.message(), "ok");

    const struct {
        const char16_t* name;
        int r1, r2, c1, c2, header, totals;
    } expected[] = {
        {u"First", 0, 9, 0, 3, 1, 1},
        {u"Second", 2, 4, 1, 1, 1, 0},
        {u"Third", 20, 30, 5, 7, 0, 1},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        int r1 = -1, r2 = -1, c1 = -1, c2 = -1, header = -1, totals = -1;
        const char16_t* name = sh.table(i, &r1, &r2, &c1, &c2, &header, &totals);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::u16string(name), expected[i].name);
        EXPECT_EQ(r1, expected[i].r1);
        EXPECT_EQ(r2, expected[i].r2);
        EXPECT_EQ(c1, expected[i].c1);
        EXPECT_EQ(c2, expected[i].c2);
        EXPECT_EQ(header, expected[i].header);
        EXPECT_EQ(totals, expected[i].totals);
        EXPECT_EQ(f.message(), "ok");
    }
    // -1 and 3 lie just outside the indexes 0 to 2 of the three tables.
    for (int bad : {-1, 3}) {
        EXPECT_EQ(sh.table(bad, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
        EXPECT_EQ(f.message(), "index is out of range");
    }
    // Null outputs are skipped.
    EXPECT_EQ(std::u16string(sh.table(2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)), u"Third");
}

TEST(FilterAndValidation, AnswerAsABinarySheet) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    // A valid write and read, then a write to row -1 that fails and leaves its message; the three
    // filter calls below are expected to leave that message as it is.
    s.writeNumber(0, 0, 1, nullptr);
    s.readNumber(0, 0, nullptr);
    s.writeNumber(-1, 0, 1, nullptr);  // leaves a message to keep
    const std::string before = f.message();
    ASSERT_NE(before, "ok");
    EXPECT_EQ(s.autoFilter(), nullptr);
    EXPECT_EQ(f.message(), before);
    s.applyFilter();
    EXPECT_EQ(f.message(), before);
    s.removeFilter();
    EXPECT_EQ(f.message(), before);

    const char* unsupported = "function is not supported for xls files";
    s.addDataValidation(ValidationTypeWhole, ValidationOpBetween, 0, 5, 0, 0, u"1", u"9", true, false, true,
                        true, u"t", u"p", u"et", u"e", ValidationErrStop);
    EXPECT_EQ(f.message(), unsupported);
    // The write between the validation calls gives the message something else to hold, so the
    // message checked next comes from the call that follows.
    s.writeNumber(1, 1, 2, nullptr);
    s.addDataValidationDouble(ValidationTypeDecimal, ValidationOpBetween, 0, 5, 0, 0, 1, 9, true, false, true,
                              true, nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
    EXPECT_EQ(f.message(), unsupported);
    s.writeNumber(1, 1, 2, nullptr);
    s.removeDataValidations();
    EXPECT_EQ(f.message(), unsupported);
}
