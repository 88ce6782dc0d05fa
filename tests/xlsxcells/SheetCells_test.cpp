// The Open XML sheet's cells: look-up and sorted insertion, typed values and
// their storage, limits, refusals that leave a cell as it was, the used area,
// format fall-backs, date detection and the save's fix-ups.
#include "SheetTestSupport.h"

#include "engine/xlsx/XMLFormatImplT.h"

#include <bit>
#include <cmath>
#include <limits>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// Every saved-XML check below is a substring match, so each expected fragment must equal the
// writer's output byte for byte, attribute order and quoting included.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Round-trips each cell kind through a save and a reload of the whole book, then reads every value
// back from the reloaded copy.
TEST(SheetCells, ValuesSurviveASaveAndALoad) {
    XMLBook book;
    ISheet* sheet = book.addSheet(u"Values", nullptr);
    ASSERT_NE(sheet, nullptr) << book.errorMessage();
    IFormat* styled = book.addFormat(nullptr);
    styled->setFillPattern(FillPatternSolid);
    // 32767 characters is the longest text accepted; the limits test shows that 32768 is refused
    // with "string is too long".
    const std::u16string longText(32767, u'\u00e9');
    const double numbers[] = {0.1, -0.0, 1e308, 5e-324, -2.5, 1, 123456789012345678.0};
    // "_x0041_" must come back literally, not decoded as an escape. The emoji needs a surrogate
    // pair, and tab, newline and the empty string must survive unchanged.
    const std::u16string texts[] = {u"plain", u"gr\u00fc\u00dfe \u65e5\u672c \U0001F600", u"tab\there",
                                    u"line\nfeed", u"_x0041_", u"", longText};
    const CellError errors[] = {TypeErrorNull, TypeErrorDivByZero, TypeErrorValue, TypeErrorRef,
                                TypeErrorName, TypeErrorNum, TypeErrorNA};
    int row = 0;
    for (double v : numbers) ASSERT_TRUE(sheet->writeNumber(row++, 0, v, nullptr)) << book.errorMessage();
    row = 0;
    for (const auto& t : texts) ASSERT_TRUE(sheet->writeString(row++, 1, t.c_str(), nullptr, TypeString));
    ASSERT_TRUE(sheet->writeBool(0, 2, true, nullptr, TypeErrorNone));
    ASSERT_TRUE(sheet->writeBool(1, 2, false, nullptr, TypeErrorNone));
    row = 0;
    for (CellError e : errors) ASSERT_TRUE(sheet->writeError(row++, 3, e, nullptr));
    ASSERT_TRUE(sheet->writeBlank(0, 4, styled));

    auto again = reloaded(book);
    ISheet* read = again->getSheet(0);
    ASSERT_NE(read, nullptr) << again->errorMessage();
    row = 0;
    for (double v : numbers) {
        EXPECT_EQ(read->cellType(row, 0), TypeNumber);
        double got = read->readNumber(row++, 0, nullptr);
        // EXPECT_EQ on doubles would treat -0.0 and 0.0 as equal, so the raw bit patterns are
        // compared instead.
        EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(v)) << v;
    }
    row = 0;
    for (const auto& t : texts) {
        const char16_t* got = read->readString(row++, 1, nullptr);
        ASSERT_NE(got, nullptr) << again->errorMessage();
        EXPECT_EQ(std::u16string(got), t);
    }
    EXPECT_TRUE(read->readBool(0, 2, nullptr));
    EXPECT_FALSE(read->readBool(1, 2, nullptr));
    // The successful bool reads leave the book's message at "ok".
    EXPECT_STREQ(again->errorMessage(), "ok");
    row = 0;
    for (CellError e : errors) EXPECT_EQ(read->readError(row++, 3), e);
    EXPECT_EQ(read->cellType(0, 4), TypeBlank);
    IFormat* format = nullptr;
    // readBlank hands out the cell's format through its out-parameter. The check is that the
    // format, not just the blank, survived the reload.
    EXPECT_TRUE(read->readBlank(0, 4, &format));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->fillPattern(), FillPatternSolid);
}

// Checks the exact XML written for each kind of value, not just what reads back.
TEST(SheetCells, StoredForms) {
    XMLBook book;
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
    sheet->writeNumber(0, 0, 0.1, nullptr);
    sheet->writeString(0, 1, u"same", nullptr, TypeString);
    sheet->writeString(1, 1, u"same", nullptr, TypeString);
    sheet->writeBool(0, 2, true, nullptr, TypeErrorNone);
    sheet->writeError(0, 3, TypeErrorNA, nullptr);
    sheet->writeBool(0, 4, false, nullptr, CellError(3));
    sheet->writeString(0, 5, u"12.5", nullptr, TypeNumber);
    std::string xml = savedText(*sheet);
    // 0.1 is written with 17 significant digits, enough for the reload to give back the same bits.
    EXPECT_TRUE(contains(xml, "<c r=\"A1\"><v>0.10000000000000001</v></c>")) << xml;
    // Equal texts share one shared-string entry, so both B1 and B2 point at index 0.
    EXPECT_TRUE(contains(xml, "<c r=\"B1\" t=\"s\"><v>0</v></c>")) << xml;
    EXPECT_TRUE(contains(xml, "<c r=\"B2\" t=\"s\"><v>0</v></c>")) << xml;
    EXPECT_TRUE(contains(xml, "<c r=\"C1\" t=\"b\"><v>1</v></c>")) << xml;
    EXPECT_TRUE(contains(xml, "<c r=\"D1\" t=\"e\"><v>#N/A</v></c>")) << xml;
    EXPECT_TRUE(contains(xml, "<c r=\"E1\" t=\"e\"/>")) << xml;
    EXPECT_TRUE(contains(xml, "<c r=\"F1\"><v>12.5</v></c>")) << xml;
    EXPECT_EQ(sheet->readError(0, 4), TypeErrorNone);
    EXPECT_STREQ(book.errorMessage(), "unknown error value");
}

// Every refused write must leave A1 exactly as it was: the number 5, format mine, and no formula.
TEST(SheetCells, LimitsAndRefusalsChangeNothing) {
    XMLBook book;
    XMLBook other;
    ISheet* sheet = book.addSheet(u"S", nullptr);
    IFormat* mine = book.addFormat(nullptr);
    IFormat* foreign = other.addFormat(nullptr);
    ASSERT_TRUE(sheet->writeNumber(0, 0, 5, mine));
    // One character past the 32767 limit.
    const std::u16string tooLong(32768, u'x');
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The cases also fix the order of the checks. With both row and column negative, the column is
    // reported first.
    struct Case {
        const char* what;
        // Returns whether the write succeeded; the case expects false.
        std::function<bool()> write;
        const char* message;
    } cases[] = {
        {"row past the sheet", [&] { return sheet->writeNumber(1048576, 0, 1, nullptr); },
         "row must be in range 0-1048575"},
        {"column past the sheet", [&] { return sheet->writeNumber(0, 16384, 1, nullptr); },
         "col must be in range 0-16383"},
        {"negative column", [&] { return sheet->writeBlank(0, -1, nullptr); }, "col must be in range 0-16383"},
        {"both out, column first", [&] { return sheet->writeBool(-1, -1, true, nullptr, TypeErrorNone); },
         "col must be in range 0-16383"},
        {"NaN", [&] { return sheet->writeNumber(0, 0, nan, nullptr); }, "value is not a finite number"},
        {"infinity", [&] { return sheet->writeNumber(0, 0, -inf, nullptr); }, "value is not a finite number"},
        {"formula NaN", [&] { return sheet->writeFormulaNumber(0, 0, u"1/0", nan, nullptr); },
         "value is not a finite number"},
        {"text as number", [&] { return sheet->writeString(0, 0, u"12abc", nullptr, TypeNumber); },
         "value is not a number"},
        {"infinite text as number", [&] { return sheet->writeString(0, 0, u"inf", nullptr, TypeNumber); },
         "value is not a finite number"},
        {"empty text as number", [&] { return sheet->writeString(0, 0, u"", nullptr, TypeNumber); },
         "value is not a number"},
        {"foreign format", [&] { return sheet->writeString(0, 0, u"x", foreign, TypeString); }, "unknown format"},
        {"foreign format, formula", [&] { return sheet->writeFormula(0, 0, u"1+1", foreign); }, "unknown format"},
        {"text too long", [&] { return sheet->writeString(0, 0, tooLong.c_str(), nullptr, TypeString); },
         "string is too long"},
    };
    // The message is checked before readNumber, because that read sets a message of its own and
    // would hide the refusal's.
    for (const auto& c : cases) {
        EXPECT_FALSE(c.write()) << c.what;
        EXPECT_STREQ(book.errorMessage(), c.message) << c.what;
        IFormat* format = nullptr;
        EXPECT_EQ(sheet->readNumber(0, 0, &format), 5.0) << c.what;
        EXPECT_EQ(format, mine) << c.what;
        EXPECT_FALSE(sheet->isFormula(0, 0)) << c.what;
    }
    // lastRow and lastCol are one past the last used index. Only A1 is used, so both are 1: no
    // refused write widened the area.
    EXPECT_EQ(sheet->lastRow(), 1);
    EXPECT_EQ(sheet->lastCol(), 1);
    // An address outside the sheet yields null and leaves the same range message as a refused
    // write.
    EXPECT_EQ(sheet->rowColToAddr(1048576, 0, true, true), nullptr);
    EXPECT_STREQ(book.errorMessage(), "row must be in range 0-1048575");
}

// Reading a cell as the wrong kind returns a neutral value and leaves a message saying what the
// cell is not.
TEST(SheetCells, ReadsOfTheWrongKind) {
    XMLBook book;
    // The sheet has no shared-strings part, so E1's t="s" reference cannot be resolved. The inline
    // string in C1 is split into two runs that a read must join.
    auto sheet = sheetOf(book, "<sheetData><row r=\"1\">"
                               "<c r=\"A1\" t=\"str\"><v>3.5</v></c><c r=\"B1\" t=\"str\"><v>3.5x</v></c>"
                               "<c r=\"C1\" t=\"inlineStr\"><is><r><t xml:space=\"preserve\">Hello </t></r>"
                               "<r><t>World</t></r></is></c>"
                               "<c r=\"D1\"><f>1+1</f></c><c r=\"E1\" t=\"s\"><v>0</v></c>"
                               "<c r=\"F1\" s=\"0\"/><c r=\"G1\"/>"
                               "<c r=\"H1\"><f t=\"shared\" si=\"0\"/></c></row></sheetData>");
    struct Case {
        const char* what;
        // Returns true when the read gave the expected result. The message is checked separately.
        std::function<bool()> read;
        const char* message;
    } cases[] = {
        {"str number", [&] { return sheet->readNumber(0, 0, nullptr) == 3.5; }, "ok"},
        {"str not a number", [&] { return sheet->readNumber(0, 1, nullptr) == 0; },
         "this cell doesn't contain a number"},
        {"runs joined", [&] { return std::u16string(sheet->readString(0, 2, nullptr)) == u"Hello World"; }, "ok"},
        {"no cell", [&] { return sheet->readString(5, 5, nullptr) == nullptr; }, "cell is not found"},
        {"bool of a number", [&] { return !sheet->readBool(0, 0, nullptr); }, "this cell doesn't contain a bool"},
        {"error of a number", [&] { return sheet->readError(0, 0) == TypeErrorNone; },
         "this cell doesn't contain an error"},
        {"blank with a value", [&] { return !sheet->readBlank(0, 0, nullptr); }, "cell is not blank"},
        // A formula without a cached result, an inline string: neither is a blank.
        {"formula without value", [&] { return !sheet->readBlank(0, 3, nullptr); },
         "this cell doesn't contain a blank"},
        {"shared member without value", [&] { return !sheet->readBlank(0, 7, nullptr); },
         "this cell doesn't contain a blank"},
        {"inline string", [&] { return !sheet->readBlank(0, 2, nullptr); }, "cell is not blank"},
        {"formula written", [&] { return sheet->writeFormula(0, 8, u"1+1", nullptr) && !sheet->readBlank(0, 8, nullptr); },
         "this cell doesn't contain a blank"},
        {"styled only reads as blank", [&] { return sheet->readBlank(0, 5, nullptr); }, "ok"},
        {"no shared strings", [&] { return sheet->readString(0, 4, nullptr) == nullptr; }, "sharedStrings not found"},
        {"formula cell is a number", [&] { return sheet->cellType(0, 3) == TypeNumber; }, "ok"},
        {"styled only is blank", [&] { return sheet->cellType(0, 5) == TypeBlank; }, "ok"},
        // A cell without a value or a style is a blank too, as readBlank and
        // the used area take it.
        {"bare cell is blank", [&] { return sheet->cellType(0, 6) == TypeBlank; }, "ok"},
        {"bare cell reads as blank", [&] { return sheet->readBlank(0, 6, nullptr); }, "ok"},
        {"number cell is no string", [&] { return std::u16string(sheet->readString(0, 0, nullptr)) == u"3.5"; },
         "ok"},
    };
    // Reads, too, set the message on success ("ok"), so each case checks the message right after
    // its own read.
    for (const auto& c : cases) {
        EXPECT_TRUE(c.read()) << c.what;
        EXPECT_STREQ(book.errorMessage(), c.message) << c.what;
    }
}

// Used area as first (inclusive) and last (exclusive) indexes. For example, a lone C5 gives rows 4
// to 5 and columns 2 to 3, and the dimension "C5". An empty sheet gives all zeros and "A1".
TEST(SheetCells, UsedAreaAndDimension) {
    struct Case {
        const char* what;
        std::string body;
        int rowFirst, rowLast, colFirst, colLast;
        const char* dimension;
    } cases[] = {
        {"empty", "<sheetData/>", 0, 0, 0, 0, "A1"},
        {"one cell", "<sheetData><row r=\"5\"><c r=\"C5\"/></row></sheetData>", 4, 5, 2, 3, "C5"},
        {"two corners",
         "<sheetData><row r=\"2\"><c r=\"B2\"/></row><row r=\"7\"><c r=\"D7\"/></row></sheetData>", 1, 7, 1, 4,
         "B2:D7"},
        {"rows without r", "<sheetData><row><c/><c/></row><row><c/></row></sheetData>", 0, 2, 0, 2, "A1:B2"},
        // Only cells make the used area.
        {"an empty row alone", "<sheetData><row r=\"3\" ht=\"30\" customHeight=\"1\"/></sheetData>", 0, 0, 0, 0,
         "A1"},
        {"a merged area alone", "<sheetData/><mergeCells count=\"1\"><mergeCell ref=\"D4:E6\"/></mergeCells>", 0, 0,
         0, 0, "A1"},
        {"an empty row and a merged area beside a cell",
         "<sheetData><row r=\"2\"><c r=\"B2\"/></row><row r=\"9\"/></sheetData>"
         "<mergeCells count=\"1\"><mergeCell ref=\"D4:E6\"/></mergeCells>",
         1, 2, 1, 2, "B2"},
    };
    // Each case gets a fresh book, so no case's sheet sees another case's cells.
    for (const auto& c : cases) {
        XMLBook book;
        auto sheet = sheetOf(book, c.body);
        EXPECT_EQ(sheet->firstRow(), c.rowFirst) << c.what;
        EXPECT_EQ(sheet->lastRow(), c.rowLast) << c.what;
        EXPECT_EQ(sheet->firstCol(), c.colFirst) << c.what;
        EXPECT_EQ(sheet->lastCol(), c.colLast) << c.what;
        std::string xml = savedText(*sheet);
        EXPECT_TRUE(contains(xml, std::string("<dimension ref=\"") + c.dimension + "\"/>")) << c.what << xml;
    }
    XMLBook book;
    ISheet* sheet = book.addSheet(u"S", nullptr);
    sheet->writeNumber(4, 2, 1, nullptr);
    sheet->writeNumber(0, 0, 1, nullptr);
    EXPECT_EQ(sheet->firstRow(), 0);
    EXPECT_EQ(sheet->lastRow(), 5);
    EXPECT_EQ(sheet->lastCol(), 3);
    std::string xml = savedText(*static_cast<XMLSheet*>(sheet));
    EXPECT_LT(xml.find("<row r=\"1\""), xml.find("<row r=\"5\"")) << xml;
}

// On save, a bare sheet gains the required dimension, default format and sheetData parts. A loaded
// sheetFormatPr is kept as it was, and the spans hints are dropped.
TEST(SheetCells, SaveFixUps) {
    XMLBook book;
    // The sheet is built directly rather than through addSheet, and tied to the book before
    // saving.
    auto fresh = std::make_unique<XMLSheet>();
    fresh->setBook(&book);
    std::string saved = savedText(*fresh);
    EXPECT_TRUE(contains(saved, "relationships\"><dimension ref=\"A1\"/><sheetFormatPr defaultRowHeight=\"15\"/>"
                                "<sheetData/></worksheet>"))
        << saved;
    auto loaded = sheetOf(book, "<sheetFormatPr baseColWidth=\"10\" defaultRowHeight=\"16\"/>"
                                "<sheetData><row r=\"1\" spans=\"1:3\"><c r=\"A1\"><v>1</v></c></row></sheetData>");
    std::string xml = savedText(*loaded);
    EXPECT_TRUE(contains(xml, "<sheetFormatPr baseColWidth=\"10\" defaultRowHeight=\"16\"/>")) << xml;
    EXPECT_FALSE(contains(xml, "spans")) << xml;
    std::string empty;
    // An empty XML buffer is refused with xlerror rather than giving an empty sheet.
    EXPECT_THROW(XMLSheet(empty.data(), 0, -1, -1), xlerror);
}

TEST(SheetCells, CopiesAndNames) {
    XMLBook book;
    ISheet* first = book.addSheet(u"First", nullptr);
    first->writeNumber(2, 3, 7, nullptr);
    ISheet* copy = book.addSheet(u"Copy", first);
    ASSERT_NE(copy, nullptr) << book.errorMessage();
    EXPECT_EQ(copy->readNumber(2, 3, nullptr), 7);
    copy->writeNumber(9, 9, 1, nullptr);
    EXPECT_EQ(copy->lastRow(), 10);
    EXPECT_EQ(first->lastRow(), 3);
    EXPECT_EQ(first->cellType(9, 9), TypeEmpty);
    // Sheet names are compared without regard to case, so "copy" clashes with "Copy".
    EXPECT_EQ(book.addSheet(u"copy", nullptr), nullptr);
    EXPECT_STREQ(book.errorMessage(), "book already contains such sheet name");
    EXPECT_EQ(book.addSheet(u"a:b", nullptr), nullptr);
    EXPECT_STREQ(book.errorMessage(), "sheet name has an invalid character");
    EXPECT_EQ(book.getSheet(1), copy);
    EXPECT_EQ(book.sheetType(1), SheetTypeSheet);
    auto again = reloaded(book);
    EXPECT_EQ(again->sheetCount(), 2);
    EXPECT_EQ(std::u16string(again->getSheetName(1)), u"Copy");
    EXPECT_EQ(again->getSheet(1)->readNumber(9, 9, nullptr), 1);

    // A sheet of another book is no source: its string and style indexes
    // would point into that book.
    XMLBook other;
    ISheet* foreign = other.addSheet(u"Foreign", nullptr);
    foreign->writeString(0, 0, u"elsewhere", nullptr, TypeString);
    // Refusing the foreign source adds no sheet; the count stays at 2.
    EXPECT_EQ(book.addSheet(u"Taken", foreign), nullptr);
    EXPECT_STREQ(book.errorMessage(), "initial sheet belongs to another book");
    EXPECT_EQ(book.sheetCount(), 2);
}

// Loading with a row range keeps only those rows: here 3 to 5, as firstRow 3 and the exclusive
// lastRow 6 show.
TEST(SheetCells, LoadsKeepTheRowsAskedFor) {
    XMLBook book;
    ISheet* sheet = book.addSheet(u"S", nullptr);
    for (int r = 0; r < 10; ++r) sheet->writeNumber(r, 0, r, nullptr);
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book.saveRaw(&data, &size));
    XMLBook part;
    ASSERT_TRUE(part.loadRaw(data, size, -1, 3, 5)) << part.errorMessage();
    ISheet* kept = part.getSheet(0);
    EXPECT_EQ(kept->firstRow(), 3);
    EXPECT_EQ(kept->lastRow(), 6);
    EXPECT_EQ(kept->readNumber(4, 0, nullptr), 4);
    // Row 6 was written in the source but lies outside the loaded range, so it is absent.
    EXPECT_EQ(kept->cellType(6, 0), TypeEmpty);
}

// setTabSelected changes only what is needed. False on a view without the attribute adds nothing.
// False on a selected view writes "false". A sheet with no views gets a new sheetView with
// workbookViewId 0.
TEST(SheetCells, TabSelection) {
    XMLBook book;
    auto plain = sheetOf(book, "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetData/>");
    plain->setTabSelected(false);
    EXPECT_FALSE(contains(savedText(*plain), "tabSelected")) << savedText(*plain);
    auto selected = sheetOf(book, "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                                  "<sheetData/>");
    selected->setTabSelected(false);
    EXPECT_TRUE(contains(savedText(*selected), "tabSelected=\"false\"")) << savedText(*selected);
    auto bare = sheetOf(book, "<sheetData/>");
    bare->setTabSelected(true);
    EXPECT_TRUE(contains(savedText(*bare), "<sheetView tabSelected=\"true\" workbookViewId=\"0\"/>"))
        << savedText(*bare);
    EXPECT_STREQ(book.errorMessage(), "ok");
}

// Look-ups must cope with XML that Excel would not write itself.
TEST(SheetCells, LookUpFallBacksAndDisorder) {
    XMLBook book;
    // Rows and cells without references are found by position.
    auto positional = sheetOf(book, "<sheetData><row><c><v>0</v></c></row><row/><row/>"
                                    "<row><c><v>30</v></c><c><v>31</v></c><c><v>32</v></c></row></sheetData>");
    // Rows without r count by position, empty rows included. The fourth row is index 3, and its
    // third cell is column 2.
    EXPECT_EQ(positional->readNumber(3, 2, nullptr), 32);
    EXPECT_EQ(positional->readNumber(0, 0, nullptr), 0);
    // Two rows with one number: the later one is found.
    auto twice = sheetOf(book, "<sheetData><row r=\"2\"><c r=\"A2\"><v>1</v></c></row>"
                               "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row></sheetData>");
    // With two rows numbered 2, the later one's value is the one read.
    EXPECT_EQ(twice->readNumber(1, 0, nullptr), 2);
    // Rows and cells out of order are sorted once, so look-ups and writes meet them.
    auto disordered = sheetOf(book, "<sheetData><row r=\"9\"><c r=\"C9\"><v>93</v></c><c r=\"A9\"><v>91</v></c></row>"
                                    "<row r=\"2\"><c r=\"B2\"><v>22</v></c></row></sheetData>");
    EXPECT_EQ(disordered->readNumber(1, 1, nullptr), 22);
    EXPECT_EQ(disordered->readNumber(8, 0, nullptr), 91);
    EXPECT_EQ(disordered->readNumber(8, 2, nullptr), 93);
    disordered->writeNumber(1, 1, 5, nullptr);
    std::string xml = savedText(*disordered);
    // find and rfind meeting means only one row 2 exists. The write landed in the sorted row
    // instead of adding a second one.
    EXPECT_EQ(xml.find("<row r=\"2\""), xml.rfind("<row r=\"2\"")) << xml;
    EXPECT_LT(xml.find("r=\"A9\""), xml.find("r=\"C9\"")) << xml;
}

// Seven formats are added so that style indexes up to 7 name real formats for the comparisons
// below.
TEST(SheetCells, StylesOfNewCellsAndFormatFallBacks) {
    XMLBook book;
    for (int i = 0; i < 7; ++i) book.addFormat(nullptr);
    auto sheet = sheetOf(book, "<cols><col min=\"3\" max=\"5\" style=\"7\"/><col min=\"4\" max=\"4\" style=\"6\"/>"
                               "<col min=\"7\" max=\"4294967295\" width=\"3\"/><col min=\"9\" max=\"9\" style=\"5\"/>"
                               "</cols><sheetData><row r=\"2\" s=\"3\" customFormat=\"1\"/>"
                               "<row r=\"3\" s=\"4\"/></sheetData>");
    // A row's style counts only with customFormat, as in Excel: row 3's does not.
    struct Case {
        int row, col, xf;
    } fallbacks[] = {{1, 0, 3}, {2, 0, 0}, {2, 2, 7}, {0, 8, 5}, {0, 2, 7}, {0, 0, 0}};
    for (const auto& c : fallbacks) {
        IFormat* f = sheet->cellFormat(c.row, c.col);
        EXPECT_EQ(f, book.format(c.xf)) << c.row << "," << c.col;
    }
    // New cells written without a format take their column's style. Column D has two col elements,
    // 3–5 with style 7 and 4–4 with style 6, and gets 6. Column G's range has only a width, so it
    // gets 0.
    sheet->writeNumber(5, 2, 1, nullptr);
    sheet->writeNumber(5, 3, 1, nullptr);
    sheet->writeNumber(5, 6, 1, nullptr);
    sheet->writeNumber(5, 4, 1, book.format(2));
    // Rewriting E6 without a format keeps the format(2) it already had, rather than taking the
    // column's style 7.
    sheet->writeNumber(5, 4, 2, nullptr);
    EXPECT_EQ(sheet->cellFormat(5, 2), book.format(7));
    EXPECT_EQ(sheet->cellFormat(5, 3), book.format(6));
    EXPECT_EQ(sheet->cellFormat(5, 6), book.format(0));
    EXPECT_EQ(sheet->cellFormat(5, 4), book.format(2));
    // A null format on a missing cell creates nothing and leaves the used area alone. A real
    // format creates a blank and extends lastRow to 10.
    sheet->setCellFormat(9, 9, nullptr);
    EXPECT_EQ(sheet->cellType(9, 9), TypeEmpty);
    EXPECT_EQ(sheet->lastRow(), 6);
    sheet->setCellFormat(9, 9, book.format(1));
    EXPECT_EQ(sheet->cellType(9, 9), TypeBlank);
    EXPECT_EQ(sheet->lastRow(), 10);
}

// Built-in ids are judged by the id alone; custom codes are judged by their text.
TEST(SheetCells, DatesByFormat) {
    XMLBook book;
    ISheet* sheet = book.addSheet(u"S", nullptr);
    struct Case {
        const char16_t* code;  // null: the built-in id below
        int id;
        bool date;
    } cases[] = {{nullptr, 14, true},        {nullptr, 22, true},          {nullptr, 45, true},
                 {nullptr, 0, false},        {nullptr, 49, false},         {nullptr, 30, false},
                 {u"yyyy-mm-dd", 0, true},   {u"0.00", 0, false},          {u"[Red]0", 0, false},
                 {u"\"d\"0", 0, false},      {u"[h]:mm", 0, true},         {u"\\d0", 0, true}};
    int row = 0;
    for (const auto& c : cases) {
        IFormat* f = book.addFormat(nullptr);
        // addCustomNumFormat returns the id that setNumFormat then takes, just like a built-in id.
        f->setNumFormat(c.code ? book.addCustomNumFormat(c.code) : c.id);
        sheet->writeNumber(row, 0, 40000, f);
        // Quoted text and a [Red] color do not make a date, while "yyyy-mm-dd" and elapsed
        // "[h]:mm" do.
        EXPECT_EQ(sheet->isDate(row, 0), c.date) << row;
        ++row;
    }
    // A text cell is never a date, whatever format it carries.
    sheet->writeString(0, 1, u"x", book.format(1), TypeString);
    EXPECT_FALSE(sheet->isDate(0, 1));
}

// Passing true for the relative flags omits the '$' marks. Column 27 is "AB", since A to Z cover 0
// to 25 and AA is 26. Row index 9 is row "10".
TEST(SheetCells, Addresses) {
    XMLBook book;
    ISheet* sheet = book.addSheet(u"S", nullptr);
    EXPECT_EQ(std::u16string(sheet->rowColToAddr(0, 0, true, true)), u"A1");
    EXPECT_EQ(std::u16string(sheet->rowColToAddr(0, 0, false, false)), u"$A$1");
    EXPECT_EQ(std::u16string(sheet->rowColToAddr(9, 27, true, true)), u"AB10");
    int row = 0, col = 0;
    bool rowRelative = true, colRelative = true;
    // Parsing fills 0-based indexes (C5 gives row 4, column 2) and clears the relative flags for
    // '$'-marked parts.
    sheet->addrToRowCol(u"$C$5", &row, &col, &rowRelative, &colRelative);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 2);
    EXPECT_FALSE(rowRelative);
    EXPECT_FALSE(colRelative);
}

// writeComment does nothing on this sheet type and only leaves "not supported" as the message.
TEST(SheetCells, WritingCommentsIsNotSupported) {
    XMLBook book;
    ISheet* sheet = book.addSheet(u"S", nullptr);
    sheet->writeComment(0, 0, u"x", u"y", 1, 1);
    EXPECT_STREQ(book.errorMessage(), "not supported");
}

}  // namespace
