// Rows, columns, merged areas and outline groups of the Open XML sheet: the
// col entries cut to a range and kept sorted and disjoint, widths through the
// width rules, heights, hidden flags, formats, fitting, and the refusals that
// leave the sheet as it was.
#include "LayoutTestSupport.h"

#include "engine/ColumnWidth.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// Every col entry lies in the sheet, after the one before it.
void expectSortedAndDisjoint(XMLSheet& sheet) {
    // Reads the col lists through a const reference, so checking the sheet adds no cols element.
    // At most one list may remain after any change. Its entries hold 1-based min and max, while
    // the calls under test take 0-based columns.
    const auto& root = std::as_const(sheet.root());
    ASSERT_LE(root.size_cols(), 1u);
    unsigned previous = 0;
    for (size_t i = 0; root.size_cols() && i < root.get_cols(0).size_col(); ++i) {
        const auto& e = root.get_cols(0).get_col(i);
        // Starting previous at 0 makes the first entry's min at least 1. Each later min must pass
        // the max before it, so entries may neither overlap nor come out of order.
        EXPECT_GT(e.get_min(), previous) << colsOf(sheet);
        EXPECT_LE(e.get_min(), e.get_max()) << colsOf(sheet);
        // 16384 is the 1-based number of the last column, the 0-based 16383 that the setters
        // accept.
        EXPECT_LE(e.get_max(), 16384u) << colsOf(sheet);
        previous = e.get_max();
    }
}

int digitWidth(XMLBook& book) {
    return book.styles()->maxDigitWidth();
}

TEST(SheetLayout, NewSheetDefaults) {
    XMLBook book;
    ISheet* sheet = book.addSheet(u"S", nullptr);
    // A fresh sheet's column width is 8 default units turned into pixels and back into characters
    // with the book's digit width. 15 points of row height is 20 pixels at 4 pixels per 3 points.
    EXPECT_DOUBLE_EQ(sheet->colWidth(3), colPixelsToChars(colUnitsToPixels(8, digitWidth(book)), digitWidth(book)));
    EXPECT_DOUBLE_EQ(sheet->rowHeight(7), 15);
    EXPECT_FALSE(sheet->colHidden(0));
    EXPECT_FALSE(sheet->rowHidden(0));
    EXPECT_EQ(static_cast<XMLSheet*>(sheet)->rowPixelHeight(4), 20);
}

// Calibri 11, every new book's font, has digits of 7 pixels in Excel: the
// default width reads 8.43 and 20 characters are stored as Excel stores
// them, whatever face stands in for Calibri here.
TEST(SheetLayout, DefaultFontsMeasureAsInExcel) {
    struct Case {
        const char16_t* face;
        int points;
        int digitWidth;
    } cases[] = {{u"Calibri", 11, 7}, {u"Aptos Narrow", 11, 7}, {u"Arial", 10, 7}, {u"calibri", 11, 7}};
    for (const auto& c : cases) {
        XMLBook book;
        // The book starts with Calibri 11, so only the other faces are set. The lower-case
        // "calibri" case checks that the face name is matched without regard to case.
        if (std::u16string(c.face) != u"Calibri") book.setDefaultFont(c.face, c.points);
        ISheet* sheet = book.addSheet(u"S", nullptr);
        EXPECT_EQ(digitWidth(book), c.digitWidth);
        EXPECT_DOUBLE_EQ(sheet->colWidth(3), 8.43);
        ASSERT_TRUE(sheet->setCol(2, 2, 20, nullptr, false));
        const auto& root = std::as_const(static_cast<XMLSheet*>(sheet)->root());
        ASSERT_EQ(root.size_cols(), 1u);
        // The stored width is not the 20 characters asked for: 20.7109375 is 5302/256, while
        // colWidth reads back exactly 20.
        EXPECT_DOUBLE_EQ(root.get_cols(0).get_col(0).get_width(), 20.7109375);
        EXPECT_DOUBLE_EQ(sheet->colWidth(2), 20);
    }
}

TEST(SheetLayout, SetColCutsEntriesToTheRange) {
    struct Case {
        const char* what;
        const char* markup;
        int first, last;
        const char* ranges;
    } cases[] = {
        {"no entries", "", 2, 4, "3-5"},
        {"inside one entry", "<cols><col min=\"1\" max=\"10\" width=\"12\"/></cols>", 4, 5, "1-4 5-6 7-10"},
        {"around one entry", "<cols><col min=\"5\" max=\"5\" width=\"12\"/></cols>", 1, 6, "2-4 5-5 6-7"},
        {"gaps between entries", "<cols><col min=\"2\" max=\"2\"/><col min=\"5\" max=\"6\"/></cols>", 0, 7,
         "1-1 2-2 3-4 5-6 7-8"},
        {"unsorted and overlapping, in two lists",
         "<cols><col min=\"8\" max=\"9\" width=\"3\"/></cols>"
         "<cols><col min=\"1\" max=\"2\" width=\"4\"/><col min=\"2\" max=\"5\" width=\"5\"/></cols>",
         3, 3, "1-2 3-3 4-4 5-5 8-9"},
        {"past the last column", "<cols><col min=\"16380\" max=\"20000\"/></cols>", 0, 0, "1-1 16380-16384"},
        {"the last column", "", 16383, 16383, "16384-16384"},
    };
    for (const auto& c : cases) {
        XMLBook book;
        auto sheet = sheetOf(book, c.markup + std::string("<sheetData/>"));
        // The error message is streamed only so that a failure shows why setCol refused.
        ASSERT_TRUE(sheet->setCol(c.first, c.last, 20, nullptr, false)) << c.what << book.errorMessage();
        EXPECT_EQ(colsOf(*sheet, false), c.ranges) << c.what;
        expectSortedAndDisjoint(*sheet);
        // Every column of the range must read back as 20 whatever entries covered it before.
        for (int col = c.first; col <= c.last; ++col) EXPECT_DOUBLE_EQ(sheet->colWidth(col), 20) << c.what << col;
    }
}

// Fitting gives each column of the range an entry of its own, cut from the
// entry that covered it with all its attributes, or of the default width;
// a column with nothing to measure keeps its width.
TEST(SheetLayout, FittingGivesEachColumnAnEntryOfItsOwn) {
    struct Case {
        const char* what;
        const char* markup;
        int first, last;
        const char* entries;
    } cases[] = {
        {"no entries", "", 2, 4, "3-3:w=9.14062 4-4:w=9.14062 5-5:w=9.14062"},
        {"inside one entry",
         "<cols><col min=\"1\" max=\"10\" width=\"12\" style=\"0\" hidden=\"1\" outlineLevel=\"2\"/></cols>", 4, 5, "1-4:w=12:s=0:h:l=2 5-5:w=12:s=0:l=2 6-6:w=12:s=0:l=2 7-10:w=12:s=0:h:l=2"},
        {"around one entry", "<cols><col min=\"5\" max=\"5\" width=\"12\"/></cols>", 2, 5,
         "3-3:w=9.14062 4-4:w=9.14062 5-5:w=12 6-6:w=9.14062"},
        {"gaps between entries", "<cols><col min=\"2\" max=\"2\"/><col min=\"5\" max=\"6\" width=\"3\"/></cols>", 0, 6,
         "1-1:w=9.14062 2-2 3-3:w=9.14062 4-4:w=9.14062 5-5:w=3 6-6:w=3 7-7:w=9.14062"},
        {"the end of one, the start of another",
         "<cols><col min=\"1\" max=\"3\" width=\"4\"/><col min=\"4\" max=\"6\" width=\"5\"/></cols>", 1, 3,
         "1-1:w=4 2-2:w=4 3-3:w=4 4-4:w=5 5-6:w=5"},
        {"the last columns", "<cols><col min=\"16380\" max=\"16384\" width=\"4\"/></cols>", 16382, 16383,
         "16380-16382:w=4 16383-16383:w=4 16384-16384:w=4"},
    };
    for (const auto& c : cases) {
        XMLBook book;
        auto sheet = sheetOf(book, c.markup + std::string("<sheetData/>"));
        ASSERT_TRUE(sheet->setCol(c.first, c.last, -1, nullptr, false)) << c.what << book.errorMessage();
        EXPECT_EQ(colsOf(*sheet), c.entries) << c.what;
        expectSortedAndDisjoint(*sheet);
    }
}

TEST(SheetLayout, CutEntriesKeepTheirAttributes) {
    XMLBook book;
    auto sheet = sheetOf(book, "<cols><col min=\"1\" max=\"10\" width=\"12\" style=\"0\" hidden=\"1\" "
                               "outlineLevel=\"2\"/></cols><sheetData/>");
    ASSERT_TRUE(sheet->setCol(4, 5, 30, nullptr, false));
    // The expected width is computed with the same helper as the sheet, so the test holds for any
    // digit width.
    double stored = colCharsToWidth(30, digitWidth(book));
    std::ostringstream expected;
    // Columns 5-6 get the new width and keep style and outline level but lose the hidden flag.
    expected << "1-4:w=12:s=0:h:l=2 5-6:w=" << stored << ":s=0:l=2 7-10:w=12:s=0:h:l=2";
    EXPECT_EQ(colsOf(*sheet), expected.str());
}

TEST(SheetLayout, WidthsHeightsHiddenAndFormats) {
    XMLBook book;
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
    const int d = digitWidth(book);
    ASSERT_TRUE(sheet->setCol(0, 0, 8.43, nullptr, false));
    // Reading back runs the stored width through pixels into characters again, so the result can
    // differ a little from the 8.43 that was set.
    EXPECT_DOUBLE_EQ(sheet->colWidth(0), colPixelsToChars(colWidthToPixels(colCharsToWidth(8.43, d), d), d));
    // The exact stored value is checked only for a 7-pixel digit: 9.140625 is 2340/256.
    if (d == 7) {
        EXPECT_EQ(colsOf(*sheet), "1-1:w=9.14062");
        EXPECT_DOUBLE_EQ(std::as_const(sheet->root()).get_cols(0).get_col(0).get_width(), 9.140625);
    }
    ASSERT_TRUE(sheet->setColHidden(3, true));
    EXPECT_TRUE(sheet->colHidden(3));
    EXPECT_FALSE(sheet->colHidden(2));
    // The hidden column D becomes the second entry, index 1, after the entry for A.
    const auto& hidden = std::as_const(sheet->root()).get_cols(0).get_col(1);
    EXPECT_EQ(hidden.get_min(), 4u);
    EXPECT_TRUE(hidden.isset_customWidth() && hidden.get_customWidth());
    // Setting the width again passes hidden false, which removes the hidden attribute rather than
    // leaving it set.
    ASSERT_TRUE(sheet->setCol(3, 3, 10, nullptr, false));
    EXPECT_FALSE(sheet->colHidden(3));
    EXPECT_FALSE(std::as_const(sheet->root()).get_cols(0).get_col(1).isset_hidden());

    // Height 0 with no format still creates row 1, which has no cells.
    ASSERT_TRUE(sheet->setRow(0, 0, nullptr, false));
    EXPECT_EQ(rowsOf(*sheet), "1[]");
    ASSERT_TRUE(sheet->setRow(2, 30, nullptr, true));
    EXPECT_DOUBLE_EQ(sheet->rowHeight(2), 30);
    EXPECT_TRUE(sheet->rowHidden(2));
    // 30 points at 4 pixels per 3 points gives 40 pixels, even while the row is hidden.
    EXPECT_EQ(sheet->rowPixelHeight(2), 40);
    ASSERT_TRUE(sheet->setRowHidden(2, false));
    EXPECT_FALSE(sheet->rowHidden(2));
    // Unhiding a row keeps the height it had.
    EXPECT_DOUBLE_EQ(sheet->rowHeight(2), 30);

    IFormat* bold = boldFormat(book);
    ASSERT_TRUE(sheet->setCol(5, 6, -0.0, bold, false));
    // The number is written with no format, yet reads back bold, taken from the format set on
    // column G.
    ASSERT_TRUE(sheet->writeNumber(9, 6, 1, nullptr));
    EXPECT_TRUE(sheet->cellFormat(9, 6)->font()->bold());
    ASSERT_TRUE(sheet->setRow(4, 0, bold, false));
    const auto* row = sheet->findRow(4);
    ASSERT_NE(row, nullptr);
    // A row given a format records it as s and sets customFormat.
    EXPECT_TRUE(row->isset_s() && row->get_customFormat());
}

TEST(SheetLayout, RefusalsChangeNothing) {
    XMLBook book, other;
    // One sheet serves all cases. After each refusal the single entry must still be 1-10 at width
    // 12, and no row may exist.
    auto sheet = sheetOf(book, "<cols><col min=\"1\" max=\"10\" width=\"12\"/></cols><sheetData/>");
    // A format of another book must be refused as unknown.
    IFormat* foreign = other.addFormat(nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<bool()> call;
        const char* message;
    } cases[] = {
        {"negative column", [&] { return sheet->setCol(-1, 2, 5, nullptr, false); }, "col must be in range 0-16383"},
        {"column past the sheet", [&] { return sheet->setCol(2, 16384, 5, nullptr, false); },
         "col must be in range 0-16383"},
        {"reversed", [&] { return sheet->setCol(5, 4, 5, nullptr, false); },
         "colLast must be greater than or equal to colFirst"},
        {"foreign format", [&] { return sheet->setCol(2, 4, 5, foreign, false); }, "unknown format"},
        {"no number", [&] { return sheet->setCol(2, 4, nan, nullptr, false); }, "value is not a finite number"},
        {"hidden past the sheet", [&] { return sheet->setColHidden(16384, true); }, "col must be in range 0-16383"},
        {"row past the sheet", [&] { return sheet->setRow(1048576, 20, nullptr, false); },
         "row must be in range 0-1048575"},
        {"negative row", [&] { return sheet->setRowHidden(-1, true); }, "row must be in range 0-1048575"},
        {"row format foreign", [&] { return sheet->setRow(3, 20, foreign, true); }, "unknown format"},
        {"row height no number", [&] { return sheet->setRow(3, nan, nullptr, true); }, "value is not a finite number"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_STREQ(book.errorMessage(), c.message) << c.what;
        EXPECT_EQ(colsOf(*sheet), "1-10:w=12") << c.what;
        EXPECT_EQ(rowsOf(*sheet), "") << c.what;
    }
}

TEST(SheetLayout, FittingMeasuresEachColumn) {
    XMLBook book;
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
    sheet->writeString(0, 0, u"a rather long piece of text", nullptr, TypeString);
    sheet->writeString(1, 1, u"short", nullptr, TypeString);
    sheet->writeNumber(2, 2, 12345678, nullptr);
    // The area starts at A1. The column entries checked below show that -1 for the ends lets the
    // fitted area run past the written cells.
    sheet->setAutoFitArea(0, 0, -1, -1);
    EXPECT_STREQ(book.errorMessage(), "ok");
    // The longer text in A must give a wider column than the short text in B.
    EXPECT_GT(sheet->colWidth(0), sheet->colWidth(1));
    EXPECT_GT(sheet->colWidth(1), 1);
    // The columns A to D are visited; D has nothing to measure and gets an
    // entry of the default width.
    EXPECT_EQ(colsOf(*sheet, false), "1-1 2-2 3-3 4-4");
    expectSortedAndDisjoint(*sheet);
    // Fitting columns that hold no cells still succeeds and leaves the message "ok".
    ASSERT_TRUE(sheet->setCol(5, 7, -1, nullptr, false));
    EXPECT_STREQ(book.errorMessage(), "ok");
}

// Of a row's repeated elements, and of a row's repeated cells of a column,
// readers see the last: those are the cells the sheet lists for fitting.
TEST(SheetLayout, RepeatedRowsAndCellsAreListedAsReadersSeeThem) {
    XMLBook book;
    // Row 1 is given twice. The second element lacks A1 and repeats B1, so readers take only that
    // element and the last B1 within it.
    auto sheet = sheetOf(book, "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                               "<row r=\"1\"><c r=\"B1\"><v>2</v></c><c r=\"B1\"><v>3</v></c></row>"
                               "<row r=\"3\"><c r=\"A3\"><v>4</v></c></row></sheetData>");
    // A1 sits only in the first row 1, which readers do not see, so it reads as empty.
    EXPECT_EQ(sheet->cellType(0, 0), TypeEmpty);
    EXPECT_DOUBLE_EQ(sheet->readNumber(0, 1, nullptr), 3);
    std::string cells;
    // The callback receives 0-based row and column, turned here into references such as B1.
    sheet->visitHeldCells(0, 1048576, 0, 16383, [&](int row, int col) {
        cells += (cells.empty() ? "" : " ") + narrow(makeCellRef(row, col));
    });
    // B1 is listed once, even though it is repeated, and A3 comes after it.
    EXPECT_EQ(cells, "B1 A3");
}

TEST(SheetMerges, AddFindAndRemove) {
    XMLBook book;
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
    ASSERT_TRUE(sheet->setMerge(1, 3, 1, 3));
    EXPECT_EQ(mergesOf(*sheet), "B2:D4 #1");
    // Adding an area that is already merged succeeds but does not add it a second time.
    ASSERT_TRUE(sheet->setMerge(1, 3, 1, 3));  // the same area again
    EXPECT_EQ(mergesOf(*sheet), "B2:D4 #1");
    ASSERT_TRUE(sheet->setMerge(5, 5, 5, 5));
    EXPECT_EQ(mergesOf(*sheet), "B2:D4 F6:F6 #2");
    EXPECT_EQ(sheet->mergeSize(), 2);
    int r1 = -9, r2 = -9, c1 = -9, c2 = -9;
    // Any cell inside B2:D4, here row 2 and column 3, finds that area.
    ASSERT_TRUE(sheet->getMerge(2, 3, &r1, &r2, &c1, &c2));
    EXPECT_EQ((std::vector<int>{r1, r2, c1, c2}), (std::vector<int>{1, 3, 1, 3}));
    r1 = -9;
    // On failure the out-pointers are left untouched, so r1 keeps -9. Null pointers are allowed
    // for values the caller does not want.
    EXPECT_FALSE(sheet->getMerge(0, 0, &r1, nullptr, nullptr, nullptr));
    EXPECT_STREQ(book.errorMessage(), "this cell isn't in merging block");
    EXPECT_EQ(r1, -9);
    // Index 1 is the second area added, F6, so r1 is 5.
    ASSERT_TRUE(sheet->merge(1, &r1, &r2, nullptr, nullptr));
    EXPECT_EQ(r1, 5);
    EXPECT_FALSE(sheet->merge(-1, &r1, nullptr, nullptr, nullptr));
    EXPECT_STREQ(book.errorMessage(), "index is out of range");
    EXPECT_FALSE(sheet->delMergeByIndex(2));
    EXPECT_STREQ(book.errorMessage(), "index is out of range");
    // A cell inside B2:D4 removes that whole area.
    ASSERT_TRUE(sheet->delMerge(3, 3));
    EXPECT_EQ(mergesOf(*sheet), "F6:F6 #1");
    ASSERT_TRUE(sheet->delMergeByIndex(0));
    EXPECT_EQ(mergesOf(*sheet), "none");
    EXPECT_EQ(sheet->mergeSize(), 0);
    // Once every area is gone, removing by cell and reading by index both fail.
    EXPECT_FALSE(sheet->delMerge(5, 5));
    EXPECT_FALSE(sheet->merge(0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(mergesOf(*sheet), "none");
}

TEST(SheetMerges, RefusedBeforeAnythingIsAdded) {
    XMLBook book;
    // A mergeCell with one cell and no colon reads as a one-cell area. The 0-based C3 is row 2 and
    // column 2.
    auto sheet = sheetOf(book, "<sheetData/><mergeCells count=\"1\"><mergeCell ref=\"C3\"/></mergeCells>");
    int r1 = 0, c2 = 0;
    ASSERT_TRUE(sheet->getMerge(2, 2, &r1, nullptr, nullptr, &c2));
    EXPECT_EQ(r1, 2);
    EXPECT_EQ(c2, 2);
    struct Case {
        int r1, r2, c1, c2;
        const char* message;
    } cases[] = {
        {0, 0, 16384, 16384, "col must be less than 16384"},
        {0, 0, 0, 16384, "col must be less than 16384"},
        {3, 2, 0, 0, "rowLast must be greater than or equal to rowFirst"},
        {0, 0, 3, 2, "colLast must be greater than or equal to colFirst"},
        {-1, 0, 0, 0, "row must be in range 0-1048575"},
        {0, 1048576, 0, 0, "row must be in range 0-1048575"},
        {0, 0, -1, 0, "col must be in range 0-16383"},
        {0, 4, 0, 4, "merged area overlaps an existing one"},
        {2, 2, 2, 3, "merged area overlaps an existing one"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(sheet->setMerge(c.r1, c.r2, c.c1, c.c2)) << c.message;
        EXPECT_STREQ(book.errorMessage(), c.message);
        // A refused area leaves the merge list as loaded and creates no rows.
        EXPECT_EQ(mergesOf(*sheet), "C3 #1");
        EXPECT_EQ(rowsOf(*sheet), "");
    }
}

TEST(SheetMerges, AreaTakesTheTopLeftFormat) {
    XMLBook book;
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
    IFormat* bold = boldFormat(book);
    sheet->writeString(1, 1, u"title", bold, TypeString);
    ASSERT_TRUE(sheet->setMerge(1, 2, 1, 3));
    // Merging creates a cell for each position of the area, all with the format of B2, the
    // top-left cell.
    EXPECT_EQ(rowsOf(*sheet), "2[B2 C2 D2] 3[B3 C3 D3]");
    for (int c = 1; c <= 3; ++c) EXPECT_TRUE(sheet->cellFormat(2, c)->font()->bold());
    // The last row index used is 2, yet lastRow gives 3, one past it.
    EXPECT_EQ(sheet->lastRow(), 3);
}

TEST(SheetGroups, RowsNestAndFold) {
    XMLBook book;
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
    // Gives one character for each of rows 0 to 7: '.' for no row, or the outline level. An 'h'
    // after it marks a hidden row and a 'c' a collapsed one, so the string can be longer than 8.
    auto levels = [&] {
        std::string out;
        for (int r = 0; r < 8; ++r) {
            const auto* row = sheet->findRow(r);
            out += !row ? '.' : char('0' + (row->isset_outlineLevel() ? row->get_outlineLevel() : 0));
            if (row && row->isset_hidden() && row->get_hidden()) out += 'h';
            if (row && row->isset_collapsed() && row->get_collapsed()) out += 'c';
        }
        return out;
    };
    ASSERT_TRUE(sheet->groupRows(2, 4, false));
    EXPECT_EQ(levels(), "..111...");
    // A group inside rows 2 to 4 raises only its own rows to level 2.
    ASSERT_TRUE(sheet->groupRows(2, 3, false));
    EXPECT_EQ(levels(), "..221...");
    // Rows 2 to 5 only partly cover the existing groups, so they are refused and no level changes.
    EXPECT_FALSE(sheet->groupRows(2, 5, false));
    EXPECT_STREQ(book.errorMessage(), "detect overlap");
    EXPECT_EQ(levels(), "..221...");
    EXPECT_FALSE(sheet->groupRows(1, 2, false));
    EXPECT_EQ(levels(), "..221...");
    // Folding row 4 raises it to level 2 and hides it. Row 5 gets the collapsed flag at level 0,
    // which is the "0c" in the string.
    ASSERT_TRUE(sheet->groupRows(4, 4, true));
    EXPECT_EQ(levels(), "..222h0c..");
    // The saved sheet records the deepest row level reached, 2.
    EXPECT_NE(savedText(*sheet).find("outlineLevelRow=\"2\""), std::string::npos);
    EXPECT_FALSE(sheet->groupRows(5, 2, false));
    EXPECT_STREQ(book.errorMessage(), "must be rowFirst <= rowLast");
    // Seven groups over the same rows reach level 7. The eighth is refused and the level stays 7.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(sheet->groupRows(10, 11, false)) << i;
    EXPECT_FALSE(sheet->groupRows(10, 11, false));
    EXPECT_STREQ(book.errorMessage(), "exceeded outline level");
    EXPECT_EQ(sheet->findRow(10)->get_outlineLevel(), 7);
    // A group on the last row has no row after it for the flag.
    ASSERT_TRUE(sheet->groupRows(1048575, 1048575, true));
    EXPECT_EQ(rowsOf(*sheet).substr(rowsOf(*sheet).rfind(' ') + 1), "1048576[]");
    EXPECT_FALSE(sheet->groupRows(0, 1048576, false));
    EXPECT_STREQ(book.errorMessage(), "row must be in range 0-1048575");
}

TEST(SheetGroups, ColumnsThroughTheirEntries) {
    struct Case {
        const char* what;
        const char* markup;
        int first, last;
        bool collapsed, ok;
        const char* cols;
    } cases[] = {
        {"no entries, folded", "", 1, 3, true, true, "2-4:w=9.14062:h:l=1 5-5:w=9.14062:c"},
        {"one entry of level 1 inside", "<cols><col min=\"3\" max=\"3\" outlineLevel=\"1\"/></cols>", 1, 3, false,
         false, "3-3:l=1"},
        {"inside a wider entry", "<cols><col min=\"1\" max=\"10\" outlineLevel=\"1\"/></cols>", 1, 3, false, true,
         "1-1:l=1 2-4:l=2 5-10:l=1"},
        {"at level 7", "<cols><col min=\"1\" max=\"4\" outlineLevel=\"7\"/></cols>", 1, 3, false, false, "1-4:l=7"},
        {"the last column, folded", "", 16383, 16383, true, true, "16384-16384:w=9.14062:h:l=1"},
    };
    for (const auto& c : cases) {
        XMLBook book;
        auto sheet = sheetOf(book, c.markup + std::string("<sheetData/>"));
        EXPECT_EQ(sheet->groupCols(c.first, c.last, c.collapsed), c.ok) << c.what << book.errorMessage();
        EXPECT_EQ(colsOf(*sheet), c.cols) << c.what;
        expectSortedAndDisjoint(*sheet);
    }
    XMLBook book;
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
    ASSERT_TRUE(sheet->groupCols(3, 4, false));
    // A new column group sets outlineLevelCol in the saved sheet to the level reached.
    EXPECT_NE(savedText(*sheet).find("outlineLevelCol=\"1\""), std::string::npos);
    EXPECT_FALSE(sheet->groupCols(3, 2, false));
    EXPECT_STREQ(book.errorMessage(), "must be colFirst <= colLast");
}

TEST(SheetGroups, SummaryFlags) {
    XMLBook book;
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
    // A new sheet starts with both summary flags true, and each setter changes only its own flag.
    EXPECT_TRUE(sheet->groupSummaryBelow());
    EXPECT_TRUE(sheet->groupSummaryRight());
    sheet->setGroupSummaryBelow(false);
    EXPECT_FALSE(sheet->groupSummaryBelow());
    EXPECT_TRUE(sheet->groupSummaryRight());
    sheet->setGroupSummaryRight(false);
    EXPECT_FALSE(sheet->groupSummaryRight());
    std::string xml = savedText(*sheet);
    // Both false flags are written together on one outlinePr element.
    EXPECT_NE(xml.find("<outlinePr summaryBelow=\"false\" summaryRight=\"false\"/>"), std::string::npos) << xml;
}

}  // namespace
