// Edited books as other tools read them: shared and sorted formulas that
// name a quoted sheet keep naming it (LibreOffice recomputes them from that
// sheet), refused format values, texts and filter objects leave a book that
// openpyxl opens with the values set before, and column widths are stored
// as Excel stores them for Calibri 11.
#include "SheetTestSupport.h"

#include "tests/support/TestSupport.h"

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// "Sales Q1" holds 1 to 10 in B, "Sales Q2" 100 to 1000: a formula that
// wrongly moved to the other sheet reads a hundred times more.
void addSalesSheets(XMLBook& book) {
    ISheet* q1 = book.addSheet(u"Sales Q1", nullptr);
    ISheet* q2 = book.addSheet(u"Sales Q2", nullptr);
    for (int r = 0; r < 10; ++r) {
        q1->writeNumber(r, 1, r + 1, nullptr);
        q2->writeNumber(r, 1, 100 * (r + 1), nullptr);
    }
}

// Data!A1:A4, a shared group whose master reads 'Sales Q1'!B1*2&"Q1"; the
// member A2 copied to A7, then a row inserted at row 3 that cuts the group.
void sharedBook(const fs::path& file) {
    XMLBook book;
    auto* data = static_cast<XMLSheet*>(book.addSheet(u"Data", nullptr));
    addSalesSheets(book);
    for (int r = 0; r < 4; ++r) ASSERT_TRUE(data->writeFormula(r, 0, u"'Sales Q1'!B1*2&\"Q1\"", nullptr));
    auto& rows = data->root().get_sheetData();
    for (int r = 0; r < 4; ++r) {
        auto& f = rows.get_row(size_t(r)).m_c[0].get_f();
        f.set_t(u"shared");
        f.set_si(0);
        if (r == 0)
            f.set_ref(u"A1:A4");
        else
            f.set_value(u"");
    }
    ASSERT_TRUE(data->copyCell(1, 0, 6, 0));
    ASSERT_TRUE(data->insertRow(2, 2, true));
    ASSERT_TRUE(book.save(file.u16string().c_str(), false)) << book.errorMessage();
}

// Data: a header and two rows whose keys in B sort them the other way; A
// holds formulas on 'Sales Q1' that the sort moves with their rows.
void sortedBook(const fs::path& file) {
    XMLBook book;
    ISheet* data = book.addSheet(u"Data", nullptr);
    addSalesSheets(book);
    data->writeString(0, 0, u"value", nullptr, TypeString);
    data->writeString(0, 1, u"key", nullptr, TypeString);
    data->writeFormula(1, 0, u"'Sales Q1'!B2", nullptr);
    data->writeNumber(1, 1, 2, nullptr);
    data->writeFormula(2, 0, u"'Sales Q1'!B3", nullptr);
    data->writeNumber(2, 1, 1, nullptr);
    IAutoFilter* filter = data->autoFilter();
    filter->setRef(0, 2, 0, 1);
    ASSERT_TRUE(filter->setSort(1, false));
    data->applyFilter();
    ASSERT_STREQ(book.errorMessage(), "ok");
    ASSERT_TRUE(book.save(file.u16string().c_str(), false)) << book.errorMessage();
}

// A formatted cell whose refused changes (rotation, indent, number format,
// another book's font) left it as it was, a header a control character did
// not replace, filter objects used after their filter went, and a column 20
// characters wide.
void refusedBook(const fs::path& file) {
    XMLBook book;
    ISheet* sheet = book.addSheet(u"Data", nullptr);
    IFormat* format = book.addFormat(nullptr);
    format->setRotation(45);
    format->setIndent(2);
    format->setNumFormat(NumFormatNumber_d2);
    XMLBook other;
    EXPECT_FALSE(format->setRotation(200));
    EXPECT_FALSE(format->setRotation(-5));
    format->setIndent(-1);
    format->setNumFormat(-1);
    EXPECT_FALSE(format->setFont(other.addFont(nullptr)));
    sheet->writeNumber(0, 0, 1.5, format);
    ASSERT_TRUE(sheet->setHeader(u"&CPage &P", 0.3));
    EXPECT_FALSE(sheet->setHeader(u"bad\u000Bheader", 0.3));
    IAutoFilter* filter = sheet->autoFilter();
    filter->setRef(0, 4, 0, 3);
    IFilterColumn* column = filter->column(2);
    column->addFilter(u"x");
    filter->column(3)->addFilter(u"y");
    ASSERT_TRUE(sheet->removeCol(2, 2, true));
    column->addFilter(u"z");
    EXPECT_EQ(column->filterType(), FilterNotSet);
    ASSERT_TRUE(sheet->setCol(5, 5, 20, nullptr, false));
    ASSERT_TRUE(book.save(file.u16string().c_str(), false)) << book.errorMessage();
}

TEST(EditsInterop, EditedBooksReadAsTheyShould) {
    fs::path dir = scratchDir();
    const fs::path shared = dir / "shared.xlsx", sorted = dir / "sorted.xlsx", refused = dir / "refused.xlsx";
    sharedBook(shared);
    sortedBook(sorted);
    refusedBook(refused);

    const char* script = R"PY(
import sys, openpyxl
for path in sys.argv[1:3]:
    ws = openpyxl.load_workbook(path)["Data"]
    for row in ws.iter_rows(min_col=1, max_col=1):
        for cell in row:
            if cell.value is not None:
                print(cell.coordinate, cell.value)
ws = openpyxl.load_workbook(sys.argv[3])["Data"]
a = ws["A1"]
print("format", a.alignment.textRotation, a.alignment.indent, a.number_format, a.font.name)
print("header", ws.oddHeader.center.text)
print("filter", ws.auto_filter.ref, [(c.colId, c.filters.filter) for c in ws.auto_filter.filterColumn])
print("width", ws.column_dimensions["F"].width)
)PY";
    auto result = runPython(script, {shared.string(), sorted.string(), refused.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    const std::vector<std::string> expected = {
        // The shared group: each member names 'Sales Q1'; A7 is the copy,
        // moved to A8 with the inserted row.
        "A1 ='Sales Q1'!B1*2&\"Q1\"",
        "A2 ='Sales Q1'!B2*2&\"Q1\"",
        "A4 ='Sales Q1'!B3*2&\"Q1\"",
        "A5 ='Sales Q1'!B4*2&\"Q1\"",
        "A8 ='Sales Q1'!B7*2&\"Q1\"",
        // The sorted rows: each formula moved with its row, on 'Sales Q1'.
        "A1 value",
        "A2 ='Sales Q1'!B2",
        "A3 ='Sales Q1'!B3",
        "format 45 2.0 0.00 Calibri",
        "header Page &P",
        "filter A1:C5 [(2, ['y'])]",
        "width 20.7109375",
    };
    EXPECT_EQ(nonEmptyLines(result.output), expected) << result.output;

    // LibreOffice recomputes the formulas from 'Sales Q1' (one start for both books).
    fs::path csvDir = dir / "csv";
    fs::create_directories(csvDir);
    auto converted = sofficeConvertAll({shared, sorted}, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true", csvDir);
    ASSERT_EQ(converted.size(), 2u);
    ASSERT_FALSE(converted[0].empty() || converted[1].empty()) << "LibreOffice did not convert";
    std::string sharedCsv = readFile(converted[0]), sortedCsv = readFile(converted[1]);
    std::erase(sharedCsv, '\r');
    std::erase(sortedCsv, '\r');
    EXPECT_EQ(nonEmptyLines(sharedCsv), (std::vector<std::string>{"\"2Q1\"", "\"4Q1\"", "\"6Q1\"", "\"8Q1\"", "\"14Q1\""})) << sharedCsv;
    EXPECT_EQ(nonEmptyLines(sortedCsv), (std::vector<std::string>{"\"value\",\"key\"", "2,1", "3,2"})) << sortedCsv;
}

}  // namespace
