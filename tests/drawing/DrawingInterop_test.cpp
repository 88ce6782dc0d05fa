// Drawings that LibreOffice writes: an .xls made by LibreOffice from a book
// with two comments, a picture and a chart. Walking its sheet substream, each
// drawing reads into pieces with their OBJ, TXO and chart records, and
// writes back to the very same bytes.
#include "engine/xls/drawing/ChartSheet.h"
#include "engine/xls/drawing/Obj.h"
#include "engine/xls/drawing/TextObject.h"
#include "engine/xls/records/RecordIo.h"
#include "tests/drawing/DrawingBytes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;
using namespace ledgerline::test::drawing;

namespace {

// A Python script that takes a scratch directory as argv[1] and saves a 40×30 red PNG there. It
// also saves an .xlsx with five numbers, two comments (the second with non-ASCII characters), the
// picture and a bar chart over the numbers. LibreOffice then converts that book to .xls.
constexpr const char* makeBook = R"py(
import sys
from openpyxl import Workbook
from openpyxl.comments import Comment
from openpyxl.drawing.image import Image as XLImage
from openpyxl.chart import BarChart, Reference
from PIL import Image
d = sys.argv[1]
Image.new('RGB', (40, 30), (200, 30, 30)).save(d + '/red.png')
wb = Workbook()
ws = wb.active
ws.title = 'Data'
for i in range(1, 6):
    ws.cell(row=i, column=1, value=i * 10)
ws['B2'].comment = Comment('First note with some text', 'Ann')
ws['C4'].comment = Comment('Zweite Notiz: Gr\u00fc\u00dfe \u2713', 'Bob')
ws.add_image(XLImage(d + '/red.png'), 'E2')
chart = BarChart()
chart.add_data(Reference(ws, min_col=1, min_row=1, max_row=5))
ws.add_chart(chart, 'H2')
wb.save(d + '/book.xlsx')
)py";

}  // namespace

TEST(DrawingInterop, LibreOfficeDrawingsReadAndWriteBackByteForByte) {
    // The test is skipped rather than failed when the soffice program is not found.
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const auto dir = scratchDir();
    auto made = runPython(makeBook, {dir.string()});
    ASSERT_EQ(made.status, 0) << made.output;
    const auto xls = sofficeConvert(dir / "book.xlsx", "xls", dir);
    ASSERT_FALSE(xls.empty());

    // The file is loaded twice: once to hold the whole stream as bytes for comparison, and once to
    // walk its records. Both start at the same point, so offsets in one match the other.
    LoadedXls whole(readFile(xls));
    whole.load();
    const std::string stream = whole.readAll();
    LoadedXls file(readFile(xls));
    file.load();
    Xls& x = file.xls;

    MemoryPool pool;
    int drawings = 0, pictures = 0, notes = 0, charts = 0;
    std::vector<std::u16string> texts;
    while (x.bytesLeft() >= 4) {
        // bytesLeft shrinks as records are read, so the stream size minus it is the offset of the
        // header about to be read.
        const uint64_t at = stream.size() - x.bytesLeft();
        uint16_t id = 0, size = 0;
        x.readRaw16(id);
        x.readRaw16(size);
        // A record id of 0 stops the walk.
        if (id == 0) break;
        // Every record other than the sheet drawing is skipped by its stated size; skipRaw must
        // skip it whole, or the walk loses its place.
        if (id != SheetDrawing::id) {
            ASSERT_EQ(skipRaw(x, size), size);
            continue;
        }
        ++drawings;
        SheetDrawingList list(pool);
        // list.read consumes this record and every record belonging to the drawing after it. Its
        // count must equal the span from the end of the header to where the reader stopped.
        const uint64_t consumed = list.read(x, size);
        const uint64_t end = stream.size() - x.bytesLeft();
        EXPECT_EQ(consumed, end - at - 4);
        for (SheetDrawing& d : list.drawings) {
            // An empty tail means every OfficeArt record in the piece was understood, not kept as
            // raw bytes.
            EXPECT_TRUE(d.tail.empty());
            for (auto& object : d.drawingObjects) {
                if (auto* obj = dynamic_cast<Obj*>(object.get())) {
                    pictures += obj->cmo.ot == Obj::otPicture;
                    notes += obj->cmo.ot == Obj::otNote;
                } else if (auto* txo = dynamic_cast<TextObject*>(object.get())) {
                    EXPECT_EQ(txo->ownerType, Obj::otNote);
                    texts.emplace_back(txo->textView());
                } else if (auto* chart = dynamic_cast<ChartSheet*>(object.get())) {
                    ++charts;
                    EXPECT_EQ(chart->bof.type(), 0x20);
                    EXPECT_GT(chart->records.size(), 10u);
                }
            }
        }
        // Written back unchanged, the list must reproduce exactly the span it was read from.
        EXPECT_EQ(written([&](Xls& out) { list.write(out); }), stream.substr(at, end - at));
        // The container and group lengths computed again from the pieces are
        // the ones LibreOffice wrote.
        list.drawings.front().dgContainer.dirty = 1;
        // With dirty set, the writer computes the lengths itself instead of keeping those it read.
        EXPECT_EQ(written([&](Xls& out) { list.write(out); }), stream.substr(at, end - at));
    }
    EXPECT_EQ(drawings, 1);  // one drawing, many records
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(notes, 2);
    EXPECT_EQ(charts, 1);
    // The texts are compared in reading order, with the second keeping its umlauts, ß and check
    // mark intact.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"First note with some text", u"Zweite Notiz: Gr\u00fc\u00dfe \u2713"}));
}
