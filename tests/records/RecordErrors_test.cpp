// Records whose sizes, lengths or counts cannot be right: each read fails
// with its message before it reads past its record or sizes anything from
// the bad value.
#include "engine/MemoryPool.h"
#include "engine/xls/records/CellRecords.h"
#include "engine/xls/records/ContinueFrt.h"
#include "engine/xls/records/Dimensions.h"
#include "engine/xls/records/Feat.h"
#include "engine/xls/records/IndexRecords.h"
#include "engine/xls/records/Note.h"
#include "engine/xls/records/PageBreaks.h"
#include "engine/xls/records/PageSetup.h"
#include "engine/xls/records/PageSetupRecords.h"
#include "engine/xls/records/Pls.h"
#include "engine/xls/records/RangeListRecords.h"
#include "engine/xls/records/RowColRecords.h"
#include "engine/xls/records/SheetExt.h"
#include "engine/xls/records/SheetSettings.h"
#include "engine/xls/records/TableFeature.h"
#include "engine/xls/records/WindowRecords.h"
#include "tests/records/RecordBytes.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// One pool for every case that needs one (Label, Feature, Note, PageSetup); it outlives all the
// reads, and `sized` receives it through std::ref, so each copied lambda still refers to this same
// pool.
MemoryPool pool;

using Read = std::function<void(RecordStream&)>;

// Builds a read for records whose data size comes from the caller. Each call constructs a fresh R
// from the captured args, consumes the four-byte header and passes its size to read.
template <class R, class... Args>
Read sized(Args... args) {
    return [=](RecordStream& s) {
        R r(args...);
        uint16_t size = s.header();
        // The value read returns is ignored: only the error it raises, or its absence, is
        // compared.
        r.read(s.xls, size);
    };
}

// For records that read their own header. The stream is left at the header's first byte, so the
// reader sees the record id and can reject a record of another kind.
template <class R>
Read whole() {
    return [](RecordStream& s) {
        R r;
        r.read(s.xls);
    };
}

// One error case: a label naming it in failure output, the bytes to read, the read to run, and the
// message errorOf must give. An empty message marks a read that must succeed, as with HCENTER of 3
// or CALCCOUNT of 4.
struct Case {
    const char* what;
    std::string stream;
    Read read;
    std::string message;
};

// Twelve zero bytes where a feature record's header goes. Its id field is 0 rather than the
// record's own id, so these cases don't depend on that field.
const std::string frtHeader = u16(0) + u16(0) + u32(0) + u32(0);
// Four 16-bit fields, eight bytes: the size one range entry takes in the feature records below.
const std::string ref8 = u16(0) + u16(1) + u16(0) + u16(1);
// Plenty of bytes after the record under test, so only the record's own
// checks can stop a read that would run past it.
const std::string filler = record(0x00FC, std::string(200, '\x7F'));

// Lays out a FEATURE (0x0872) record: its id again, a zero word, ref8, the word 5, five zero
// bytes, the count cref2, six more zero bytes, then `rest`. The cases vary cref2 against what
// `rest` really holds.
std::string featureWith(uint16_t cref2, const std::string& rest) {
    return record(0x0872,
                  u16(0x0872) + u16(0) + ref8 + u16(5) + std::string(5, '\0') + u16(cref2) + u32(0) + u16(0) + rest);
}

}  // namespace

// Each record's data has a length its layout rules out: too short, too long, or at odds with a
// count it holds. The round-trip test reads DIMENSIONS of 12, 14 and 16 bytes, so 10, 13 and 18
// are the neighbours rejected here. It reads WINDOW2 of 10 and 18, so 12 fails, and so does 18 in
// the BIFF5 form.
TEST(RecordErrors, SizesTheLayoutCannotHave) {
    // Worked counts: PHONETICINFO with cref 2 needs 6 + 2 * 8 = 22 bytes but has 21. A SELECTION
    // with cref 5000 would need 40000 range bytes in a record of 15. HORIZONTALPAGEBREAKS with
    // count 2 accepts 6 or 14 bytes, so its 10 and 15 fail. MULRK of 9 leaves three bytes of a
    // six-byte entry.
    const Case cases[] = {
        {"DIMENSIONS of 13", record(0x0200, std::string(13, '\0')), sized<Dimensions>(),
         "Dimensions size is incorrect"},
        {"DIMENSIONS of 10", record(0x0200, std::string(10, '\0')), sized<Dimensions>(),
         "Dimensions size is incorrect"},
        {"DIMENSIONS of 18", record(0x0200, std::string(18, '\0')), sized<Dimensions>(),
         "Dimensions size is incorrect"},
        {"WINDOW2 of 12", record(0x023E, std::string(12, '\0')), sized<Window2>(), "Window2 size is incorrect"},
        {"BIFF5 WINDOW2 of 18", record(0x023E, std::string(18, '\0')), sized<Window2>(true),
         "Window2 size is incorrect"},
        {"SETUP of 30", record(0x00A1, std::string(30, '\0')), sized<tabulix::Setup>(), "Setup size is incorrect"},
        {"LEFTMARGIN of 4", record(0x0026, std::string(4, '\0')), sized<Margin>(Margin::leftId, 0.75),
         "Margin size is incorrect"},
        // a longer fixed-size record gives its first bytes
        {"HCENTER of 3", record(0x0083, std::string(3, '\0')), sized<HCenter>(), ""},
        {"VCENTER of 0", record(0x0084, ""), sized<VCenter>(), "VCenter size is incorrect"},
        {"DEFCOLWIDTH of 3", record(0x0055, std::string(3, '\0')), sized<DefColWidth>(),
         "DefColWidth size is incorrect"},
        {"CALCCOUNT of 4", record(0x000C, std::string(4, '\0')), sized<CalcCount>(), ""},
        {"CALCCOUNT of 1", record(0x000C, std::string(1, '\0')), sized<CalcCount>(), "CalcCount size is incorrect"},
        {"REFMODE of 1", record(0x000F, std::string(1, '\0')), sized<CalcRefMode>(), "CalcRefMode size is incorrect"},
        {"DELTA of 4", record(0x0010, std::string(4, '\0')), sized<CalcDelta>(), "CalcDelta size is incorrect"},
        {"DEFAULTROWHEIGHT of 2", record(0x0225, std::string(2, '\0')), sized<DefaultRowHeight>(),
         "DefaultRowHeight size is incorrect"},
        {"GUTS of 6", record(0x0080, std::string(6, '\0')), sized<Guts>(), "Guts size is incorrect"},
        {"SCL of 6", record(0x00A0, std::string(6, '\0')), sized<Scl>(), "Scl size is incorrect"},
        {"SELECTION of 8", record(0x001D, std::string(8, '\0')), sized<Selection>(), "Selection size is incorrect"},
        {"SELECTION whose cref runs past it", record(0x001D, u8(3) + u16(0) + u16(0) + u16(0) + u16(5000) + ref8),
         sized<Selection>(), "Selection size is incorrect"},
        {"PHONETICINFO with cref 2 and size 21", record(0x00EF, u16(0) + u16(0x37) + u16(2) + std::string(15, '\0')),
         sized<PhoneticInfo>(), "PhoneticInfo size is incorrect"},
        {"PHONETICINFO of 4", record(0x00EF, std::string(4, '\0')), sized<PhoneticInfo>(),
         "PhoneticInfo size is incorrect"},
        {"MERGECELLS of 1", record(0x00E5, std::string(1, '\0')), sized<MergeCells>(), "MergeCells size is incorrect"},
        {"VERTICALPAGEBREAKS of 1", record(0x001A, std::string(1, '\0')), sized<VerticalPageBreaks>(),
         "VerticalPageBreaks size is incorrect"},
        {"HORIZONTALPAGEBREAKS with entries of 4 bytes", record(0x001B, u16(2) + std::string(8, '\0')),
         sized<HorizontalPageBreaks>(), "HorizontalPageBreaks size is incorrect"},
        {"HORIZONTALPAGEBREAKS with a byte left over", record(0x001B, u16(2) + std::string(13, '\0')),
         sized<HorizontalPageBreaks>(), "HorizontalPageBreaks size is incorrect"},
        {"SHEETEXT of 30", record(0x0862, std::string(30, '\0')), sized<SheetExt>(), "SheetExt size is incorrect"},
        {"SHEETEXT of 20 that announces the colour part",
         record(0x0862, u16(0x0862) + u16(0) + u32(0) + u32(0) + u32(40) + u32(0)), sized<SheetExt>(),
         "SheetExt size is incorrect"},
        {"RK of 9", record(0x027E, std::string(9, '\0')), sized<RK>(), "RK size is incorrect"},
        {"NUMBER of 12", record(0x0203, std::string(12, '\0')), sized<Number>(), "Number size is incorrect"},
        {"BOOLERR of 10", record(0x0205, std::string(10, '\0')), sized<BoolErr>(), "BoolErr size is incorrect"},
        {"BLANK of 8", record(0x0201, std::string(8, '\0')), sized<Blank>(), "Blank size is incorrect"},
        {"LABELSST of 8", record(0x00FD, std::string(8, '\0')), sized<LabelSst>(), "LabelSst size is incorrect"},
        {"LABEL with bytes after its text", record(0x0204, std::string(6, '\0') + u16(1) + u8(0) + "a" + "xyz"),
         sized<Label>(false, std::ref(pool)), "Label size is incorrect"},
        {"ROW of 15", record(0x0208, std::string(15, '\0')), sized<Row>(), "Row size is incorrect"},
        {"COLINFO of 8", record(0x007D, std::string(8, '\0')), sized<ColInfo>(), "ColInfo size is incorrect"},
        {"MULRK of 4", record(0x00BD, std::string(4, '\0')), sized<MulRk>(), "MulRk size is incorrect"},
        {"MULRK with a part entry", record(0x00BD, std::string(9, '\0')), sized<MulRk>(), "MulRk size is incorrect"},
        {"MULBLANK of 7", record(0x00BE, std::string(7, '\0')), sized<MulBlank>(), "MulBlank size is incorrect"},
        {"DBCELL of 5", record(0x00D7, std::string(5, '\0')), sized<DBCell>(), "DBCell size is incorrect"},
        {"INDEX of 10", record(0x020B, std::string(10, '\0')), sized<Index>(), "Index size is incorrect"},
        {"PLS of 1", record(0x004D, std::string(1, '\0')), sized<Pls>(), "Pls size is incorrect"},
        {"FEATHDR11 of 20", record(0x0871, std::string(20, '\0')), sized<FeatHdr11>(), "FeatHdr11 size is incorrect"},
    };
    // A fresh stream for each case, so a read that fails partway leaves no position behind for the
    // next case.
    for (const Case& c : cases) {
        // The 200 filler bytes after the record mean a read that trusts a bad size would still
        // find bytes to read. Only the record's own check can produce the expected message.
        RecordStream s(c.stream + filler);
        EXPECT_EQ(errorOf([&] { c.read(s); }), c.message) << c.what;
    }
}

// Readers of their own header check the id first; a record of another kind gives "<name>:
// unexpected record". Then they check the lengths and counts inside the data.
TEST(RecordErrors, FeatureRecordsCheckTheirIdsAndLengths) {
    // FEAT of 30 is 12 + 2 + 1 + 4 + 2 + 4 + 2 + 3 bytes: it declares one range of 8 bytes but
    // only "abc" follows. The 65535-range FEAT would need 524280 bytes. In the last FEATURE case,
    // ref8 plus 48 zero bytes cover the table's fixed fields, and 10 bytes follow where 16 are
    // read.
    const Case cases[] = {
        {"FEAT of 30 with one range",
         record(0x0868, frtHeader + u16(3) + u8(0) + u32(0) + u16(1) + u32(0) + u16(0) + "abc"), whole<Feat>(),
         "Feat size is incorrect"},
        {"FEAT of 20", record(0x0868, std::string(20, '\0')), whole<Feat>(), "Feat size is incorrect"},
        {"FEAT with 65535 ranges", record(0x0868, frtHeader + u16(3) + u8(0) + u32(0) + u16(0xFFFF) + u32(0) + u16(0)),
         whole<Feat>(), "Feat size is incorrect"},
        {"FEAT expected, BLANK found", record(0x0201, std::string(6, '\0')), whole<Feat>(), "Feat: unexpected record"},
        {"FEATURE expected, LIST12 found", record(0x0877, std::string(18, '\0')),
         [](RecordStream& s) { Feature().read(s.xls, pool); }, "Feature: unexpected record"},
        {"FEATURE with 65535 ranges at the stream's end", featureWith(0xFFFF, ref8),
         [](RecordStream& s) { Feature().read(s.xls, pool); }, "Feature size is incorrect"},
        {"FEATURE whose table ends before its hash",
         featureWith(1, ref8 + std::string(48, '\0') + std::string(10, 'h')),
         [](RecordStream& s) { Feature().read(s.xls, pool); }, "error reading TableFeatureType structure"},
        {"LIST12 of 10", record(0x0877, std::string(10, '\0')), whole<List12>(), "List12 size is incorrect"},
        {"LIST12 expected, SORTDATA found", record(0x0895, std::string(38, '\0')), whole<List12>(),
         "List12: unexpected record"},
        {"AUTOFILTER12 of 40", record(0x087E, std::string(40, '\0')), whole<AutoFilter12>(),
         "AutoFilter12 size is incorrect"},
        {"AUTOFILTER12 expected, FEAT found", record(0x0868, std::string(40, '\0')), whole<AutoFilter12>(),
         "AutoFilter12: unexpected record"},
        {"SORTDATA of 20", record(0x0895, std::string(20, '\0')), whole<SortData>(), "SortData size is incorrect"},
        {"SORTDATA expected, LIST12 found", record(0x0877, std::string(38, '\0')), whole<SortData>(),
         "SortData: unexpected record"},
        {"CONTINUEFRT11 of 8", record(0x0875, std::string(8, '\0')), whole<ContinueFrt11>(),
         "ContinueFrt11 size is incorrect"},
        {"CONTINUEFRT12 expected, CONTINUEFRT11 found", record(0x0875, std::string(12, '\0')), whole<ContinueFrt12>(),
         "ContinueFrt12: unexpected record"},
        {"CONTINUEFRT of 2", record(0x0812, std::string(2, '\0')), whole<ContinueFrt>(),
         "ContinueFrt size is incorrect"},
        {"CONTINUEFRT expected, BLANK found", record(0x0201, std::string(6, '\0')), whole<ContinueFrt>(),
         "ContinueFrt: unexpected record"},
    };
    // As above: a fresh stream per case, with filler so only the record's own checks can stop a
    // read.
    for (const Case& c : cases) {
        RecordStream s(c.stream + filler);
        EXPECT_EQ(errorOf([&] { c.read(s); }), c.message) << c.what;
    }
}

// No filler here, so the stream's end cuts each record. MERGECELLS shows a count that agrees with
// its size (2 + 1000 * 8 = 8002) still failing because the stream ends first. The cut CONTINUE
// after a complete three-byte PLS gives "read error" rather than a size message.
TEST(RecordErrors, TruncatedRecordsAtTheStreamsEnd) {
    // The stream ends inside the record: the new file pads the stream with
    // zero bytes to 4096, so each record claims more than the stream holds.
    struct Truncated {
        // Same fields as Case, kept local to this test.
        const char* what;
        std::string stream;
        Read read;
        std::string message;
    } cases[] = {
        {"PLS", u16(0x004D) + u16(8000) + std::string(4090, '\1'), sized<Pls>(), "Pls size is incorrect"},
        {"PLS whose CONTINUE is cut", record(0x004D, u16(1) + "ab") + u16(0x003C) + u16(8000) + std::string(4000, '\1'),
         sized<Pls>(), "Pls: read error"},
        {"MERGECELLS", u16(0x00E5) + u16(8002) + u16(1000) + std::string(4088, '\1'), sized<MergeCells>(),
         "MergeCells size is incorrect"},
        {"MULBLANK", u16(0x00BE) + u16(8000) + std::string(4090, '\1'), sized<MulBlank>(),
         "MulBlank size is incorrect"},
        {"INDEX", u16(0x020B) + u16(8000) + std::string(4090, '\1'), sized<Index>(), "Index size is incorrect"},
        {"BIFF5 NOTE", u16(0x001C) + u16(8000) + u16(0) + u16(0) + u16(7000) + std::string(4084, '\1'),
         [](RecordStream& s) { Note().read(s.xls, s.header(), pool, true); }, "Note size is incorrect"},
    };
    for (const auto& c : cases) {
        // Every case must fit within the padded 4096 bytes. ASSERT stops the test otherwise,
        // because a longer stream could make a record stop being cut by the stream's end.
        ASSERT_LE(c.stream.size(), 4096u) << c.what;
        RecordStream s(c.stream);
        EXPECT_EQ(errorOf([&] { c.read(s); }), c.message) << c.what;
    }
}

// A PageSetup group given a record of id 0x0020 as its first record fails as a whole. The id from
// the header is handed to read so the group can check what it was given.
TEST(RecordErrors, PageSetupGroupMustStartWithItsOwnRecord) {
    RecordStream s(record(0x0020, std::string(2, '\0')) + filler);
    PageSetup setup(false, pool);
    uint16_t id = 0;
    // header(&id) consumes the four header bytes and returns both the id and the data size.
    uint16_t size = s.header(&id);
    EXPECT_EQ(errorOf([&] { setup.read(s.xls, id, size, false); }), "error in PageSetup");
}
