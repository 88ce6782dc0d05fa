// A sheet's print titles and print area as defined names, in both engines,
// before and after a save: titles set by name in either form, titles of rows
// and columns as one two-area name, built-in names kept to their sheet, and
// files that bring them without one.
#include "engine/BuiltinNames.h"
#include "engine/GridLimits.h"
#include "engine/LittleEndian.h"
#include "engine/tabulix.h"
#include "engine/xls/BookImplT.h"
#include "tests/definednames/NameBooks.h"
#include "tests/support/BookEngines.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

using namespace tabulix;

namespace ledgerline::test {
// Shows a BookEngine by its name in gtest's failure messages.
inline void PrintTo(const BookEngine& engine, std::ostream* out) { *out << engine.name; }
}  // namespace ledgerline::test

using namespace ledgerline::test;

namespace {

// Error texts the engine is expected to leave: one after it refuses a built-in name, one after a
// call that returns only the first area of a name with more.
constexpr const char* wrongScope = "a built-in name must be scoped to its own sheet";
constexpr const char* partMessage = "warning: some parts were skipped";

// Formula bytes of a binary name: a 3-D area, a 3-D cell.
std::vector<uint8_t> area3d(uint16_t ixti, uint16_t r0, uint16_t r1, uint16_t c0, uint16_t c1) {
    // Eleven bytes: a leading byte, then ixti, the first and last row and the first and last
    // column, as little-endian 16-bit values at offsets 1, 3, 5, 7 and 9.
    std::vector<uint8_t> f(11);
    f[0] = 0x3B;
    for (auto [at, v] : {std::pair{1, ixti}, {3, r0}, {5, r1}, {7, c0}, {9, c1}}) le::store16(f.data() + at, v);
    return f;
}
std::vector<uint8_t> ref3d(uint16_t ixti, uint16_t r, uint16_t c) {
    // Seven bytes: a leading byte, then ixti, the row and the column, as little-endian 16-bit
    // values at offsets 1, 3 and 5.
    std::vector<uint8_t> f(7);
    f[0] = 0x3A;
    for (auto [at, v] : {std::pair{1, ixti}, {3, r}, {5, c}}) le::store16(f.data() + at, v);
    return f;
}
std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
    // Concatenates the formula pieces in order, so one name's formula can hold several areas and
    // trailing bytes.
    std::vector<uint8_t> f;
    for (const auto& p : parts) f.insert(f.end(), p.begin(), p.end());
    return f;
}

std::string utf8(const char16_t* text) {
    // Narrows each char16_t to one char, which is enough for the ASCII names in traces; a null
    // name shows as (null).
    return text ? std::string(text, text + std::char_traits<char16_t>::length(text)) : "(null)";
}

class PrintNames : public ::testing::TestWithParam<BookEngine> {
protected:
    bool xlsx() const { return GetParam().openXml; }
    // The last row and column differ by engine. Areas that reach them stand for whole rows or
    // whole columns.
    const GridLimits& grid() const { return xlsx() ? openXmlGrid : binaryGrid; }
    std::string message(BookPtr& book) const { return book->errorMessage(); }
    // A new book with the sheets Data and Other.
    BookPtr newBook() const {
        BookPtr book(GetParam().make());
        EXPECT_TRUE(book->addSheet(u"Data", nullptr));
        EXPECT_TRUE(book->addSheet(u"Other", nullptr));
        return book;
    }
    // The book saved and read back by its engine's loader.
    BookPtr reloaded(BookPtr& book) const { return loaded(xlsx(), saved(*book)); }
    // Returns -1, -1 when the sheet has no title rows, so expectations can compare against a fixed
    // pair.
    std::pair<int, int> titleRows(ISheet& sheet) const {
        int a = -1, b = -1;
        return sheet.printRepeatRows(&a, &b) ? std::pair{a, b} : std::pair{-1, -1};
    }
    std::pair<int, int> titleCols(ISheet& sheet) const {
        int a = -1, b = -1;
        return sheet.printRepeatCols(&a, &b) ? std::pair{a, b} : std::pair{-1, -1};
    }
};

TEST_P(PrintNames, TitlesSetByNameAreTheSheetsTitles) {
    // Rows 1-2 across every column, columns A-B down every row: Excel writes
    // them as whole rows and columns.
    for (bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        BookPtr book = newBook();
        // Rows 0-1 across every column, or columns 0-1 down every row, so the engine must take the
        // name as title rows or as title columns.
        const Area area = rows ? Area{0, 1, 0, grid().lastCol} : Area{0, grid().lastRow, 0, 1};
        ASSERT_TRUE(book->getSheet(0)->setNamedRange(u"Print_Titles", area.rowFirst, area.rowLast, area.colFirst,
                                                     area.colLast, 0, false))
            << book->errorMessage();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round ? "read back" : "as set");
            ISheet& data = *book->getSheet(0);
            const std::pair<int, int> span{0, 1}, none{-1, -1};
            // Only the matching kind of titles is set; the other kind reads -1, -1.
            EXPECT_EQ(titleRows(data), rows ? span : none);
            EXPECT_EQ(titleCols(data), rows ? none : span);
            EXPECT_EQ(named(data, u"Print_Titles", 0), area);
            if (xlsx()) {
                const std::string workbook = entry(saved(*book), "xl/workbook.xml");
                // Open XML stores the whole rows as $1:$2 and the whole columns as $A:$B.
                EXPECT_NE(workbook.find(rows ? ">Data!$1:$2<" : ">Data!$A:$B<"), std::string::npos) << workbook;
            }
            // The second round repeats every check on the reloaded book.
            book = reloaded(book);
        }
    }
}

TEST_P(PrintNames, TitlesOfRowsAndColumnsAreOneTwoAreaName) {
    BookPtr book = newBook();
    // Setting both title rows and title columns gives a single Print_Titles name of two areas.
    book->getSheet(0)->setPrintRepeatRows(0, 1);
    book->getSheet(0)->setPrintRepeatCols(0, 1);
    const Area rowsArea{0, 1, 0, grid().lastCol};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "read back" : "as set");
        ISheet& data = *book->getSheet(0);
        // Listed once, with its first area, the title rows.
        EXPECT_EQ(data.namedRangeSize(), 1);
        Area a;
        // scope and hidden start at values the call must overwrite, so stale values cannot pass.
        int scope = -9;
        bool hidden = true;
        const char16_t* name = data.namedRange(0, &a.rowFirst, &a.rowLast, &a.colFirst, &a.colLast, &scope, &hidden);
        // Returning only the first of the two areas leaves the partial-result warning as the error
        // message.
        EXPECT_EQ(message(book), partMessage);
        EXPECT_TRUE(name && sameDefinedName(name, u"Print_Titles")) << utf8(name);
        EXPECT_EQ(a, rowsArea);
        EXPECT_EQ(scope, 0);
        EXPECT_FALSE(hidden);
        EXPECT_EQ(named(data, u"print_titles", 0), rowsArea);
        EXPECT_EQ(message(book), partMessage);
        EXPECT_EQ(named(data, u"_xlnm.Print_Titles", -2), rowsArea);
        // Scope -1 is the book and sheet 1 is Other, and the name scoped to Data is found from
        // neither.
        EXPECT_EQ(named(data, u"Print_Titles", -1), Area{});
        EXPECT_EQ(named(*book->getSheet(1), u"Print_Titles", -2), Area{});
        book = reloaded(book);
    }
    // The title rows follow rows inserted above them; the columns stay.
    ISheet& data = *book->getSheet(0);
    // Inserting row 0 moves the title rows from 0-1 to 1-2.
    ASSERT_TRUE(data.insertRow(0, 0, true)) << book->errorMessage();
    EXPECT_EQ(titleRows(data), (std::pair{1, 2}));
    EXPECT_EQ(titleCols(data), (std::pair{0, 1}));
    // Removing the title rows leaves the columns.
    ASSERT_TRUE(data.removeRow(1, 2, true)) << book->errorMessage();
    EXPECT_EQ(titleRows(data), (std::pair{-1, -1}));
    EXPECT_EQ(titleCols(data), (std::pair{0, 1}));
    // Title rows are set again; deleting Print_Titles then removes the rows and columns together,
    // and a second delete finds nothing.
    data.setPrintRepeatRows(3, 3);
    EXPECT_TRUE(data.delNamedRange(u"Print_Titles", 0)) << book->errorMessage();
    EXPECT_EQ(data.namedRangeSize(), 0);
    EXPECT_EQ(titleRows(data), (std::pair{-1, -1}));
    EXPECT_EQ(titleCols(data), (std::pair{-1, -1}));
    EXPECT_FALSE(data.delNamedRange(u"Print_Titles", 0));
}

TEST_P(PrintNames, BuiltInNamesKeepToTheirSheet) {
    struct Case {
        const char16_t* name;
        int scope;
        bool taken;
    };
    // Reserved built-in names only in the scope of the sheet they refer to;
    // Auto_Open and Database are names of the book like any other.
    const Case cases[] = {
        {u"Print_Area", -1, false}, {u"_xlnm.Print_Titles", -1, false}, {u"_FilterDatabase", -1, false},
        {u"Criteria", -1, false},   {u"Print_Area", 1, false},          {u"Print_Area", 0, true},
        {u"Print_Titles", -2, true}, {u"Auto_Open", -1, true},           {u"Database", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.name) + " in scope " + std::to_string(c.scope));
        BookPtr book = newBook();
        ISheet& data = *book->getSheet(0);
        EXPECT_EQ(data.setNamedRange(c.name, 1, 3, 0, 2, c.scope, false), c.taken);
        EXPECT_EQ(message(book), c.taken ? "ok" : wrongScope);
        EXPECT_EQ(data.namedRangeSize(), c.taken ? 1 : 0);
        EXPECT_EQ(book->getSheet(1)->namedRangeSize(), 0);
        // A refused name must not leave a print area behind on either sheet.
        if (!c.taken) {
            EXPECT_EQ(printAreaOf(data), Area{});
            EXPECT_EQ(printAreaOf(*book->getSheet(1)), Area{});
        }
    }
}

// Names a file brings: built-in names without their sheet take the sheet
// their formula names; one whose sheet has the name already, or whose formula
// names no sheet, goes. A print area of two areas gives its first.
TEST_P(PrintNames, FileNamesWithoutTheirSheetTakeIt) {
    BookPtr made = newBook();
    // Writes five names into workbook.xml: two without a sheet that name Other and Data, Data's
    // own print area, a second Data print area without a sheet, and a hidden filter name whose
    // formula names no sheet.
    if (xlsx()) {
        const std::string package = saved(*made);
        const std::string workbook = replaced(
            entry(package, "xl/workbook.xml"), "</sheets>",
            "</sheets><definedNames>"
            "<definedName name=\"_xlnm.Print_Area\">Other!$A$1:$C$3,Other!$E$5</definedName>"
            "<definedName name=\"_xlnm.Print_Titles\">Data!$1:$2,Data!$A:$A</definedName>"
            "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Data!$B$2:$C$3</definedName>"
            "<definedName name=\"_xlnm.Print_Area\">Data!$D$4</definedName>"
            "<definedName name=\"_xlnm._FilterDatabase\" hidden=\"1\">#REF!$A$1:$B$2</definedName>"
            "</definedNames>");
        made = loaded(true, withParts(package, {{"xl/workbook.xml", workbook}}));
    } else {
        auto& impl = static_cast<BookImpl&>(*made);
        // The references that the formulas below use for Data and Other, taken from supBooks.
        const uint16_t data = impl.supBooks().sheetReference({0, 0});
        const uint16_t other = impl.supBooks().sheetReference({1, 1});
        // Each call appends a built-in name, with a one-character code, an itab and a formula,
        // straight to the book's name list. The save and load after the calls make the loader read
        // these names as it would from a file.
        auto add = [&](char16_t code, uint16_t itab, const std::vector<uint8_t>& formula) {
            Lbl name;
            name.grbit = Lbl::fBuiltin;
            name.setName(std::u16string(1, code), impl.memoryPool());
            name.itab = itab;
            name.setFormula(formula, impl.memoryPool());
            impl.names().push_back(name);
        };
        add(6, 0, joined({area3d(other, 0, 2, 0, 2), ref3d(other, 4, 4), {0x10}}));
        add(7, 0, joined({{0x29, 23, 0}, area3d(data, 0, 1, 0, 255), area3d(data, 0, 65535, 0, 0), {0x10}}));
        add(6, 1, area3d(data, 1, 2, 1, 2));
        add(6, 0, ref3d(data, 3, 3));
        add(13, 0, {0x1C, 0x17});
        made = reloaded(made);
    }
    BookPtr book = std::move(made);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "saved and read back" : "as loaded");
        ISheet& data = *book->getSheet(0);
        ISheet& other = *book->getSheet(1);
        // Other's print area arrived as two areas, A1:C3 and E5. The engine gives the first, rows
        // and columns 0-2, along with the partial-result warning.
        EXPECT_EQ(printAreaOf(other), (Area{0, 2, 0, 2}));
        EXPECT_EQ(message(book), partMessage);
        // The name moved to Other's scope, so it is found there with scope 1 but not at book
        // scope.
        EXPECT_EQ(named(other, u"Print_Area", -1), Area{});
        EXPECT_EQ(named(other, u"Print_Area", 1), (Area{0, 2, 0, 2}));
        // Data keeps its own print area, B2:C3 as rows and columns 1-2, so the book-level D4 area
        // for Data is dropped.
        EXPECT_EQ(printAreaOf(data), (Area{1, 2, 1, 2}));
        // Data's two-area titles give rows 0-1 and column 0. With the print area these are Data's
        // two names; the filter name, which names no sheet, is gone.
        EXPECT_EQ(titleRows(data), (std::pair{0, 1}));
        EXPECT_EQ(titleCols(data), (std::pair{0, 0}));
        EXPECT_EQ(data.namedRangeSize(), 2);
        EXPECT_EQ(other.namedRangeSize(), 1);
        EXPECT_EQ(named(data, u"_FilterDatabase", -2), Area{});
        book = reloaded(book);
    }

    // Other readers find each on its sheet: openpyxl the Open XML ones (it
    // reads no strict package), xlrd the binary ones.
    if (std::string_view(GetParam().name) == "Open XML strict") return;
    // The book is written to the scratch directory for a Python script to read with openpyxl or
    // xlrd.
    const std::filesystem::path file = scratchDir() / (xlsx() ? "print_names.xlsx" : "print_names.xls");
    writeFile(file, saved(*book));
    const char* script = xlsx()
        ? "import sys, openpyxl\n"
          "wb = openpyxl.load_workbook(sys.argv[1])\n"
          "for ws in wb.worksheets:\n"
          "    print(ws.title, ws.print_area, ws.print_title_rows, ws.print_title_cols)\n"
          "print('book', sorted(wb.defined_names))\n"
        : "import sys, xlrd\n"
          "b = xlrd.open_workbook(sys.argv[1])\n"
          "print(sorted((n.name, n.scope) for n in b.name_obj_list))\n";
    const CommandResult result = runPython(script, {file.string()});
    // A nonzero status fails the test and shows the script's output.
    ASSERT_EQ(result.status, 0) << result.output;
    // openpyxl shows Data's print area and titles and both of Other's areas, since the saved file
    // keeps both even though printArea reports only the first. It also shows no book-level names.
    // xlrd lists each name with its sheet index as the scope.
    const std::string expected = xlsx() ? "Data ['$B$2:$C$3'] $1:$2 $A:$A\n"
                                          "Other ['$A$1:$C$3', '$E$5'] None None\n"
                                          "book []\n"
                                        : "[('Print_Area', 0), ('Print_Area', 1), ('Print_Titles', 0)]\n";
    EXPECT_EQ(result.output, expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, PrintNames, ::testing::ValuesIn(kBookEngines), [](const auto& info) {
    // gtest test names allow no spaces, so each space becomes an underscore; for example, Open XML
    // strict gives Open_XML_strict.
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
});

}  // namespace
