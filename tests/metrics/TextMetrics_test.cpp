// TextMetrics against the installed fonts: the widest digit of the common
// faces, text widths (lines, rotation, font changes) and column widths over
// a stub sheet.
#include "engine/TextMetrics.h"

#include "tests/metrics/EngineStubs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace metrics_test;

// Used to turn the rotation angles of the expected widths into radians.
constexpr double kPi = 3.141592653589793;

// The width of a text (with its trailing space) in a face at a size in
// points, measured directly with the fonts layer, in digit widths.
double expectedWidth(const std::u16string& text, const std::u16string& face, int pixels, int digitWidth) {
    // A fresh set is built on each call, so the expectation shares no cached font with the metrics
    // under test. The pixel extent is divided as a double.
    fonts::FontSet set;
    return static_cast<double>(set.font({face, pixels, false, false})->extent(text + u" ").cx) / digitWidth;
}

TEST(FontMaxDigitWidth, CommonFacesAt96Dpi) {
    struct Case {
        const char16_t* face;
        int points;
        int pixels;
    };
    // Arial 10 is 7 px as in Excel. Calibri measures through Carlito, which
    // has Calibri's advance widths but not its hinting: 15 px give 7.6 px
    // digits, which would round to 8 where Calibri's own hinting gives 7;
    // Calibri 11 and Aptos Narrow 11 take Excel's widths.
    const Case cases[] = {
        {u"Arial", 10, 7},   {u"Arial", 8, 6},     {u"Arial", 11, 8},          {u"Arial", 12, 9},
        {u"Calibri", 11, 7}, {u"Calibri", 10, 7},  {u"Times New Roman", 12, 8}, {u"Courier New", 10, 8},
        {u"CALIBRI", 11, 7}, {u"Calibri", 12, 8},  {u"Aptos Narrow", 11, 7},   {u"Carlito", 11, 8},
    };
    // The face is narrowed one code unit at a time for the failure message, which is readable for
    // ASCII names only.
    for (const Case& c : cases)
        EXPECT_EQ(tabulix::fontMaxDigitWidth(c.face, c.points), c.pixels)
            << std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)) << " " << c.points;
}

// A null or empty face falls back to 7 px digits, the width of Arial 10.
TEST(FontMaxDigitWidth, NamelessFontsAndOddSizes) {
    EXPECT_EQ(tabulix::fontMaxDigitWidth(nullptr, 10), 7);
    EXPECT_EQ(tabulix::fontMaxDigitWidth(u"", 10), 7);
    EXPECT_EQ(tabulix::fontMaxDigitWidth(u"Arial", 0), 1);  // the smallest em, one pixel
    EXPECT_EQ(tabulix::fontMaxDigitWidth(u"Arial", -10), 7);  // the em height, whatever the sign
    EXPECT_GT(tabulix::fontMaxDigitWidth(u"Arial", 2000000000), 1000);
    EXPECT_GT(tabulix::fontMaxDigitWidth(u"No Such Face Anywhere", 10), 0);
}

// Before setFont the digit width is 0. Each setFont call measures the book's default font again
// and takes the book's default size.
TEST(TextMetrics, SetFontMeasuresTheDefaultFont) {
    FakeBook book;
    tabulix::TextMetrics metrics;
    EXPECT_EQ(metrics.maxDigitWidth(), 0);
    metrics.setFont(false, &book);
    EXPECT_EQ(metrics.maxDigitWidth(), 7);
    EXPECT_EQ(metrics.defaultFontSize(), 10);

    book.defaultFontName = u"Arial";
    book.defaultFontSize = 12;
    metrics.setFont(true, &book);
    EXPECT_EQ(metrics.maxDigitWidth(), 9);
    EXPECT_EQ(metrics.defaultFontSize(), 12);

    // With no default name or an empty one, the reported size still follows the book (14), but the
    // digit width stays at 7.
    for (bool named : {false, true}) {
        book.hasDefaultFont = named;
        book.defaultFontName = u"";
        book.defaultFontSize = 14;
        metrics.setFont(false, &book);
        EXPECT_EQ(metrics.maxDigitWidth(), 7);
        EXPECT_EQ(metrics.defaultFontSize(), 14);
    }
    // A null book still leaves a 7 px digit width.
    metrics.setFont(false, nullptr);
    EXPECT_EQ(metrics.maxDigitWidth(), 7);
}

// SetUp measures the book's default Arial 10, so every test starts with 7 px digits. arial is the
// same face and size, for texts measured in a cell's font.
class TextWidthTest : public ::testing::Test {
protected:
    void SetUp() override { metrics.setFont(false, &book); }

    FakeBook book;  // Arial 10: digits of 7 px
    FakeFont arial{u"Arial", 10};
    tabulix::TextMetrics metrics;
};

// The trailing space makes even an empty text wider than zero: one space of Arial 13 px divided by
// 7. A null text gives -1.
TEST_F(TextWidthTest, MeasuresTheTextWithATrailingSpace) {
    EXPECT_DOUBLE_EQ(metrics.textWidth(u"0123456789", &arial, false, 0),
                     expectedWidth(u"0123456789", u"Arial", 13, 7));
    EXPECT_DOUBLE_EQ(metrics.textWidth(u"", &arial, false, 0), expectedWidth(u"", u"Arial", 13, 7));
    EXPECT_GT(metrics.textWidth(u"", &arial, false, 0), 0.0);
    EXPECT_DOUBLE_EQ(metrics.textWidth(nullptr, &arial, false, 0), -1.0);
}

// Appending a character never narrows the text. Only non-space characters are required to make it
// strictly wider.
TEST_F(TextWidthTest, GrowsWithTheText) {
    std::u16string text;
    double previous = metrics.textWidth(text.c_str(), &arial, false, 0);
    for (char16_t c : std::u16string(u"Ledgerline measures columns")) {
        text += c;
        const double width = metrics.textWidth(text.c_str(), &arial, false, 0);
        EXPECT_GE(width, previous) << "after " << text.size() << " characters";
        if (c != u' ') {
            EXPECT_GT(width, previous);
        }
        previous = width;
    }
}

// The text is split at line breaks. A trailing newline adds an empty last line that does not win.
TEST_F(TextWidthTest, OnlyTheLongestLineCounts) {
    const double longest = metrics.textWidth(u"a much longer line", &arial, false, 0);
    EXPECT_DOUBLE_EQ(metrics.textWidth(u"short\na much longer line\nmid", &arial, false, 0), longest);
    EXPECT_DOUBLE_EQ(metrics.textWidth(u"a much longer line\n", &arial, false, 0), longest);
    // Lines are compared by their length in characters; the first of equal ones wins.
    EXPECT_DOUBLE_EQ(metrics.textWidth(u"iii\nWWW", &arial, false, 0), metrics.textWidth(u"iii", &arial, false, 0));
    // The longest line is chosen by character count, not by width. So "WWW" and "iii" each win
    // only when they come first, even though "WWW" is wider.
    EXPECT_DOUBLE_EQ(metrics.textWidth(u"WWW\niii", &arial, false, 0), metrics.textWidth(u"WWW", &arial, false, 0));
}

// The expectation uses the extent of the text with its trailing space: cos(angle)·cx +
// sin(angle)·cy, in 7 px digits.
TEST_F(TextWidthTest, RotationTurnsWidthIntoHeight) {
    fonts::FontSet set;
    const auto font = set.font({u"Arial", 13, false, false});
    const fonts::TextExtent extent = font->extent(u"Rotated heading ");
    const auto expected = [&](double degrees) {
        const double radians = degrees * kPi / 180.0;
        return (std::cos(radians) * static_cast<double>(extent.cx) + std::sin(radians) * extent.cy) / 7.0;
    };
    struct Case {
        int rotation;
        double angle;
    };
    // Rotations up to 90 are used as given. Above that, the case table expects the angle 90 less:
    // 135 as 45, 180 as 90, and 255 as 165. At 165 degrees the cosine is about -0.97, so a line
    // wider than about 3.7 times its height gives a negative width.
    const Case cases[] = {{0, 0}, {30, 30}, {45, 45}, {90, 90}, {135, 45}, {180, 90}, {255, 165}};
    for (const Case& c : cases)
        EXPECT_NEAR(metrics.textWidth(u"Rotated heading", &arial, false, c.rotation), expected(c.angle), 1e-9)
            << "rotation " << c.rotation;
    // Turned by 90 degrees either way the text is as wide as it is high.
    EXPECT_NEAR(metrics.textWidth(u"Rotated heading", &arial, false, 90), extent.cy / 7.0, 1e-9);
    // Vertical text wider than high comes out negative.
    EXPECT_LT(metrics.textWidth(u"Rotated heading", &arial, false, 255), 0.0);
}

// A bold face measures wider, and a 20 pt font more than 1.8 times the 10 pt width.
TEST_F(TextWidthTest, FontsFollowTheCellsFont) {
    FakeFont bold{u"Arial", 10, true};
    FakeFont large{u"Arial", 20};
    const double regular = metrics.textWidth(u"Totals per region", &arial, false, 0);
    EXPECT_GT(metrics.textWidth(u"Totals per region", &bold, false, 0), regular);
    const double twice = metrics.textWidth(u"Totals per region", &large, false, 0);
    EXPECT_GT(twice, 1.8 * regular);
    // Without a font the last one stays in use.
    EXPECT_DOUBLE_EQ(metrics.textWidth(u"Totals per region", nullptr, false, 0), twice);
    // A font object whose attributes changed is measured anew.
    large.points = 10;
    // Setting points back to 10 on the same object must give the regular width again. So the
    // metrics read the font's attributes again instead of reusing a measurement by pointer.
    EXPECT_DOUBLE_EQ(metrics.textWidth(u"Totals per region", &large, false, 0), regular);
}

// With no font given before any other, the book's default face and size are used, here Arial 20.
TEST(TextMetrics, TextsWithoutAFontUseTheDefaultFont) {
    FakeBook book;
    book.defaultFontSize = 20;
    tabulix::TextMetrics metrics;
    metrics.setFont(false, &book);
    FakeFont arial20{u"Arial", 20};
    EXPECT_DOUBLE_EQ(metrics.textWidth(u"no font", nullptr, false, 0),
                     metrics.textWidth(u"no font", &arial20, false, 0));
}

// Before setFont the digit width is unknown. Both textWidth and columnWidth then answer -1 instead
// of measuring.
TEST(TextMetrics, NothingIsMeasuredBeforeTheDigitWidthIsKnown) {
    tabulix::TextMetrics metrics;
    FakeFont arial{u"Arial", 10};
    EXPECT_DOUBLE_EQ(metrics.textWidth(u"text", &arial, false, 0), -1.0);
    FakeSheet sheet;
    FakeFormat format{&arial};
    sheet.text(0, 0, u"text", &format);
    EXPECT_DOUBLE_EQ(metrics.columnWidth(&sheet, 0, -1, -1, false, nullptr), -1.0);
}

// width() measures a sample text in the general format's font. column() measures one column of the
// sheet, with the book supplying custom formats. Rows of -1 mean no limit on that side.
class ColumnWidthTest : public ::testing::Test {
protected:
    void SetUp() override { metrics.setFont(false, &book); }

    // The width of a sample text in the general format's font.
    double width(const std::u16string& text, int rotation = 0) {
        return metrics.textWidth(text.c_str(), &arial, false, rotation);
    }
    double column(int col = 0, int firstRow = -1, int endRow = -1) {
        return metrics.columnWidth(&sheet, col, firstRow, endRow, false, &book);
    }

    FakeBook book;
    FakeFont arial{u"Arial", 10};
    FakeFormat general{&arial};
    FakeSheet sheet;
    tabulix::TextMetrics metrics;
};

// Only string and number cells are measured. Booleans, blanks, errors and empty cells leave the
// column at -1.
TEST_F(ColumnWidthTest, CellsWithoutTextOrNumberGiveNoWidth) {
    EXPECT_DOUBLE_EQ(column(), -1.0);
    sheet.other(0, 0, tabulix::TypeBoolean, &general);
    sheet.other(1, 0, tabulix::TypeBlank, &general);
    sheet.other(2, 0, tabulix::TypeError, &general);
    sheet.other(4, 0, tabulix::TypeEmpty, &general);
    EXPECT_DOUBLE_EQ(column(), -1.0);
}

// A number is measured as the sample text its format gives. For example, 1234567 with separators
// becomes the seven digits plus two spaces (7 / 3). Format 164 is resolved through
// book.customFormats to the same sample.
TEST_F(ColumnWidthTest, NumbersAreMeasuredAsTheirFormatShowsThem) {
    FakeFormat sep{&arial, tabulix::NumFormatNumber_sep};
    FakeFormat percent{&arial, tabulix::NumFormatPercent};
    FakeFormat custom{&arial, 164};
    book.customFormats[164] = u"#,##0";
    struct Case {
        double value;
        FakeFormat* format;
        std::u16string text;
    };
    const Case cases[] = {
        {0.1, &general, u"0.1"},
        {1234567, &sep, u"1234567  "},
        {0.5, &percent, u"000%"},
        {1234567, &custom, u"1234567  "},
    };
    for (const Case& c : cases) {
        // Clearing the sheet measures each case alone in row 3.
        sheet.cells.clear();
        sheet.number(3, 0, c.value, c.format);
        EXPECT_DOUBLE_EQ(column(), width(c.text)) << c.value;
    }
}

// A wider text in column 1 does not count toward column 0. A two-line cell counts only its longest
// line.
TEST_F(ColumnWidthTest, TheWidestCellWins) {
    sheet.text(0, 0, u"mid width", &general);
    sheet.text(1, 0, u"the widest text of all", &general);
    sheet.number(2, 0, 12, &general);
    sheet.text(3, 1, u"another column, wider than anything in column 0", &general);
    EXPECT_DOUBLE_EQ(column(), width(u"the widest text of all"));
    sheet.text(4, 0, u"two lines\nthe second one is the longest", &general);
    EXPECT_DOUBLE_EQ(column(), width(u"the second one is the longest"));
}

// Only "short" is measured. The merged cell at row 1 is skipped, as are cells with no format, a
// number in custom format 170 that the book lacks, and the cell whose text reads as null.
TEST_F(ColumnWidthTest, SkipsMergedCellsAndCellsWithoutFormatOrValue) {
    FakeFormat customMissing{&arial, 170};
    sheet.text(0, 0, u"short", &general);
    sheet.text(1, 0, u"a merged title spanning columns", &general);
    sheet.merges.push_back({1, 1, 0, 3});
    sheet.text(2, 0, u"text without a format", nullptr);
    sheet.number(3, 0, 123456789, nullptr);
    sheet.number(4, 0, 123456789, &customMissing);  // the book has no format 170
    sheet.text(5, 0, u"", &general);
    sheet.cells[{5, 0}].hasText = false;
    EXPECT_DOUBLE_EQ(column(), width(u"short"));
}

// firstRow is inclusive and endRow exclusive. For example, {0, 5} covers rows 0 to 4 and sees only
// the "a" of row 2. A negative firstRow starts at the top, and endRow -1 runs to the last row. {5,
// 5} and {-1, -7} measure nothing.
TEST_F(ColumnWidthTest, RowsFromTheFirstUpToTheEndRow) {
    sheet.text(2, 0, u"a", &general);
    sheet.text(5, 0, u"aaaaaaaa", &general);
    sheet.text(9, 0, u"aaaa", &general);
    struct Case {
        int firstRow, endRow;
        std::u16string widest;  // empty: nothing measured
    };
    const Case cases[] = {
        {-1, -1, u"aaaaaaaa"},  {0, 5, u"a"},         {0, 6, u"aaaaaaaa"}, {6, 1000, u"aaaa"},
        {-50, 3, u"a"},         {6, 9, u""},          {10, -1, u""},       {5, 5, u""},
        {-1, -7, u""},          {9, 10, u"aaaa"},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(column(0, c.firstRow, c.endRow), c.widest.empty() ? -1.0 : width(c.widest))
            << c.firstRow << " to " << c.endRow;
}

// The asked counts check that only stored cells of the column are queried. Column 0 over all rows
// asks rows 0 and 1048575, which makes 2, and nothing in the half-million empty rows between.
TEST_F(ColumnWidthTest, AsksOnlyTheCellsTheColumnHolds) {
    // The first and the last row of a sheet, and cells of other columns
    // between them: the empty rows between are not asked about.
    sheet.text(0, 0, u"top", &general);
    sheet.text(1048575, 0, u"the bottom row", &general);
    sheet.number(500000, 3, 12, &general);
    sheet.text(7, 9, u"a text of another column", &general);
    struct Case {
        int col, firstRow, endRow;
        std::u16string widest;  // empty: nothing measured
        size_t asked;
    };
    const Case cases[] = {
        {0, -1, -1, u"the bottom row", 2}, {0, 1, -1, u"the bottom row", 1}, {0, 0, 1048575, u"top", 1},
        {3, -1, -1, u"12", 1},             {3, 500001, -1, u"", 0},          {5, -1, -1, u"", 0},
    };
    // The counter is reset so each case counts only its own queries.
    for (const Case& c : cases) {
        sheet.asked = 0;
        EXPECT_DOUBLE_EQ(column(c.col, c.firstRow, c.endRow), c.widest.empty() ? -1.0 : width(c.widest))
            << c.col << ": " << c.firstRow << " to " << c.endRow;
        EXPECT_EQ(sheet.asked, c.asked) << c.col << ": " << c.firstRow << " to " << c.endRow;
    }
}

// columnWidths returns one entry per column, from the first to the last given, each equal to
// measuring that column alone. The vertical text in column 2 gives a negative width, so "below"
// decides that column.
TEST_F(ColumnWidthTest, ColumnsMeasuredTogetherAndAreasFallingBackToAllRows) {
    FakeFormat vertical{&arial, tabulix::NumFormatGeneral, 255};
    sheet.text(1, 0, u"in the area", &general);
    sheet.text(9, 0, u"below the area, and longer", &general);
    sheet.text(9, 1, u"below the area only", &general);
    sheet.text(2, 2, u"vertical", &vertical);  // measured, but does not widen
    sheet.text(8, 2, u"below", &general);
    sheet.number(2, 4, 12, &general);  // column 3 holds nothing
    const std::vector<double> all = metrics.columnWidths(&sheet, 0, 4, -1, -1, false, &book);
    ASSERT_EQ(all.size(), 5u);
    for (int col = 0; col < 5; ++col)
        EXPECT_DOUBLE_EQ(all[size_t(col)], column(col)) << col;
    EXPECT_DOUBLE_EQ(all[0], width(u"below the area, and longer"));
    EXPECT_DOUBLE_EQ(all[3], -1.0);

    // Rows 0 to 4: a column with nothing measured there is measured over
    // all its rows, and only its cells are asked about again.
    sheet.asked = 0;
    // Worked count: the area pass asks (1,0), (2,2) and (2,4), three cells. Column 1 has nothing
    // in the area and falls back to all rows, asking (9,1). Column 2 also falls back, asking (2,2)
    // and (8,2). Column 3 holds nothing. That makes 6 in all.
    const std::vector<double> area = metrics.areaWidths(&sheet, 0, 4, 0, 5, false, &book);
    const std::vector<double> expected = {width(u"in the area"), width(u"below the area only"), width(u"below"), -1.0,
                                          width(u"12")};
    ASSERT_EQ(area.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(area[i], expected[i]) << i;
    EXPECT_EQ(sheet.asked, 6u);
    // A first column after the last one gives an empty result.
    EXPECT_TRUE(metrics.columnWidths(&sheet, 3, 2, -1, -1, false, &book).empty());
}

// Turned upward, the text is as wide as its line height, less than the plain width of "a long".
// Vertical text (255) comes out negative, so the column stays at -1.
TEST_F(ColumnWidthTest, RotatedAndVerticalTexts) {
    FakeFormat up{&arial, tabulix::NumFormatGeneral, 90};
    FakeFormat vertical{&arial, tabulix::NumFormatGeneral, 255};
    sheet.text(0, 0, u"a long heading turned upward", &up);
    EXPECT_DOUBLE_EQ(column(), width(u"a long heading turned upward", 90));
    EXPECT_LT(column(), width(u"a long"));

    sheet.cells.clear();
    sheet.text(0, 0, u"a long vertical heading", &vertical);
    EXPECT_DOUBLE_EQ(column(), -1.0);  // negative: does not widen the column
}

TEST_F(ColumnWidthTest, TextIsTakenBeforeTheFormatIsAskedMore) {
    // A text handed out may go with the next call on the book.
    FakeFormat format{&arial};
    sheet.text(0, 0, u"the text as read", &format);
    // Assigning a much longer string may move the cell's text to a new buffer. The column is still
    // expected to measure the text as first read, so the text has to be taken before the format's
    // font is asked for.
    format.onFont = [this] { sheet.cells[{0, 0}].text = u"replaced by a much longer text, in a new buffer"; };
    EXPECT_DOUBLE_EQ(column(), width(u"the text as read"));
}

// Each cell is measured in its own format's font. The bold Times New Roman 24 headline sets the
// column width, wider than the same word in Arial 10.
TEST_F(ColumnWidthTest, EachCellInItsOwnFont) {
    FakeFont large{u"Times New Roman", 24, true};
    FakeFormat headline{&large};
    sheet.text(0, 0, u"Headline", &headline);
    sheet.text(1, 0, u"Headline", &general);
    EXPECT_DOUBLE_EQ(column(), metrics.textWidth(u"Headline", &large, false, 0));
    EXPECT_GT(column(), width(u"Headline"));
}

}  // namespace
