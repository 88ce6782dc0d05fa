// A sheet's drawing read from its MSODRAWING records with the objects between
// them, and written back: pieces, objects, lengths that span the pieces,
// chart substreams, the selection record, copies and new drawings.
#include "engine/xls/drawing/ChartSheet.h"
#include "engine/xls/drawing/Obj.h"
#include "engine/xls/drawing/TextObject.h"
#include "tests/drawing/DrawingBytes.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;
using namespace ledgerline::test::drawing;

namespace {

template <class T>
T* objectAt(SheetDrawing& d, size_t i) {
    return i < d.drawingObjects.size() ? dynamic_cast<T*>(d.drawingObjects[i].get()) : nullptr;
}

SheetDrawing& nth(SheetDrawingList& list, size_t i) { return *std::next(list.drawings.begin(), long(i)); }

// A chart substream: BOF (chart), a few chart records, EOF.
std::string chartStream(const std::string& inner = "") {
    const std::string bof = u16(0x600) + u16(0x20) + u16(0x0DBB) + u16(0x7CC) + u32(0) + u32(6);
    return biff(0x0809, bof) + biff(0x1001, u16(0)) + biff(0x1002, zeros(16)) + biff(0x1033, "") + inner +
           biff(0x1034, "") + biff(0x000A, "");
}

}  // namespace

TEST(SheetDrawing, PictureAndCommentReadIntoPiecesAndWriteBackTheSameBytes) {
    const std::string drawing = pictureAndComment();
    ReadDrawing d(drawing + window2());
    EXPECT_EQ(d.read(), drawing.size() - 4);
    EXPECT_EQ(d.nextId(), 0x023E);  // the record after the drawing is left for the sheet
    ASSERT_EQ(d.list.drawings.size(), 3u);
    EXPECT_FALSE(d.list.noDrawing);
    EXPECT_TRUE(d.list.noSelection);

    // The first piece holds the container, the group and two shapes.
    SheetDrawing& first = nth(d.list, 0);
    EXPECT_FALSE(first.dgContainer.absent);
    EXPECT_EQ(first.dgContainer.spgr.children.size(), 2u);
    Obj* picture = objectAt<Obj>(first, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->cmo.ot, Obj::otPicture);
    EXPECT_EQ(picture->cmo.id, 1);

    // The comment: its shape and OBJ, then the ClientTextbox and the TXO,
    // whose owner type comes from the OBJ before it.
    SheetDrawing& second = nth(d.list, 1);
    EXPECT_TRUE(second.dgContainer.absent);
    EXPECT_FALSE(second.dgContainer.sp.absent);
    Obj* note = objectAt<Obj>(second, 0);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->cmo.ot, Obj::otNote);
    EXPECT_TRUE(note->hasNts);
    SheetDrawing& third = nth(d.list, 2);
    EXPECT_FALSE(third.dgContainer.sp.clientTextbox.absent);
    TextObject* txo = objectAt<TextObject>(third, 0);
    ASSERT_NE(txo, nullptr);
    EXPECT_EQ(txo->ownerType, Obj::otNote);
    EXPECT_FALSE(txo->hasControlInfo());
    EXPECT_EQ(txo->textView(), u"Note \u2713 text");
    ASSERT_EQ(txo->runs.size(), 2u);
    EXPECT_EQ(txo->runs[1].ich, 5);
    EXPECT_EQ(txo->runs[1].ifnt, 6);
    EXPECT_EQ(txo->lastRun.cchText, 11);

    EXPECT_EQ(d.writeBack(), drawing);
}

TEST(SheetDrawing, ThreePicturesInThreeRecordsReadAndWriteBack) {
    const std::string second = pictureShape(0x402, 2), third = pictureShape(0x403, 3);
    const std::string drawing =
        biff(0x00EC, firstPiece(groupShape() + pictureShape(0x401, 1), uint32_t(second.size() + third.size()))) +
        biff(0x005D, pictureObj(1)) + biff(0x00EC, second) + biff(0x005D, pictureObj(2)) + biff(0x00EC, third) +
        biff(0x005D, pictureObj(3));
    ReadDrawing d(drawing + window2());
    d.read();
    ASSERT_EQ(d.list.drawings.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(nth(d.list, i).drawingObjects.size(), 1u);
        EXPECT_EQ(objectAt<Obj>(nth(d.list, i), 0)->cmo.id, i + 1);
    }
    EXPECT_EQ(d.writeBack(), drawing);
}

TEST(SheetDrawing, EmbeddedChartIsKeptRecordForRecordWithItsOwnBof) {
    const std::string chartShape = pictureShape(0x401, 0);
    const std::string drawing = biff(0x00EC, firstPiece(groupShape() + chartShape, 0)) +
                                biff(0x005D, cmo(5, 1, 0x6011) + u32(0)) + chartStream();
    ReadDrawing d(drawing + window2());
    EXPECT_EQ(d.read(), drawing.size() - 4);
    EXPECT_EQ(d.nextId(), 0x023E);  // the chart's BOF and EOF never reach the sheet
    SheetDrawing& piece = nth(d.list, 0);
    ASSERT_EQ(piece.drawingObjects.size(), 2u);
    ChartSheet* chart = objectAt<ChartSheet>(piece, 1);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->bof.type(), 0x20);
    ASSERT_EQ(chart->records.size(), 4u);
    EXPECT_EQ(chart->records[1].id, 0x1002);
    EXPECT_EQ(chart->records[1].data.size(), 16u);
    EXPECT_EQ(d.writeBack(), drawing);
}

TEST(SheetDrawing, SubstreamNestedInAChartIsKeptWhole) {
    // The inner EOF closes the inner BOF; the chart ends at its own EOF.
    const std::string drawing = biff(0x00EC, firstPiece(groupShape(), 0)) + biff(0x005D, cmo(5, 1, 0) + u32(0)) +
                                chartStream(chartStream());
    ReadDrawing d(drawing + window2());
    d.read();
    EXPECT_EQ(d.nextId(), 0x023E);
    ChartSheet* chart = objectAt<ChartSheet>(nth(d.list, 0), 1);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->records.size(), 4u + 6u);
    EXPECT_EQ(d.writeBack(), drawing);
}

TEST(SheetDrawing, SelectionRecordClosesTheDrawing) {
    const std::string selection = oa(0, 0, 0xF119, u32(1) + u32(0) + u32(0x401) + u32(0x401));
    const std::string drawing = biff(0x00EC, firstPiece(groupShape() + pictureShape(0x401, 1), 0)) +
                                biff(0x005D, pictureObj(1)) + biff(0x00ED, selection);
    ReadDrawing d(drawing + window2());
    EXPECT_EQ(d.read(), drawing.size() - 4);
    EXPECT_FALSE(d.list.noSelection);
    EXPECT_EQ(d.list.selection.shapes, std::vector<uint32_t>{0x401});
    EXPECT_EQ(d.writeBack(), drawing);
}

TEST(SheetDrawing, RecordsTheTreeDoesNotKnowAreKeptInTheirPiece) {
    // An unknown OfficeArt record after the shapes of the first piece.
    const std::string unknown = oa(0, 0, 0xF0AA, "opaque");
    const std::string shapes = groupShape() + pictureShape(0x401, 1);
    const std::string data = firstPiece(shapes, uint32_t(unknown.size())) + unknown;
    const std::string drawing = biff(0x00EC, data) + biff(0x005D, pictureObj(1));
    ReadDrawing d(drawing + window2());
    EXPECT_EQ(d.read(), drawing.size() - 4);
    EXPECT_EQ(nth(d.list, 0).tail.size(), unknown.size());
    EXPECT_EQ(d.writeBack(), drawing);
}

TEST(SheetDrawing, UnknownRecordRunningIntoContinueRecordsIsKeptWhole) {
    const std::string unknown = oa(0, 0, 0xF0AA, std::string(9000, 'u'));
    const std::string data = firstPiece(groupShape(), uint32_t(unknown.size())) + unknown;
    const std::string drawing = split(0x00EC, data, {8224}) + biff(0x005D, pictureObj(1));
    ReadDrawing d(drawing + window2());
    EXPECT_EQ(d.read(), drawing.size() - 4);
    ASSERT_EQ(d.list.drawings.size(), 1u);
    EXPECT_EQ(nth(d.list, 0).tail.size(), unknown.size());
    EXPECT_EQ(d.writeBack(), drawing);
}

TEST(SheetDrawing, DrawingLongerThanOneRecordContinuesAndReadsBack) {
    // A hundred and ten pictures in the first record: more than 8224 bytes of OfficeArt.
    std::string shapes = groupShape();
    for (uint32_t i = 0; i < 110; ++i) shapes += pictureShape(0x401 + i, 1);
    const std::string data = firstPiece(shapes, 0);
    ASSERT_GT(data.size(), 8224u);
    const std::string drawing = split(0x00EC, data, {8224}) + biff(0x005D, pictureObj(1));
    ReadDrawing d(drawing + window2());
    EXPECT_EQ(d.read(), drawing.size() - 4);
    EXPECT_EQ(nth(d.list, 0).dgContainer.spgr.children.size(), 111u);
    EXPECT_EQ(d.writeBack(), drawing);
}

TEST(SheetDrawing, RecordedLengthsAreKeptUntilTheDrawingChanges) {
    // The first record's container and group lengths leave out the second
    // record's shape; read and written back they stay as they were, and once
    // the drawing is changed they are computed over both records.
    const std::string second = pictureShape(0x402, 2);
    const std::string tail = biff(0x005D, pictureObj(1)) + biff(0x00EC, second) + biff(0x005D, pictureObj(2));
    const std::string shapes = groupShape() + pictureShape(0x401, 1);
    const std::string asRecorded = biff(0x00EC, firstPiece(shapes, 0)) + tail;
    ReadDrawing d(asRecorded + window2());
    d.read();
    EXPECT_EQ(d.writeBack(), asRecorded);
    d.list.drawings.front().dgContainer.dirty = 1;
    EXPECT_EQ(d.writeBack(), biff(0x00EC, firstPiece(shapes, uint32_t(second.size()))) + tail);
}

TEST(SheetDrawing, EmptyDrawingWritesNothing) {
    MemoryPool pool;
    SheetDrawingList list(pool);
    EXPECT_EQ(written([&](Xls& x) { EXPECT_EQ(list.write(x), 0u); }), "");
}

TEST(SheetDrawing, NewDrawingGetsLengthsThatSpanItsRecords) {
    // Built as a sheet adds a picture and then a second one in a record of
    // its own: the container and group lengths cover both records.
    MemoryPool pool;
    SheetDrawingList list(pool);
    {
        ReadDrawing shapes(biff(0x00EC, firstPiece(groupShape() + pictureShape(0x401, 1), 0)));
        shapes.read();
        list.drawings.push_back(nth(shapes.list, 0));
    }
    list.drawings.back().drawingObjects.push_back(std::make_unique<Obj>(1));
    SheetDrawing& more = list.append();
    {
        RecordReader r(biff(0x00EC, pictureShape(0x402, 2)));
        more.dgContainer.sp.read(r.xls, r.remaining);
    }
    more.drawingObjects.push_back(std::make_unique<Obj>(2));
    list.drawings.front().dgContainer.dirty = 1;
    list.noDrawing = false;

    const std::string second = pictureShape(0x402, 2);
    const std::string expected = biff(0x00EC, firstPiece(groupShape() + pictureShape(0x401, 1), uint32_t(second.size()))) +
                                 biff(0x005D, pictureObj(1)) + biff(0x00EC, second) + biff(0x005D, pictureObj(2));
    EXPECT_EQ(written([&](Xls& x) { list.write(x); }), expected);
}

TEST(SheetDrawing, CopyIsDeepAndWritesTheSameBytes) {
    const std::string drawing = pictureAndComment();
    ReadDrawing d(drawing + window2());
    d.read();
    SheetDrawingList copy = d.list;
    // Changing the original leaves the copy as it was.
    objectAt<Obj>(nth(d.list, 0), 0)->cmo.id = 77;
    nth(d.list, 0).dgContainer.spgr.children.clear();
    EXPECT_EQ(written([&](Xls& x) { copy.write(x); }), drawing);
}
