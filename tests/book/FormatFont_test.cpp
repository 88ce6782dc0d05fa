// Formats and fonts of a binary book: the XF and FONT bit fields behind the
// interface, the BIFF font numbering, and copying between books.
#include "tests/book/BookTestUtil.h"

#include "engine/xls/BookImplT.h"

#include <gtest/gtest.h>

using namespace tabulix;
using ledgerline::test::messageOf;
using ledgerline::test::newXlsBook;

TEST(Format, SettersReplaceTheirFieldAndSetTheirAttributeGroup) {
    auto book = newXlsBook();
    // flags 0x0001 reads as locked; after setLocked(false) and setHidden(true) at 568, it becomes
    // 0x0002.
    auto* xf = static_cast<FormatImpl*>(book->addFormat(nullptr));
    ASSERT_TRUE(xf);
    EXPECT_EQ(xf->flags, 0x0001);
    EXPECT_EQ(xf->alignment, 0x20u);

    // The second setter replaces the first instead of adding to it: Right, then Center, gives
    // Center.
    xf->setAlignH(AlignHRight);
    xf->setAlignH(AlignHCenter);
    EXPECT_EQ(xf->alignH(), AlignHCenter);
    EXPECT_EQ(xf->alignV(), AlignVBottom);
    EXPECT_NE(xf->alignment & FormatImpl::fAtrAlc, 0u);
    EXPECT_EQ(xf->alignment & FormatImpl::fAtrBdr, 0u);

    // 17 is 0x11, and its low four bits give an indent of 1.
    xf->setIndent(17);  // wider than its four bits: cut, never spilling into shrink-to-fit
    EXPECT_EQ(xf->indent(), 1);
    EXPECT_FALSE(xf->shrinkToFit());

    // All five border colours live side by side; setting one does not clobber another.
    xf->setBorderLeftColor(ColorRed);
    xf->setBorderRightColor(ColorBlue);
    xf->setBorderTopColor(ColorGreen);
    xf->setBorderBottomColor(ColorGold);
    xf->setBorderDiagonalColor(ColorGray25);
    EXPECT_EQ(xf->borderLeftColor(), ColorRed);
    EXPECT_EQ(xf->borderRightColor(), ColorBlue);
    EXPECT_EQ(xf->borderTopColor(), ColorGreen);
    EXPECT_EQ(xf->borderBottomColor(), ColorGold);
    EXPECT_EQ(xf->borderDiagonalColor(), ColorGray25);
    EXPECT_NE(xf->alignment & FormatImpl::fAtrBdr, 0u);

    // setBorder sets every side, while the diagonal colour set earlier survives (566).
    xf->setBorder(BorderStyleThick);
    xf->setBorderDiagonal(BorderDiagonalBoth);
    xf->setBorderDiagonalStyle(BorderStyleDashDot);
    xf->setFillPattern(FillPatternGray6p25);
    EXPECT_EQ(xf->borderLeft(), BorderStyleThick);
    EXPECT_EQ(xf->borderBottom(), BorderStyleThick);
    EXPECT_EQ(xf->borderDiagonal(), BorderDiagonalBoth);
    EXPECT_EQ(xf->borderDiagonalStyle(), BorderStyleDashDot);
    EXPECT_EQ(xf->fillPattern(), FillPatternGray6p25);
    EXPECT_EQ(xf->borderDiagonalColor(), ColorGray25);

    xf->setLocked(false);
    xf->setHidden(true);
    EXPECT_FALSE(xf->locked());
    EXPECT_TRUE(xf->hidden());
    EXPECT_EQ(xf->flags, 0x0002);
    EXPECT_NE(xf->alignment & FormatImpl::fAtrProt, 0u);
}

TEST(Format, Rotation) {
    auto book = newXlsBook();
    IFormat* f = book->addFormat(nullptr);
    // Valid values are 0 to 180 and 255. A refused value leaves the old rotation, and a later
    // success resets the message to "ok".
    EXPECT_TRUE(f->setRotation(90));
    EXPECT_FALSE(f->setRotation(181));
    EXPECT_EQ(messageOf(*book), "rotation must be in range 0-180 or 255");
    EXPECT_EQ(f->rotation(), 90);
    EXPECT_FALSE(f->setRotation(-1));
    EXPECT_TRUE(f->setRotation(255));
    EXPECT_EQ(messageOf(*book), "ok");
    EXPECT_EQ(f->rotation(), 255);
}

TEST(Format, FontNumberingSkipsFour) {
    auto book = newXlsBook();
    IFont* extra = book->addFont(nullptr);  // position 5
    auto* xf = static_cast<FormatImpl*>(book->addFormat(nullptr));

    // Stored font numbers skip 4: list position 4 has number 5, and position 5 has number 6.
    // Number 4 has no font, and 7 lies past this book's six fonts.
    xf->ifnt = 5;
    EXPECT_EQ(xf->font(), book->font(4));
    xf->ifnt = 6;
    EXPECT_EQ(xf->font(), extra);
    xf->ifnt = 4;
    EXPECT_EQ(xf->font(), nullptr);
    EXPECT_EQ(messageOf(*book), "incorrect font");
    xf->ifnt = 7;
    EXPECT_EQ(xf->font(), nullptr);

    // setFont maps back the other way: position 4 is stored as 5, and position 3 stays 3.
    EXPECT_TRUE(xf->setFont(book->font(4)));
    EXPECT_EQ(xf->ifnt, 5);
    EXPECT_TRUE(xf->setFont(book->font(3)));
    EXPECT_EQ(xf->ifnt, 3);

    auto other = newXlsBook();
    // A font of another book is refused, and the stored number is left unchanged.
    EXPECT_FALSE(xf->setFont(other->font(0)));
    EXPECT_EQ(messageOf(*book), "specified font not found");
    EXPECT_EQ(xf->ifnt, 3);
}

TEST(Font, Fields) {
    auto book = newXlsBook();
    auto* font = static_cast<FontImpl*>(book->addFont(nullptr));
    // Sizes are stored in twentieths of a point: 11 gives 220. 500 is clamped to 8191, which reads
    // back as 409 (8191 / 20, truncated). -3 is raised to 20, that is, one point.
    font->setSize(11);
    EXPECT_EQ(font->dyHeight, 220);
    font->setSize(500);
    EXPECT_EQ(font->dyHeight, 8191);
    EXPECT_EQ(font->size(), 409);
    font->setSize(-3);
    EXPECT_EQ(font->dyHeight, 20);

    // Italic on, strike-out on, italic off leaves only the strike-out bit, 0x0008.
    font->setItalic(true);
    font->setStrikeOut(true);
    font->setItalic(false);
    EXPECT_EQ(font->grbit, 0x0008);
    font->setBold(true);
    EXPECT_EQ(font->bls, 700);
    // A weight of 800 also reads as bold, not only 700.
    font->bls = 800;
    EXPECT_TRUE(font->bold());
    font->setUnderline(UnderlineDoubleAcc);
    EXPECT_EQ(font->uls, 0x22);
    font->setScript(ScriptSub);
    EXPECT_EQ(font->script(), ScriptSub);

    EXPECT_TRUE(font->setName(u"Times New Roman"));
    EXPECT_EQ(std::u16string(font->name()), u"Times New Roman");
    std::u16string longName(256, u'x');
    // 256 characters is one more than the string type allows. The refused name leaves the old one
    // in place.
    EXPECT_FALSE(font->setName(longName.c_str()));
    EXPECT_EQ(messageOf(*book), "ShortXLUnicodeString: string is too long");
    EXPECT_EQ(std::u16string(font->name()), u"Times New Roman");
}

TEST(AddFormat, CopiesFromAnotherBook) {
    auto source = newXlsBook();
    IFormat* init = source->addFormat(nullptr);
    init->setBorderLeftColor(ColorRed);
    init->setBorderRightColor(ColorBlue);
    init->setBorderTopColor(ColorGreen);
    init->setBorderBottomColor(ColorGold);
    init->setBorder(BorderStyleThin);
    init->setRotation(45);
    init->setWrap(true);
    init->setPatternForegroundColor(ColorYellow);
    init->setFillPattern(FillPatternSolid);
    init->setHidden(true);
    IFont* initFont = source->addFont(nullptr);
    // Set directly, because setSize takes whole points and could not give 10.5.
    static_cast<FontImpl*>(initFont)->dyHeight = 210;  // 10.5 points
    initFont->setBold(true);
    initFont->setName(u"Verdana");
    init->setFont(initFont);
    source->addCustomNumFormat(u"0.0");
    int sourceFmt = source->addCustomNumFormat(u"#,##0.000");
    init->setNumFormat(sourceFmt);
    // RGB mode is turned on in the source so the test can show that copying from it restores the
    // setting afterwards (675).
    source->setRgbMode(true);

    auto target = newXlsBook();
    // The target's own custom format takes 164, so the copied one must get 165.
    target->addCustomNumFormat(u"@");
    IFormat* copy = target->addFormat(init);
    ASSERT_TRUE(copy) << messageOf(*target);
    EXPECT_EQ(messageOf(*target), "ok");
    EXPECT_TRUE(source->rgbMode());  // restored after the copy
    EXPECT_EQ(copy->borderLeftColor(), ColorRed);
    EXPECT_EQ(copy->borderRightColor(), ColorBlue);
    EXPECT_EQ(copy->borderTopColor(), ColorGreen);
    EXPECT_EQ(copy->borderBottomColor(), ColorGold);
    EXPECT_EQ(copy->borderTop(), BorderStyleThin);
    EXPECT_EQ(copy->rotation(), 45);
    EXPECT_TRUE(copy->wrap());
    EXPECT_EQ(copy->patternForegroundColor(), ColorYellow);
    EXPECT_EQ(copy->fillPattern(), FillPatternSolid);
    EXPECT_TRUE(copy->hidden());

    // A font of its own, with the half point kept.
    EXPECT_EQ(target->fontSize(), 6);
    IFont* copiedFont = copy->font();
    EXPECT_EQ(copiedFont, target->font(5));
    EXPECT_EQ(static_cast<FontImpl*>(copiedFont)->dyHeight, 210);
    EXPECT_TRUE(copiedFont->bold());
    EXPECT_EQ(std::u16string(copiedFont->name()), u"Verdana");

    // The custom format gets this book's next free identifier.
    EXPECT_EQ(copy->numFormat(), 165);
    EXPECT_EQ(std::u16string(target->customNumFormat(165)), u"#,##0.000");
}

// Formats and fonts are found by their place in the book's lists: in a new
// book with many added, in the book loaded from it, and never in another book.
TEST(AddFormat, FoundByPlaceInNewAndLoadedBooks) {
    auto book = newXlsBook();
    ISheet* sheet = book->addSheet(u"Sheet1", nullptr);
    for (int i = 0; i < 300; ++i) {
        IFont* font = book->addFont(nullptr);
        ASSERT_TRUE(font);
        font->setSize(8 + i % 20);
        // Every third format (i divisible by 3) is copied from an existing format of the same
        // book; the rest start new. Indents i % 15 fit in four bits.
        IFormat* format = book->addFormat(i % 3 ? nullptr : book->format(i));
        ASSERT_TRUE(format);
        ASSERT_TRUE(format->setFont(font));
        format->setIndent(i % 15);
    }
    // Steps through formats 7 at a time and fonts 11 at a time. A format written with a cell must
    // come back as the same object, and each font set on the last format must read back.
    auto expectFound = [](IBook& b, ISheet* s, const char* when) {
        for (int i = 0; i < b.formatSize(); i += 7) {
            ASSERT_TRUE(s->writeNumber(i, 0, i, b.format(i))) << when << i << ": " << messageOf(b);
            EXPECT_EQ(s->cellFormat(i, 0), b.format(i)) << when << i;
        }
        for (int j = 0; j < b.fontSize(); j += 11) {
            IFormat* format = b.format(b.formatSize() - 1);
            ASSERT_TRUE(format->setFont(b.font(j))) << when << j;
            EXPECT_EQ(format->font(), b.font(j)) << when << j;
        }
    };
    expectFound(*book, sheet, "new book, ");

    auto other = newXlsBook();
    ISheet* otherSheet = other->addSheet(u"Sheet1", nullptr);
    // Formats and fonts of one book are refused by another, even though both are binary books with
    // equal list sizes.
    EXPECT_FALSE(otherSheet->writeNumber(0, 0, 1, book->format(30)));
    EXPECT_EQ(messageOf(*other), "specified format not found");
    EXPECT_FALSE(other->format(0)->setFont(book->font(30)));
    EXPECT_EQ(messageOf(*other), "specified font not found");

    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size));
    ASSERT_TRUE(other->loadRaw(data, size, -1, -1, -1));
    EXPECT_EQ(other->formatSize(), book->formatSize());
    EXPECT_EQ(other->fontSize(), book->fontSize());
    ISheet* loaded = other->getSheet(0);
    // Rows 0, 7, 14 and so on were written with the formats at the same places, so the loaded
    // cells must point at the loaded book's formats at those places.
    for (int i = 0; i < other->formatSize(); i += 7)
        EXPECT_EQ(loaded->cellFormat(i, 0), other->format(i)) << i;
    expectFound(*other, loaded, "loaded book, ");
    // Loading the first book's bytes does not make its format objects usable by the loaded book.
    EXPECT_FALSE(loaded->writeNumber(0, 1, 1, book->format(30)));
    EXPECT_EQ(messageOf(*other), "specified format not found");
}
