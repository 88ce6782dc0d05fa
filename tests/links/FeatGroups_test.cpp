// FEATHDR and FEATHDR11 groups as the worksheet stream holds them: each
// group reads the records that belong to it, stops at the first that does
// not, and writes back byte for byte; the FEATHDR fields the engine sets.
#include "engine/xls/links/FeatGroups.h"
#include "tests/links/FeatBytes.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;

// Write follows the current isf: protection brings four data bytes and a size of 0xFFFFFFFF, its
// flags go into the first two data bytes little-endian (0x1234 as 34 12), and switching to formula
// errors drops both again.
TEST(FeatHdr, NewAndSetBytes) {
    FeatHdr hdr;
    EXPECT_EQ(writtenBy([&](Xls& x) { return hdr.write(x); }), featHdr(0));
    hdr.setIsf(FeatHdr::isfProtection);
    EXPECT_EQ(writtenBy([&](Xls& x) { return hdr.write(x); }), featHdr(2, std::string(4, '\0'), 0xFFFFFFFF));
    hdr.setProtectionFlags(0x1234);
    EXPECT_EQ(writtenBy([&](Xls& x) { return hdr.write(x); }), featHdr(2, "\x34\x12" + u16(0), 0xFFFFFFFF));
    hdr.setIsf(FeatHdr::isfFormulaErrors);
    EXPECT_EQ(writtenBy([&](Xls& x) { return hdr.write(x); }), featHdr(3));
}

TEST(FeatHdr, ShortRecordIsRefused) {
    // The 32-bit size field is cut to a word, so the body is two bytes shorter than the 19 a
    // FeatHdr needs.
    RecordStream s(record(0x0867, frtHeader(0x0867) + u16(3) + u8(1) + u16(0)) + sentinel);
    FeatHdr hdr;
    uint16_t size = s.header();
    // The read must throw an xlerror with its message instead of returning a partial header.
    try {
        hdr.read(s.xls, size);
        FAIL() << "an 18-byte FEATHDR was read";
    } catch (const xlerror& e) {
        EXPECT_STREQ(e.what(), "FeatHdr size is incorrect");
    }
}

TEST(FeatGroup, ReadsItsFeatsAndWritesThemBack) {
    // Two FEATs under one FEATHDR: the first counts two ranges and has two CONTINUEFRT after it,
    // one of them empty, and the second has none.
    const std::string group = featHdr(3) + feat(1, ref8(0, 9, 0, 0) + ref8(0, 0, 1, 1), 2) +
                              continueFrt("more") + continueFrt("") + feat(2, ref8(4, 4, 4, 4), 1);
    // A FEATHDR of protection with its data, then the next record of the sheet.
    const std::string next = featHdr(2, "\x01\x02" + u16(0), 0xFFFFFFFF);
    // The second group follows at once, so the first read has to stop at a FEATHDR as well as at
    // foreign records.
    RecordStream s(group + next + sentinel);
    FeatGroup g;
    uint16_t size = s.header();
    // The count covers every byte of the group except the four-byte header of its first record,
    // which s.header() already took.
    EXPECT_EQ(g.read(s.xls, size), group.size() - 4);
    ASSERT_EQ(g.feats.size(), 2u);
    EXPECT_EQ(g.feats[0].feat.featureFlags(), 1);
    EXPECT_EQ(g.feats[0].feat.ranges.size(), 2u);
    EXPECT_EQ(g.feats[0].continues.size(), 2u);
    EXPECT_EQ(g.feats[1].continues.size(), 0u);
    // Writing back must give the same bytes, the empty CONTINUEFRT included.
    EXPECT_EQ(writtenBy([&](Xls& x) { return g.write(x); }), group);

    FeatGroup protection;
    // The stream stands at the protection FEATHDR because the first read consumed nothing past its
    // group.
    size = s.header();
    protection.read(s.xls, size);
    EXPECT_TRUE(protection.feats.empty());
    // The header's data keeps the four bytes that follow its size field.
    EXPECT_EQ(protection.header.data.size(), 4u);
    EXPECT_EQ(writtenBy([&](Xls& x) { return protection.write(x); }), next);
    // Only the sentinel remains, so the protection group took its own record and no more.
    EXPECT_EQ(s.xls.peekRecordId(), 0x000A);
}

TEST(TableGroup, ReadsEachTableWithItsRecordsAndWritesThemBack) {
    // The continuation records attach to what precedes them: the 0x0875 record goes to the
    // FEATURE11, one CONTINUEFRT12 to the AUTOFILTER12 and one to the SORTDATA, and LIST12 records
    // before and after the filter are kept apart.
    const std::string first = feature(0x0872, 5, "Sales", ref8(0, 9, 0, 3), 1, 1, "kept") +
                              record(0x0875, frtRefHeader(0x0875) + "cont") + list12(0) + list12(1) +
                              autoFilter12() + continueFrt12("c12") + list12(2) + sortData() + continueFrt12("s");
    // The second table uses record id 0x0878 and brings nothing after its FEATURE record.
    const std::string second = feature(0x0878, 5, "Costs", ref8(20, 30, 2, 2), 0, 0);
    const std::string group = featHdr11(3) + first + second;
    RecordStream s(group + sentinel);
    MemoryPool pool;
    TableGroup g;
    uint16_t size = s.header();
    // As with FeatGroup, the count leaves out only the first record's four-byte header.
    EXPECT_EQ(g.read(s.xls, size, pool), group.size() - 4);
    EXPECT_EQ(s.xls.peekRecordId(), 0x000A);
    ASSERT_EQ(g.tables.size(), 2u);
    const TableEntry& t = g.tables[0];
    EXPECT_EQ(t.feature.name(), u"Sales");
    EXPECT_EQ(t.continues.size(), 1u);
    EXPECT_EQ(t.lists.size(), 2u);
    EXPECT_TRUE(t.hasAutoFilter);
    EXPECT_EQ(t.autoFilter.continues.size(), 1u);
    // The LIST12 that follows the filter is counted apart from the two before it, which lets write
    // put each back in its place.
    EXPECT_EQ(t.listsAfterFilter.size(), 1u);
    EXPECT_TRUE(t.hasSortData);
    EXPECT_EQ(t.sortData.continues.size(), 1u);
    EXPECT_FALSE(g.tables[1].hasAutoFilter);
    EXPECT_FALSE(g.tables[1].hasSortData);
    // The FEATURE record's own id is kept, so write can give back 0x0878 rather than 0x0872.
    EXPECT_EQ(g.tables[1].feature.recordId, 0x0878);
    EXPECT_EQ(writtenBy([&](Xls& x) { return g.write(x); }), group);
}

TEST(TableGroup, BrokenTableRecordsEndTheRead) {
    const struct {
        const char* what;
        std::string after;
        const char* message;
    } cases[] = {
        {"short LIST12", record(0x0877, frtHeader(0x0877) + u16(0)), "List12 size is incorrect"},
        {"short SORTDATA", record(0x0895, frtHeader(0x0895) + u16(0)), "SortData size is incorrect"},
        {"short AUTOFILTER12", record(0x087E, frtRefHeader(0x087E) + u16(0)), "AutoFilter12 size is incorrect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case follows a table with a known record cut short after its header and one word;
        // instead of ending the group as a foreign record would, it must throw with that record's
        // message.
        RecordStream s(featHdr11(1) + feature(0x0872, 5, "T", ref8(0, 1, 0, 1), 1, 0) + c.after + sentinel);
        MemoryPool pool;
        TableGroup g;
        uint16_t size = s.header();
        try {
            g.read(s.xls, size, pool);
            FAIL() << "read";
        } catch (const xlerror& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}
