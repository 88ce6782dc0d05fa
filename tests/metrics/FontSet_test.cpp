// The fonts layer against the fonts installed with the build's dependencies
// (Liberation and Carlito): face-name resolution, digit and text widths at
// 96 dpi, bold and italic faces, caching and the bounds on sizes.
#include "platform/fonts/FontSet.h"

#include <gtest/gtest.h>

namespace {

using fonts::FontRequest;
using fonts::FontSet;

FontRequest request(std::u16string face, int pixels, bool bold = false, bool italic = false) {
    return FontRequest{std::move(face), pixels, bold, italic};
}

TEST(FontSet, OfficeFacesResolveToMetricCompatibleFaces) {
    struct Case {
        std::u16string face;
        std::string family;
    };
    const Case cases[] = {
        {u"Arial", "Liberation Sans"},
        {u"Calibri", "Carlito"},
        {u"Times New Roman", "Liberation Serif"},
        {u"Courier New", "Liberation Mono"},
        {u"Liberation Sans", "Liberation Sans"},
    };
    FontSet set;
    for (const Case& c : cases) {
        const auto font = set.font(request(c.face, 13));
        EXPECT_FALSE(font->builtin());
        EXPECT_EQ(font->family(), c.family);
    }
}

TEST(FontSet, WidestDigitAt96Dpi) {
    // Pixel sizes are the point sizes at 96 dpi: 10 pt is 13 px, 11 pt 15 px.
    struct Case {
        std::u16string face;
        int pixels;
        int widestDigit;
    };
    const Case cases[] = {
        {u"Arial", 13, 7},   {u"Arial", 15, 8},   {u"Arial", 16, 9},   {u"Arial", 11, 6},
        {u"Calibri", 15, 8}, {u"Calibri", 13, 7}, {u"Calibri", 11, 6},
        {u"Courier New", 13, 8}, {u"Times New Roman", 16, 8},
    };
    FontSet set;
    for (const Case& c : cases)
        EXPECT_EQ(set.font(request(c.face, c.pixels))->maxDigitAdvance(), c.widestDigit)
            << std::string(c.face.begin(), c.face.end()) << " " << c.pixels << " px";
}

TEST(FontSet, TextExtentSumsAdvancesAndGivesTheLineHeight) {
    FontSet set;
    const auto arial = set.font(request(u"Arial", 13));
    const auto extent = arial->extent(u"Hello 123");
    int sum = 0;
    for (char16_t c : std::u16string(u"Hello 123"))
        sum += arial->advance(c);
    EXPECT_EQ(extent.cx, sum);
    // Liberation Sans: usWinAscent 1854 and usWinDescent 434 of 2048 at 13 px.
    EXPECT_EQ(extent.cy, 12 + 3);
    EXPECT_EQ(arial->height(), extent.cy);
    EXPECT_EQ(arial->extent(u"").cx, 0);
    // Kerning is ignored: "AV" is as wide as "A" and "V" apart.
    EXPECT_EQ(arial->extent(u"AV").cx, arial->advance(U'A') + arial->advance(U'V'));
}

TEST(FontSet, SurrogatePairsAreOneCharacterAndLoneSurrogatesAreReplaced) {
    FontSet set;
    const auto font = set.font(request(u"Arial", 20));
    const std::u16string pair = u"\U0001F600";  // outside the BMP
    EXPECT_EQ(font->extent(pair).cx, font->advance(U'\U0001F600'));
    const std::u16string lone(1, char16_t(0xD800));
    EXPECT_EQ(font->extent(lone).cx, font->advance(U'\uFFFD'));
}

TEST(FontSet, CharactersTheFaceLacksAreMeasuredFromTheBuiltInTable) {
    FontSet set;
    const auto font = set.font(request(u"Arial", 20));
    // Liberation Sans has no CJK ideographs: a full em each, as wide text.
    EXPECT_EQ(font->advance(U'\u4E2D'), 20);
    EXPECT_EQ(font->extent(u"\u4E2D\u6587").cx, 40);
}

TEST(FontSet, BoldAndItalicFacesMeasureTheirOwnWidths) {
    FontSet set;
    const std::u16string sample = u"Quarterly figures";
    const auto regular = set.font(request(u"Arial", 16));
    const auto bold = set.font(request(u"Arial", 16, true));
    EXPECT_GT(bold->extent(sample).cx, regular->extent(sample).cx);
    // Times New Roman's italic "a" is wider than its upright one (1024 and 909 of 2048).
    const auto upright = set.font(request(u"Times New Roman", 32));
    const auto italic = set.font(request(u"Times New Roman", 32, false, true));
    EXPECT_EQ(upright->advance(U'a'), 14);
    EXPECT_EQ(italic->advance(U'a'), 16);
}

TEST(FontSet, UnknownFacesGetTheConfiguredDefaultFace) {
    FontSet set;
    const auto font = set.font(request(u"No Such Face Anywhere", 13));
    EXPECT_FALSE(font->family().empty());
    EXPECT_GT(font->maxDigitAdvance(), 0);
    // Pattern syntax in a face name is part of the name, not a request for bold.
    const auto odd = set.font(request(u"Arial:bold", 13));
    EXPECT_GT(odd->maxDigitAdvance(), 0);
}

TEST(FontSet, SameRequestIsServedFromTheSet) {
    FontSet set;
    const auto first = set.font(request(u"Calibri", 15));
    EXPECT_EQ(set.font(request(u"Calibri", 15)).get(), first.get());
    EXPECT_NE(set.font(request(u"Calibri", 16)).get(), first.get());
    EXPECT_NE(set.font(request(u"Calibri", 15, true)).get(), first.get());
}

TEST(FontSet, FontsOutliveTheSetAndTheSetStaysBounded) {
    std::shared_ptr<const fonts::Font> kept;
    {
        FontSet set;
        kept = set.font(request(u"Arial", 13));
        for (int pixels = 1; pixels <= 200; ++pixels)  // more than the set keeps
            EXPECT_GE(set.font(request(u"Arial", pixels))->maxDigitAdvance(), 0);
    }
    EXPECT_EQ(kept->maxDigitAdvance(), 7);
    EXPECT_EQ(kept->extent(u"0").cx, 7);
}

TEST(FontSet, PixelSizesAreKeptWithinBounds) {
    FontSet set;
    EXPECT_EQ(set.font(request(u"Arial", 0))->pixelSize(), fonts::kMinPixelSize);
    EXPECT_EQ(set.font(request(u"Arial", -40))->pixelSize(), fonts::kMinPixelSize);
    const auto huge = set.font(request(u"Arial", 1 << 30));
    EXPECT_EQ(huge->pixelSize(), fonts::kMaxPixelSize);
    EXPECT_GT(huge->extent(u"0123456789").cx, 0);
}

TEST(PixelSizeForPoints, RoundsHalfAwayFromZero) {
    struct Case {
        int points, dpi, pixels;
    };
    const Case cases[] = {
        {8, 96, 11},  {9, 96, 12},   {10, 96, 13},  {11, 96, 15}, {12, 96, 16}, {3, 96, 4},
        {-11, 96, 15}, {12, 72, 12}, {3, 84, 4},    {-3, 84, 4}, {0, 96, fonts::kMinPixelSize},
        {2000000000, 96, fonts::kMaxPixelSize},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fonts::pixelSizeForPoints(c.points, c.dpi), c.pixels) << c.points << " pt at " << c.dpi;
}

TEST(BuiltinFont, MeasuresFromTheTable) {
    const auto font = fonts::makeBuiltinFont(13, false);
    EXPECT_TRUE(font->builtin());
    EXPECT_EQ(font->maxDigitAdvance(), 7);  // 1139/2048 of 13 px
    EXPECT_EQ(font->advance(U'W'), 12);     // 1933/2048
    EXPECT_EQ(font->advance(U'\t'), 0);     // control characters take no room
    EXPECT_EQ(font->height(), 15);
    const auto bold = fonts::makeBuiltinFont(13, true);
    EXPECT_GT(bold->extent(u"bold text").cx, font->extent(u"bold text").cx);
    EXPECT_EQ(fonts::makeBuiltinFont(0, false)->pixelSize(), fonts::kMinPixelSize);
}

}  // namespace
