// Colour packing into the 56-entry palette of a binary book.
#include "tests/book/BookTestUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

using namespace tabulix;
using ledgerline::test::messageOf;
using ledgerline::test::newXlsBook;

// Colours already in the default palette are found in place; no entry is redefined.
TEST(ColorPack, DefaultColoursAreFound) {
    auto book = newXlsBook();
    EXPECT_EQ(book->colorPack(255, 0, 0), ColorRed);
    EXPECT_EQ(book->colorPack(0, 0, 0), ColorBlack);
    EXPECT_EQ(book->colorPack(0x33, 0x33, 0x33), ColorGray80);
    EXPECT_EQ(messageOf(*book), "ok");
}

TEST(ColorPack, NewColourTakesAFreeEntry) {
    auto book = newXlsBook();
    // With nothing referring to black, the first new colour redefines that entry, and the next one
    // (467) takes white.
    Color c = book->colorPack(1, 2, 3);
    EXPECT_EQ(c, ColorBlack);  // nothing in a new book refers to black
    int r = -1, g = -1, b = -1;
    book->colorUnpack(c, &r, &g, &b);
    EXPECT_EQ((std::array{r, g, b}), (std::array{1, 2, 3}));
    EXPECT_EQ(book->colorPack(1, 2, 3), c);  // packed again: the same entry
    EXPECT_EQ(book->colorPack(4, 5, 6), ColorWhite);
}

// Black (font 0) and white, red, bright green and blue (formats) are all in use, so the first free
// entry is yellow. The entries in use keep their original colours.
TEST(ColorPack, EntriesInUseAreNeverRedefined) {
    auto book = newXlsBook();
    book->font(0)->setColor(ColorBlack);
    IFormat* f = book->addFormat(nullptr);
    f->setPatternForegroundColor(ColorWhite);
    f->setPatternBackgroundColor(ColorRed);
    f->setBorderDiagonalColor(ColorBrightgreen);
    book->addFormat(nullptr)->setBorderRightColor(ColorBlue);

    Color c = book->colorPack(1, 2, 3);
    EXPECT_EQ(c, ColorYellow);
    int r, g, b;
    book->colorUnpack(ColorBlack, &r, &g, &b);
    EXPECT_EQ((std::array{r, g, b}), (std::array{0, 0, 0}));
    book->colorUnpack(ColorBlue, &r, &g, &b);
    EXPECT_EQ((std::array{r, g, b}), (std::array{0, 0, 255}));
}

TEST(ColorPack, FiftySeventhNewColourFails) {
    auto book = newXlsBook();
    std::set<int> seen;
    // 56 new colours fill every entry from 8 to 63 once each.
    for (int i = 0; i < 56; ++i) {
        Color c = book->colorPack(1, 2, 100 + i);
        ASSERT_EQ(messageOf(*book), "ok") << i;
        EXPECT_TRUE(seen.insert(c).second);
        EXPECT_GE(c, 8);
        EXPECT_LE(c, 63);
    }
    EXPECT_EQ(book->colorPack(1, 2, 99), ColorAuto);
    EXPECT_EQ(messageOf(*book), "no free color index, limit is reached for xls format");
    // 130 is 100 + 30, the colour packed at i = 30. It sits at entry 8 + 30, which shows that
    // entries were taken in order from 8 upward.
    EXPECT_EQ(book->colorPack(1, 2, 130), 8 + 30);  // existing ones are still found
}

TEST(ColorUnpack, OutsideThePalette) {
    auto book = newXlsBook();
    int r = -1;
    // All four lie outside entries 8 to 63; each leaves r unchanged at -1.
    for (Color c : {ColorAuto, Color(7), Color(64), Color(-1)}) {
        book->colorUnpack(c, &r, nullptr, nullptr);
        EXPECT_EQ(messageOf(*book), "invalid vector<T> subscript");
        EXPECT_EQ(r, -1);
    }
    // Null out-pointers are accepted for a valid entry.
    book->colorUnpack(ColorRed, nullptr, nullptr, nullptr);
    EXPECT_EQ(messageOf(*book), "ok");
}
