// Column widths between characters and pixels for digit widths on both sides
// of the padding steps (13 and 29 pixels).
#include "engine/ColumnWidth.h"

#include <gtest/gtest.h>

using namespace tabulix;

namespace {

struct WidthCase {
    int d;
    int spacing;
    int eightChars;        // colUnitsToPixels(8, d)
    int pixelsOf843;       // colCharsToPixels(8.43, d)
    double charsOf64;      // colPixelsToChars(64, d)
    int storedOf843;       // colWidthToPixels(8.43, d)
};

TEST(ColumnWidth, ConversionsAcrossDigitWidths) {
    const WidthCase cases[] = {
        {6, 8, 56, 56, 9.83, 51},
        {7, 8, 64, 64, 8.43, 59},
        {8, 8, 72, 72, 7.38, 67},
        {13, 16, 120, 123, 3.92, 110},
        {29, 24, 256, 265, 1.48, 244},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(colSpacing(c.d), c.spacing);
        EXPECT_EQ(colUnitsToPixels(8, c.d), c.eightChars);
        EXPECT_EQ(colCharsToPixels(8.43, c.d), c.pixelsOf843);
        EXPECT_DOUBLE_EQ(colPixelsToChars(64, c.d), c.charsOf64);
        EXPECT_EQ(colWidthToPixels(8.43, c.d), c.storedOf843);
        // A default column reads back as the width it was made from.
        EXPECT_EQ(colCharsToPixels(colPixelsToChars(c.eightChars, c.d), c.d), c.eightChars);
    }
}

TEST(ColumnWidth, NarrowWidthsScaleThePaddedCharacter) {
    // Below one character the padding shrinks with the width.
    EXPECT_EQ(colCharsToPixels(0.5, 7), 6);
    EXPECT_EQ(colCharsToPixels(0, 7), 0);
    EXPECT_DOUBLE_EQ(colPixelsToChars(6, 7), 0.5);
    EXPECT_DOUBLE_EQ(colPixelsToChars(0, 7), 0.0);
    EXPECT_DOUBLE_EQ(colCharsToWidth(0.5, 7), 0.85546875);
    EXPECT_DOUBLE_EQ(colCharsToWidth(8.43, 7), 9.140625);
}

TEST(ColumnWidth, StoredWidthOfAWholeColumnInBinaryUnits) {
    // 8.43 characters at 7 pixels: 64 pixels, stored as 2341/256.
    EXPECT_EQ(int(colCharsToPixels(8.43, 7) * 256.0 / 7 + 0.5), 2341);
}

}  // namespace
