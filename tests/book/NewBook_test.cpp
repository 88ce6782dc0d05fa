// A new binary book: its figures, default formats, fonts and styles, flags,
// the sheet-list checks that hold without sheets, and date packing.
#include "tests/book/BookTestUtil.h"

#include "engine/xls/BookImplT.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace tabulix;
using ledgerline::test::messageOf;
using ledgerline::test::newXlsBook;

// These are the counts a book has before anything is added. The 21 cell formats, 5 fonts and 6
// styles are the baseline other tests count from, such as the 22 formats after one addFormat.
TEST(NewBook, Figures) {
    auto book = newXlsBook();
    ASSERT_TRUE(book);
    EXPECT_EQ(messageOf(*book), "ok");
    EXPECT_EQ(book->version(), 0x03080500);
    EXPECT_EQ(book->biffVersion(), 0x0600);
    EXPECT_EQ(book->sheetCount(), 0);
    EXPECT_EQ(book->formatSize(), 21);
    EXPECT_EQ(book->fontSize(), 5);
    EXPECT_EQ(book->activeSheet(), 0);
    EXPECT_FALSE(book->isDate1904());
    EXPECT_FALSE(book->isTemplate());
    EXPECT_FALSE(book->rgbMode());
    EXPECT_FALSE(book->refR1C1());
    EXPECT_EQ(book->pictureSize(), 0);
    // The static_cast relies on newXlsBook returning the binary engine's BookImpl, since styles()
    // and digitWidth() are only reachable there.
    auto* impl = static_cast<BookImpl*>(book.get());
    EXPECT_EQ(impl->styles().size(), 6u);
    EXPECT_EQ(impl->digitWidth(), 7u);
}

TEST(NewBook, DefaultCellFormatsAndStyles) {
    auto book = newXlsBook();
    auto* impl = static_cast<BookImpl*>(book.get());
    const auto& xfs = impl->formatList();
    struct Expect {
        int xf;
        uint16_t ifnt, ifmt, flags;
        uint32_t alignment;
    };
    // Only these cell formats are checked; indices 2 and 4 to 13 are not. Each row gives the xf
    // index, then the font index, number format index, flags and alignment word. Formats 16 to 20
    // are the ones the built-in styles point at below.
    const Expect table[] = {
        {0, 0, 0, 0xFFF5, 0x20},        {1, 1, 0, 0xFFF5, 0x20},        {3, 2, 0, 0xFFF5, 0x20},
        {14, 0, 0, 0xFFF5, 0x20},       {15, 0, 0, 0x0001, 0x20},       {16, 1, 44, 0xFFF5, 0xF8000020},
        {17, 1, 42, 0xFFF5, 0xF8000020}, {18, 1, 9, 0xFFF5, 0xF8000020}, {19, 1, 43, 0xFFF5, 0xF8000020},
        {20, 1, 41, 0xFFF5, 0x00000000},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.xf);
        // The table's indices all lie below the 21 formats a new book has, so indexing the list
        // directly stays in range.
        const FormatImpl& xf = *xfs[e.xf];
        EXPECT_EQ(xf.ifnt, e.ifnt);
        EXPECT_EQ(xf.ifmt, e.ifmt);
        EXPECT_EQ(xf.flags, e.flags);
        EXPECT_EQ(xf.alignment, e.alignment);
        EXPECT_EQ(xf.patternColors, 0x20C0);
    }
    // Currency, Currency [0], Normal, Percent, Comma, Comma [0].
    const std::pair<uint16_t, uint8_t> styles[] = {{16, 4}, {17, 7}, {0, 0}, {18, 5}, {19, 3}, {20, 6}};
    for (size_t i = 0; i < 6; ++i) {
        const Style& s = impl->styles()[i];
        EXPECT_TRUE(s.isBuiltIn());
        EXPECT_EQ(s.xfIndex(), styles[i].first);
        EXPECT_EQ(s.istyBuiltIn, styles[i].second);
        EXPECT_EQ(s.iLevel, 0xFF);
    }
}

TEST(NewBook, DefaultFormatThroughInterface) {
    auto book = newXlsBook();
    IFormat* f = book->format(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->alignV(), AlignVBottom);
    EXPECT_EQ(f->alignH(), AlignHGeneral);
    for (Color c : {f->borderLeftColor(), f->borderRightColor(), f->borderTopColor(), f->borderBottomColor()})
        EXPECT_EQ(c, ColorDefaultForeground);
    EXPECT_EQ(f->patternForegroundColor(), ColorDefaultForeground);
    EXPECT_EQ(f->patternBackgroundColor(), ColorDefaultBackground);
    EXPECT_TRUE(f->locked());
    EXPECT_FALSE(f->hidden());
    EXPECT_EQ(f->numFormat(), 0);
    // This is pointer equality: format 0's font is the very object that font(0) returns.
    EXPECT_EQ(f->font(), book->font(0));

    IFont* font = book->font(0);
    EXPECT_EQ(std::u16string(font->name()), u"Arial");
    EXPECT_EQ(font->size(), 10);
    EXPECT_EQ(font->color(), ColorAuto);
    EXPECT_FALSE(font->bold());

    int size = 0;
    EXPECT_EQ(std::u16string(book->defaultFont(&size)), u"Arial");
    EXPECT_EQ(size, 10);
    // setDefaultFont reports "ok", and its values are then what defaultFont returns. The font(0)
    // checks above ran before this change.
    book->setDefaultFont(u"Calibri", 11);
    EXPECT_EQ(messageOf(*book), "ok");
    EXPECT_EQ(std::u16string(book->defaultFont(&size)), u"Calibri");
    EXPECT_EQ(size, 11);
}

// With no sheets, every sheet index, even 0, is out of range. Each call must give back its neutral
// value and leave the message given in the table.
TEST(NewBook, IndexChecks) {
    auto book = newXlsBook();
    struct Case {
        const char* what;
        std::function<bool(IBook&)> call;  // true when the neutral result came back
        const char* message;
    };
    const Case cases[] = {
        {"format(-1)", [](IBook& b) { return b.format(-1) == nullptr; }, "index is out of range"},
        {"format(21)", [](IBook& b) { return b.format(21) == nullptr; }, "index is out of range"},
        {"font(5)", [](IBook& b) { return b.font(5) == nullptr; }, "index is out of range"},
        {"getSheet(0)", [](IBook& b) { return b.getSheet(0) == nullptr; }, "index is out of range"},
        {"getSheetName(0)", [](IBook& b) { return b.getSheetName(0) == nullptr; }, "index is out of range"},
        {"sheetType(0)", [](IBook& b) { return b.sheetType(0) == SheetTypeUnknown; }, "index is out of range"},
        {"delSheet(0)", [](IBook& b) { return !b.delSheet(0); }, "index is out of range"},
        {"moveSheet(0, 1)", [](IBook& b) { return !b.moveSheet(0, 1); }, "srcIndex is out of range"},
        {"insertSheet(1)", [](IBook& b) { return b.insertSheet(1, u"S", nullptr) == nullptr; },
         "index is out of range"},
        {"insertSheet(null name)", [](IBook& b) { return b.insertSheet(0, nullptr, nullptr) == nullptr; },
         "sheet name can't be 0"},
        {"insertSheet(bad name)", [](IBook& b) { return b.insertSheet(0, u"a/b", nullptr) == nullptr; },
         "sheet name has an invalid character"},
        {"getPicture(0)", [](IBook& b) { return b.getPicture(0, nullptr, nullptr) == PictureTypeError; },
         "index is out of range"},
        {"addPictureAsLink", [](IBook& b) { return b.addPictureAsLink(u"x.png", false) == -1; },
         "function is not supported for xls files"},
    };
    // The message is read right after each call because the next call overwrites it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.call(*book));
        EXPECT_EQ(messageOf(*book), c.message);
    }
    // A refused setActiveSheet keeps the active sheet at 0.
    book->setActiveSheet(3);
    EXPECT_EQ(messageOf(*book), "index is out of range");
    EXPECT_EQ(book->activeSheet(), 0);
}

TEST(NewBook, Flags) {
    auto book = newXlsBook();
    book->setDate1904(true);
    EXPECT_TRUE(book->isDate1904());
    book->setTemplate(true);
    EXPECT_TRUE(book->isTemplate());
    book->setRgbMode(true);
    EXPECT_TRUE(book->rgbMode());
    // The book's rgbMode reaches its formats: format 0 reports it through IFormatPrivate.
    EXPECT_TRUE(static_cast<IFormatPrivate*>(book->format(0))->rgbMode());
    book->setRefR1C1(true);
    EXPECT_TRUE(book->refR1C1());
}

TEST(NewBook, Dates) {
    auto book = newXlsBook();
    // 8:30 is 8.5 hours, which is 8.5 / 24 of a day, added to the day serial 39883.
    EXPECT_DOUBLE_EQ(book->datePack(2009, 3, 11, 8, 30, 0, 0), 39883 + 8.5 / 24);
    // A year, month and day of 0 give the time alone, here noon as 0.5.
    EXPECT_DOUBLE_EQ(book->datePack(0, 0, 0, 12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(book->datePack(1900, 1, 1, 0, 0, 0, 0), 1);
    EXPECT_DOUBLE_EQ(book->datePack(1900, 3, 1, 0, 0, 0, 0), 61);
    EXPECT_EQ(messageOf(*book), "ok");

    struct Case {
        double value;
        int y, mo, d, h, mi, s, ms;
    };
    // Serial 60 unpacks to February 29, 1900 and 61 to March 1, which is why packing 1900-03-01
    // gives 61 above. A value a hair under 2 comes back as midnight of January 2 rather than just
    // before it. 2958465 is 9999-12-31, the last day accepted.
    const Case cases[] = {
        {39883 + 8.5 / 24, 2009, 3, 11, 8, 30, 0, 0},
        {0.5, 0, 0, 0, 12, 0, 0, 0},
        {1, 1900, 1, 1, 0, 0, 0, 0},
        {59, 1900, 2, 28, 0, 0, 0, 0},
        {60, 1900, 2, 29, 0, 0, 0, 0},
        {61, 1900, 3, 1, 0, 0, 0, 0},
        {1.99999999999, 1900, 1, 2, 0, 0, 0, 0},
        {2958465, 9999, 12, 31, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        int y, mo, d, h, mi, s, ms;
        ASSERT_TRUE(book->dateUnpack(c.value, &y, &mo, &d, &h, &mi, &s, &ms));
        EXPECT_EQ((std::array{y, mo, d, h, mi, s, ms}), (std::array{c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms}));
    }
    // A serial past 9999-12-31 is refused with a message of its own.
    book->format(-1);  // leaves "index is out of range"
    // Null output pointers are accepted, as also below, where only the year, month and day are
    // asked for.
    EXPECT_FALSE(book->dateUnpack(2958466, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(messageOf(*book), "date value is out of range");

    book->setDate1904(true);
    // With the 1904 base the same date is 1462 days lower: 39883 - 1462 = 38421.
    EXPECT_DOUBLE_EQ(book->datePack(2009, 3, 11, 8, 30, 0, 0), 38421 + 8.5 / 24);
    int y, mo, d;
    ASSERT_TRUE(book->dateUnpack(38421, &y, &mo, &d, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ((std::array{y, mo, d}), (std::array{2009, 3, 11}));
}
