// The Open XML sheet's named ranges, print area and print titles: scopes,
// the areas' forms, the titles read in either order, refusals that leave no
// entry behind.
#include "SettingsTestSupport.h"
#include "SheetTestSupport.h"

#include <functional>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// The first sheet's name has a space, so its references are quoted in formulas and the second's
// are not; they get indices 0 and 1. Area starts at -9 in every field so a getter that writes
// nothing shows up, and the defaulted == compares all four bounds.
struct Book : ::testing::Test {
    XMLBook book;
    ISheet* first = book.addSheet(u"My Sheet", nullptr);
    ISheet* second = book.addSheet(u"Summary", nullptr);
    std::string workbook() { return savedText(book); }
    struct Area {
        int rowFirst = -9, rowLast = -9, colFirst = -9, colLast = -9;
        bool operator==(const Area&) const = default;
    };
};

// setNamedRange takes the name, first and last row, first and last column, scope and hidden flag.
// Rows 1-3 and columns 0-2 are written $A$2:$C$4, with one-based rows and lettered columns. The
// look-up ignores letter case ("data"). With scope -2, Summary does not find Data, which refers to
// My Sheet.
TEST_F(Book, NamedRangesByScope) {
    ASSERT_NE(second, nullptr) << book.errorMessage();
    EXPECT_TRUE(first->setNamedRange(u"Data", 1, 3, 0, 2, -1, false));
    EXPECT_TRUE(contains(workbook(), "<definedName name=\"Data\">&apos;My Sheet&apos;!$A$2:$C$4</definedName>")) << workbook();
    Area a;
    bool hidden = true;
    EXPECT_TRUE(first->getNamedRange(u"data", &a.rowFirst, &a.rowLast, &a.colFirst, &a.colLast, -2, &hidden));
    EXPECT_EQ(a, (Area{1, 3, 0, 2}));
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(second->getNamedRange(u"Data", nullptr, nullptr, nullptr, nullptr, -2, nullptr))
        << "a name of another sheet is not this sheet's";
    EXPECT_EQ(book.errorMessage(), std::string("named range is not found"));

    // Scope -2 makes one entry local to each sheet; -1 changes the one workbook entry.
    EXPECT_TRUE(first->setNamedRange(u"Local", 0, 0, 1, 1, -2, true));
    // Each sheet's Local becomes its own entry with that sheet's localSheetId, so the same name is
    // stored twice.
    EXPECT_TRUE(second->setNamedRange(u"Local", 2, 2, 1, 1, -2, false));
    // Scope -1 rewrites the existing workbook Data rather than adding another; a one-cell area is
    // written as a single reference, $E$5, with no colon.
    EXPECT_TRUE(first->setNamedRange(u"Data", 4, 4, 4, 4, -1, false));
    const std::string text = workbook();
    EXPECT_TRUE(contains(text, "<definedName name=\"Data\">&apos;My Sheet&apos;!$E$5</definedName>")) << text;
    EXPECT_TRUE(contains(text, "<definedName name=\"Local\" localSheetId=\"0\" hidden=\"true\">&apos;My Sheet&apos;!$B$1<"));
    EXPECT_TRUE(contains(text, "<definedName name=\"Local\" localSheetId=\"1\">Summary!$B$3</definedName>"));
    // The count for My Sheet covers Data and its own Local only, not Summary's Local. Index 1 is
    // that Local, reported with scope 0 and hidden, and index 2 is past the end.
    EXPECT_EQ(first->namedRangeSize(), 2);
    int scope = -9;
    const char16_t* name = first->namedRange(1, &a.rowFirst, &a.rowLast, &a.colFirst, &a.colLast, &scope, &hidden);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name), u"Local");
    EXPECT_EQ(scope, 0);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(first->namedRange(2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(book.errorMessage(), std::string("index is out of range"));

    // Scopes of the look-up: -1 only workbook names, n only names local to sheet n.
    EXPECT_FALSE(first->getNamedRange(u"Local", nullptr, nullptr, nullptr, nullptr, -1, nullptr));
    EXPECT_TRUE(first->getNamedRange(u"Local", nullptr, nullptr, nullptr, nullptr, 0, nullptr));
    // Summary's Local sits at localSheetId 1, yet My Sheet does not find it at scope 1.
    EXPECT_FALSE(first->getNamedRange(u"Local", nullptr, nullptr, nullptr, nullptr, 1, nullptr));

    // Deleting at scope -2 removes only this sheet's Local, so the second try fails and Summary's
    // Local stays. This refusal's text is "named range not found", not the getters' "named range
    // is not found".
    EXPECT_TRUE(first->delNamedRange(u"Local", -2));
    EXPECT_FALSE(first->delNamedRange(u"Local", -2));
    EXPECT_EQ(book.errorMessage(), std::string("named range not found"));
    EXPECT_TRUE(second->getNamedRange(u"Local", nullptr, nullptr, nullptr, nullptr, -2, nullptr));
}

// Each case builds a book whose workbook-scope entry holds the formula as given. Whole columns
// read as rows 0-1048575, whole rows as columns 0-16383, and one cell as equal first and last
// bounds. A list of areas yields its first area with a warning, and a quoted sheet name reads like
// a bare one.
TEST_F(Book, RangeFormsReadBack) {
    struct Case {
        const char* formula;
        Area area;
        const char* message;
    };
    const Case cases[] = {
        {"Summary!$B:$D", {0, 1048575, 1, 3}, "ok"},
        {"Summary!$3:$4", {2, 3, 0, 16383}, "ok"},
        {"Summary!$C$3", {2, 2, 2, 2}, "ok"},
        {"Summary!$A$1:$A$2,Summary!$C$1", {0, 1, 0, 0}, "warning: some parts were skipped"},
        {"'Summary'!$A$1:$B$2", {0, 1, 0, 1}, "ok"},
    };
    for (const Case& c : cases) {
        XMLBook b;
        b.addSheet(u"Summary", nullptr);
        // A book read from parts holding the defined name as other software writes it.
        b.root().get_definedNames().append_definedName();
        // Index 0 is the entry just appended; with no localSheetId set it has workbook scope.
        auto& entry = b.root().get_definedNames().get_definedName(0);
        entry.set_name(u"Area");
        std::u16string formula(c.formula, c.formula + std::strlen(c.formula));
        entry.set_value(formula);
        Area a;
        // The name is looked up as AREA to show the match ignores letter case.
        EXPECT_TRUE(b.getSheet(0)->getNamedRange(u"AREA", &a.rowFirst, &a.rowLast, &a.colFirst, &a.colLast, -2,
                                                 nullptr))
            << c.formula;
        EXPECT_EQ(a, c.area) << c.formula;
        EXPECT_EQ(b.errorMessage(), std::string(c.message)) << c.formula;
    }
}

TEST_F(Book, NamedRangeWritesWholeRowsAndColumnsAndRefusesTheRest) {
    // -1 for both rows means whole columns, so Cols is written $A:$C; -1 for both columns means
    // whole rows, so Rows is written $1:$5.
    EXPECT_TRUE(second->setNamedRange(u"Cols", -1, -1, 0, 2, -1, false));
    EXPECT_TRUE(second->setNamedRange(u"Rows", 0, 4, -1, -1, -1, false));
    // Cells across every column are whole rows, down every row whole columns.
    EXPECT_TRUE(second->setNamedRange(u"Row", 2, 2, -1, -1, -1, false));
    // An area is written as whole rows when it spans columns 0-16383 and as whole columns when it
    // spans rows 0-1048575; the whole grid is written as rows, $1:$1048576.
    EXPECT_TRUE(second->setNamedRange(u"Wide", 0, 1, 0, 16383, -1, false));
    EXPECT_TRUE(second->setNamedRange(u"Tall", 0, 1048575, 1, 1, -1, false));
    EXPECT_TRUE(second->setNamedRange(u"Everything", 0, 1048575, 0, 16383, -1, false));
    const std::string text = workbook();
    EXPECT_TRUE(contains(text, ">Summary!$A:$C<")) << text;
    EXPECT_TRUE(contains(text, ">Summary!$1:$5<")) << text;
    EXPECT_TRUE(contains(text, ">Summary!$3:$3<")) << text;
    EXPECT_TRUE(contains(text, ">Summary!$1:$2<")) << text;
    EXPECT_TRUE(contains(text, ">Summary!$B:$B<")) << text;
    EXPECT_TRUE(contains(text, ">Summary!$1:$1048576<")) << text;
    Area a;
    // Read back, Wide keeps columns 0-16383. Row was set with -1 columns but comes back with
    // 0-16383, so the setter's -1 pairs are not stored as such.
    EXPECT_TRUE(second->getNamedRange(u"Wide", &a.rowFirst, &a.rowLast, &a.colFirst, &a.colLast, -1, nullptr));
    EXPECT_EQ(a, (Area{0, 1, 0, 16383}));
    EXPECT_TRUE(second->getNamedRange(u"Row", &a.rowFirst, &a.rowLast, &a.colFirst, &a.colLast, -1, nullptr));
    EXPECT_EQ(a, (Area{2, 2, 0, 16383}));
    struct Case {
        const char16_t* name;
        int rowFirst, rowLast, colFirst, colLast;
        const char* message;
    };
    // A lone -1 or a bound past the sheet is refused, and with all four -1 the row message comes.
    // Names that read as a cell reference are refused: the last cell XFD1048576, r2c3 and C. So
    // are spaces, a leading digit, an empty name and nullptr.
    const Case cases[] = {
        {u"Bad", -1, 3, 0, 0, "row must be in range 0-1048575"},
        {u"Bad", 0, 1048576, 0, 0, "row must be in range 0-1048575"},
        {u"Bad", 0, 0, 0, -1, "col must be in range 0-16383"},
        {u"Bad", 0, 0, 16384, 16384, "col must be in range 0-16383"},
        {u"Bad", -1, -1, -1, -1, "row must be in range 0-1048575"},
        {u"Two words", 0, 0, 0, 0, "space symbol isn't allowed"},
        {u"XFD1048576", 0, 0, 0, 0, "name can't be a cell reference"},
        {u"r2c3", 0, 0, 0, 0, "name can't be a cell reference"},
        {u"C", 0, 0, 0, 0, "name can't be a cell reference"},
        {u"1abc", 0, 0, 0, 0, "name must begin with a letter, an underscore or a backslash"},
        {u"", 0, 0, 0, 0, "named range name can't be empty"},
        {nullptr, 0, 0, 0, 0, "named range name can't be empty"},
    };
    // With two sheets, 2 is past the last index and -3 is below the negative scopes the tests use;
    // both are refused.
    const std::pair<int, const char*> scopes[] = {{-3, "scope is out of range"}, {2, "scope is out of range"}};
    for (const auto& [scope, message] : scopes) {
        EXPECT_FALSE(second->setNamedRange(u"Scoped", 0, 0, 0, 0, scope, false));
        EXPECT_EQ(book.errorMessage(), std::string(message));
    }
    // A sheet parsed on its own and never added to a book is refused even at scope -2.
    XMLBook loose;
    auto alone = sheetOf(loose, "<sheetData/>");
    EXPECT_FALSE(alone->setNamedRange(u"Name", 0, 0, 0, 0, -2, false));
    EXPECT_EQ(loose.errorMessage(), std::string("sheet doen't have relationship with book"));
    for (const Case& c : cases) {
        EXPECT_FALSE(second->setNamedRange(c.name, c.rowFirst, c.rowLast, c.colFirst, c.colLast, -1, false));
        EXPECT_EQ(book.errorMessage(), std::string(c.message));
    }
    // None of the refusals above, scopes included, may leave an entry: the workbook text must
    // match the one saved before them.
    EXPECT_EQ(workbook(), text) << "a refused name leaves no entry";
}

// Corners given the wrong way round are written first corner first, whole
// rows and columns too.
TEST_F(Book, AreasGivenTheWrongWayRoundAreWrittenInOrder) {
    // The calls run on the same book in turn, and bounds given last-first are swapped. Rows 5..2
    // with columns 3..1 give $B$3:$D$6. Columns 16383..0 span every column, so rows 4..0 are
    // written $1:$5. The print area 9,0,2,0 becomes $A$1:$C$10. The print-area and titles entries
    // are local to Summary, localSheetId 1.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { second->setNamedRange(u"Back", 5, 2, 3, 1, -1, false); }, "\"Back\">Summary!$B$3:$D$6<"},
        {[&] { second->setNamedRange(u"Cols", -1, -1, 2, 0, -1, false); }, "\"Cols\">Summary!$A:$C<"},
        {[&] { second->setNamedRange(u"Rows", 4, 0, 16383, 0, -1, false); }, "\"Rows\">Summary!$1:$5<"},
        {[&] { second->setNamedRange(u"Tall", 1048575, 0, 1, 1, -1, false); }, "\"Tall\">Summary!$B:$B<"},
        {[&] { second->setPrintArea(9, 0, 2, 0); }, "localSheetId=\"1\">Summary!$A$1:$C$10<"},
        {[&] {
             second->setPrintRepeatRows(5, 2);
             second->setPrintRepeatCols(3, 1);
         },
         "localSheetId=\"1\">Summary!$3:$6,Summary!$B:$D<"},
    };
    for (const auto& [call, written] : cases) {
        call();
        EXPECT_EQ(book.errorMessage(), std::string("ok")) << written;
        EXPECT_TRUE(contains(workbook(), written)) << workbook();
    }
}

// Columns are set first, yet the titles are written rows first, rows 0-2 as $1:$3 and columns 0-1
// as $A:$B; changing the rows later keeps the columns.
TEST_F(Book, PrintTitlesAndArea) {
    second->setPrintRepeatCols(0, 1);
    second->setPrintRepeatRows(0, 2);
    EXPECT_TRUE(contains(workbook(), "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"1\">"
                                     "Summary!$1:$3,Summary!$A:$B</definedName>"))
        << workbook();
    int a = -9, b = -9;
    EXPECT_TRUE(second->printRepeatRows(&a, &b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(second->printRepeatCols(&a, &b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    second->setPrintRepeatRows(4, 4);
    EXPECT_TRUE(contains(workbook(), ">Summary!$5:$5,Summary!$A:$B<")) << workbook();
    // My Sheet gets rows only, so its titles entry has no column part and the column getter fails.
    first->setPrintRepeatRows(0, 0);
    EXPECT_TRUE(contains(workbook(), ">&apos;My Sheet&apos;!$1:$1<"));
    EXPECT_FALSE(first->printRepeatCols(&a, &b));
    EXPECT_EQ(book.errorMessage(), std::string("print repeat columns are not found"));

    second->setPrintArea(0, 9, 0, 2);
    EXPECT_TRUE(contains(workbook(), "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"1\">"
                                     "Summary!$A$1:$C$10</definedName>"));
    Area area;
    EXPECT_TRUE(second->printArea(&area.rowFirst, &area.rowLast, &area.colFirst, &area.colLast));
    EXPECT_EQ(area, (Area{0, 9, 0, 2}));
    // clearPrintArea reports "ok", after which the area getter fails as it does for a missing
    // name.
    second->clearPrintArea();
    EXPECT_EQ(book.errorMessage(), std::string("ok"));
    EXPECT_FALSE(second->printArea(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(book.errorMessage(), std::string("named range is not found"));
    // Clearing Summary's titles leaves My Sheet's entry, and the getter's failure text here is
    // plain "not found".
    second->clearPrintRepeats();
    EXPECT_FALSE(second->printRepeatRows(&a, &b));
    EXPECT_EQ(book.errorMessage(), std::string("not found"));
    EXPECT_TRUE(first->printRepeatRows(&a, &b)) << "the other sheet keeps its titles";
}

// Print titles as other software writes them: either order, either part alone.
TEST_F(Book, PrintTitlesReadInEitherOrder) {
    // When hasRows or hasCols is false the matching getter must return false, and its outputs are
    // then not checked.
    struct Case {
        const char* formula;
        bool hasRows;
        int rowFirst, rowLast;
        bool hasCols;
        int colFirst, colLast;
    };
    // A part counts as rows when it spans every column of this grid or of a narrower one ($XFD,
    // $AMJ, $IV). It counts as columns when it spans every row ($1048576, $65536). Parts without $
    // are read too, the whole grid reads as rows only, and a comma inside a quoted sheet name does
    // not split the list.
    const Case cases[] = {
        {"Summary!$1:$3,Summary!$A:$B", true, 0, 2, true, 0, 1},
        {"Summary!$A:$B,Summary!$1:$3", true, 0, 2, true, 0, 1},
        {"Summary!$C:$D", false, 0, 0, true, 2, 3},
        {"Summary!$3:$4", true, 2, 3, false, 0, 0},
        // Cells across the whole grid, of this format or a narrower one.
        {"Summary!$A$1:$XFD$3", true, 0, 2, false, 0, 0},
        {"Summary!$A$1:$B$1048576", false, 0, 0, true, 0, 1},
        {"Summary!$A$1:$AMJ$2", true, 0, 1, false, 0, 0},
        {"Summary!$A$1:$A$65536,Summary!$A$1:$IV$2", true, 0, 1, true, 0, 0},
        {"Summary!1:2,Summary!C:C", true, 0, 1, true, 2, 2},
        {"Summary!$A$1:$XFD$1048576", true, 0, 1048575, false, 0, 0},
        // Last: the changed titles below keep its columns.
        {"'Sum, mary'!$A:$A,'Sum, mary'!$2:$2", true, 1, 1, true, 0, 0},
    };
    // Each case replaces the whole list with one Print_Titles entry local to Summary.
    for (const Case& c : cases) {
        auto& names = book.root().get_definedNames();
        names.clear_definedName();
        names.append_definedName();
        names.get_definedName(0).set_name(u"_xlnm.Print_Titles");
        names.get_definedName(0).set_localSheetId(1);
        names.get_definedName(0).set_value(std::u16string(c.formula, c.formula + std::strlen(c.formula)));
        // a and b are shared by both getters, so the column check reads what the second call
        // wrote.
        int a = -9, b = -9;
        EXPECT_EQ(second->printRepeatRows(&a, &b), c.hasRows) << c.formula;
        if (c.hasRows) {
            EXPECT_EQ(std::make_pair(a, b), std::make_pair(c.rowFirst, c.rowLast)) << c.formula;
        }
        EXPECT_EQ(second->printRepeatCols(&a, &b), c.hasCols) << c.formula;
        if (c.hasCols) {
            EXPECT_EQ(std::make_pair(a, b), std::make_pair(c.colFirst, c.colLast)) << c.formula;
        }
    }
    // Changing the rows keeps the columns and writes rows first.
    second->setPrintRepeatRows(0, 0);
    EXPECT_TRUE(contains(workbook(), ">Summary!$1:$1,&apos;Sum, mary&apos;!$A:$A<")) << workbook();
}

TEST_F(Book, PrintTitlesRefuseRowsAndColumnsOffTheSheet) {
    // Every refused call must leave the saved workbook as it was, checked once after the loop.
    const std::string before = workbook();
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { second->setPrintRepeatRows(-1, 2); }, "row must be in range 0-1048575"},
        {[&] { second->setPrintRepeatRows(0, 1048576); }, "row must be in range 0-1048575"},
        {[&] { second->setPrintRepeatRows(-1, -1); }, "row must be in range 0-1048575"},
        {[&] { second->setPrintRepeatCols(-1, 1); }, "col must be in range 0-16383"},
        {[&] { second->setPrintRepeatCols(0, 16384); }, "col must be in range 0-16383"},
        {[&] { second->setPrintArea(0, 0, -1, 3); }, "col must be in range 0-16383"},
    };
    for (const auto& [call, message] : cases) {
        call();
        EXPECT_EQ(book.errorMessage(), std::string(message));
    }
    EXPECT_EQ(workbook(), before);
}

}  // namespace
