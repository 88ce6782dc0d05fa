// What the record structures compute and change: RK numbers, zoom, the used
// range, range containment, ignored-error features, page-break order, tab
// colours, and the page-setup and protection groups read as blocks.
#include "engine/MemoryPool.h"
#include "engine/PasswordHash.h"
#include "engine/xls/records/CellRecords.h"
#include "engine/xls/records/Dimensions.h"
#include "engine/xls/records/Feat.h"
#include "engine/xls/records/PageBreaks.h"
#include "engine/xls/records/PageSetup.h"
#include "engine/xls/records/RangeListRecords.h"
#include "engine/xls/records/RowColRecords.h"
#include "engine/xls/records/SheetExt.h"
#include "engine/xls/records/SheetProtection.h"
#include "engine/xls/records/WindowRecords.h"
#include "tests/records/RecordBytes.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;

TEST(RecordBehaviour, RkNumbers) {
    const struct {
        uint32_t rk;
        double value;
    } cases[] = {
        {0x00000403, 2.56},          // integer 256, divided by 100
        {0x3FF00000, 1.0},           // the upper half of the double 1.0
        {0x3FF00001, 0.01},          // 1.0 divided by 100
        {0xFFFFFFFE, -1.0},          // integer -1, sign kept
        {0x80000002, -536870912.0},  // the most negative integer
        {0x00000000, 0.0},
    };
    // Each RK is decoded as a whole word, and its low two bits choose an integer or a double and
    // division by 100. For example, 0x403 >> 2 gives 256, and dividing by 100 gives 2.56.
    for (const auto& c : cases) EXPECT_EQ(RK::decode(c.rk), c.value) << std::hex << c.rk;
}

TEST(RecordBehaviour, SclZoom) {
    const struct {
        uint16_t nscl, dscl;
        int zoom;
    } cases[] = {{3, 2, 150}, {100, 100, 100}, {1, 0, 0}, {5, 0xFFFF, 0}, {1, 3, 33}};
    for (const auto& c : cases) {
        Scl scl;
        scl.nscl = c.nscl, scl.dscl = c.dscl;
        EXPECT_EQ(scl.zoom(), c.zoom) << c.nscl << "/" << c.dscl;
    }
    Scl scl;
    // setZoom stores a ratio that zoom() turns back into exactly 75.
    scl.setZoom(75);
    EXPECT_EQ(scl.zoom(), 75);
}

TEST(RecordBehaviour, DimensionsGrow) {
    Dimensions d;
    // rwMac and colMac are one past the last cell, so growing to (5, 3) gives rows 5 to 6 and
    // columns 3 to 4.
    d.grow(5, 3);
    EXPECT_EQ(std::tie(d.rwMic, d.rwMac, d.colMic, d.colMac), std::make_tuple(5u, 6u, uint16_t(3), uint16_t(4)));
    // (2, 7) only lowers rwMic and raises colMac; the other two bounds stay as they were.
    d.grow(2, 7);
    EXPECT_EQ(std::tie(d.rwMic, d.rwMac, d.colMic, d.colMac), std::make_tuple(2u, 6u, uint16_t(3), uint16_t(8)));
    // Row 65535 makes rwMac 65536, so rwMac is wider than the 16-bit column bounds.
    d.growRow(65535);
    EXPECT_EQ(d.rwMac, 65536u);
    Dimensions edge;
    // Column 255 likewise gives colMac 256 on a fresh Dimensions.
    edge.grow(0, 255);
    EXPECT_EQ(std::tie(edge.rwMic, edge.rwMac, edge.colMic, edge.colMac),
              std::make_tuple(0u, 1u, uint16_t(255), uint16_t(256)));
}

TEST(RecordBehaviour, Ref8Contains) {
    // contains compares position by position. The first two arguments may not fall below 2 and 3,
    // and the last two may not pass 10 and 5. Each false case breaks exactly one of these limits.
    Ref8 r(2, 3, 10, 5);
    EXPECT_TRUE(r.contains(4, 3, 6, 5));
    EXPECT_FALSE(r.contains(4, 3, 11, 5));
    EXPECT_FALSE(r.contains(1, 3, 6, 5));
    EXPECT_FALSE(r.contains(4, 2, 6, 5));
}

TEST(RecordBehaviour, IgnoredErrorFeature) {
    Feat feat;
    // Setting this type makes a 4-byte feature data block, which setFeatureFlags then fills.
    feat.setIsf(Feat::isfFormulaErrors);
    EXPECT_EQ(feat.cbFeatData, 4u);
    EXPECT_TRUE(feat.addRange(0, 0, 2, 2));   // A1:C3
    // A range inside one already held is refused and cref stays 1. A disjoint range is added and
    // counted.
    EXPECT_FALSE(feat.addRange(0, 0, 1, 1));  // A1:B2 lies inside
    EXPECT_EQ(feat.cref, 1);
    EXPECT_TRUE(feat.addRange(5, 0, 5, 0));
    EXPECT_EQ(feat.cref, 2);
    feat.setFeatureFlags(0x22);
    EXPECT_EQ(feat.featureFlags(), 0x22);

    // Written and read back whole.
    RecordStream s(writtenBy([&](Xls& x) { return feat.write(x); }) + sentinel);
    Feat back;
    // The sentinel after the written record lets the peek below show that read() stopped at the
    // record's end.
    back.read(s.xls);
    EXPECT_EQ(back.ranges, feat.ranges);
    EXPECT_EQ(back.featureFlags(), 0x22);
    EXPECT_EQ(s.xls.peekRecordId(), 0x000A);

    // Without setIsf, setFeatureFlags changes nothing and no data block exists.
    Feat other;  // not an ignored-error feature: no flags
    other.setFeatureFlags(0x22);
    EXPECT_EQ(other.featureFlags(), 0);
    EXPECT_TRUE(other.data.empty());

    // The ranges never outgrow one record.
    Feat full;
    std::string error;
    // Single-cell ranges are added until one throws; 2,000 only caps the loop.
    for (uint16_t row = 0; error.empty() && row < 2000; ++row) error = errorOf([&] { full.addRange(row, 0, row, 0); });
    EXPECT_EQ(error, "Feat: too many ranges");
    // Each range takes 8 bytes, so the ranges held plus the fixed part stay within one record's
    // data.
    EXPECT_LE(Feat::fixedSize + 8 * full.ranges.size(), Xls::maxRecordData);
}

TEST(RecordBehaviour, EmptyMergeCellsAndPageBreakOrder) {
    MergeCells none;
    // An empty list is still written as a record holding a zero count.
    EXPECT_EQ(writtenBy([&](Xls& x) { return none.write(x); }), record(0x00E5, u16(0)));

    HorizontalPageBreaks breaks;
    for (uint16_t row : {20, 5, 10}) breaks.breaks.emplace_back(row, 0, 255);
    breaks.breaks.emplace_back(10, 3, 100);
    std::string expected = u16(4);
    // Breaks come out sorted by row. The two row-10 breaks come out with first 0 before first 3.
    for (auto [row, first, last] : {std::tuple{5, 0, 255}, {10, 0, 255}, {10, 3, 100}, {20, 0, 255}})
        expected += u16(uint16_t(row)) + u16(uint16_t(first)) + u16(uint16_t(last));
    EXPECT_EQ(writtenBy([&](Xls& x) { return breaks.write(x); }), record(0x001B, expected));
}

TEST(RecordBehaviour, RecordsNeverOutgrowOneRecord) {
    // 2,000 breaks of the index-only form fit the file's record, but not the
    // 6-byte form they are written in.
    std::string entries = u16(2000);
    // 2,000 two-byte entries after the count fit one record. Written back at 6 bytes each, they
    // would need 12,002 bytes, and write throws.
    for (uint16_t i = 0; i < 2000; ++i) entries += u16(i);
    RecordStream s(record(0x001A, entries));
    VerticalPageBreaks breaks;
    breaks.read(s.xls, s.header());
    EXPECT_EQ(errorOf([&] { writtenBy([&](Xls& x) { return breaks.write(x); }); }),
              "VerticalPageBreaks: record is too long");

    MergeCells merges;
    // 1,100 default ranges are enough for write to throw instead of producing output.
    merges.ranges.resize(1100);
    EXPECT_EQ(errorOf([&] { writtenBy([&](Xls& x) { return merges.write(x); }); }), "MergeCells: record is too long");
}

TEST(RecordBehaviour, TabColours) {
    SheetExt rgb;
    rgb.setTabColor(0x11, 0x22, 0x33);
    // An RGB colour writes the longer form: the three colour bytes, then 0xFF, then a zero double.
    EXPECT_EQ(writtenBy([&](Xls& x) { return rgb.write(x); }),
              record(0x0862, u16(0x0862) + u16(0) + u32(0) + u32(0) + u32(40) + u32(127) + u32(127) + u32(2) +
                                 "\x11\x22\x33\xFF" + f64(0.0)));
    SheetExt palette;
    EXPECT_EQ(writtenBy([&](Xls& x) { return palette.write(x); }), "");  // nothing until a colour is set
    // Palette index 0x8A comes out as 0x0A in the shorter form.
    palette.setTabColor(0x8A);
    EXPECT_EQ(writtenBy([&](Xls& x) { return palette.write(x); }),
              record(0x0862, u16(0x0862) + u16(0) + u32(0) + u32(0) + u32(20) + u32(0x0A)));
}

TEST(RecordBehaviour, RowAndColumnBits) {
    Row row;
    row.setOutlineLevel(5);
    row.setHidden(true);
    row.setCollapsed(true);
    // The 0x0100 bit is there before any setter runs. Collapsed and hidden add 0x30, and the level
    // fills the low bits.
    EXPECT_EQ(row.grbit, 0x0100 | 0x30 | 5);
    row.setOutlineLevel(2);
    row.setHidden(false);
    // Only hidden was cleared, so the 0x10 left over is the collapsed bit. The level 2 replaced 5
    // rather than being combined with it.
    EXPECT_EQ(row.grbit, 0x0100 | 0x10 | 2);
    EXPECT_EQ(row.xf(), 15);

    ColInfo col;
    col.flags = 0x0002;
    col.setOutlineLevel(7);
    col.setHidden(true);
    // The existing 0x0002 bit survives: level 7 becomes 0x0700, and with hidden 0x0001 the flags
    // are 0x0703.
    EXPECT_EQ(col.flags, 0x0703);
    EXPECT_EQ(col.outlineLevel(), 7);
}

TEST(RecordBehaviour, Window2Bits) {
    Window2 w;
    w.setFrozen(true);
    w.setRightToLeft(true);
    w.setSelected(true);
    // 0x04B6 is the default grbit and each setter adds one bit. Clearing right-to-left afterwards
    // leaves frozen set.
    EXPECT_EQ(w.grbit, 0x04B6 | 0x0008 | 0x0040 | 0x0200);
    w.setRightToLeft(false);
    EXPECT_FALSE(w.rightToLeft());
    EXPECT_TRUE(w.frozen());
}

TEST(RecordBehaviour, PageSetupGroupReadAsOneBlock) {
    MemoryPool pool;
    const std::string group = record(0x0014, u16(2) + u8(1) + wide("&P")) + record(0x0015, "") +
                              record(0x0083, u16(1)) + record(0x0084, u16(0)) + record(0x0026, f64(0.5)) +
                              record(0x00A1, u16(9) + u16(80) + u16(1) + u16(1) + u16(1) + u16(0x0000) + u16(0) +
                                                 u16(0) + f64(0.3) + f64(0.3) + u16(1));
    RecordStream s(group + record(0x0200, std::string(14, '\0')));
    PageSetup setup(false, pool);
    uint16_t id = 0;
    // header(&id) reads the first record's header. read() then takes the whole group from it and
    // stops at the first record outside the group, here 0x0200.
    uint16_t size = s.header(&id);
    setup.read(s.xls, id, size, false);
    EXPECT_EQ(s.xls.peekRecordId(), 0x0200);
    EXPECT_EQ(std::u16string(setup.headerText()), u"&P");
    // The empty footer record gives nullptr, not an empty string.
    EXPECT_EQ(setup.footerText(), nullptr);
    EXPECT_TRUE(setup.hCenter());
    EXPECT_FALSE(setup.vCenter());
    EXPECT_EQ(setup.leftMargin(), 0.5);
    // Right and top margins have no records in the group, so 0.75 and 1.0 come from defaults.
    EXPECT_EQ(setup.rightMargin(), 0.75);
    EXPECT_EQ(setup.topMargin(), 1.0);
    // The SETUP option word 0x0000 reads as landscape here, while 0x0002 in the next test reads as
    // not landscape.
    EXPECT_TRUE(setup.landscape());
    EXPECT_EQ(setup.paper(), 9);
    EXPECT_EQ(setup.printZoom(), 80);

    // Written in our order: header, footer, centring, the margins set, SETUP.
    EXPECT_EQ(writtenBy([&](Xls& x) { return setup.write(x); }),
              record(0x0014, u16(2) + u8(1) + wide("&P")) + record(0x0015, "") + record(0x0083, u16(1)) +
                  record(0x0084, u16(0)) + record(0x0026, f64(0.5)) +
                  record(0x00A1, u16(9) + u16(80) + u16(1) + u16(1) + u16(1) + u16(0x0000) + u16(0) + u16(0) +
                                     f64(0.3) + f64(0.3) + u16(1)));
}

TEST(RecordBehaviour, PageSetupGroupWithPrinterSettingsAcrossContinue) {
    MemoryPool pool;
    // 9,000 device bytes do not fit one record. 2 + 8,222 bytes go into the first record, and the
    // remaining 778 go into the 0x003C record after it.
    const std::string device(9000, '\x42');
    const std::string pls = record(0x004D, u16(0x0401) + device.substr(0, 8222)) + record(0x003C, device.substr(8222));
    const std::string setupRecord = record(0x00A1, u16(9) + u16(100) + u16(1) + u16(1) + u16(1) + u16(0x0002) + u16(0) +
                                                       u16(0) + f64(0.5) + f64(0.5) + u16(1));
    RecordStream s(record(0x0014, "") + pls + setupRecord + sentinel);
    PageSetup setup(false, pool);
    uint16_t id = 0;
    uint16_t size = s.header(&id);
    setup.read(s.xls, id, size, false);
    EXPECT_EQ(s.xls.peekRecordId(), 0x000A);
    ASSERT_TRUE(setup.hasPls());
    // The data joins both records and leaves out the two-byte word before the device bytes: 9,000,
    // not 9,002.
    EXPECT_EQ(setup.pls().data.size(), device.size());
    EXPECT_FALSE(setup.landscape());
    EXPECT_EQ(setup.paper(), 9);
    // Write emits footer and both centring records even when the file had none, as empty or zero
    // records. It splits the printer data back at the same place.
    EXPECT_EQ(writtenBy([&](Xls& x) { return setup.write(x); }),
              record(0x0014, "") + record(0x0015, "") + record(0x0083, u16(0)) + record(0x0084, u16(0)) + pls +
                  setupRecord);
}

TEST(RecordBehaviour, NewPageSetupDefaults) {
    MemoryPool pool;
    PageSetup setup(false, pool);
    // With no printer settings, a new setup reports not landscape, paper 0 and zoom 100.
    EXPECT_FALSE(setup.landscape());  // no printer settings yet
    EXPECT_EQ(setup.paper(), 0);
    EXPECT_EQ(setup.printZoom(), 100);
    setup.setPaper(9);
    setup.setLandscape(true);
    // The margin given with the header becomes the first double in SETUP, while the second stays
    // at its 0.5 default.
    setup.setHeader(u"&CTitle", 0.4);
    EXPECT_EQ(setup.paper(), 9);
    EXPECT_TRUE(setup.landscape());
    EXPECT_EQ(setup.headerMargin(), 0.4);
    EXPECT_EQ(writtenBy([&](Xls& x) { return setup.write(x); }),
              record(0x0014, u16(7) + u8(1) + wide("&CTitle")) + record(0x0015, "") + record(0x0083, u16(0)) +
                  record(0x0084, u16(0)) +
                  record(0x00A1, u16(9) + u16(100) + u16(1) + u16(1) + u16(1) + u16(0x0000) + u16(0) + u16(0) +
                                     f64(0.4) + f64(0.5) + u16(0)));
    // A 5,000-character footer is refused with an error.
    EXPECT_EQ(errorOf([&] { setup.setFooter(std::u16string(5000, u'x').c_str(), 0.5); }), "string is too long");
}

TEST(RecordBehaviour, ProtectionGroupInAnyOrder) {
    // The group arrives out of order, and read() takes all three records before stopping at
    // 0x0200.
    const std::string group = record(0x0013, u16(0xCE4B)) + record(0x0063, u16(1) + u16(0)) + record(0x0012, u16(1));
    RecordStream s(group + record(0x0200, std::string(14, '\0')));
    SheetProtection protection;
    uint16_t id = 0;
    uint16_t size = s.header(&id);
    protection.read(s.xls, id, size);
    EXPECT_EQ(s.xls.peekRecordId(), 0x0200);
    EXPECT_TRUE(protection.isProtected());
    EXPECT_TRUE(protection.objProtect());
    EXPECT_FALSE(protection.scenProtect());
    EXPECT_EQ(protection.passwordVerifier(), 0xCE4B);
    // Writing uses a fixed order. The four-byte 0x0063 record comes back holding only its first
    // two bytes.
    EXPECT_EQ(writtenBy([&](Xls& x) { return protection.write(x); }),
              record(0x0012, u16(1)) + record(0x0063, u16(1)) + record(0x0013, u16(0xCE4B)));

    SheetProtection fresh;
    // A sheet with neither protection nor a password writes no records at all.
    EXPECT_EQ(writtenBy([&](Xls& x) { return fresh.write(x); }), "");
    fresh.setProtect(true, u"secret");
    EXPECT_TRUE(fresh.isProtected());
    EXPECT_EQ(fresh.passwordVerifier(), passwordHash(u"secret"));
    // Turning protection off keeps the stored password, so hasPassword stays true.
    fresh.setProtect(false, nullptr);
    EXPECT_FALSE(fresh.isProtected());
    EXPECT_TRUE(fresh.hasPassword());
}
