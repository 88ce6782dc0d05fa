// Pictures and comments placed in a sheet's drawing: the records they make,
// unique shape and object ids, and finding them again after a save and load.
#include "engine/xls/drawing/Obj.h"
#include "engine/xls/drawing/TextObject.h"
#include "engine/xls/officeart/MsoDrawingGroup.h"
#include "engine/xls/records/Note.h"
#include "tests/drawing/DrawingBytes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;
using namespace ledgerline::test::drawing;

namespace {

// Sets colL and rwT to the given cell, and colR two columns on with dxR 512. It also sets rwB
// three rows down with dyB 128. The other fields keep their default values.
OfficeArtClientAnchorSheet anchorAt(uint16_t col, uint16_t row) {
    OfficeArtClientAnchorSheet a;
    a.colL = col;
    a.rwT = row;
    a.colR = uint16_t(col + 2);
    a.dxR = 512;
    a.rwB = uint16_t(row + 3);
    a.dyB = 128;
    return a;
}

}  // namespace

TEST(PicturesAndComments, CommentOnANewSheetMakesItsRecords) {
    MemoryPool pool;
    SheetDrawingList list(pool);
    list.addComment(anchorAt(2, 1), 1, u"Note \u2713 text");
    // The expected output is the first piece with the group and comment shapes, then the note OBJ.
    // A second drawing record then holds the client textbox, followed by the TXO whose runs start
    // at 0 and 5.
    const std::string expected =
        biff(0x00EC, firstPiece(groupShape() + commentShape(0x401), 8, 2, 0x401)) + biff(0x005D, noteObj(1)) +
        biff(0x00EC, clientTextbox()) + commentTxo(u"Note \u2713 text", {{0, 5}});
    EXPECT_EQ(written([&](Xls& x) { list.write(x); }), expected);
}

TEST(PicturesAndComments, CommentWithoutTextHasNoTextRecords) {
    MemoryPool pool;
    SheetDrawingList list(pool);
    // With null text, the comment still writes its TXO as the fourth record, and commentText finds
    // it with empty text.
    list.addComment(anchorAt(2, 1), 1, nullptr);
    const auto records = recordsOf(written([&](Xls& x) { list.write(x); }));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[3].first, TextObject::id);
    const TextObject* text = list.commentText(1);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->textView().empty());
}

TEST(PicturesAndComments, PicturesAndCommentsReadBackAfterASave) {
    MemoryPool pool;
    SheetDrawingList list(pool);
    list.addPicture(1, anchorAt(4, 1), 1);
    // Each freeObjectId(1) call returns the next unused id, so the objects take ids 1 to 4 in the
    // order added: picture, comment, picture, comment. That leaves 5.
    list.addComment(anchorAt(2, 1), list.freeObjectId(1), u"first");
    list.addPicture(2, anchorAt(8, 5), list.freeObjectId(1));
    list.addComment(anchorAt(2, 9), list.freeObjectId(1), u"second");
    EXPECT_EQ(list.freeObjectId(1), 5);
    const std::string bytes = written([&](Xls& x) { list.write(x); });

    ReadDrawing d(bytes + window2());
    EXPECT_EQ(d.read(), bytes.size() - 4);
    EXPECT_EQ(d.nextId(), 0x023E);
    EXPECT_EQ(d.writeBack(), bytes);
    const OfficeArtDgContainer& first = d.list.drawings.front().dgContainer;
    uint32_t total = 0;
    for (const SheetDrawing& piece : d.list.drawings) total += piece.size();
    // The first container's stated length spans every piece, less its own 8-byte header.
    EXPECT_EQ(first.header.recLen(), total - 8);
    // csp counts five shapes, the group's own plus four, and spidCur equals the highest spid
    // written, 0x404.
    EXPECT_EQ(first.fdg.csp, 5u);
    EXPECT_EQ(first.fdg.spidCur, 0x404u);

    // Every shape has its own id.
    std::vector<uint32_t> spids;
    // Collects the spids of each piece's group children, plus the piece's own shape when present.
    for (const SheetDrawing& piece : d.list.drawings) {
        for (const auto& child : piece.dgContainer.spgr.children)
            spids.push_back(static_cast<const OfficeArtSpContainer&>(*child).fsp.spid);
        if (!piece.dgContainer.sp.fsp.absent) spids.push_back(piece.dgContainer.sp.fsp.spid);
    }
    EXPECT_EQ(spids, (std::vector<uint32_t>{0x400, 0x401, 0x402, 0x403, 0x404}));

    // Pictures come back in the order added, with the pib and anchor fields they were given.
    const auto pictures = d.list.pictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].pib, 1u);
    EXPECT_EQ(pictures[0].anchor.colL, 4);
    EXPECT_EQ(pictures[1].pib, 2u);
    EXPECT_EQ(pictures[1].anchor.rwT, 5);
    EXPECT_EQ(pictures[1].anchor.dxR, 512);
    ASSERT_NE(d.list.commentText(2), nullptr);
    EXPECT_EQ(d.list.commentText(2)->textView(), u"first");
    ASSERT_NE(d.list.commentText(4), nullptr);
    EXPECT_EQ(d.list.commentText(4)->textView(), u"second");
    // Id 1 belongs to a picture and id 9 to no object, so neither has comment text.
    EXPECT_EQ(d.list.commentText(1), nullptr);  // a picture's object
    EXPECT_EQ(d.list.commentText(9), nullptr);
}

TEST(PicturesAndComments, ClearGivesTheEmptyDrawingBack) {
    MemoryPool pool;
    SheetDrawingList list(pool);
    list.addPicture(1, anchorAt(0, 0), 1);
    list.clear();
    EXPECT_TRUE(list.drawings.empty());
    EXPECT_TRUE(list.noDrawing);
    EXPECT_EQ(written([&](Xls& x) { list.write(x); }), "");
}

namespace {

// A workbook of one sheet whose drawing holds a picture of the drawing group
// and two comments, with their NOTE records.
std::string workbookWithDrawing(MsoDrawingGroup& group, SheetDrawingList& drawing, std::vector<Note>& notes) {
    // Writes a globals substream and one sheet substream. The sheet's offset is not known when
    // boundSheet is written, so that record's position is noted and the offset is patched in after
    // the sheet. The write position is then restored to the end.
    return saveNew("", [&](Xls& x) {
        const std::string bof = u16(0x600) + u16(5) + u16(0x209A) + u16(0x7CD) + u32(0xC0C9) + u32(0x306);
        x.writeRecord(0x0809, bof.data(), uint32_t(bof.size()));
        const std::string codepage = u16(1200);
        x.writeRecord(0x0042, codepage.data(), 2);
        group.write(x);
        const uint64_t boundSheetAt = x.tell();
        // Its leading 32-bit zero is a placeholder for the sheet's offset, followed by a 16-bit
        // field and a length-prefixed name.
        const std::string boundSheet = u32(0) + u16(0) + std::string("\x05\x00Notes", 7);
        x.writeRecord(0x0085, boundSheet.data(), uint32_t(boundSheet.size()));
        x.writeRecord(0x000A, nullptr, 0);

        const uint64_t sheetAt = x.tell();
        const std::string sheetBof = u16(0x600) + u16(0x10) + u16(0x209A) + u16(0x7CD) + u32(0xC0C9) + u32(0x306);
        x.writeRecord(0x0809, sheetBof.data(), uint32_t(sheetBof.size()));
        const std::string dims = u32(0) + u32(12) + u16(0) + u16(6) + u16(0);
        x.writeRecord(0x0200, dims.data(), uint32_t(dims.size()));
        drawing.write(x);
        // The NOTE records follow the drawing, each pointing to its comment object through idObj.
        for (const Note& note : notes) note.write(x);
        x.writeRecord(0x000A, nullptr, 0);
        const uint64_t end = x.tell();
        // The + 4 skips the record header to reach the 32-bit offset field.
        x.seekWriteStream(boundSheetAt + 4);
        x.writeRawInt32(uint32_t(sheetAt));
        x.seekWriteStream(end);
    });
}

}  // namespace

TEST(PicturesAndComments, LibreOfficeShowsOurPictureAndComments) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const auto dir = scratchDir();
    auto made = runPython("import sys\nfrom PIL import Image\nImage.new('RGB', (30, 20), (10, 120, 200)).save(sys.argv[1])",
                          {(dir / "blue.png").string()});
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string png = readFile(dir / "blue.png");

    MemoryPool pool;
    MsoDrawingGroup group;
    // The PNG bytes go into the drawing group. The value it returns, plus one, becomes the pib of
    // the sheet's picture.
    const int picture = group.addPicture(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    group.prepareForComment();
    SheetDrawingList drawing(pool);
    std::vector<Note> notes(2);
    const struct {
        uint16_t row, col;
        const char16_t* text;
    } comments[] = {{1, 2, u"First comment"}, {6, 1, u"Zweiter Kommentar \u00e4\u00f6\u00fc"}};
    drawing.addPicture(uint32_t(picture + 1), anchorAt(4, 1), 1);
    for (size_t i = 0; i < 2; ++i) {
        // The same id serves the comment's drawing object and its NOTE's idObj, which is what ties
        // each note to its shape.
        const uint16_t id = drawing.freeObjectId(1);
        // The anchor starts one column to the right of the commented cell.
        drawing.addComment(anchorAt(uint16_t(comments[i].col + 1), comments[i].row), id, comments[i].text);
        notes[i].rw = comments[i].row;
        notes[i].col = comments[i].col;
        notes[i].idObj = id;
        notes[i].author.assign(u"Tabulix", pool);
    }
    writeFile(dir / "drawing.xls", workbookWithDrawing(group, drawing, notes));

    const auto xlsx = sofficeConvert(dir / "drawing.xls", "xlsx", dir);
    ASSERT_FALSE(xlsx.empty());
    // openpyxl checks both comments at their cells. Row 1 and column 2, counted from 0, is C2; row
    // 6 and column 1 is B7. The script also checks that exactly one media file holds the picture.
    auto check = runPython(R"py(
import sys, zipfile
from openpyxl import load_workbook
ws = load_workbook(sys.argv[1]).active
assert ws['C2'].comment is not None and ws['C2'].comment.text == 'First comment', ws['C2'].comment
assert ws['B7'].comment.text == 'Zweiter Kommentar \u00e4\u00f6\u00fc', ws['B7'].comment.text
media = [n for n in zipfile.ZipFile(sys.argv[1]).namelist() if n.startswith('xl/media/')]
assert len(media) == 1, media
print('ok')
)py",
                           {xlsx.string()});
    EXPECT_EQ(check.status, 0) << check.output;
}
