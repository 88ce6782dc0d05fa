// Applying an auto filter to an Open XML sheet: the evaluation of value
// lists, top-N and custom filters per cell type, the sort of the sort range,
// hiding and showing again on a later apply, and the filter database name.
#include "SheetTestSupport.h"

#include <functional>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// A cell of a case: "n:5" number, "s:abc" text, "b:1" boolean, "e" an
// error, "blank" a blank cell, "" no cell.
void writeCell(ISheet& sheet, int row, int col, const std::string& kind) {
    // Called only in the "s:" branch; it drops the two-character prefix, so "s:abc" gives "abc"
    // and "s:" gives an empty text.
    auto text = [&] { return std::u16string(kind.begin() + 2, kind.end()); };
    // rfind(prefix, 0) == 0 is a starts-with test; a kind that matches no branch, such as "",
    // writes no cell.
    if (kind.rfind("n:", 0) == 0)
        sheet.writeNumber(row, col, std::stod(kind.substr(2)), nullptr);
    else if (kind.rfind("s:", 0) == 0)
        sheet.writeString(row, col, text().c_str(), nullptr, TypeString);
    else if (kind.rfind("b:", 0) == 0)
        sheet.writeBool(row, col, kind == "b:1", nullptr, TypeErrorNone);
    else if (kind == "e")
        sheet.writeError(row, col, TypeErrorDivByZero, nullptr);
    else if (kind == "blank")
        sheet.writeBlank(row, col, nullptr);
}

// Renders one cell for comparison: numbers with %g (5.5 gives "5.5"), texts narrowed unit by unit
// so only ASCII survives, any error as "#", a blank as "blank" and a missing cell as "".
std::string showCell(ISheet& sheet, int row, int col) {
    switch (sheet.cellType(row, col)) {
    case TypeNumber: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", sheet.readNumber(row, col, nullptr));
        return buffer;
    }
    case TypeString: {
        std::u16string text = sheet.readString(row, col, nullptr);
        return std::string(text.begin(), text.end());
    }
    case TypeBoolean: return sheet.readBool(row, col, nullptr) ? "TRUE" : "FALSE";
    case TypeError: return "#";
    case TypeBlank: return "blank";
    default: return "";
    }
}

// The cells of a column from row 1 to last, visible rows only, joined by ",".
std::string visible(ISheet& sheet, int last, int col = 0) {
    // Example: visible rows 1, 3 and 4 holding 5, 9 and 7 give "5,9,7"; a visible row with no cell
    // still adds its comma, as in "1,3,".
    std::string out;
    for (int r = 1; r <= last; ++r) {
        // Hidden rows are skipped, so the string shows exactly what the last applyFilter left
        // visible.
        if (sheet.rowHidden(r)) continue;
        if (!out.empty()) out += ',';
        out += showCell(sheet, r, col);
    }
    return out;
}

// One row of the table: the column-0 cells under the header, the filter to set, and the visible
// values expected after applyFilter.
struct Case {
    const char* name;
    std::vector<std::string> cells;
    std::function<void(IAutoFilter&)> set;
    std::string expected;
    // A second filter applied after the first, and what it shows.
    std::function<void(IAutoFilter&)> again = nullptr;
    // Only checked when again is set.
    std::string expectedAgain = "";
};

// Each entry becomes one more accepted value in column 0's value list.
void values(IAutoFilter& f, std::initializer_list<const char16_t*> list) {
    for (const char16_t* v : list) f.column(0)->addFilter(v);
}

TEST(FilterApply, EvaluationTable) {
    // Rows 1 to 5 hold 5, 1, 9, 1, 7: the top 3 are 9, 7 and 5 with no tie at the edge, and the
    // bottom 2 are the two 1s.
    const std::vector<std::string> ordered = {"n:5", "n:1", "n:9", "n:1", "n:7"};
    std::vector<std::string> oneTo25;
    // With 25 values, 10 percent is 2.5 and keeps 2 rows (24, 25); 1 percent is 0.25 and is raised
    // to 1 row (25).
    for (int i = 1; i <= 25; ++i) oneTo25.push_back("n:" + std::to_string(i));
    // The "" at row 2 is a row with no cell, which both sort cases expect in last place as an
    // empty entry.
    const std::vector<std::string> mixed = {"n:3", "", "s:b", "b:1", "n:1", "e", "s:a", "b:0", "n:3"};
    const Case cases[] = {
        {"a value list matches numbers only by whole numbers", {"n:10", "n:0", "n:5", "s:10abc", "s:abc"},
         [](IAutoFilter& f) { values(f, {u"10", u"abc", u"10abc"}); }, "10,10abc,abc"},
        {"a value list with a wildcard; letter case counts", {"s:North", "s:Northwest", "s:NorthWest", "s:north", "", "s:South"},
         [](IAutoFilter& f) { values(f, {u"North*"}); }, "North,Northwest,NorthWest"},
        {"a question mark is itself", {"s:a?", "s:ab"}, [](IAutoFilter& f) { values(f, {u"a?"}); }, "a?"},
        {"a value list of booleans", {"b:1", "b:0", "b:1", "s:TRUE", "n:1"},
         [](IAutoFilter& f) { values(f, {u"TRUE"}); }, "TRUE,TRUE,TRUE"},
        {"a value list of a non-boolean word keeps no boolean", {"b:1", "b:0"},
         [](IAutoFilter& f) { values(f, {u"yes"}); }, ""},
        {"errors and empty cells fail a value list", {"e", "", "blank", "n:0"},
         [](IAutoFilter& f) { values(f, {u"0", u""}); }, "0"},
        {"custom greater than on numbers and texts", {"n:6", "n:5.5", "n:5", "s:x", "b:1"},
         [](IAutoFilter& f) { f.column(0)->setCustomFilter(OperatorGreaterThan, u"5", OperatorEqual, nullptr, false); },
         "6,5.5"},
        {"custom not equal a number holds for every text", {"s:x", "s:5", "n:5", "n:4", ""},
         [](IAutoFilter& f) { f.column(0)->setCustomFilter(OperatorNotEqual, u"5", OperatorEqual, nullptr, false); },
         "x,5,4"},
        {"custom equal with the empty text is 0", {"n:0", "n:3", "s:", "blank"},
         [](IAutoFilter& f) { f.column(0)->setCustomFilter(OperatorEqual, u"", OperatorEqual, nullptr, false); }, "0"},
        {"custom and", {"n:0", "n:1", "n:5", "n:9", "n:10"},
         [](IAutoFilter& f) { f.column(0)->setCustomFilter(OperatorGreaterThan, u"1", OperatorLessThan, u"9", true); },
         "5"},
        {"custom or", {"n:0", "n:1", "n:5", "n:9", "n:10"},
         [](IAutoFilter& f) { f.column(0)->setCustomFilter(OperatorGreaterThan, u"1", OperatorLessThan, u"9", false); },
         "0,1,5,9,10"},
        {"custom text criteria on numbers: only not equal holds", {"n:1", "n:2", "s:abc", "s:b"},
         [](IAutoFilter& f) { f.column(0)->setCustomFilter(OperatorEqual, u"abc", OperatorNotEqual, u"xyz", false); },
         "1,2,abc,b"},
        {"custom wildcard and booleans", {"s:apple", "s:grape", "b:1", "b:0"},
         [](IAutoFilter& f) { f.column(0)->setCustomFilter(OperatorEqual, u"*pe", OperatorGreaterThan, u"false", false); },
         "grape,TRUE"},
        {"top 3 keeps ties of the edge until pushed out", ordered,
         [](IAutoFilter& f) { f.column(0)->setTop10(3, true, false); }, "5,9,7"},
        {"bottom 2", ordered, [](IAutoFilter& f) { f.column(0)->setTop10(2, false, false); }, "1,1"},
        {"top 10 percent of 25 is 2", oneTo25, [](IAutoFilter& f) { f.column(0)->setTop10(10, true, true); }, "24,25"},
        {"top 1 percent of 25 is raised to 1", oneTo25, [](IAutoFilter& f) { f.column(0)->setTop10(1, true, true); }, "25"},
        {"top N hides texts and empty cells, keeps errors", {"n:2", "s:x", "", "e", "n:1"},
         [](IAutoFilter& f) { f.column(0)->setTop10(1, true, false); }, "2,#"},
        {"a column without a filter hides nothing", {"n:1", "s:x"},
         [](IAutoFilter& f) { f.column(0); }, "1,x"},
        {"ascending sort: numbers, texts, booleans, errors, then empty cells", mixed,
         [](IAutoFilter& f) { f.setSort(0, false); }, "1,3,3,a,b,FALSE,TRUE,#,"},
        {"descending sort keeps empty cells last", mixed, [](IAutoFilter& f) { f.setSort(0, true); },
         "#,TRUE,FALSE,b,a,3,3,1,"},
        {"re-applying a loosened filter shows rows again", {"s:a", "s:b", "s:c", "s:b"},
         [](IAutoFilter& f) { values(f, {u"a"}); }, "a",
         [](IAutoFilter& f) { f.column(0)->addFilter(u"b"); }, "a,b,b"},
        {"re-applying after the column was cleared shows all", {"n:1", "n:2"},
         [](IAutoFilter& f) { f.column(0)->setTop10(1, false, false); }, "1",
         [](IAutoFilter& f) { f.column(0)->clear(); }, "1,2"},
    };
    // Every case builds its own book: "Head" in row 0, the case's cells in rows 1 to last, and the
    // filter range covering rows 0 to last in column 0 only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XMLBook book;
        ISheet* sheet = book.addSheet(u"Data", nullptr);
        sheet->writeString(0, 0, u"Head", nullptr, TypeString);
        const int last = int(c.cells.size());
        for (int r = 1; r <= last; ++r) writeCell(*sheet, r, 0, c.cells[size_t(r - 1)]);
        IAutoFilter* filter = sheet->autoFilter();
        // The arguments are first row, last row, first column, last column, the same order the
        // filter database name reports in the Sorted test.
        filter->setRef(0, last, 0, 0);
        c.set(*filter);
        sheet->applyFilter();
        EXPECT_EQ(std::string(book.errorMessage()), "ok");
        EXPECT_EQ(visible(*sheet, last), c.expected);
        // Row 0 is the filter's header row and is never evaluated.
        EXPECT_FALSE(sheet->rowHidden(0)) << "the header row is never hidden";
        // The second filter goes on the same filter object, so rows hidden by the first apply must
        // be shown again when they now pass.
        if (c.again) {
            c.again(*filter);
            sheet->applyFilter();
            EXPECT_EQ(visible(*sheet, last), c.expectedAgain);
        }
    }
}

// The sheet is also viewed as XMLSheet so the test can count the c elements in its XML and check
// that sorting creates no empty cells.
struct Sorted : ::testing::Test {
    XMLBook book;
    ISheet* sheet = book.addSheet(u"Data", nullptr);
    XMLSheet& xml = static_cast<XMLSheet&>(*sheet);
    size_t cellCount() {
        size_t n = 0;
        const auto* data = std::as_const(xml.root()).get_sheetData();
        // Counts the c elements of every row element; a sheet with no sheetData gives 0.
        for (size_t i = 0; data && i < data->size_row(); ++i) n += data->get_row(i).m_c.size();
        return n;
    }
};

TEST_F(Sorted, RowsMoveWholeWithinTheRangeOnly) {
    // A: outside the range; B..D: the range B2:D6 under its header; C: the key.
    const char* keys[] = {"n:2", "", "n:9", "n:2", "n:5"};
    for (int r = 1; r <= 5; ++r) {
        sheet->writeNumber(r, 0, r, nullptr);
        sheet->writeNumber(r, 1, r * 10, nullptr);
        writeCell(*sheet, r, 2, keys[r - 1]);
        std::u16string formula = u"B";
        // u'1' + r gives the 1-based row digit of the same row (r = 1 gives "B2"), which works for
        // r up to 8.
        formula += char16_t(u'1' + r);
        formula += u"*2";
        // Row 3 gets no formula, so a row without a D cell has to move as well.
        if (r != 3) sheet->writeFormula(r, 3, formula.c_str(), nullptr);
    }
    // A height on row 2 shows that row elements and their attributes stay in place while their
    // cells move.
    sheet->setRow(2, 30, nullptr, false);
    const size_t before = cellCount();
    IAutoFilter* filter = sheet->autoFilter();
    // The range is B1:D6 with its header in row 0; setSort's first argument is the key's position
    // within the range (1 is column C), and true sorts descending.
    filter->setRef(0, 5, 1, 3);
    ASSERT_TRUE(filter->setSort(1, true));
    sheet->applyFilter();
    EXPECT_EQ(std::string(book.errorMessage()), "ok");
    // Keys 9 (row 3), 5 (row 5), 2 (row 1), 2 (row 4), then the missing key of row 2; row 1 stays
    // before row 4 because the sort is stable.
    EXPECT_EQ(visible(*sheet, 5, 2), "9,5,2,2,") << "largest first, stable among equals, empty last";
    // Column B follows its row's key: the old rows 3, 5, 1, 4 and 2 give 30, 50, 10, 40, 20.
    EXPECT_EQ(visible(*sheet, 5, 1), "30,50,10,40,20");
    EXPECT_EQ(visible(*sheet, 5, 0), "1,2,3,4,5") << "column A is outside the sort range";
    EXPECT_EQ(cellCount(), before) << "no empty cell is made";
    // Row 1 now holds the cells of old row 3, which had no formula.
    EXPECT_EQ(sheet->readFormula(1, 3, nullptr), nullptr) << "row 4 had no formula";
    // Row 2 now holds the cells of old row 5, whose B6*2 was rewritten to read its new row; row 3
    // holds old row 1, so B2*2 becomes B4*2.
    EXPECT_EQ(std::u16string(sheet->readFormula(2, 3, nullptr)), u"B3*2") << "a formula keeps reading its row";
    EXPECT_EQ(std::u16string(sheet->readFormula(3, 3, nullptr)), u"B4*2");
    EXPECT_EQ(sheet->rowHeight(2), 30) << "row elements and their attributes stay";

    // The filter database name covers the filtered range, header included.
    int r1, r2, c1, c2;
    bool hidden = false;
    // The name is reported hidden and over the range given to setRef.
    EXPECT_TRUE(sheet->getNamedRange(u"_xlnm._FilterDatabase", &r1, &r2, &c1, &c2, -2, &hidden));
    EXPECT_EQ((std::vector<int>{r1, r2, c1, c2}), (std::vector<int>{0, 5, 1, 3}));
    EXPECT_TRUE(hidden);
}

TEST_F(Sorted, SharedFormulasAndSparseRows) {
    // Rows 2, 4 and 6 of a 10-row range hold the keys; the sorted rows land in
    // rows 2 to 4, two of which have no row element yet.
    std::string body = "<sheetData>";
    // A shared formula whose master cell B2 covers B2:B6; the B cells in rows 4 and 6 only refer
    // to it by si="0".
    body += "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><f t=\"shared\" ref=\"B2:B6\" si=\"0\">A2+1</f><v>4</v></c></row>";
    body += "<row r=\"4\"><c r=\"A4\"><v>1</v></c><c r=\"B4\"><f t=\"shared\" si=\"0\"/><v>2</v></c></row>";
    body += "<row r=\"6\"><c r=\"A6\"><v>2</v></c><c r=\"B6\"><f t=\"shared\" si=\"0\"/><v>3</v></c>"
            "<c r=\"C6\"><f t=\"array\" ref=\"C6\">A6*3</f><v>6</v></c></row>";
    // A formula outside the sort range, at row 20, which the sort must not touch.
    body += "<row r=\"20\"><c r=\"B20\"><f>SUM(B2:B11)</f></c></row></sheetData>";
    // The sort range A2:C11 sits under the header, and the key is column A ascending; keys 3, 1
    // and 2 sit in rows 2, 4 and 6.
    body += "<autoFilter ref=\"A1:C11\"><sortState ref=\"A2:C11\"><sortCondition ref=\"A1:A11\"/></sortState></autoFilter>";
    std::string xmlText = worksheetXml(body);
    auto made = std::make_unique<XMLSheet>(xmlText.data(), xmlText.size(), -1, -1);
    // Links the sheet to book, whose errorMessage is checked below.
    made->setBook(&book);
    // The filter object has to exist before applyFilter; WithoutAnAutoFilterObjectNothingChanges
    // shows that without it nothing is applied.
    made->autoFilter();
    made->applyFilter();
    EXPECT_EQ(std::string(book.errorMessage()), "ok");
    // Keys 1, 2 and 3 gather in rows 2 to 4, and rows 5 to 7 are left with no cell in column A.
    EXPECT_EQ(visible(*made, 6, 0), "1,2,3,,,");
    // Key 1 came from row 4 with the shared formula A4+1; after the move each B formula reads the
    // A cell of its new row.
    EXPECT_EQ(std::u16string(made->readFormula(1, 1, nullptr)), u"A2+1");
    EXPECT_EQ(std::u16string(made->readFormula(2, 1, nullptr)), u"A3+1");
    EXPECT_EQ(std::u16string(made->readFormula(3, 1, nullptr)), u"A4+1");
    EXPECT_EQ(std::u16string(made->readFormula(19, 1, nullptr)), u"SUM(B2:B11)");
    const std::string text = savedText(*made);
    // The shared formulas were turned into one formula per cell, since their moved rows no longer
    // fit a single master range.
    EXPECT_EQ(text.find("t=\"shared\""), std::string::npos) << text;
    // The array formula moves with key 2 from row 6 to row 3, and its ref is rewritten to the new
    // cell.
    EXPECT_NE(text.find("<c r=\"C3\"><f t=\"array\" ref=\"C3:C3\">A3*3</f>"), std::string::npos) << text;
    EXPECT_NE(text.find("<row r=\"2\"><c r=\"A2\"><v>1</v></c>"), std::string::npos) << text;
    EXPECT_NE(text.find("<row r=\"3\"><c r=\"A3\"><v>2</v></c>"), std::string::npos) << text;
    EXPECT_NE(text.find("<row r=\"6\"/>"), std::string::npos) << "the emptied row element stays: " << text;
}

TEST(FilterApplyNothing, WithoutAnAutoFilterObjectNothingChanges) {
    XMLBook book;
    // The file's filter accepts only 9, and the one data row holds 1.
    auto sheet = sheetOf(book, "<sheetData><row r=\"2\"><c r=\"A2\"><v>1</v></c></row></sheetData>"
                               "<autoFilter ref=\"A1:A2\"><filterColumn colId=\"0\"><filters><filter val=\"9\"/></filters>"
                               "</filterColumn></autoFilter>");
    // Without a call to autoFilter(), applyFilter leaves the saved text exactly as it was.
    const std::string before = savedText(*sheet);
    sheet->applyFilter();
    EXPECT_EQ(std::string(book.errorMessage()), "ok");
    EXPECT_EQ(savedText(*sheet), before);
    // Once the object exists, the file's columns still take part only when asked for.
    sheet->autoFilter();
    sheet->applyFilter();
    EXPECT_FALSE(sheet->rowHidden(1));
    // Asking for column 0 brings the file's value list into play, so row 1 (value 1, not 9) is
    // hidden.
    sheet->autoFilter()->column(0);
    sheet->applyFilter();
    EXPECT_TRUE(sheet->rowHidden(1));
}

TEST(FilterApplyNothing, WithoutARangeTheMessageSaysSo) {
    XMLBook book;
    ISheet* sheet = book.addSheet(u"Data", nullptr);
    sheet->autoFilter();
    sheet->applyFilter();
    // With no range set, nothing is filtered and no filter database name is made.
    EXPECT_EQ(std::string(book.errorMessage()), "ref is not found");
    EXPECT_EQ(sheet->namedRangeSize(), 0);
}

TEST(FilterApplyNothing, RangesOffTheSheetAreRefused) {
    XMLBook book;
    // Both the filter's column ZZZZZ and the sort state's row 99999999 lie beyond the sheet's
    // limits.
    auto sheet = sheetOf(book, "<sheetData/><autoFilter ref=\"A1:ZZZZZ9\">"
                               "<sortState ref=\"A2:A99999999\"><sortCondition ref=\"A1:A9\"/></sortState></autoFilter>");
    sheet->autoFilter();
    sheet->applyFilter();
    EXPECT_EQ(std::string(book.errorMessage()), "ref has unrecognized format");
}

}  // namespace
