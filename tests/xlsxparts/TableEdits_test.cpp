// Tables of a loaded book under cell edits, in both editions: a header cell
// written, cleared or copied over names its column (as text, unique without
// regard to case, at most 255 characters, "Column1" for an empty one) and
// the table's formulas follow the name, a formula is refused there; tables move, widen and narrow with inserted and
// removed rows and columns, and an edit that would cut a table's header, its
// last data row or its last column is refused; a sheet's auto filter and a
// merged area may not overlap a table.
#include "engine/xlsx/StructuredReferences.h"
#include "engine/xlsx/Table.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/XMLSheetImplT.h"
#include "tests/support/TestSupport.h"
#include "tests/xlsxparts/TableBookTest.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// tables.xlsx and its strict twin, made once for the whole executable.
const fs::path& tableBooksDir() {
    // The static local runs the script on the first call only, so every test in the executable
    // shares one generated folder. Both editions read their files from it. booksMadeBy only checks
    // that the strict twin exists.
    static const fs::path dir = booksMadeBy("make_table_books.py", "table-books", "tables-strict.xlsx");
    return dir;
}

// The edition for transitional books. TableBookTest::load opens dir()/file with Book, and table()
// finds a table by dynamic_cast to Part.
struct TransitionalTables {
    using Book = XMLBookImplT<char16_t, excelNormal_tag>;
    using Part = Table;
    static constexpr const char* file = "tables.xlsx";
    static const fs::path& dir() { return tableBooksDir(); }
};
// The strict edition: the same book class with the strict tag, and StrictTable as the part type
// that table() casts to.
struct StrictTables {
    using Book = XMLBookImplT<char16_t, excelStrict_tag>;
    using Part = StrictTable;
    static constexpr const char* file = "tables-strict.xlsx";
    static const fs::path& dir() { return tableBooksDir(); }
};

// Adds readers of a table's column names, its saved part XML and a cell's text. The using
// declarations are needed because members of a dependent base class are not found by unqualified
// lookup inside a template.
template <class Edition>
class TableEdits : public TableBookTest<Edition> {
protected:
    using Book = typename Edition::Book;
    using Part = typename Edition::Part;
    using TableBookTest<Edition>::load;
    using TableBookTest<Edition>::reloaded;
    using TableBookTest<Edition>::table;

    // Returns the column names in column order, or an empty vector when no table has that name, so
    // a lost table shows up as a mismatch rather than a crash.
    static std::vector<std::u16string> columns(Book& book, const std::u16string& name) {
        std::vector<std::u16string> names;
        if (Part* t = table(book, name))
            for (size_t i = 0; i < t->columnCount(); ++i) names.push_back(t->columnName(i));
        return names;
    }
    // Serialises the table part with save, for substring checks on autoFilter, tableColumns and
    // totalsRowFormula. The result is empty when no table has that name.
    static std::string partText(Book& book, const std::u16string& name) {
        std::string text;
        if (Part* t = table(book, name)) t->save(text);
        return text;
    }
    // Maps a null readString result to "(none)", so a cell that holds no text compares as a
    // distinct value instead of building a string from a null pointer.
    static std::u16string text(ISheetT<char16_t>& sheet, int row, int col) {
        const char16_t* t = sheet.readString(row, col, nullptr);
        return t ? t : u"(none)";
    }
};

using TableEditEditions = ::testing::Types<TransitionalTables, StrictTables>;
// Each TYPED_TEST below runs once with TransitionalTables and once with StrictTables.
TYPED_TEST_SUITE(TableEdits, TableEditEditions);

using SheetEdit = std::function<bool(ISheetT<char16_t>&)>;

// Sales' header B1 holds "Qty" before each edit, and the written value becomes the column's name
// as text. "PRICE" matches "Price" without regard to case, so it takes the suffix 2. "Qty" is B1's
// own name, so it takes none. Rows and columns here are zero-based.
TYPED_TEST(TableEdits, AHeaderCellWrittenOverNamesItsColumn) {
    const std::u16string longText(300, u'x');
    struct Case {
        const char* what;
        SheetEdit edit;
        std::vector<std::u16string> names;  // of Sales, whose header is A1:C1
    };
    // clear(0,0,1,1) empties B1 alone, so its column becomes Column1. clear(0,5,0,2) empties
    // A1:C6, so all three columns become Column1..Column3. copyCell(1,1,0,0) copies B2's number
    // into A1, giving the name "2". A write to B2, a data cell, leaves the names alone.
    const Case cases[] = {
        {"a text", [](auto& s) { return s.writeString(0, 1, u"Amount", nullptr, TypeString); },
         {u"Item", u"Amount", u"Price"}},
        {"a number becomes its text", [](auto& s) { return s.writeNumber(0, 1, 2024, nullptr); },
         {u"Item", u"2024", u"Price"}},
        {"a fraction", [](auto& s) { return s.writeNumber(0, 1, 0.1, nullptr); }, {u"Item", u"0.1", u"Price"}},
        {"a boolean", [](auto& s) { return s.writeBool(0, 1, true, nullptr, TypeErrorNone); },
         {u"Item", u"TRUE", u"Price"}},
        {"an error", [](auto& s) { return s.writeError(0, 1, TypeErrorNA, nullptr); }, {u"Item", u"#N/A", u"Price"}},
        {"another column's name in other letters gets a number",
         [](auto& s) { return s.writeString(0, 1, u"PRICE", nullptr, TypeString); },
         {u"Item", u"PRICE2", u"Price"}},
        {"its own name again", [](auto& s) { return s.writeString(0, 1, u"Qty", nullptr, TypeString); },
         {u"Item", u"Qty", u"Price"}},
        {"a blank", [](auto& s) { return s.writeBlank(0, 1, nullptr); }, {u"Item", u"Column1", u"Price"}},
        {"a text as a number", [](auto& s) { return s.writeString(0, 2, u"7", nullptr, TypeNumber); },
         {u"Item", u"Qty", u"7"}},
        {"cleared", [](auto& s) { return s.clear(0, 0, 1, 1); }, {u"Item", u"Column1", u"Price"}},
        {"the whole header cleared", [](auto& s) { return s.clear(0, 5, 0, 2); },
         {u"Column1", u"Column2", u"Column3"}},
        {"a copied text", [](auto& s) { return s.copyCell(1, 0, 0, 1); }, {u"Item", u"pen", u"Price"}},
        {"a copied number", [](auto& s) { return s.copyCell(1, 1, 0, 0); }, {u"2", u"Qty", u"Price"}},
        {"a data cell leaves the names", [](auto& s) { return s.writeString(1, 1, u"Qty", nullptr, TypeString); },
         {u"Item", u"Qty", u"Price"}},
        {"a long text is cut",
         [&](auto& s) { return s.writeString(0, 1, longText.c_str(), nullptr, TypeString); },
         {u"Item", std::u16string(255, u'x'), u"Price"}},
    };
    // Each case loads a fresh book, so no case sees an earlier case's edit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = this->load();
        ISheetT<char16_t>* sheet = book->getSheet(0);
        // An ASSERT here ends the whole test, because a refused edit would make the checks after
        // it meaningless.
        ASSERT_TRUE(c.edit(*sheet)) << book->errorMessage();
        EXPECT_EQ(this->columns(*book, u"Sales"), c.names);
        // Every header cell must hold a string after the edit, even one written as a number,
        // boolean, error or blank, and its text must equal the column's name.
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(sheet->cellType(0, col), TypeString) << col;
            EXPECT_EQ(this->text(*sheet, 0, col), c.names[size_t(col)]) << col;
        }
        // reloaded saves into memory and reads the book back, which checks that B1's new text is
        // what gets written.
        auto again = this->reloaded(*book);
        EXPECT_EQ(this->text(*again->getSheet(0), 0, 1), c.names[1]) << "saved and read back";
    }
    // Names that only a number keeps apart: the number is cut into the limit.
    auto book = this->load();
    ISheetT<char16_t>* sheet = book->getSheet(0);
    // Both A1 and B1 get the same 300-character text, and each is cut to 255. B1's name would then
    // repeat A1's, so it takes the suffix "2", and the text before it shrinks to 254 characters so
    // the whole name stays at 255.
    ASSERT_TRUE(sheet->writeString(0, 0, longText.c_str(), nullptr, TypeString));
    ASSERT_TRUE(sheet->writeString(0, 1, longText.c_str(), nullptr, TypeString));
    EXPECT_EQ(this->columns(*book, u"Sales")[1], std::u16string(254, u'x') + u"2");
    // The second table's header too.
    ASSERT_TRUE(sheet->writeString(0, 5, u"name", nullptr, TypeString));
    // F1 is the second header cell of Totals (E1:F5). "name" matches "Name" in E1 without regard
    // to case, so it becomes "name2".
    EXPECT_EQ(this->columns(*book, u"Totals"), (std::vector<std::u16string>{u"Name", u"name2"}));
}

// F1 names Totals' second column, and the totals row (zero-based row 4) holds formulas naming that
// column. A name with a space, an apostrophe and brackets is written bracketed, with an apostrophe
// before each of ', [ and ].
TYPED_TEST(TableEdits, TheTablesFormulasFollowARenamedColumn) {
    auto book = this->load();
    ISheetT<char16_t>* sheet = book->getSheet(0);
    ASSERT_TRUE(sheet->writeString(0, 5, u"Sum's [EUR]", nullptr, TypeString)) << book->errorMessage();
    // Reads the formulas of the totals row E5:F5.
    auto formula = [&](int col) {
        const char16_t* f = sheet->readFormula(4, col, nullptr);
        return std::u16string(f ? f : u"(none)");
    };
    // E5's COUNTA names the column beside #Data, so the renamed name must appear with its escapes
    // inside that qualifier as well.
    EXPECT_EQ(formula(4), u"COUNTA(Totals[[#Data],[Sum''s '[EUR']]])");
    EXPECT_EQ(formula(5), u"SUBTOTAL(109,Totals[[Sum''s '[EUR']]])");
    // The table part's stored totalsRowFormula must change too, not only the cell. In the saved
    // XML each apostrophe appears as &apos;.
    EXPECT_NE(this->partText(*book, u"Totals").find("<totalsRowFormula>COUNTA(Totals[[#Data],"
                                                      "[Sum&apos;&apos;s &apos;[EUR&apos;]]])<"),
              std::string::npos)
        << this->partText(*book, u"Totals");
    // Renaming again to a plain name keeps F5's double brackets: the form of the reference is kept
    // even when the new name needs no brackets.
    ASSERT_TRUE(sheet->writeString(0, 5, u"Value", nullptr, TypeString));
    EXPECT_EQ(formula(5), u"SUBTOTAL(109,Totals[[Value]])") << "a bracketed column stays bracketed";
}

// renameTableColumn(text, table, old, new) edits text in place and returns whether it changed
// anything. The table and old names match without regard to case ("sales[qty]" against "Sales" and
// "QTY"). Other, XSales, quoted text, a sheet named 'Sales[Qty]', #All, Qty2, the escaped Q'[ty
// and an unclosed bracket are all left alone.
TEST(StructuredReferences, AColumnRenamedInFormulaText) {
    const struct {
        const char16_t* formula;
        const char16_t* renamed;  // null: unchanged
    } cases[] = {
        {u"SUM(Sales[Qty])", u"SUM(Sales[Amount])"},
        {u"sales[qty]*2", u"sales[Amount]*2"},
        {u"Sales[@Qty]", u"Sales[@Amount]"},
        {u"Sales[@[Qty]]", u"Sales[@[Amount]]"},
        {u"Sales[[#This Row],[Qty]]", u"Sales[[#This Row],[Amount]]"},
        {u"SUM(Sales[[#Headers],[Item]:[Qty]])", u"SUM(Sales[[#Headers],[Item]:[Amount]])"},
        {u"Sales[Qty]+Other[Qty]+XSales[Qty]", u"Sales[Amount]+Other[Qty]+XSales[Qty]"},
        {u"\"Sales[Qty]\"&'Sales[Qty]'!A1", nullptr},
        {u"Sales[#All]", nullptr},
        {u"Sales[Qty2]+Sales[[Q'[ty]]", nullptr},
        {u"Sales[Qty", nullptr},
    };
    // Each case works on its own copy of the formula.
    for (const auto& c : cases) {
        std::u16string text = c.formula;
        // The return value must be true exactly when a renamed text is expected.
        EXPECT_EQ(renameTableColumn(text, u"Sales", u"QTY", u"Amount"), c.renamed != nullptr)
            << std::string(text.begin(), text.end());
        EXPECT_EQ(text, c.renamed ? c.renamed : c.formula);
    }
    // A new name with a space forces brackets even on the short form Sales[Qty], which becomes
    // Sales[[Unit price]].
    std::u16string text = u"Sales[Qty]+Sales[[Qty]]";
    EXPECT_TRUE(renameTableColumn(text, u"Sales", u"Qty", u"Unit price"));
    EXPECT_EQ(text, u"Sales[[Unit price]]+Sales[[Unit price]]") << "a name with a space is bracketed";
    // "Q'#ty" is the escaped spelling of "Q#ty", so the old name given without its escape still
    // matches.
    text = u"Sales[[Q'#ty]]";
    EXPECT_TRUE(renameTableColumn(text, u"Sales", u"Q#ty", u"2024"));
    EXPECT_EQ(text, u"Sales[[2024]]");
}

// Each way of putting a formula into header cell B1 must fail with the same message. That covers
// all four formula writers and copying a formula cell from F5, the totals row of Totals.
TYPED_TEST(TableEdits, AFormulaIsRefusedInAHeaderCell) {
    struct Case {
        const char* what;
        SheetEdit edit;
    };
    const Case cases[] = {
        {"writeFormula", [](auto& s) { return s.writeFormula(0, 1, u"1+1", nullptr); }},
        {"writeFormulaNumber", [](auto& s) { return s.writeFormulaNumber(0, 1, u"1+1", 2, nullptr); }},
        {"writeFormulaString", [](auto& s) { return s.writeFormulaString(0, 1, u"\"a\"", u"a", nullptr); }},
        {"writeFormulaBool", [](auto& s) { return s.writeFormulaBool(0, 1, u"TRUE", true, nullptr); }},
        {"a formula copied", [](auto& s) { return s.copyCell(4, 5, 0, 1); }},
    };
    // The checks below show that a refused edit changes nothing: B1 is not a formula, still reads
    // "Qty", and Sales keeps its three names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = this->load();
        ISheetT<char16_t>* sheet = book->getSheet(0);
        EXPECT_FALSE(c.edit(*sheet));
        EXPECT_STREQ(book->errorMessage(), "a table's header cell can't hold a formula");
        EXPECT_FALSE(sheet->isFormula(0, 1));
        EXPECT_EQ(this->text(*sheet, 0, 1), u"Qty");
        EXPECT_EQ(this->columns(*book, u"Sales"), (std::vector<std::u16string>{u"Item", u"Qty", u"Price"}));
    }
    // Below the header a formula is welcome.
    auto book = this->load();
    // B2 is a data cell of Sales, where a formula is accepted.
    EXPECT_TRUE(book->getSheet(0)->writeFormula(1, 1, u"1+1", nullptr)) << book->errorMessage();
}

// The expected state of one table after an edit: its ref, the ref of its autoFilter in the part
// XML, its totals row count, and its column names.
struct TablePlace {
    std::u16string ref, filter;
    int totals;
    std::vector<std::u16string> names;
};

// Zero-based arguments. insertCol(1,2) puts two new columns inside Sales at B, so Sales becomes
// A1:E4 and Totals shifts two columns to G1:H5. insertCol(3,3) inserts at D, just after Sales'
// last column C, so Sales keeps its place and Totals shifts to F1:G5.
TYPED_TEST(TableEdits, TablesFollowInsertedAndRemovedRowsAndColumns) {
    // Sales: A1:C4, filter A1:C4. Totals: E1:F5 with a totals row, filter E1:F4.
    const TablePlace sales{u"A1:C4", u"A1:C4", 0, {u"Item", u"Qty", u"Price"}};
    // The filter of Totals stops one row above its ref, because it leaves the totals row out.
    const TablePlace totals{u"E1:F5", u"E1:F4", 1, {u"Name", u"Amount"}};
    struct Case {
        const char* what;
        SheetEdit edit;
        TablePlace sales, totals;
    };
    // removeRow(4,4) is below Sales (rows 0–3), so Sales stays the same, while Totals loses its
    // totals row: E1:F4 with 0 totals rows. removeCol(2,3) removes C and D: Sales keeps Item and
    // Qty, and Totals moves from E to C.
    const Case cases[] = {
        {"a row above moves them", [](auto& s) { return s.insertRow(0, 0, false); },
         {u"A2:C5", u"A2:C5", 0, sales.names}, {u"E2:F6", u"E2:F5", 1, totals.names}},
        {"rows inside widen them", [](auto& s) { return s.insertRow(2, 3, false); },
         {u"A1:C6", u"A1:C6", 0, sales.names}, {u"E1:F7", u"E1:F6", 1, totals.names}},
        {"a row at the totals row becomes a data row", [](auto& s) { return s.insertRow(4, 4, false); }, sales,
         {u"E1:F6", u"E1:F5", 1, totals.names}},
        {"a data row removed narrows them", [](auto& s) { return s.removeRow(2, 2, false); },
         {u"A1:C3", u"A1:C3", 0, sales.names}, {u"E1:F4", u"E1:F3", 1, totals.names}},
        {"the totals row removed", [](auto& s) { return s.removeRow(4, 4, false); }, sales,
         {u"E1:F4", u"E1:F4", 0, totals.names}},
        {"rows below them leave them", [](auto& s) { return s.removeRow(5, 9, true); }, sales, totals},
        {"a column before moves them", [](auto& s) { return s.insertCol(0, 0, false); },
         {u"B1:D4", u"B1:D4", 0, sales.names}, {u"F1:G5", u"F1:G4", 1, totals.names}},
        {"columns inside get new names", [](auto& s) { return s.insertCol(1, 2, false); },
         {u"A1:E4", u"A1:E4", 0, {u"Item", u"Column1", u"Column2", u"Qty", u"Price"}},
         {u"G1:H5", u"G1:H4", 1, totals.names}},
        {"a column after the last leaves it", [](auto& s) { return s.insertCol(3, 3, false); }, sales,
         {u"F1:G5", u"F1:G4", 1, totals.names}},
        {"a column removed inside narrows it", [](auto& s) { return s.removeCol(1, 1, false); },
         {u"A1:B4", u"A1:B4", 0, {u"Item", u"Price"}}, {u"D1:E5", u"D1:E4", 1, totals.names}},
        {"columns from inside to beyond", [](auto& s) { return s.removeCol(2, 3, false); },
         {u"A1:B4", u"A1:B4", 0, {u"Item", u"Qty"}}, {u"C1:D5", u"C1:D4", 1, totals.names}},
    };
    // Checks the table's ref, totals row count, column names, the autoFilter ref and the
    // tableColumns count in the part XML. The totalsRowShown attribute may appear only for Totals,
    // and only once its totals row is gone.
    auto check = [this](typename TestFixture::Book& book, const std::u16string& name, const TablePlace& want) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        auto* t = this->table(book, name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->ref(), want.ref);
        EXPECT_EQ(t->totalsRowCount(), want.totals);
        EXPECT_EQ(this->columns(book, name), want.names);
        const std::string part = this->partText(book, name);
        const std::u16string& f = want.filter;
        EXPECT_NE(part.find("<autoFilter ref=\"" + std::string(f.begin(), f.end()) + "\""), std::string::npos)
            << part;
        EXPECT_NE(part.find("<tableColumns count=\"" + std::to_string(want.names.size()) + "\""), std::string::npos)
            << part;
        EXPECT_EQ(part.find("totalsRowShown=\"") != std::string::npos, name == u"Totals" && want.totals == 0)
            << "a totals row removed is turned off";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = this->load();
        ISheetT<char16_t>* sheet = book->getSheet(0);
        ASSERT_TRUE(c.edit(*sheet)) << book->errorMessage();
        check(*book, u"Sales", c.sales);
        check(*book, u"Totals", c.totals);
        // Header cells hold the names, new columns' too.
        CellArea area;
        ASSERT_TRUE(this->table(*book, u"Sales")->area(area));
        for (int col = area.colFirst; col <= area.colLast; ++col)
            EXPECT_EQ(this->text(*sheet, area.rowFirst, col), c.sales.names[size_t(col - area.colFirst)]);
        // The sheet's own table lookup must still find a table at index 0 after the edit.
        int r1 = -1, r2 = -1, c1 = -1, c2 = -1, header = -1, count = -1;
        ASSERT_NE(sheet->table(0, &r1, &r2, &c1, &c2, &header, &count), nullptr);
        // Only Sales is checked again after the book is saved and read back.
        auto again = this->reloaded(*book);
        check(*again, u"Sales", c.sales);
    }
}

// Each case would leave Sales without its header row, without any data row (rows 1–3), or without
// any column (A–C). The edit must fail with the given message.
TYPED_TEST(TableEdits, AnEditThatWouldCutATableIsRefused) {
    struct Case {
        const char* what;
        SheetEdit edit;
        const char* message;
    };
    const Case cases[] = {
        {"the header row", [](auto& s) { return s.removeRow(0, 0, false); }, "table Sales would lose its header row"},
        {"rows from the header on", [](auto& s) { return s.removeRow(0, 9, true); },
         "table Sales would lose its header row"},
        {"every data row", [](auto& s) { return s.removeRow(1, 3, false); },
         "table Sales would lose its last data row"},
        {"every column", [](auto& s) { return s.removeCol(0, 2, false); }, "table Sales would lose all its columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = this->load();
        ISheetT<char16_t>* sheet = book->getSheet(0);
        // Snapshots of both tables' XML and of C4's price, to show that a refused edit moves no
        // cell and changes no table.
        const std::string before = this->partText(*book, u"Sales") + this->partText(*book, u"Totals");
        const double price = sheet->readNumber(3, 2, nullptr);
        EXPECT_FALSE(c.edit(*sheet));
        EXPECT_STREQ(book->errorMessage(), c.message);
        EXPECT_EQ(this->partText(*book, u"Sales") + this->partText(*book, u"Totals"), before);
        EXPECT_EQ(sheet->readNumber(3, 2, nullptr), price) << "no cell moved";
        EXPECT_EQ(this->text(*sheet, 0, 0), u"Item");
    }
    // The totals row alone may go, and the data rows but one.
    auto book = this->load();
    // Rows 2–4 remove Totals' totals row and two of its three data rows, leaving header and one
    // data row: E1:F2. Sales keeps one data row as well.
    EXPECT_TRUE(book->getSheet(0)->removeRow(2, 4, false)) << book->errorMessage();
    EXPECT_EQ(this->table(*book, u"Totals")->ref(), u"E1:F2");
}

// The three ranges are A1:C4, C4:D10 and F1:J10 (rows, then columns, zero-based). The first two
// overlap Sales and the last overlaps Totals. setRef returns nothing, so the refusal shows only in
// errorMessage and in getRef finding no range.
TYPED_TEST(TableEdits, ASheetFilterMayNotOverlapATable) {
    auto book = this->load();
    ISheetT<char16_t>* sheet = book->getSheet(0);
    IAutoFilterT<char16_t>* filter = sheet->autoFilter();
    ASSERT_NE(filter, nullptr);
    for (auto [r1, r2, c1, c2] : {std::array{0, 3, 0, 2}, std::array{3, 9, 2, 3}, std::array{0, 9, 5, 9}}) {
        filter->setRef(r1, r2, c1, c2);
        EXPECT_STREQ(book->errorMessage(), c1 == 5 ? "auto filter would overlap table Totals"
                                                   : "auto filter would overlap table Sales");
        EXPECT_FALSE(filter->getRef(nullptr, nullptr, nullptr, nullptr)) << "no range was set";
    }
    // H1:I10 (columns 7–8) is clear of both tables, so the error message reads "ok".
    filter->setRef(0, 9, 7, 8);
    EXPECT_STREQ(book->errorMessage(), "ok");
    int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
    // The accepted filter range is kept in the sheet's _xlnm._FilterDatabase defined name, whose
    // range must be H1:I10.
    EXPECT_TRUE(sheet->getNamedRange(u"_xlnm._FilterDatabase", &r1, &r2, &c1, &c2, -2, nullptr));
    EXPECT_EQ((std::array{r1, r2, c1, c2}), (std::array{0, 9, 7, 8}));
}

TYPED_TEST(TableEdits, AMergedAreaMayNotOverlapATable) {
    auto book = this->load();
    ISheetT<char16_t>* sheet = book->getSheet(0);
    // A1:B1 lies in Sales' header row, and D4:E7 reaches into Totals at E4:E5. Both merges must
    // fail.
    EXPECT_FALSE(sheet->setMerge(0, 0, 0, 1));
    EXPECT_STREQ(book->errorMessage(), "merged area would overlap table Sales");
    EXPECT_FALSE(sheet->setMerge(3, 6, 3, 4));
    EXPECT_STREQ(book->errorMessage(), "merged area would overlap table Totals");
    // mergeSize 0 shows that neither refused merge was added.
    EXPECT_EQ(sheet->mergeSize(), 0);
    // A6:D7 lies below Sales and left of Totals, so this merge is accepted.
    EXPECT_TRUE(sheet->setMerge(5, 6, 0, 3)) << book->errorMessage();
}

}  // namespace
