// Pictures and comments placed in a sheet's drawing: the records they make,
// unique shape and object ids, and finding them again after a save and load.
#include "engine/xls/drawing/Obj.h"
#include "engine/xls/drawing/TextObject.h"
#include "tests/drawing/DrawingBytes.h"

#include <gtest/gtest.h>

using namespace tabulix;
using namespace ledgerline::test;
using namespace ledgerline::test::drawing;

namespace {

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
    const std::string expected =
        biff(0x00EC, firstPiece(groupShape() + commentShape(0x401), 8, 2, 0x401)) + biff(0x005D, noteObj(1)) +
        biff(0x00EC, clientTextbox()) + commentTxo(u"Note \u2713 text", {{0, 5}});
    EXPECT_EQ(written([&](Xls& x) { list.write(x); }), expected);
}

TEST(PicturesAndComments, CommentWithoutTextHasNoTextRecords) {
    MemoryPool pool;
    SheetDrawingList list(pool);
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
    EXPECT_EQ(first.header.recLen(), total - 8);
    EXPECT_EQ(first.fdg.csp, 5u);
    EXPECT_EQ(first.fdg.spidCur, 0x404u);

    // Every shape has its own id.
    std::vector<uint32_t> spids;
    for (const SheetDrawing& piece : d.list.drawings) {
        for (const auto& child : piece.dgContainer.spgr.children)
            spids.push_back(static_cast<const OfficeArtSpContainer&>(*child).fsp.spid);
        if (!piece.dgContainer.sp.fsp.absent) spids.push_back(piece.dgContainer.sp.fsp.spid);
    }
    EXPECT_EQ(spids, (std::vector<uint32_t>{0x400, 0x401, 0x402, 0x403, 0x404}));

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
