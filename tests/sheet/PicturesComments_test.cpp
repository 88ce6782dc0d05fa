// Pictures and comments on a binary sheet: anchors from pixel sizes, the
// warnings and refusals of the setters, reading pictures back, the records a
// comment makes, removing and overwriting comments, and ids that stay unique
// across the book, also after a load and for a copied sheet.
#include "engine/xls/drawing/BookShapeIds.h"
#include "engine/xls/drawing/Obj.h"
#include "engine/xls/drawing/TextObject.h"
#include "engine/xls/sheet/SheetImplT.h"
#include "tests/drawing/DrawingBytes.h"
#include "tests/sheet/SheetTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace tabulix;
using namespace ledgerline::test;
using namespace ledgerline::test::drawing;

namespace {

// A sheet whose columns are 64 pixels wide and whose first 100 rows are 20
// pixels high, with a 1x1 PNG (id 0) and a 200x200 WMF (id 1) in the book.
struct PictureFixture : SheetFixture {
    // The constructor runs in every test that uses the fixture, so each case gets a fresh book
    // whose picture ids start at 0. The two EXPECT_EQs fail if addPictureRaw hands out other ids,
    // and every later call that passes picture id 0 or 1 depends on these.
    PictureFixture() {
        // Rows 0-99 get height 15 with no format. AnchorsFromPixelSizes asserts that row 0 then
        // measures 20 pixels, and the anchors expected below split each row into 256 units of
        // those 20 pixels, which is 12.8 units a pixel.
        for (int r = 0; r < 100; ++r) sheet->setRow(r, 15, nullptr, false);
        const std::string png = pngBytes();
        EXPECT_EQ(book->addPictureRaw(png.data(), unsigned(png.size())), 0);
        const std::string wmf = std::string("\xD7\xCD\xC6\x9A", 4) + zeros(18) + u16(1) + u16(9) + u16(0x300) + zeros(12);
        EXPECT_EQ(book->addPictureRaw(wmf.data(), unsigned(wmf.size())), 1);
    }
    // The string is built with an explicit length, so the zero bytes inside the table stay part of
    // the picture instead of cutting it short.
    static std::string pngBytes() {
        static const unsigned char bytes[] = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
            0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
            0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
            0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
            0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
        return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    // Returns the sheet's pictures by value, so each call sees the drawing list as it stands at
    // that moment.
    std::vector<SheetDrawingList::Picture> pictures() { return impl().drawingList().pictures(); }
};

// Holds the eight position fields of a sheet anchor, so that whole anchors compare with the
// defaulted == and print together when a check fails.
struct Anchor {
    int colL, dxL, rwT, dyT, colR, dxR, rwB, dyB;
    bool operator==(const Anchor&) const = default;
};

Anchor anchorOf(const OfficeArtClientAnchorSheet& a) {
    return {a.colL, a.dxL, a.rwT, a.dyT, a.colR, a.dxR, a.rwB, a.dyB};
}

std::ostream& operator<<(std::ostream& out, const Anchor& a) {
    return out << "(" << a.colL << "," << a.dxL << " " << a.rwT << "," << a.dyT << " -> " << a.colR << ","
               << a.dxR << " " << a.rwB << "," << a.dyB << ")";
}

// Each NOTE of the sheet names a note OBJ followed by a TXO; OBJ ids are
// unique; the FDG counts the shapes.
void expectConsistentDrawing(SheetImpl& sheet, const char* what) {
    const SheetDrawingList& d = sheet.drawingList();
    std::multiset<uint16_t> ids;
    size_t notesObjs = 0, texts = 0;
    // Walks every object of every drawing piece. OBJ ids go into a multiset, so a duplicated id
    // shows up as a count above one.
    for (const SheetDrawing& piece : d.drawings)
        for (const auto& object : piece.drawingObjects) {
            if (auto* obj = dynamic_cast<const Obj*>(object.get())) {
                ids.insert(obj->cmo.id);
                notesObjs += obj->cmo.ot == Obj::otNote;
            }
            // Every text object counts, not only those that belong to notes, so a sheet with any
            // extra text object fails the check against the note count.
            texts += dynamic_cast<const TextObject*>(object.get()) != nullptr;
        }
    for (uint16_t id : ids) EXPECT_EQ(ids.count(id), 1u) << what << ": OBJ id " << id;
    EXPECT_EQ(notesObjs, sheet.notes().size()) << what;
    EXPECT_EQ(texts, sheet.notes().size()) << what;
    // Each note's object id must lead to stored comment text in the drawing list.
    for (const Note& note : sheet.notes()) EXPECT_NE(d.commentText(note.idObj), nullptr) << what;
    // Only the first piece's FDG is compared, and only when the sheet has a drawing at all; its
    // shape count must equal the number of shape ids the list reports.
    if (!d.drawings.empty()) {
        EXPECT_EQ(d.drawings.front().dgContainer.fdg.csp, d.shapeIds().size()) << what;
    }
}

}  // namespace

// A column is 1024 units for 64 pixels, which is 16 units a pixel, and a row is 256 units for 20
// pixels. For "100 x 50 at A1", the 100 pixels are 64 in A and 36 into B, so 36 × 16 = 576. The 50
// pixels are 20 + 20 and then 10 into row 2, so 10 × 12.8 = 128.
TEST(SheetPictures, AnchorsFromPixelSizes) {
    struct Case {
        const char* what;
        int row, col, width, height, offsetX, offsetY;
        Anchor anchor;
        const char* message;
    };
    // A width or height of the largest int must stop at column 255 or row 65535, with the far edge
    // at 1023 or 255, as the expected anchors show.
    const int big = std::numeric_limits<int>::max();
    const std::vector<Case> cases = {
        {"100 x 50 at A1", 0, 0, 100, 50, 0, 0, {0, 0, 0, 0, 1, 576, 2, 128}, "ok"},
        {"offsets inside the cell", 2, 3, 64, 20, 16, 5, {3, 256, 2, 64, 4, 256, 3, 64}, "ok"},
        {"offset_x beyond the cell", 0, 0, 10, 10, 100, 0, {0, 1023, 0, 0, 1, 160, 0, 128},
         "warning: offset_x exceed cell's width"},
        {"offset_y beyond the cell", 0, 0, 10, 10, 0, 30, {0, 0, 0, 255, 0, 160, 1, 128},
         "warning: offset_y exceed cell's height"},
        {"both offsets beyond", 0, 0, 0, 0, 65, 21, {0, 1023, 0, 255, 1, 0, 1, 0},
         "warning: offset_x and offset_y exceed cell's size"},
        {"no size", 5, 5, 0, 0, 0, 0, {5, 0, 5, 0, 5, 0, 5, 0}, "ok"},
        {"huge width stops at the last column", 0, 250, big, 10, 0, 0, {250, 0, 0, 0, 255, 1023, 0, 128}, "ok"},
        {"huge height stops at the last row", 65530, 0, 10, big, 0, 0, {0, 0, 65530, 0, 0, 160, 65535, 255}, "ok"},
        {"-1 outside a merge takes the cell", 7, 7, -1, -1, 0, 0, {7, 0, 7, 0, 7, 1023, 7, 255}, "ok"},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case makes each placement the sheet's only picture, so pictures()[0]
        // is the one just placed.
        PictureFixture f;
        ASSERT_EQ(f.impl().columnPixelWidth(0), 64);
        ASSERT_EQ(f.impl().rowPixelHeight(0), 20);
        // An offset past the cell is clamped to the cell's far edge with a warning. For example,
        // offset_x 100 in a 64-pixel column becomes 64, giving dxL 1023, and the 10-pixel width
        // then ends 10 pixels into column B, giving dxR 160.
        f.sheet->setPicture2(c.row, c.col, 0, c.width, c.height, c.offsetX, c.offsetY, PositionMoveAndSize);
        // message() holds the setter's last result, "ok" or a warning. A warning still places the
        // picture, as the size check after it requires.
        EXPECT_EQ(f.message(), c.message) << c.what;
        ASSERT_EQ(f.pictures().size(), 1u) << c.what;
        EXPECT_EQ(anchorOf(f.pictures()[0].anchor), c.anchor) << c.what;
    }
}

// An anchor holds 0-1023 in a column and 0-255 in a row (Excel repairs a
// file with more): an edge on a cell's far side, past the sheet's end or
// taking a cell whole stands at the last unit, and reads back as the size
// it was given.
TEST(SheetPictures, AnchorsStayInsideTheirCells) {
    struct Case {
        const char* what;
        int row, col, width, height, offsetX, offsetY;
    };
    const int big = std::numeric_limits<int>::max();
    const Case cases[] = {
        {"offsets on the far edge", 0, 0, 10, 10, 64, 20},
        {"offsets past the cell", 3, 3, 10, 10, 500, 500},
        {"the last cell", 65535, 255, 100, 30, 0, 0},
        {"past the last column and row", 65530, 250, big, big, 0, 0},
        {"a cell taken whole", 7, 7, -1, -1, 0, 0},
    };
    // Each case checks only that the four in-cell units stay within range; the exact values are
    // covered by AnchorsFromPixelSizes.
    for (const Case& c : cases) {
        PictureFixture f;
        f.sheet->setPicture2(c.row, c.col, 0, c.width, c.height, c.offsetX, c.offsetY, PositionMoveAndSize);
        ASSERT_EQ(f.pictures().size(), 1u) << c.what;
        const OfficeArtClientAnchorSheet a = f.pictures()[0].anchor;
        EXPECT_LE(a.dxL, 1023) << c.what;
        EXPECT_LE(a.dxR, 1023) << c.what;
        EXPECT_LE(a.dyT, 255) << c.what;
        EXPECT_LE(a.dyB, 255) << c.what;
    }
    PictureFixture f;
    // Picture 0 takes cell 7,7 whole; reading it back must give the cell's 64 × 20 pixels rather
    // than a size derived from the 1023 and 255 units it stored.
    f.sheet->setPicture2(7, 7, 0, -1, -1, 0, 0, PositionMoveAndSize);
    // Offsets exactly on the far edge are stored at the last unit but must read back as the 64 and
    // 20 pixels that were given.
    f.sheet->setPicture2(0, 0, 0, 10, 10, 64, 20, PositionMoveAndSize);
    int width = 0, height = 0, offsetX = 0, offsetY = 0;
    // getPicture returns the id of the picture that was placed, 0 here; the null pointers skip the
    // outputs this check does not need.
    EXPECT_EQ(f.sheet->getPicture(0, nullptr, nullptr, nullptr, nullptr, &width, &height, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 20);
    f.sheet->getPicture(1, nullptr, nullptr, nullptr, nullptr, &width, &height, &offsetX, &offsetY, nullptr);
    EXPECT_EQ(offsetX, 64);
    EXPECT_EQ(offsetY, 20);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 10);
}

TEST(SheetPictures, UnevenAndHiddenColumnsAndMerges) {
    PictureFixture f;
    // Width 0 with the hidden flag removes column B from the pixel walk; the 30-pixel height gives
    // row 2 whole and 10 pixels into row 3, which is 128 units.
    f.sheet->setCol(1, 1, 0, nullptr, true);  // hidden: stepped over
    // The merge covers rows 10-12 and columns 4-6, as the anchor expected for picture 1 spells
    // out.
    f.sheet->setMerge(10, 12, 4, 6);
    // 150 pixels from A: 64 in A, B hidden, 64 in C, 22 into D.
    f.sheet->setPicture2(2, 0, 0, 150, 30, 0, 0, PositionMoveAndSize);
    EXPECT_EQ(anchorOf(f.pictures()[0].anchor), (Anchor{0, 0, 2, 0, 3, 352, 3, 128}));
    // A merged area taken whole in both directions, and in one.
    f.sheet->setPicture2(11, 5, 0, -1, -1, 0, 0, PositionMoveAndSize);
    // With -1 in both directions from cell 11,5 inside the merge, the anchor spans the whole
    // merged area rather than the one cell.
    EXPECT_EQ(anchorOf(f.pictures()[1].anchor), (Anchor{4, 0, 10, 0, 6, 1023, 12, 255}));
    f.sheet->setPicture2(11, 5, 0, -1, 10, 0, 0, PositionMoveAndSize);
    // With only the width at -1, the columns still take the merge, but the 10-pixel height starts
    // at the given row 11, not at the merge's top row 10, and ends 128 units into it.
    EXPECT_EQ(anchorOf(f.pictures()[2].anchor), (Anchor{4, 0, 11, 0, 6, 1023, 11, 128}));
    EXPECT_EQ(f.message(), "ok");
}

// One fixture serves every case, so each refused call must leave no drawing and no note behind, or
// the checks of all later cases fail too.
TEST(SheetPictures, RefusedArgumentsChangeNothing) {
    PictureFixture f;
    // The NaN is captured by copy into its lambda, since only that case uses it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(ISheet&)> call;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"row", [](ISheet& s) { s.setPicture2(65536, 0, 0, 10, 10, 0, 0, PositionMoveAndSize); },
         "row must be in range 0-65535"},
        {"col", [](ISheet& s) { s.setPicture(0, 256, 0, 1.0, 0, 0, PositionMoveAndSize); }, "col must be in range 0-255"},
        {"unknown picture", [](ISheet& s) { s.setPicture2(0, 0, 2, 10, 10, 0, 0, PositionMoveAndSize); },
         "pictureId is out of range"},
        {"negative picture", [](ISheet& s) { s.setPicture(0, 0, -1, 1.0, 0, 0, PositionMoveAndSize); },
         "pictureId is out of range"},
        {"width -2", [](ISheet& s) { s.setPicture2(0, 0, 0, -2, 10, 0, 0, PositionMoveAndSize); },
         "width must be -1 or more"},
        {"height -5", [](ISheet& s) { s.setPicture2(0, 0, 0, 10, -5, 0, 0, PositionMoveAndSize); },
         "height must be -1 or more"},
        {"negative offset_x", [](ISheet& s) { s.setPicture2(0, 0, 0, 10, 10, -1, 0, PositionMoveAndSize); },
         "offset_x must not be negative"},
        {"negative offset_y", [](ISheet& s) { s.setPicture(0, 0, 0, 1.0, 0, -3, PositionMoveAndSize); },
         "offset_y must not be negative"},
        {"NaN scale", [=](ISheet& s) { s.setPicture(0, 0, 1, nan, 0, 0, PositionMoveAndSize); },
         "scale must be a number not below 0"},
        {"negative scale", [](ISheet& s) { s.setPicture(0, 0, 1, -0.5, 0, 0, PositionMoveAndSize); },
         "scale must be a number not below 0"},
        {"huge scale", [](ISheet& s) { s.setPicture(0, 0, 1, 1e300, 0, 0, PositionMoveAndSize); }, "scale is too large"},
        {"comment width", [](ISheet& s) { s.writeComment(0, 0, u"x", nullptr, -7, 10); }, "width must be -1 or more"},
        {"comment row", [](ISheet& s) { s.writeComment(-1, 0, u"x", nullptr, 10, 10); }, "row must be in range 0-65535"},
        {"comment too long", [](ISheet& s) { s.writeComment(0, 0, std::u16string(32768, u'c').c_str(), nullptr, 10, 10); },
         "string is too long"},
    };
    // Each case checks the refusal text and then that the sheet still has no drawing and no notes.
    for (const Case& c : cases) {
        c.call(*f.sheet);
        EXPECT_EQ(f.message(), c.message) << c.what;
        EXPECT_TRUE(f.impl().drawingList().noDrawing) << c.what;
        EXPECT_TRUE(f.impl().notes().empty()) << c.what;
    }
}

TEST(SheetPictures, ScaleAndReadBack) {
    PictureFixture f;
    // Scale 0.5 of the WMF, which the fixture describes as 200 × 200, places it at 100 × 100
    // pixels, which is placed[0] read back below.
    f.sheet->setPicture(1, 1, 1, 0.5, 0, 0, PositionOnlyMove);
    EXPECT_EQ(f.message(), "ok");
    struct Placed {
        int row, col, width, height, offsetX, offsetY;
        PicturePosition position;
    };
    const std::vector<Placed> placed = {
        {1, 1, 100, 100, 0, 0, PositionOnlyMove},
        {0, 0, 300, 45, 10, 4, PositionAbsolute},
        {20, 7, 17, 3, 63, 19, PositionMoveAndSize},
        {99, 250, 130, 90, 32, 10, PositionMoveAndSize},
    };
    // The loop starts at 1 because placed[0] is already placed by setPicture with a scale.
    for (size_t i = 1; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        f.sheet->setPicture2(p.row, p.col, 0, p.width, p.height, p.offsetX, p.offsetY, p.position);
        EXPECT_EQ(f.message(), "ok");
    }
    EXPECT_EQ(f.sheet->pictureSize(), 4);
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        int rowTop = -1, colLeft = -1, rowBottom = -1, colRight = -1, width = -1, height = -1, ox = -1, oy = -1;
        PicturePosition position = PicturePosition(-1);
        // getPicture returns the picture id behind each placement: 1, the WMF, for the first and 0
        // for the rest. An index past the last placement returns -1 further down.
        EXPECT_EQ(f.sheet->getPicture(int(i), &rowTop, &colLeft, &rowBottom, &colRight, &width, &height, &ox, &oy,
                                      &position),
                  i == 0 ? 1 : 0);
        EXPECT_EQ(f.message(), "ok");
        EXPECT_EQ(rowTop, p.row) << i;
        EXPECT_EQ(colLeft, p.col) << i;
        // Sizes and offsets read back through anchor units and may drift by a pixel. For example,
        // offsetY 19 in a 20-pixel row is 243.2 units, which cannot be stored exactly.
        EXPECT_NEAR(width, p.width, 1) << i;
        EXPECT_NEAR(height, p.height, 1) << i;
        EXPECT_NEAR(ox, p.offsetX, 1) << i;
        EXPECT_NEAR(oy, p.offsetY, 1) << i;
        EXPECT_EQ(position, p.position) << i;
        // The bottom-right cell read back must never come before the top-left one.
        EXPECT_GE(rowBottom, rowTop);
        EXPECT_GE(colRight, colLeft);
    }
    EXPECT_EQ(f.sheet->getPicture(4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              -1);
    EXPECT_EQ(f.message(), "picture not found");
    // Each placement counts one more use of its picture.
    const auto& entries = f.bookImpl().drawingGroup().container().bstore.entries;
    EXPECT_EQ(static_cast<const OfficeArtFBSE&>(entries[0]).cRef, 3u);
    EXPECT_EQ(static_cast<const OfficeArtFBSE&>(entries[2]).cRef, 1u);
}

TEST(SheetComments, RecordsOfACommentOnANewSheet) {
    PictureFixture f;
    f.sheet->writeComment(1, 2, u"Note \u2713 text", nullptr, 160, 70);
    EXPECT_EQ(f.message(), "ok");
    // Only this sheet is saved, and its records are compared byte for byte with those the
    // DrawingBytes helpers build.
    const auto records = recordsOf(written([&](Xls& x) { f.impl().save(x); }));
    std::string drawing;
    bool inDrawing = false;
    std::string note;
    // Records from the first 0x00EC on are concatenated until the NOTE record, which ends the run;
    // the NOTE body is kept separately.
    for (const auto& [id, data] : records) {
        if (id == 0x00EC) inDrawing = true;
        if (id == Note::id) note = data, inDrawing = false;
        if (inDrawing) drawing += biff(id, data);
    }
    // The expected run is one drawing piece with a group shape and the comment shape 0x401, then
    // the OBJ with id 1, a client text box piece, and the text records for the comment.
    const std::string expected = biff(0x00EC, firstPiece(groupShape() + commentShape(0x401), 8, 2, 0x401)) +
                                 biff(0x005D, noteObj(1)) + biff(0x00EC, clientTextbox()) +
                                 commentTxo(u"Note \u2713 text", {{0, 5}});
    EXPECT_EQ(drawing, expected);
    // With a null author the NOTE carries a seven-character default name stored as 16-bit
    // characters, marked by the byte 0x01.
    const std::string author = u16(7) + "\x01" + std::string("T\0a\0b\0u\0l\0i\0x\0", 14);
    // The NOTE body holds row 1 and column 2 as written, a zero, the object id 1 that noteObj(1)
    // also carries, the author, and one trailing zero byte.
    EXPECT_EQ(note, u16(1) + u16(2) + u16(0) + u16(1) + author + std::string(1, '\0'));
}

TEST(SheetComments, WriteReadOverwriteAndRemove) {
    PictureFixture f;
    ISheet& s = *f.sheet;
    // Pictures and comments are interleaved so that shape and object ids of both kinds mix within
    // one drawing.
    s.setPicture2(0, 5, 0, 20, 20, 0, 0, PositionMoveAndSize);
    s.writeComment(1, 1, u"one", u"Ann", 100, 60);
    s.writeComment(2, 2, u"two", nullptr, 100, 60);
    // A comment written with null text reads back as none in every step below.
    s.writeComment(3, 3, nullptr, nullptr, 100, 60);
    s.setPicture2(0, 6, 0, 20, 20, 0, 0, PositionMoveAndSize);
    s.writeComment(4, 4, u"four", nullptr, 100, 60);
    expectConsistentDrawing(f.impl(), "written");

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::pair<int, std::u16string>> comments;  // cells 1..4 on the diagonal; u"" none
    };
    const std::vector<Step> steps = {
        {"as written", [] {}, {{1, u"one"}, {2, u"two"}, {3, u""}, {4, u"four"}}},
        {"overwrite", [&] { s.writeComment(2, 2, u"deux", u"Bea", 50, 50); },
         {{1, u"one"}, {2, u"deux"}, {3, u""}, {4, u"four"}}},
        {"remove", [&] { s.removeComment(1, 1); }, {{1, u""}, {2, u"deux"}, {3, u""}, {4, u"four"}}},
        {"remove absent", [&] { s.removeComment(9, 9); }, {{1, u""}, {2, u"deux"}, {3, u""}, {4, u"four"}}},
        {"remove empty", [&] { s.removeComment(3, 3); }, {{1, u""}, {2, u"deux"}, {3, u""}, {4, u"four"}}},
        {"again", [&] { s.writeComment(1, 1, u"back", nullptr, 30, 30); },
         {{1, u"back"}, {2, u"deux"}, {3, u""}, {4, u"four"}}},
    };
    // The steps are cumulative: each one changes the sheet, then reads all four diagonal cells
    // against the expected texts.
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(f.message(), "ok") << step.what;
        for (const auto& [cell, text] : step.comments) {
            const char16_t* read = s.readComment(cell, cell);
            // A read that finds nothing sets "comment is not found", so the expected message
            // follows whether the read returned text.
            EXPECT_EQ(f.message(), read ? "ok" : "comment is not found") << step.what;
            EXPECT_EQ(read ? std::u16string(read) : u"", text) << step.what << " at " << cell;
        }
        expectConsistentDrawing(f.impl(), step.what);
        // Comment edits never add or remove pictures, so two stay through every step.
        EXPECT_EQ(s.pictureSize(), 2) << step.what;
    }
    // Cells 1, 2 and 4 end with comments, which is three notes; the null write at cell 3 is not
    // among them.
    EXPECT_EQ(f.impl().notes().size(), 3u);

    // What was left survives a save; ids stay unique when more are added to the loaded sheet.
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(f.book->saveRaw(&data, &size));
    BookPtr back(createXlsBook());
    ASSERT_TRUE(back->loadRaw(data, size, -1, -1, -1));
    ISheet& b = *back->getSheet(0);
    EXPECT_EQ(std::u16string(b.readComment(2, 2)), u"deux");
    EXPECT_EQ(b.readComment(3, 3), nullptr);
    // A picture and a comment added to the loaded sheet must take ids unused by the loaded ones,
    // which expectConsistentDrawing checks.
    b.setPicture2(9, 0, 0, 20, 20, 0, 0, PositionMoveAndSize);
    b.writeComment(8, 8, u"new", nullptr, 40, 40);
    b.removeComment(4, 4);
    expectConsistentDrawing(static_cast<SheetImpl&>(b), "loaded");
    EXPECT_EQ(std::u16string(b.readComment(8, 8)), u"new");
    // The two loaded pictures plus the new one make three.
    EXPECT_EQ(b.pictureSize(), 3);

    // Every comment gone: the drawing keeps its pictures.
    for (int cell : {1, 2, 8}) b.removeComment(cell, cell);
    expectConsistentDrawing(static_cast<SheetImpl&>(b), "emptied");
    EXPECT_EQ(b.pictureSize(), 3);
}

// With no pictures, removing the last comment drops the drawing entirely, and writing again must
// build a new one.
TEST(SheetComments, LastCommentGoneLeavesNoDrawing) {
    PictureFixture f;
    f.sheet->writeComment(0, 0, u"only", nullptr, 50, 50);
    f.sheet->removeComment(0, 0);
    EXPECT_TRUE(f.impl().drawingList().noDrawing);
    EXPECT_EQ(f.sheet->readComment(0, 0), nullptr);
    f.sheet->writeComment(0, 0, u"again", nullptr, 50, 50);
    EXPECT_EQ(std::u16string(f.sheet->readComment(0, 0)), u"again");
    expectConsistentDrawing(f.impl(), "again");
}

// Four sheets end up with drawings: the first has comment "a" and the WMF, the second has the PNG
// and comment "b", the third has the WMF, and the copy has the second's content plus comment "c".
// Their drawing ids and shape ids must all differ.
TEST(SheetDrawingIds, UniqueAcrossTheBookAndCopies) {
    PictureFixture f;
    ISheet* second = f.book->addSheet(u"Second", nullptr);
    ISheet* third = f.book->addSheet(u"Third", nullptr);
    f.sheet->writeComment(0, 0, u"a", nullptr, 40, 40);
    second->setPicture2(0, 0, 0, 20, 20, 0, 0, PositionMoveAndSize);
    third->setPicture2(0, 0, 1, 20, 20, 0, 0, PositionMoveAndSize);
    second->writeComment(1, 1, u"b", nullptr, 40, 40);
    f.sheet->setPicture2(3, 3, 1, 20, 20, 0, 0, PositionMoveAndSize);
    ISheet* copy = f.book->addSheet(u"Copy", second);
    copy->writeComment(5, 5, u"c", nullptr, 40, 40);

    // Collects the drawing ids and shape ids of every sheet with a drawing, recomputes the group
    // counters from the same lists, and returns them so that saved counters can be compared.
    auto check = [](IBook& book, const char* what) -> OfficeArtFDGGBlock {
        auto& impl = static_cast<BookImpl&>(book);
        std::set<uint32_t> drawingIds, spids;
        size_t shapes = 0, drawings = 0;
        for (const SheetDrawingList* d : impl.drawingLists()) {
            // Sheets without a drawing are skipped, so they do not count toward the four drawings.
            if (d->noDrawing) continue;
            ++drawings;
            EXPECT_TRUE(drawingIds.insert(d->drawingId()).second) << what << ": drawing " << d->drawingId();
            for (uint32_t spid : d->shapeIds()) {
                EXPECT_TRUE(spids.insert(spid).second) << what << ": shape " << spid;
                ++shapes;
            }
        }
        EXPECT_EQ(drawings, 4u) << what;
        OfficeArtFDGGBlock fdgg;
        updateDrawingGroupCounters(fdgg, impl.drawingLists());
        EXPECT_EQ(fdgg.cdgSaved, drawings) << what;
        EXPECT_EQ(fdgg.cspSaved, shapes) << what;
        // spidMax is one past the largest shape id in use.
        EXPECT_EQ(fdgg.spidMax, *spids.rbegin() + 1) << what;
        for (uint32_t spid : spids) {
            // Shape ids are grouped by 1024. For example, id 0x401 (1025) gives 1025 / 1024 − 1 =
            // 0, the first cluster. Each shape's cluster must exist, and its first member must be
            // nonzero.
            EXPECT_LT(spid / 1024 - 1, fdgg.clusters.size()) << what;
            // A missing cluster has already failed above; skipping it avoids reading past the end
            // of clusters.
            if (spid / 1024 - 1 >= fdgg.clusters.size()) continue;
            const auto& owner = fdgg.clusters[spid / 1024 - 1];
            EXPECT_NE(owner.first, 0u) << what;
        }
        return fdgg;
    };
    check(*f.book, "made");
    // The copy's picture counts: WMF used by the third sheet and the first; PNG by the second and its copy.
    const auto& entries = f.bookImpl().drawingGroup().container().bstore.entries;
    // The copy adds its own uses: the WMF counts the third and first sheets, and the PNG counts
    // the second and its copy.
    EXPECT_EQ(static_cast<const OfficeArtFBSE&>(entries[0]).cRef, 2u);
    EXPECT_EQ(static_cast<const OfficeArtFBSE&>(entries[2]).cRef, 2u);

    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(f.book->saveRaw(&data, &size));
    BookPtr back(createXlsBook());
    ASSERT_TRUE(back->loadRaw(data, size, -1, -1, -1));
    // The saved counters are the true ones.
    const OfficeArtFDGGBlock saved = static_cast<BookImpl&>(*back).drawingGroup().container().fdgg;
    const OfficeArtFDGGBlock truth = check(*back, "loaded");
    EXPECT_EQ(saved.spidMax, truth.spidMax);
    EXPECT_EQ(saved.cidcl, truth.cidcl);
    EXPECT_EQ(saved.cspSaved, truth.cspSaved);
    EXPECT_EQ(saved.cdgSaved, truth.cdgSaved);
    EXPECT_EQ(saved.clusters, truth.clusters);
    // More on the loaded book, and another copy.
    back->getSheet(2)->writeComment(9, 9, u"d", nullptr, 40, 40);
    back->getSheet(1)->setPicture2(9, 9, 1, 20, 20, 0, 0, PositionMoveAndSize);
    // insertSheet puts a copy of the sheet at index 3 first, so the indices of the sheets after it
    // shift.
    back->insertSheet(0, u"Copy2", back->getSheet(3));
    back->getSheet(2)->removeComment(0, 0);  // the first sheet's, now at 2
    auto& loaded = static_cast<BookImpl&>(*back);
    size_t withDrawing = 0;
    std::set<uint32_t> ids;
    for (const SheetDrawingList* d : loaded.drawingLists())
        if (!d->noDrawing) {
            ++withDrawing;
            EXPECT_TRUE(ids.insert(d->drawingId()).second);
        }
    // All five sheets still hold at least one picture, so each keeps a drawing, and every drawing
    // id must be distinct.
    EXPECT_EQ(withDrawing, 5u);
    for (int i = 0; i < back->sheetCount(); ++i)
        expectConsistentDrawing(static_cast<SheetImpl&>(*back->getSheet(i)), "loaded and changed");
}

TEST(SheetComments, ACopyFindsAndChangesItsOwnComments) {
    // The source's comments are looked up before the copy: what the copy
    // finds and changes is its own, and the source keeps its comments.
    PictureFixture f;
    ISheet& s = *f.sheet;
    // Comments c1 to c3 go on the diagonal, all with the same size.
    for (int cell : {1, 2, 3}) s.writeComment(cell, cell, (u"c" + std::u16string(1, char16_t(u'0' + cell))).c_str(), nullptr, 60, 40);
    ASSERT_NE(s.readComment(2, 2), nullptr);
    // The copy starts with all three comments; its changes below must not reach the source.
    ISheet* copy = f.book->addSheet(u"Copy", &s);
    ASSERT_NE(copy, nullptr) << f.message();
    EXPECT_NE(copy->readComment(1, 1), nullptr);
    copy->removeComment(2, 2);
    copy->writeComment(3, 3, u"new", nullptr, 60, 40);
    copy->writeComment(4, 4, u"c4", nullptr, 60, 40);
    // Removing c1 from the source after the copy leaves the copy's c1 in place, as the table
    // expects.
    s.removeComment(1, 1);
    struct Expected {
        ISheet* sheet;
        int cell;
        const char16_t* text;  // null: none
    };
    const Expected expected[] = {
        {&s, 1, nullptr}, {&s, 2, u"c2"}, {&s, 3, u"c3"}, {&s, 4, nullptr},
        {copy, 1, u"c1"}, {copy, 2, nullptr}, {copy, 3, u"new"}, {copy, 4, u"c4"},
    };
    for (const Expected& e : expected) {
        const char16_t* read = e.sheet->readComment(e.cell, e.cell);
        EXPECT_EQ(read ? std::u16string(read) : u"-", e.text ? std::u16string(e.text) : u"-")
            << (e.sheet == &s ? "source" : "copy") << " at " << e.cell;
    }
    expectConsistentDrawing(f.impl(), "source");
    expectConsistentDrawing(static_cast<SheetImpl&>(*copy), "copy");
}

TEST(SheetComments, EditsTakeOrMoveTheWholeComment) {
    PictureFixture f;
    ISheet& s = *f.sheet;
    s.setPicture2(0, 8, 0, 20, 20, 0, 0, PositionMoveAndSize);
    // Every comment is written with the same 60 × 40 size, so every box should sit at the same
    // offset from its cell and span the same rows as the first.
    for (int cell : {1, 2, 3, 5}) s.writeComment(cell, cell, (u"c" + std::u16string(1, char16_t(u'0' + cell))).c_str(), nullptr, 60, 40);
    struct Step {
        const char* what;
        std::function<void()> edit;
        std::vector<std::pair<std::pair<int, int>, std::u16string>> comments;  // u"": none
    };
    // The reference offset and height are taken from the first note before any edit; later notes
    // and boxes are compared against them.
    const Note& first = f.impl().notes().front();
    const OfficeArtClientAnchorSheet* firstBox = f.impl().drawingList().commentAnchor(first.idObj);
    ASSERT_NE(firstBox, nullptr);
    const std::pair<int, int> boxFromCell(firstBox->rwT - first.rw, firstBox->colL - first.col);
    const int boxSize = firstBox->rwB - firstBox->rwT;
    // clear over rows 2-3 and columns 0-10 drops c2 and c3. removeRow(1, 1) drops c1 and moves c5
    // from row 5 to 4. insertRow(0, 1) adds two rows, which moves c5 to row 6.
    const std::vector<Step> steps = {
        {"clear", [&] { s.clear(2, 3, 0, 10); }, {{{1, 1}, u"c1"}, {{2, 2}, u""}, {{3, 3}, u""}, {{5, 5}, u"c5"}}},
        {"remove row", [&] { s.removeRow(1, 1, false); }, {{{1, 1}, u""}, {{4, 5}, u"c5"}, {{5, 5}, u""}}},
        {"insert row", [&] { s.insertRow(0, 1, false); }, {{{6, 5}, u"c5"}, {{4, 5}, u""}}},
    };
    for (const Step& step : steps) {
        step.edit();
        for (const auto& [cell, text] : step.comments) {
            const char16_t* read = s.readComment(cell.first, cell.second);
            EXPECT_EQ(read ? std::u16string(read) : u"", text) << step.what << " at " << cell.first << "," << cell.second;
        }
        expectConsistentDrawing(f.impl(), step.what);
        // Row edits and clears must not touch the picture at 0,8.
        EXPECT_EQ(s.pictureSize(), 1) << step.what;
        // A comment's box moves with its cell and keeps its size.
        for (const Note& note : f.impl().notes()) {
            const OfficeArtClientAnchorSheet* box = f.impl().drawingList().commentAnchor(note.idObj);
            ASSERT_NE(box, nullptr) << step.what;
            EXPECT_EQ(box->rwT - note.rw, boxFromCell.first) << step.what;
            EXPECT_EQ(box->rwB - box->rwT, boxSize) << step.what;
            EXPECT_EQ(box->colL - note.col, boxFromCell.second) << step.what;
        }
    }
    // Only c5 is left after the three steps.
    EXPECT_EQ(f.impl().notes().size(), 1u);
}

// An insert that would push a comment off the grid is refused, as one that
// would push a cell off: the comment, its box and every cell stay.
TEST(SheetComments, InsertPushingACommentOffTheGridIsRefused) {
    struct Case {
        const char* what;
        int row, col;
        std::function<bool(ISheet&)> insert;
        const char* message;
    };
    // Rows: a comment on row 65535 would move to 65536 with one row inserted at 10. Columns: a
    // comment at column 254 would move to 256 with columns 3-4 inserted.
    const Case cases[] = {
        {"rows", 65535, 2, [](ISheet& s) { return s.insertRow(10, 10, false); }, "row must be in range 0-65535"},
        {"columns", 4, 254, [](ISheet& s) { return s.insertCol(3, 4, false); }, "col must be in range 0-255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureFixture f;
        ISheet& s = *f.sheet;
        // The number at 20,5 lies past both insert points, so a partial insert would move it; the
        // cellType check at the end shows it stayed.
        s.writeNumber(20, 5, 1, nullptr);
        s.writeComment(c.row, c.col, u"last", nullptr, 60, 40);
        const Note& note = f.impl().notes().front();
        // The box is copied before the insert so it can be compared with the box afterwards.
        const OfficeArtClientAnchorSheet before = *f.impl().drawingList().commentAnchor(note.idObj);
        EXPECT_FALSE(c.insert(s));
        EXPECT_STREQ(f.book->errorMessage(), c.message);
        const char16_t* read = s.readComment(c.row, c.col);
        EXPECT_EQ(read ? std::u16string(read) : u"(none)", u"last");
        const OfficeArtClientAnchorSheet* box = f.impl().drawingList().commentAnchor(f.impl().notes().front().idObj);
        ASSERT_NE(box, nullptr);
        // Only the cell span of the box is compared; it must be the same as before the refused
        // insert.
        EXPECT_EQ(std::tie(box->rwT, box->rwB, box->colL, box->colR), std::tie(before.rwT, before.rwB, before.colL, before.colR));
        EXPECT_EQ(s.cellType(20, 5), TypeNumber);
    }
}

namespace {

// A seeded run of comment writes (new cells and cells that have one),
// removals, reads, row and column edits and clears over a few hundred
// cells, against a model of each cell's text; then the same through a copy
// of the sheet and a save and load. Comments are found by cell and their
// texts by object id without a walk, and those lookups must follow every
// change.
TEST(SheetComments, LookupsFollowEveryEdit) {
    // SheetFixture has no pictures, so the drawing holds only comments.
    SheetFixture f;
    ISheet& s = *f.sheet;
    std::map<std::pair<int, int>, std::u16string> model;
    // A fixed seed makes every run repeat the same 600 edits.
    uint32_t seed = 2024;
    // A linear congruential step, with bits 8 and up taken modulo n. From seed 2024 the first
    // next(36) gives a seed of 131874305 modulo 2^32, which shifted right by 8 is 515134, and
    // 515134 % 36 = 10, so row 10.
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // The check covers 40 rows and 8 columns, wider than the 36 × 6 the edits pick from, so
    // comments pushed down by row inserts are still seen, and cells the model leaves empty must
    // read null.
    auto check = [&](ISheet& sheet, const char* what) {
        SCOPED_TRACE(what);
        for (int row = 0; row < 40; ++row)
            for (int col = 0; col < 8; ++col) {
                const auto it = model.find({row, col});
                const char16_t* text = sheet.readComment(row, col);
                if (it == model.end())
                    ASSERT_EQ(text, nullptr) << row << "," << col;
                else
                    ASSERT_EQ(text ? std::u16string(text) : u"(none)", it->second) << row << "," << col;
            }
    };
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        const int row = int(next(36)), col = int(next(6));
        // Three draws in eight write a comment; remove, row insert, column removal, clear and a
        // single read get one each.
        switch (next(8)) {
        case 0:
        case 1:
        case 2: {
            const std::u16string text = u"note " + std::u16string(1, char16_t(u'a' + step % 26));
            // Writing on a cell that already has a comment replaces it, which the model's plain
            // assignment mirrors.
            s.writeComment(row, col, text.c_str(), u"me", 100, 50);
            ASSERT_STREQ(f.book->errorMessage(), "ok");
            model[{row, col}] = text;
            break;
        }
        case 3:
            s.removeComment(row, col);
            model.erase({row, col});
            break;
        case 4: {
            // insertRow(row, row) adds one row, so every model entry at or below row moves down by
            // one.
            ASSERT_TRUE(s.insertRow(row, row, false));
            std::map<std::pair<int, int>, std::u16string> moved;
            for (const auto& [at, text] : model)
                moved[{at.first >= row ? at.first + 1 : at.first, at.second}] = text;
            model = std::move(moved);
            break;
        }
        case 5: {
            // Removing a column drops its comments and moves those to its right one column left.
            ASSERT_TRUE(s.removeCol(col, col, false));
            std::map<std::pair<int, int>, std::u16string> moved;
            for (const auto& [at, text] : model)
                if (at.second != col)
                    moved[{at.first, at.second > col ? at.second - 1 : at.second}] = text;
            model = std::move(moved);
            break;
        }
        case 6:
            // clear takes the 2 × 2 block from row, col, and all four cells lose any comment.
            ASSERT_TRUE(s.clear(row, row + 1, col, col + 1));
            for (int r = row; r <= row + 1; ++r)
                for (int c = col; c <= col + 1; ++c)
                    model.erase({r, c});
            break;
        default: {
            const auto it = model.find({row, col});
            const char16_t* text = s.readComment(row, col);
            ASSERT_EQ(text ? std::u16string(text) : u"(none)", it == model.end() ? u"(none)" : it->second);
        }
        }
        // A full check runs every 50 steps, starting at step 0.
        if (step % 50 == 0)
            check(s, "edited");
    }
    check(s, "edited");
    expectConsistentDrawing(f.impl(), "edited");
    // The copy is made after all edits, and its lookups must find the same texts as the model.
    ISheet* copy = f.book->addSheet(u"Copy", &s);
    ASSERT_NE(copy, nullptr);
    check(*copy, "copied");
    // The copy's own lookups follow its own changes, the source's stay.
    if (!model.empty()) {
        const auto [row, col] = model.begin()->first;
        copy->removeComment(row, col);
        EXPECT_EQ(copy->readComment(row, col), nullptr);
        EXPECT_NE(s.readComment(row, col), nullptr);
    }
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(f.book->saveRaw(&data, &size));
    BookPtr back(createXlsBook());
    ASSERT_TRUE(back->loadRaw(data, size, -1, -1, -1)) << back->errorMessage();
    // The saved book is the source, which kept every comment, so the loaded first sheet must match
    // the model.
    check(*back->getSheet(0), "loaded");
}

}  // namespace
