// Records read from the bytes a file may hold and written back: each reader
// stops at its record's end, and the writer gives the form we write (the
// same bytes, or the normalised form where older or shorter forms are read).
#include "engine/MemoryPool.h"
#include "engine/xls/BiffRecords.h"
#include "engine/xls/records/CellRecords.h"
#include "engine/xls/records/ContinueFrt.h"
#include "engine/xls/records/Dimensions.h"
#include "engine/xls/records/Feat.h"
#include "engine/xls/records/HeaderFooter.h"
#include "engine/xls/records/IndexRecords.h"
#include "engine/xls/records/Note.h"
#include "engine/xls/records/PageBreaks.h"
#include "engine/xls/records/PageSetupRecords.h"
#include "engine/xls/records/Pls.h"
#include "engine/xls/records/ProtectionFlags.h"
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

// Pool for the Label, HeaderFooter, Feature and Note reads, passed to constructors by std::ref so
// each copied lambda shares it.
MemoryPool pool;

// Turns bytes into lowercase hex pairs, each followed by a space: "\x0A\x00" gives "0a 00 ".
// Comparing these strings shows in a failure which bytes differ.
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Iterating unsigned char keeps bytes of 0x80 and above from becoming negative, which would
    // make c >> 4 index outside digits.
    for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15], ' '};
    return out;
}

// Reads one record into R (constructed from args) given its size, then
// writes it.
using RoundTrip = std::function<std::string(RecordStream&)>;

// Reads one record and checks that read reports exactly the header's size consumed. It then writes
// the record into a new stream and returns the written bytes. writtenBy also checks that write's
// returned count equals what the Xls counted.
template <class R, class... Args>
RoundTrip sized(Args... args) {
    return [=](RecordStream& s) {
        R r(args...);
        uint16_t size = s.header();
        EXPECT_EQ(r.read(s.xls, size), size);
        return writtenBy([&](Xls& out) { return r.write(out); });
    };
}

// Records that read their own header.
template <class R>
RoundTrip whole() {
    // No size is checked here. The loop's sentinel check shows whether the reader stopped at its
    // record's end, including any continuation record it takes in.
    return [](RecordStream& s) {
        R r;
        r.read(s.xls);
        return writtenBy([&](Xls& out) { return r.write(out); });
    };
}

// Four different values, so a writer that swaps or drops a field changes the output bytes.
const std::string ref8 = u16(1) + u16(4) + u16(2) + u16(3);
// Twelve zero bytes where a feature record's header goes, with an id field of 0.
const std::string frtHeader = u16(0x0000) + u16(0) + u32(0) + u32(0);

// Table feature bytes: six 32-bit words, four 16-bit words, four zero words (48 bytes in all),
// sixteen 0x5A bytes, a name of 6 units flagged 1 and written as UTF-16LE, then trailing bytes.
// The error test's truncated FEATURE stops inside the sixteen bytes after the first 48.
std::string tableFeatureType() {
    std::string t;
    for (uint32_t v : {0u, 7u, 1u, 1u, 4u, 0u}) t += u32(v);
    for (uint16_t v : {0x2DEu, 0u, 0x0010u, 0u}) t += u16(v);
    for (uint32_t v : {0u, 0u, 0u, 0u}) t += u32(v);
    t += std::string(16, '\x5A');
    t += u16(6) + u8(1) + wide("Table1");
    return t + "field data";
}

// Same layout as the error test's featureWith, but with id 0x0878. The range count of 1 matches
// the single ref8 that follows.
std::string feature12() {
    std::string d = u16(0x0878) + u16(0) + ref8 + u16(5) + std::string(5, '\0') + u16(1) + u32(0) + u16(0);
    return record(0x0878, d + ref8 + tableFeatureType());
}

// One round-trip case; run returns the written bytes, which must equal expected.
struct Case {
    const char* what;
    std::string input;
    std::string expected;  // empty: the input again
    RoundTrip run;
};

// Ten bytes of WINDOW2. The writer always emits 18, so the 10-byte form gains eight zero bytes.
const std::string window2Short = u16(0x06B6) + u16(3) + u16(2) + u16(0x40) + u16(0);
// Twelve bytes of DIMENSIONS: two 32-bit row bounds and two 16-bit column bounds. The written form
// adds one zero word, to 14. The BIFF5 case's 16-bit rows are widened to this form.
const std::string dims12 = u32(2) + u32(10) + u16(1) + u16(5);

}  // namespace

// Normalising cases, traced: VERTICALPAGEBREAKS entries 20, 5, 10 come out as 5, 10, 20. The
// index-only HORIZONTALPAGEBREAKS entries 9 and 4 become 4 and 9, each with columns 0 and 255.
// Trailing bytes beyond the written size are dropped, as for SELECTION's extra byte and NUMBER's
// extra four.
TEST(RecordRoundTrip, ReadThenWritten) {
    // The BOF case's two appended 32-bit values are the same ones workbookWithCells writes into
    // its BOF records.
    const Case cases[] = {
        {"BOF of 8 bytes gains bfh and sfo",
         record(0x0809, u16(0x0500) + u16(0x0010) + u16(1) + u16(2)),
         record(0x0809, u16(0x0500) + u16(0x0010) + u16(1) + u16(2) + u32(0xC0C9) + u32(0x0306)), sized<Bof>()},
        {"DIMENSIONS of 14", record(0x0200, dims12 + u16(0)), "", sized<Dimensions>()},
        {"DIMENSIONS of 16 written as 14", record(0x0200, dims12 + u16(0) + u16(0x7777)),
         record(0x0200, dims12 + u16(0)), sized<Dimensions>()},
        {"DIMENSIONS of 12 written as 14", record(0x0200, dims12), record(0x0200, dims12 + u16(0)),
         sized<Dimensions>()},
        {"BIFF5 DIMENSIONS written in the BIFF8 form", record(0x0200, u16(2) + u16(10) + u16(1) + u16(5) + u16(0)),
         record(0x0200, dims12 + u16(0)), sized<Dimensions>(true)},
        {"WINDOW2 of 10 written as 18", record(0x023E, window2Short),
         record(0x023E, window2Short + std::string(8, '\0')), sized<Window2>()},
        {"WINDOW2 of 18", record(0x023E, window2Short + u16(0) + u16(100) + u16(0) + u16(0)), "", sized<Window2>()},
        {"SCL", record(0x00A0, u16(3) + u16(2)), "", sized<Scl>()},
        {"PANE", record(0x0041, u16(100) + u16(200) + u16(5) + u16(6) + u8(3) + u8(0)), "", sized<Pane>()},
        {"SELECTION of 15", record(0x001D, u8(3) + u16(4) + u16(2) + u16(0) + u16(1) + u16(4) + u16(4) + u8(2) + u8(2)),
         "", sized<Selection>()},
        {"SELECTION of 16 drops its extra byte",
         record(0x001D, u8(3) + u16(4) + u16(2) + u16(0) + u16(1) + u16(4) + u16(4) + u8(2) + u8(2) + u8(9)),
         record(0x001D, u8(3) + u16(4) + u16(2) + u16(0) + u16(1) + u16(4) + u16(4) + u8(2) + u8(2)),
         sized<Selection>()},
        {"SETUP",
         record(0x00A1, u16(9) + u16(75) + u16(1) + u16(2) + u16(3) + u16(0x0001) + u16(600) + u16(600) + f64(0.3) +
                            f64(0.4) + u16(2)),
         "", sized<tabulix::Setup>()},
        {"LEFTMARGIN", record(0x0026, f64(1.25)), "", sized<Margin>(Margin::leftId, 0.75)},
        {"HCENTER", record(0x0083, u16(1)), "", sized<HCenter>()},
        {"SCENPROTECT of 4 written as 2", record(0x00DD, u16(1) + u16(0)), record(0x00DD, u16(1)), sized<ScenProtect>()},
        {"OBJPROTECT", record(0x0063, u16(1)), "", sized<ObjProtect>()},
        {"HEADER without text", record(0x0014, ""), "", sized<HeaderFooter>(HeaderFooter::headerId, false, std::ref(pool))},
        {"HEADER", record(0x0014, u16(6) + u8(1) + wide("&CPage")), "",
         sized<HeaderFooter>(HeaderFooter::headerId, false, std::ref(pool))},
        {"8-bit FOOTER", record(0x0015, u16(3) + u8(0) + "abc"), "",
         sized<HeaderFooter>(HeaderFooter::footerId, false, std::ref(pool))},
        {"BIFF5 HEADER written in the BIFF8 form", record(0x0014, u8(2) + "&P"), record(0x0014, u16(2) + u8(0) + "&P"),
         sized<HeaderFooter>(HeaderFooter::headerId, true, std::ref(pool))},
        {"PLS", record(0x004D, u16(0x0401) + "device"), "", sized<Pls>()},
        {"CALCMODE of 4 written as 2", record(0x000D, u16(0xFFFF) + u16(7)), record(0x000D, u16(0xFFFF)),
         sized<CalcMode>()},
        {"CALCCOUNT", record(0x000C, u16(50)), "", sized<CalcCount>()},
        {"DELTA", record(0x0010, f64(0.0005)), "", sized<CalcDelta>()},
        {"WSBOOL", record(0x0081, u16(0x0C01)), "", sized<WsBool>()},
        {"DEFCOLWIDTH of 4 written as 2", record(0x0055, u16(10) + u16(3)), record(0x0055, u16(10)),
         sized<DefColWidth>()},
        {"DEFAULTROWHEIGHT", record(0x0225, u16(1) + u16(300)), "", sized<DefaultRowHeight>()},
        {"GUTS", record(0x0080, u16(29) + u16(0) + u16(2) + u16(0)), "", sized<Guts>()},
        {"STANDARDWIDTH", record(0x0099, u16(2304)), "", sized<StandardWidth>()},
        {"INDEX", record(0x020B, u32(0) + u32(1) + u32(40) + u32(0x600) + u32(0x1234) + u32(0x2345)), "",
         sized<Index>()},
        {"MERGECELLS", record(0x00E5, u16(2) + ref8 + u16(7) + u16(8) + u16(0) + u16(1)), "", sized<MergeCells>()},
        {"PHONETICINFO", record(0x00EF, u16(1) + u16(0x37) + u16(1) + ref8), "", sized<PhoneticInfo>()},
        {"VERTICALPAGEBREAKS sorted on writing",
         record(0x001A, u16(3) + u16(20) + u16(0) + u16(65535) + u16(5) + u16(0) + u16(65535) + u16(10) + u16(0) +
                            u16(65535)),
         record(0x001A, u16(3) + u16(5) + u16(0) + u16(65535) + u16(10) + u16(0) + u16(65535) + u16(20) + u16(0) +
                            u16(65535)),
         sized<VerticalPageBreaks>()},
        {"HORIZONTALPAGEBREAKS of the index-only form span every column",
         record(0x001B, u16(2) + u16(9) + u16(4)),
         record(0x001B, u16(2) + u16(4) + u16(0) + u16(255) + u16(9) + u16(0) + u16(255)),
         sized<HorizontalPageBreaks>()},
        {"SHEETEXT with a palette colour", record(0x0862, u16(0x0862) + u16(0) + u32(0) + u32(0) + u32(20) + u32(10)),
         "", sized<SheetExt>()},
        {"SHEETEXT with an RGB colour",
         record(0x0862, u16(0x0862) + u16(0) + u32(0) + u32(0) + u32(40) + u32(127) + u32(127) + u32(2) +
                            u32(0xFF332211) + f64(0.25)),
         "", sized<SheetExt>()},
        {"RK", record(0x027E, u16(3) + u16(4) + u16(15) + u32(0x3FF00000)), "", sized<RK>()},
        {"NUMBER", record(0x0203, u16(3) + u16(4) + u16(15) + f64(0.1)), "", sized<Number>()},
        {"NUMBER of 18 written as 14", record(0x0203, u16(3) + u16(4) + u16(15) + f64(0.1) + u32(0)),
         record(0x0203, u16(3) + u16(4) + u16(15) + f64(0.1)), sized<Number>()},
        {"BOOLERR of 9 written as 8", record(0x0205, u16(1) + u16(1) + u16(15) + u8(7) + u8(1) + u8(0)),
         record(0x0205, u16(1) + u16(1) + u16(15) + u8(7) + u8(1)), sized<BoolErr>()},
        {"BLANK", record(0x0201, u16(1) + u16(2) + u16(16)), "", sized<Blank>()},
        {"LABELSST", record(0x00FD, u16(1) + u16(2) + u16(16) + u32(70000)), "", sized<LabelSst>()},
        {"LABEL", record(0x0204, u16(1) + u16(2) + u16(16) + u16(2) + u8(1) + wide("hi")), "",
         sized<Label>(false, std::ref(pool))},
        {"BIFF5 LABEL written in the BIFF8 form", record(0x0204, u16(1) + u16(2) + u16(16) + u16(2) + "hi"),
         record(0x0204, u16(1) + u16(2) + u16(16) + u16(2) + u8(0) + "hi"), sized<Label>(true, std::ref(pool))},
        {"ROW", record(0x0208, u16(4) + u16(0) + u16(3) + u16(400) + u16(0) + u16(0) + u16(0x01A1) + u16(0x0016)), "",
         sized<Row>()},
        {"COLINFO", record(0x007D, u16(1) + u16(3) + u16(4096) + u16(15) + u16(0x0201) + u16(0)), "",
         sized<ColInfo>()},
        {"COLINFO of 11 written as 12", record(0x007D, u16(1) + u16(3) + u16(4096) + u16(15) + u16(0) + u8(2)),
         record(0x007D, u16(1) + u16(3) + u16(4096) + u16(15) + u16(0) + u16(2)), sized<ColInfo>()},
        {"FEATHDR11",
         record(0x0871, u16(0x0871) + u16(0) + u32(0) + u32(0) + u16(5) + u8(1) + u32(0) + u32(0xFFFFFFFF) + u32(2) +
                            u16(0)),
         "", sized<FeatHdr11>()},
        {"FEAT with feature data",
         record(0x0868, u16(0x0868) + u16(0) + u32(0) + u32(0) + u16(3) + u8(0) + u32(0) + u16(1) + u32(4) + u16(0) +
                            ref8 + u32(0x00000002)),
         "", whole<Feat>()},
        {"FEATURE12", feature12(), "", [](RecordStream& s) {
             // Feature reads either feature id. The check below shows it keeps 0x0878, so the
             // writer gives back the same record.
             Feature f;
             f.read(s.xls, pool);
             EXPECT_EQ(f.recordId, Feature::id12);
             return writtenBy([&](Xls& out) { return f.write(out); });
         }},
        {"LIST12", record(0x0877, frtHeader + u16(1) + u32(7) + "list data"), "", whole<List12>()},
        {"AUTOFILTER12 with its CONTINUEFRT12",
         record(0x087E, u16(0x087E) + u16(0) + ref8 + u16(0) + u32(0) + u32(1) + u32(0) + u32(1) + u32(0) + u16(0) +
                            u32(0) + u32(7) + std::string(16, '\x11') + "filter") +
             record(0x087F, u16(0x087F) + u16(0) + ref8 + "more"),
         "", whole<AutoFilter12>()},
        {"SORTDATA",
         record(0x0895, u16(0x0895) + u16(0) + u32(0) + u32(0) + u16(2) + u32(1) + u32(4) + u32(2) + u32(3) + u32(1) +
                            u32(0) + "cond"),
         "", whole<SortData>()},
        {"CONTINUEFRT11", record(0x0875, u16(0x0875) + u16(0) + ref8 + "rest"), "", whole<ContinueFrt11>()},
        {"CONTINUEFRT", record(0x0812, u16(0x0812) + u16(0) + "rest"), "", whole<ContinueFrt>()},
    };
    // The sentinel after the input is how each case shows its reader consumed its record and
    // nothing more.
    for (const Case& c : cases) {
        RecordStream s(c.input + sentinel);
        std::string out = c.run(s);
        // Both sides go through hex so a mismatch prints readable byte lists.
        EXPECT_EQ(hex(out), hex(c.expected.empty() ? c.input : c.expected)) << c.what;
        // A reader that stops short or runs on leaves some other id here instead of the sentinel's
        // 0x000A.
        EXPECT_EQ(s.xls.peekRecordId(), 0x000A) << c.what << ": the reader did not stop at its record's end";
    }
}

// Reads a BIFF8 NOTE and writes it back unchanged, then reads a BIFF5 NOTE from the same stream.
// Both records are read in order, so the second read starts where the first stopped.
TEST(RecordRoundTrip, NoteInBothForms) {
    // Row 2, column 3, flags 0x0002, the word 7, then an author of 3 UTF-16 units flagged 1 and
    // one zero byte after the name.
    const std::string note8 = u16(2) + u16(3) + u16(0x0002) + u16(7) + u16(3) + u8(1) + wide("Ann") + u8(0);
    RecordStream s(record(0x001C, note8) + record(0x001C, u16(2) + u16(3) + u16(5) + "hello") + sentinel);
    Note note;
    // read returns the bytes it consumed, here all 17 of note8.
    EXPECT_EQ(note.read(s.xls, s.header(), pool, false), note8.size());
    EXPECT_TRUE(note.shown());
    EXPECT_EQ(writtenBy([&](Xls& x) { return note.write(x); }), record(0x001C, note8));

    Note old;
    // The BIFF5 form is row, column, a text length of 5 and eight-bit text.
    old.read(s.xls, s.header(), pool, true);
    EXPECT_EQ(old.text, u"hello");
    // The sentinel shows the BIFF5 read ended exactly at its record's end.
    EXPECT_EQ(s.xls.peekRecordId(), 0x000A);
}

// A PLS too large for one record is split by the writer into PLS plus CONTINUE. Reading it back
// follows the CONTINUE and gives the same data.
TEST(RecordRoundTrip, PlsAcrossContinue) {
    Pls pls;
    pls.wEnv = 0x0401;
    pls.data.resize(10'000);
    // i * 13 + 5 varies from byte to byte, so a split at the wrong offset or a dropped byte
    // changes the bytes compared.
    for (size_t i = 0; i < pls.data.size(); ++i) pls.data[i] = uint8_t(i * 13 + 5);
    const std::string device(pls.data.begin(), pls.data.end());
    // The first record carries wEnv (2 bytes) and 8222 data bytes, 8224 in all. The CONTINUE
    // carries the remaining 10000 - 8222 = 1778 bytes.
    const std::string expected =
        record(0x004D, u16(0x0401) + device.substr(0, 8222)) + record(0x003C, device.substr(8222));
    const std::string written = writtenBy([&](Xls& x) { return pls.write(x); });
    // 4 + 8224 + 4 + 1778 = 10010 bytes: two headers and the two data parts.
    ASSERT_EQ(written.size(), 4u + 8224 + 4 + 1778);
    EXPECT_EQ(written, expected);

    RecordStream s(written + sentinel);
    Pls back;
    // The header gives only the first record's 8224 bytes, yet read returns 10002. That count
    // includes wEnv, all the data and the CONTINUE it consumed.
    EXPECT_EQ(back.read(s.xls, s.header()), 10'002u);
    EXPECT_EQ(back.wEnv, 0x0401);
    EXPECT_EQ(back.data, pls.data);
    EXPECT_EQ(s.xls.peekRecordId(), 0x000A);
    // Writing the read-back PLS splits it at the same 8222-byte point, giving identical bytes.
    EXPECT_EQ(writtenBy([&](Xls& x) { return back.write(x); }), expected);
}
