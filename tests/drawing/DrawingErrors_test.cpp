// Corrupt and truncated drawings: each fails with its own message, never
// reads past the stream and never sizes anything from a count the stream
// cannot hold.
#include "engine/xls/drawing/Obj.h"
#include "engine/xls/drawing/TextObject.h"
#include "tests/drawing/DrawingBytes.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;
using namespace ledgerline::test::drawing;

namespace {

// Builds a ReadDrawing over the stream and reads it inside errorOf, so each case is compared by
// the message that reading raises; the drawing lives only within the lambda.
std::string readError(const std::string& stream) {
    return errorOf([&] {
        ReadDrawing d(stream);
        d.read();
    });
}

// A drawing of one picture shape followed by `objects`.
std::string drawingWith(const std::string& objects) {
    // Each bad record is appended after a whole first piece holding a group shape and one picture
    // shape, with 0 added for shapes in later records. The failure then comes from the appended
    // bytes and not from the piece before them.
    return biff(0x00EC, firstPiece(groupShape() + pictureShape(0x401, 1), 0)) + objects;
}

// A text object record that states a character count and a run byte count. The cases use it to
// promise what the following records fail to supply; for example, txoHeader(3, 16) promises 3
// characters and 16 bytes of runs.
std::string txoHeader(uint16_t cch, uint16_t cbRuns) {
    return biff(0x01B6, u16(0x0212) + u16(0) + zeros(6) + u16(cch) + u16(cbRuns) + u16(0) + u16(0));
}

// A BOF of 16 data bytes: two 16-bit fields and 12 zeros. The 10-byte BOF case fails the size
// check that this form passes.
std::string chartBof() { return biff(0x0809, u16(0x600) + u16(0x20) + zeros(12)); }

}  // namespace

// Every case is a whole stream paired with its exact expected message, so a read that stops at a
// different check fails under that case's name.
TEST(DrawingErrors, CorruptRecordsFailWithTheirMessages) {
    // The TXO cases put this note OBJ first, because a TXO takes its owner type from the OBJ
    // before it.
    const std::string comment = biff(0x005D, noteObj(1));
    std::string deep;
    // Ten BOFs with no EOF between them open ten nested substreams. Unlike the single cut-off
    // chart accepted in the next test, this depth must fail.
    for (int i = 0; i < 10; ++i) deep += chartBof();
    const struct {
        const char* name;
        std::string stream;
        const char* message;
    } cases[] = {
        {"drawing record of 6 bytes", biff(0x00EC, zeros(6)), "MsoDrawing size is incorrect"},
        {"drawing record longer than the stream",
         u16(0x00EC) + u16(60000) + firstPiece(groupShape(), 0), "Objects: file is corrupt"},
        {"continued drawing piece of 4 bytes", drawingWith(biff(0x003C, zeros(4))), "MsoDrawing size is incorrect"},
        {"OBJ shorter than its common data", drawingWith(biff(0x005D, zeros(10))), "error in record Obj"},
        {"OBJ longer than the stream", drawingWith(u16(0x005D) + u16(60000) + pictureObj(1)), "Objects: file is corrupt"},
        {"note data cut short", drawingWith(biff(0x005D, cmo(25, 1, 0) + zeros(10))), "error in record Obj"},
        {"end cut short", drawingWith(biff(0x005D, cmo(9, 1, 0) + zeros(3))), "error in record Obj"},
        {"odd formula length", drawingWith(biff(0x005D, cmo(7, 1, 0) + u16(4) + u16(3) + zeros(3) + u32(0))),
         "error in record ObjFmla"},
        {"macro without its formula", drawingWith(biff(0x005D, cmo(7, 1, 0) + u16(4) + "\x01")), "error in record ObjFmla"},
        {"picture formula beyond the record",
         drawingWith(biff(0x005D, cmo(8, 1, 0) + u16(9) + u16(40) + zeros(4))), "error in record FtPictFmla"},
        {"check box data cut short",
         drawingWith(biff(0x005D, cmo(11, 1, 0) + zeros(16) + u16(0x12) + u16(8) + zeros(2))),
         "error in record FtCblsData"},
        {"radio button data cut short", drawingWith(biff(0x005D, cmo(12, 1, 0) + zeros(26) + u16(0x11) + u16(4))),
         "error in record FtRboData"},
        {"edit data cut short", drawingWith(biff(0x005D, cmo(13, 1, 0) + u16(0x10) + u16(8) + zeros(2))),
         "error in record FtEdoData"},
        {"list data cut short", drawingWith(biff(0x005D, cmo(18, 1, 0) + zeros(24) + u16(0x13) + u16(0x1FEE))),
         "error in record FtLbsData"},
        {"group box data cut short", drawingWith(biff(0x005D, cmo(19, 1, 0) + u16(0x0F) + u16(6) + zeros(2))),
         "error in record FtGboData"},
        {"TXO cut short", drawingWith(comment + biff(0x01B6, u16(0x0212) + zeros(6))), "error in record TextObject"},
        {"TXO without formula", drawingWith(comment + biff(0x01B6, u16(0x0212) + zeros(14))), "error in record ObjFmla"},
        {"TXO text not in a CONTINUE record", drawingWith(comment + txoHeader(3, 16) + window2()),
         "error in record TextObject"},
        {"TXO text at the stream's end", drawingWith(comment + txoHeader(3, 16)), "error in record TextObject"},
        {"TXO text shorter than its count", drawingWith(comment + txoHeader(30, 16) + biff(0x003C, "\x01" "ab")),
         "error in XLUnicodeString record #1"},
        {"TXO runs of fewer than 8 bytes",
         drawingWith(comment + txoHeader(2, 4) + biff(0x003C, std::string("\0ab", 3)) + biff(0x003C, zeros(4))),
         "error in record TextObject"},
        {"TXO runs not in a CONTINUE record",
         drawingWith(comment + txoHeader(2, 16) + biff(0x003C, std::string("\0ab", 3)) + window2()),
         "error in record TextObject"},
        {"TXO runs cut short",
         drawingWith(comment + txoHeader(2, 16) + biff(0x003C, std::string("\0ab", 3)) + biff(0x003C, zeros(10))),
         "readInt16: CONTINUE record not found"},
        {"chart BOF of 10 bytes", drawingWith(biff(0x0809, zeros(10))), "Bof size is incorrect"},
        {"chart record of id 0", drawingWith(chartBof() + biff(0, zeros(2))), "read error: record id can't be 0"},
        {"chart record longer than the stream", drawingWith(chartBof() + u16(0x1002) + u16(60000) + zeros(16)),
         "ChartSheet: file is corrupt"},
        {"charts nested too deep", drawingWith(deep), "ChartSheet: file is corrupt"},
        {"selection without its header", drawingWith(biff(0x00ED, zeros(20))), "error in record OfficeArtFDGSL"},
        {"selection longer than the stream", drawingWith(u16(0x00ED) + u16(60000) + zeros(20)), "Objects: file is corrupt"},
    };
    // SCOPED_TRACE labels a failure with its case name, and EXPECT_EQ lets the remaining cases
    // still run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readError(c.stream), c.message);
    }
}

TEST(DrawingErrors, ChartWithoutEofEndsWithTheStream) {
    // A chart cut off at the stream's end keeps what it has and is closed
    // with an EOF when written. (A record of 5000 bytes makes the stream
    // longer than the padding of small streams.)
    const std::string records = biff(0x1001, u16(0)) + biff(0x1002, zeros(5000));
    // The chart OBJ is followed by the chart's BOF and two records, and the stream ends after the
    // 5000-byte record with no EOF.
    ReadDrawing d(drawingWith(biff(0x005D, cmo(5, 1, 0) + u32(0)) + chartBof() + records));
    d.read();
    // The expected bytes spell out the same BOF that chartBof() builds, then the records
    // unchanged, then one empty EOF record added by the writer.
    EXPECT_EQ(d.writeBack(), drawingWith(biff(0x005D, cmo(5, 1, 0) + u32(0)) + biff(0x0809, u16(0x600) + u16(0x20) + zeros(12)) +
                                         records + biff(0x000A, "")));
}

TEST(DrawingErrors, SubstreamsOpenInAChartCutOffAreClosedToo) {
    // Each substream the stream's end leaves open inside the chart gets its
    // EOF, so the chart's own EOF is not taken for theirs when read again.
    const std::string obj = biff(0x005D, cmo(5, 1, 0) + u32(0));
    const std::string records = biff(0x1001, u16(0)) + biff(0x1002, zeros(5000));
    const std::string eof = biff(0x000A, "");
    // One EOF is added for the chart's BOF and one for each BOF left open in the body. In "one
    // closed, one open", the first inner BOF already has its EOF, so only two are added.
    const struct {
        const char* name;
        std::string body;    // after the chart's BOF, to the stream's end
        std::string closed;  // what is written back after the chart's BOF
    } cases[] = {
        {"one open inside", records + chartBof() + biff(0x1003, u16(1)),
         records + chartBof() + biff(0x1003, u16(1)) + eof + eof},
        {"two open inside", records + chartBof() + chartBof(), records + chartBof() + chartBof() + eof + eof + eof},
        {"one closed, one open", records + chartBof() + eof + chartBof(),
         records + chartBof() + eof + chartBof() + eof + eof},
    };
    // Each case is read, written, then read again from the written bytes. The second read must
    // consume everything and write the same bytes, which only holds if each added EOF pairs with
    // the right BOF.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadDrawing d(drawingWith(obj + chartBof() + c.body));
        d.read();
        const std::string written = d.writeBack();
        EXPECT_EQ(written, drawingWith(obj + chartBof() + c.closed));
        ReadDrawing again(written);
        again.read();
        // The expected value is written.size() - 4 because the count starts after the first record
        // header, just as read() returns drawing.size() - 4 in the drawing tests.
        EXPECT_EQ(again.consumed, written.size() - 4) << "all read again, after the first header";
        EXPECT_EQ(again.writeBack(), written);
    }
}

// setText sets the characters and their count together. Overwriting cchText with 5 for three
// characters makes the write fail with the record's message instead of emitting a count the text
// cannot fill.
TEST(DrawingErrors, TextWhoseCountDisagreesWithItsCharactersIsNotWritten) {
    MemoryPool pool;
    TextObject txo(Obj::otNote, pool);
    txo.setText(u"abc");
    txo.cchText = 5;
    EXPECT_EQ(errorOf([&] { written([&](Xls& x) { txo.write(x); }); }), "error in record TextObject");
}
