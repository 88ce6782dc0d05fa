// A sheet's print titles as defined names, in both engines, before and after
// a save: titles set by name in either form, titles of rows and columns as
// one two-area name.
#include "engine/BuiltinNames.h"
#include "engine/GridLimits.h"
#include "engine/tabulix.h"
#include "tests/definednames/NameBooks.h"
#include "tests/support/BookEngines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace tabulix;

namespace ledgerline::test {
inline void PrintTo(const BookEngine& engine, std::ostream* out) { *out << engine.name; }
}  // namespace ledgerline::test

using namespace ledgerline::test;

namespace {

constexpr const char* partMessage = "warning: some parts were skipped";

std::string utf8(const char16_t* text) {
    return text ? std::string(text, text + std::char_traits<char16_t>::length(text)) : "(null)";
}

class PrintNames : public ::testing::TestWithParam<BookEngine> {
protected:
    bool xlsx() const { return GetParam().openXml; }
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
        const Area area = rows ? Area{0, 1, 0, grid().lastCol} : Area{0, grid().lastRow, 0, 1};
        ASSERT_TRUE(book->getSheet(0)->setNamedRange(u"Print_Titles", area.rowFirst, area.rowLast, area.colFirst,
                                                     area.colLast, 0, false))
            << book->errorMessage();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round ? "read back" : "as set");
            ISheet& data = *book->getSheet(0);
            const std::pair<int, int> span{0, 1}, none{-1, -1};
            EXPECT_EQ(titleRows(data), rows ? span : none);
            EXPECT_EQ(titleCols(data), rows ? none : span);
            EXPECT_EQ(named(data, u"Print_Titles", 0), area);
            if (xlsx()) {
                const std::string workbook = entry(saved(*book), "xl/workbook.xml");
                EXPECT_NE(workbook.find(rows ? ">Data!$1:$2<" : ">Data!$A:$B<"), std::string::npos) << workbook;
            }
            book = reloaded(book);
        }
    }
}

TEST_P(PrintNames, TitlesOfRowsAndColumnsAreOneTwoAreaName) {
    BookPtr book = newBook();
    book->getSheet(0)->setPrintRepeatRows(0, 1);
    book->getSheet(0)->setPrintRepeatCols(0, 1);
    const Area rowsArea{0, 1, 0, grid().lastCol};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "read back" : "as set");
        ISheet& data = *book->getSheet(0);
        // Listed once, with its first area, the title rows.
        EXPECT_EQ(data.namedRangeSize(), 1);
        Area a;
        int scope = -9;
        bool hidden = true;
        const char16_t* name = data.namedRange(0, &a.rowFirst, &a.rowLast, &a.colFirst, &a.colLast, &scope, &hidden);
        EXPECT_EQ(message(book), partMessage);
        EXPECT_TRUE(name && sameDefinedName(name, u"Print_Titles")) << utf8(name);
        EXPECT_EQ(a, rowsArea);
        EXPECT_EQ(scope, 0);
        EXPECT_FALSE(hidden);
        EXPECT_EQ(named(data, u"print_titles", 0), rowsArea);
        EXPECT_EQ(message(book), partMessage);
        EXPECT_EQ(named(data, u"_xlnm.Print_Titles", -2), rowsArea);
        EXPECT_EQ(named(data, u"Print_Titles", -1), Area{});
        EXPECT_EQ(named(*book->getSheet(1), u"Print_Titles", -2), Area{});
        book = reloaded(book);
    }
    // The title rows follow rows inserted above them; the columns stay.
    ISheet& data = *book->getSheet(0);
    ASSERT_TRUE(data.insertRow(0, 0, true)) << book->errorMessage();
    EXPECT_EQ(titleRows(data), (std::pair{1, 2}));
    EXPECT_EQ(titleCols(data), (std::pair{0, 1}));
    // Removing the title rows leaves the columns.
    ASSERT_TRUE(data.removeRow(1, 2, true)) << book->errorMessage();
    EXPECT_EQ(titleRows(data), (std::pair{-1, -1}));
    EXPECT_EQ(titleCols(data), (std::pair{0, 1}));
    data.setPrintRepeatRows(3, 3);
    EXPECT_TRUE(data.delNamedRange(u"Print_Titles", 0)) << book->errorMessage();
    EXPECT_EQ(data.namedRangeSize(), 0);
    EXPECT_EQ(titleRows(data), (std::pair{-1, -1}));
    EXPECT_EQ(titleCols(data), (std::pair{-1, -1}));
    EXPECT_FALSE(data.delNamedRange(u"Print_Titles", 0));
}

INSTANTIATE_TEST_SUITE_P(Engines, PrintNames, ::testing::ValuesIn(kBookEngines), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
});

}  // namespace
