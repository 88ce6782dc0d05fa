// Formulas that name tables, in both editions, under the edits of sheets:
// a removed sheet's tables read "#REF!" wherever they were named (cells,
// shared and array formulas, validations, other tables' column formulas,
// defined names); a table's own column formulas follow a renamed or removed
// sheet as its cells do; a copied sheet's formulas name the copy's own
// tables. LibreOffice reads the saved books as they were meant. And every
// writer of a cell keeps a table's header cells holding their columns' names.
#include "engine/xlsx/StructuredReferences.h"
#include "engine/xlsx/Table.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/XMLSheetImplT.h"
#include "tests/support/TestSupport.h"
#include "tests/xlsxparts/TableBookTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace table_references {
namespace {

// table-references.xlsx and its strict twin (see make_table_reference_books.py),
// made once for the whole executable; the books a case saves go beside them
// (asking for a scratch folder again would empty this one).
const fs::path& referenceBooksDir() {
    // The static local runs the script once per executable. The cases that save books
    // (removed.xlsx, copied.xlsx) write them into this same folder.
    static const fs::path dir =
        booksMadeBy("make_table_reference_books.py", "table-reference-books", "table-references-strict.xlsx");
    return dir;
}

// Adds the concrete Sheet class that sheetText casts to, beside the Book and Part used by
// TableBookTest.
struct Transitional {
    using Book = XMLBookImplT<char16_t, excelNormal_tag>;
    using Sheet = XMLSheetImplT<char16_t, excelNormal_tag>;
    using Part = Table;
    static constexpr const char* file = "table-references.xlsx";
    static const fs::path& dir() { return referenceBooksDir(); }
};
// The strict edition, with the same three types built on the strict tag.
struct Strict {
    using Book = XMLBookImplT<char16_t, excelStrict_tag>;
    using Sheet = XMLSheetImplT<char16_t, excelStrict_tag>;
    using Part = StrictTable;
    static constexpr const char* file = "table-references-strict.xlsx";
    static const fs::path& dir() { return referenceBooksDir(); }
};

// Cuts each char16_t to a char. Only ASCII text survives unchanged, which is enough for readable
// failure messages here.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The book's sheets: Data (table Sales), Rates, Report (table Lookup).
constexpr int data = 0, rates = 1, report = 2;

template <class Edition>
class TableReferences : public TableBookTest<Edition> {
protected:
    using Book = typename Edition::Book;
    using Part = typename Edition::Part;
    using TableBookTest<Edition>::load;
    using TableBookTest<Edition>::reloaded;
    using TableBookTest<Edition>::table;

    // The table's column formulas, calculated ones and totals, in column order.
    static std::vector<std::u16string> columnFormulas(Book& book, const std::u16string& name) {
        // The callback only records each formula and returns false, so the result lists the
        // table's formulas in the order editFormulas visits them.
        std::vector<std::u16string> formulas;
        if (Part* t = table(book, name))
            t->editFormulas([&](std::u16string& formula) {
                formulas.push_back(formula);
                return false;
            });
        return formulas;
    }
    // Returns "(none)" for a cell that has no formula, so such a cell still compares as a string.
    static std::u16string formula(Book& book, int sheet, int row, int col) {
        const char16_t* text = book.getSheet(sheet)->readFormula(row, col, nullptr);
        return text ? text : u"(none)";
    }
    // One expected formula, at a zero-based sheet index, row and column.
    struct CellFormula {
        int sheet, row, col;
        std::u16string formula;
    };
    // Compares each formula in narrowed form and tags a failure with sheet:row,col.
    static void expectFormulas(Book& book, const std::vector<CellFormula>& cells) {
        for (const CellFormula& c : cells)
            EXPECT_EQ(narrow(formula(book, c.sheet, c.row, c.col)), narrow(c.formula))
                << c.sheet << ":" << c.row << "," << c.col;
    }
    // The cast to the edition's sheet class gives access to save, which produces the sheet XML.
    // The cases search it for data-validation formula1 and conditional-formatting formula text.
    static std::string sheetText(Book& book, int sheet) {
        std::string text;
        dynamic_cast<typename Edition::Sheet*>(book.getSheet(sheet))->save(text);
        return text;
    }
    // "name@scope=formula" for each defined name, scope -1 for the book's.
    static std::vector<std::u16string> names(Book& book) {
        // The scope is written as one digit by adding localSheetId to '0', which reads correctly
        // only for sheet indexes 0–9. Names without localSheetId get "-1".
        std::vector<std::u16string> found;
        if (const auto* list = std::as_const(book.root()).get_definedNames())
            for (size_t i = 0; i < list->size_definedName(); ++i) {
                const auto& n = list->get_definedName(i);
                // For example, localSheetId 3 gives "LocalSold@3=…".
                const std::u16string scope =
                    n.isset_localSheetId() ? std::u16string(1, char16_t(u'0' + n.get_localSheetId())) : u"-1";
                found.push_back(n.get_name() + u"@" + scope + u"=" + n.get_value());
            }
        return found;
    }
};

using Editions = ::testing::Types<Transitional, Strict>;
// Runs each TableReferences test once per edition.
TYPED_TEST_SUITE(TableReferences, Editions);

// LibreOffice's values of the cells ("Sheet!A1") of a book we saved: the book
// converted by LibreOffice and its cached results read with openpyxl.
std::map<std::string, std::string> librevalues(const fs::path& ours, const std::vector<std::string>& cells) {
    // If LibreOffice cannot convert the book, the path is empty and the function returns an empty
    // map, so the later .at() lookups fail.
    std::map<std::string, std::string> values;
    const fs::path converted = sofficeConvert(ours, "xlsx", ours.parent_path() / "lo");
    EXPECT_FALSE(converted.empty()) << "LibreOffice could not read " << ours;
    if (converted.empty()) return values;
    // The converted file becomes sys.argv[1] and the cell names sys.argv[2:] of the script.
    std::vector<std::string> args{converted.string()};
    args.insert(args.end(), cells.begin(), cells.end());
    // data_only=True makes openpyxl return the cached results that LibreOffice computed and stored
    // while converting, not the formulas.
    CommandResult r = runPython(R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], data_only=True)
for cell in sys.argv[2:]:
    sheet, ref = cell.split('!')
    print(cell + '=' + str(wb[sheet][ref].value))
)",
                                args);
    // Each output line is "Sheet!A1=value" and is split at its first '='. The size check that
    // follows catches cells the script did not print.
    for (const std::string& line : nonEmptyLines(r.output))
        if (size_t eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    EXPECT_EQ(values.size(), cells.size()) << r.output;
    return values;
}

TEST(StructuredReferenceText, TablesRenamedOrRemoved) {
    // Table names match without regard to case: "ÄPFEL[x]" is renamed and removed through the
    // entry "Äpfel". A rename always writes the new name's own spelling, so "sales[@Qty]" becomes
    // "Sales_2[@Qty]".
    const TableRenames renamed{{u"Sales", u"Sales_2"}, {u"Äpfel", u"Äpfel_2"}};
    const std::set<std::u16string, FoldedLess> removed{u"Sales", u"Äpfel"};
    const struct {
        const char16_t* formula;
        const char16_t* renamed;  // null: unchanged
        const char16_t* removed;  // null: unchanged
    } cases[] = {
        {u"SUM(Sales[Qty])", u"SUM(Sales_2[Qty])", u"SUM(#REF!)"},
        {u"sales[@Qty]*2", u"Sales_2[@Qty]*2", u"#REF!*2"},
        {u"Sales[[#This Row],[Qty]]*Sales[[#This Row],[Price]]",
         u"Sales_2[[#This Row],[Qty]]*Sales_2[[#This Row],[Price]]", u"#REF!*#REF!"},
        {u"SUM(Sales[[#Headers],[Item]:[Qty]])", u"SUM(Sales_2[[#Headers],[Item]:[Qty]])", u"SUM(#REF!)"},
        {u"Sales[]+Sales[#All]", u"Sales_2[]+Sales_2[#All]", u"#REF!+#REF!"},
        {u"ÄPFEL[x]", u"Äpfel_2[x]", u"#REF!"},
        {u"Other[Q'[ty]+Sales[Qty]", u"Other[Q'[ty]+Sales_2[Qty]", u"Other[Q'[ty]+#REF!"},
        {u"Other[[Sales]]+[@Qty]+[@[Sales]]", nullptr, nullptr},
        {u"SalesX[Qty]+XSales[Qty]+Sales+Sales(1)", nullptr, nullptr},
        {u"\"Sales[Qty]\"&'Sales[Qty]'!A1", nullptr, nullptr},
        {u"[1]!Sales[Qty]+Book.xlsx!Sales[Qty]", nullptr, nullptr},
        {u"Sales[Qty", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.formula));
        std::u16string text = c.formula;
        // The return value must be true exactly when a changed text is expected.
        EXPECT_EQ(renameTables(text, renamed), c.renamed != nullptr);
        EXPECT_EQ(narrow(text), narrow(c.renamed ? c.renamed : c.formula));
        text = c.formula;
        EXPECT_EQ(removeTableReferences(text, removed), c.removed != nullptr);
        EXPECT_EQ(narrow(text), narrow(c.removed ? c.removed : c.formula));
    }
}

TYPED_TEST(TableReferences, ARemovedSheetsTablesReadREF) {
    auto book = this->load();
    // Deleting Data (index 0) shifts Report from index 2 to 1, which is why `at` is report − 1.
    ASSERT_TRUE(book->delSheet(data)) << book->errorMessage();
    const int at = report - 1;
    // Lookup's own column formula keeps its Lookup reference while both references to Sales become
    // #REF!.
    const std::u16string sold = u"SUMIFS(#REF!,#REF!,Lookup[[#This Row],[Item]])";
    auto check = [&](typename TestFixture::Book& b) {
        // Every reference to Sales becomes #REF!, including in the shared member at row 2, while
        // Lookup and Rates references stay. The text "Sales[Qty] in a text" in A3 is a string, not
        // a formula, and must not change.
        this->expectFormulas(b, {
            {at, 0, 0, u"SUM(#REF!)"},
            {at, 1, 0, u"COUNTA(#REF!)+Rates!A1"},
            {at, 0, 1, u"SUM(#REF!*#REF!)+COUNTA(Lookup[Item])"},
            {at, 0, 2, u"#REF!+ROWS(Lookup[Item])+ROW()"},
            {at, 2, 2, u"#REF!+ROWS(Lookup[Item])+ROW()"},  // a shared member
            {at, 1, 5, sold},
        });
        const char16_t* text = b.getSheet(at)->readString(2, 0, nullptr);
        EXPECT_EQ(narrow(text ? text : u""), "Sales[Qty] in a text");
        EXPECT_EQ(this->columnFormulas(b, u"Lookup"), std::vector<std::u16string>{sold});
        const std::string sheet = this->sheetText(b, at);
        // In Report's sheet XML, the data validation that named Sales now reads #REF!, while the
        // conditional format naming Lookup is kept.
        EXPECT_NE(sheet.find("<formula1>#REF!</formula1>"), std::string::npos) << sheet;
        EXPECT_NE(sheet.find("<formula>Lookup[Item]=&quot;pen&quot;</formula>"), std::string::npos) << sheet;
        // Quantities named Sales and becomes #REF!. LocalSold's scope follows Report from index 2
        // to 1.
        EXPECT_EQ(this->names(b), (std::vector<std::u16string>{u"Quantities@-1=#REF!", u"LocalSold@1=Lookup[Sold]",
                                                                u"RateCell@-1=Rates!$A$1"}));
    };
    // The same checks run on the edited book and again after it is saved and read back.
    check(*book);
    SCOPED_TRACE("saved and read back");
    check(*this->reloaded(*book));

    if (std::is_same_v<TypeParam, Strict>) return;  // LibreOffice reads strict books as transitional ones
    const fs::path saved = referenceBooksDir() / "removed.xlsx";
    ASSERT_TRUE(book->save(saved.u16string().c_str(), false)) << book->errorMessage();
    // A1 is SUM(#REF!). A2 is COUNTA(#REF!)+Rates!A1 = 2.1: COUNTA counts the error as 1, so
    // Rates!A1 is read as 1.1.
    const auto values = librevalues(saved, {"Report!A1", "Report!A2", "Report!F2", "Report!E2"});
    EXPECT_EQ(values.at("Report!A1"), "#REF!");
    EXPECT_EQ(values.at("Report!A2"), "2.1") << "COUNTA counts the error";
    EXPECT_EQ(values.at("Report!F2").substr(0, 1), "#") << "an error";
    EXPECT_EQ(values.at("Report!E2"), "pen");
}

// Sales' column formulas end with a reference to Rates. That reference must follow the sheet:
// quoted after a rename to a name with a space, #REF! after a delete.
TYPED_TEST(TableReferences, ATablesColumnFormulasFollowARenamedOrRemovedSheet) {
    const std::u16string total = u"Sales[[#This Row],[Qty]]*Sales[[#This Row],[Price]]*";
    const std::u16string count = u"COUNTA(Sales[Item])&\" at \"&";
    struct Case {
        const char* what;
        std::function<bool(typename TestFixture::Book&)> edit;
        std::u16string sheet;  // the reference to Rates after the edit
    };
    const Case cases[] = {
        {"renamed",
         [](auto& b) {
             // setName returns nothing, so the edit reports success itself.
             b.getSheet(rates)->setName(u"Exchange Rates");
             return true;
         },
         u"'Exchange Rates'!"},
        {"removed", [](auto& b) { return b.delSheet(rates); }, u"#REF!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = this->load();
        ASSERT_TRUE(c.edit(*book)) << book->errorMessage();
        // The column formulas come in column order: the totals formula of column A, then the
        // calculated formula of column D. For the deleted sheet, the expected total is
        // "…Sales[[#This Row],[Price]]*#REF!$A$1".
        const std::vector<std::u16string> want{count + c.sheet + u"$A$1", total + c.sheet + u"$A$1"};
        EXPECT_EQ(this->columnFormulas(*book, u"Sales"), want);
        // D2, a cell of the calculated column, must match the column's formula.
        EXPECT_EQ(narrow(this->formula(*book, data, 1, 3)), narrow(want[1])) << "the cells, as before";
        EXPECT_EQ(this->columnFormulas(*this->reloaded(*book), u"Sales"), want) << "saved and read back";
    }
}

TYPED_TEST(TableReferences, ACopiedSheetsFormulasNameItsOwnTables) {
    auto book = this->load();
    // Copying Report at index 3 first, then Data at index 1, leaves Data 0, Data copy 1, Rates 2,
    // Report 3 and Report copy 4. Each copied table gets the suffix _2.
    ASSERT_NE(book->insertSheet(3, u"Report copy", book->getSheet(report)), nullptr) << book->errorMessage();
    ASSERT_NE(book->insertSheet(1, u"Data copy", book->getSheet(data)), nullptr) << book->errorMessage();
    // source is Report after the second insert moved it from index 2 to 3.
    const int dataCopy = 1, source = report + 1, copy = 4;
    ASSERT_NE(this->table(*book, u"Sales_2"), nullptr);
    ASSERT_NE(this->table(*book, u"Lookup_2"), nullptr);

    auto check = [&](typename TestFixture::Book& b) {
        // Report copy's formulas name Lookup_2 but still name Sales, because Report copy holds no
        // copy of Sales. Data copy's formulas name Sales_2, and the originals are unchanged.
        this->expectFormulas(b, {
            {copy, 1, 5, u"SUMIFS(Sales[Qty],Sales[Item],Lookup_2[[#This Row],[Item]])"},
            {copy, 0, 1, u"SUM(Sales[Qty]*Sales[Price])+COUNTA(Lookup_2[Item])"},
            {copy, 0, 2, u"Sales[[#Totals],[Total]]+ROWS(Lookup_2[Item])+ROW()"},
            {copy, 1, 2, u"Sales[[#Totals],[Total]]+ROWS(Lookup_2[Item])+ROW()"},
            {copy, 0, 0, u"SUM(Sales[Qty])"},
            {source, 1, 5, u"SUMIFS(Sales[Qty],Sales[Item],Lookup[[#This Row],[Item]])"},
            {source, 0, 1, u"SUM(Sales[Qty]*Sales[Price])+COUNTA(Lookup[Item])"},
            {dataCopy, 1, 3, u"Sales_2[[#This Row],[Qty]]*Sales_2[[#This Row],[Price]]*Rates!$A$1"},
            {dataCopy, 4, 0, u"COUNTA(Sales_2[Item])&\" at \"&Rates!$A$1"},
            {dataCopy, 4, 3, u"SUBTOTAL(109,Sales_2[Total])"},
            {data, 4, 3, u"SUBTOTAL(109,Sales[Total])"},
        });
        EXPECT_EQ(this->columnFormulas(b, u"Lookup_2"),
                  std::vector<std::u16string>{u"SUMIFS(Sales[Qty],Sales[Item],Lookup_2[[#This Row],[Item]])"});
        EXPECT_EQ(this->columnFormulas(b, u"Lookup"),
                  std::vector<std::u16string>{u"SUMIFS(Sales[Qty],Sales[Item],Lookup[[#This Row],[Item]])"});
        EXPECT_EQ(this->columnFormulas(b, u"Sales_2"),
                  (std::vector<std::u16string>{u"COUNTA(Sales_2[Item])&\" at \"&Rates!$A$1",
                                               u"Sales_2[[#This Row],[Qty]]*Sales_2[[#This Row],[Price]]*Rates!$A$1"}));
        // In Report copy's XML, the conditional format names Lookup_2, while the validation list
        // keeps Sales[Item].
        const std::string copied = this->sheetText(b, copy);
        EXPECT_NE(copied.find("<formula>Lookup_2[Item]=&quot;pen&quot;</formula>"), std::string::npos) << copied;
        EXPECT_NE(copied.find("<formula1>Sales[Item]</formula1>"), std::string::npos) << copied;
        // LocalSold moves with Report to scope 3, and its copy, scoped to Report copy at 4, names
        // Lookup_2.
        EXPECT_EQ(this->names(b), (std::vector<std::u16string>{u"Quantities@-1=Sales[Qty]",
                                                                u"LocalSold@3=Lookup[Sold]",
                                                                u"RateCell@-1=Rates!$A$1",
                                                                u"LocalSold@4=Lookup_2[Sold]"}));
    };
    check(*book);
    SCOPED_TRACE("saved and read back");
    check(*this->reloaded(*book));

    if (std::is_same_v<TypeParam, Strict>) return;
    // The copy's quantities count in the copy's totals only.
    ASSERT_TRUE(book->getSheet(dataCopy)->writeNumber(1, 1, 10, nullptr));
    const fs::path saved = referenceBooksDir() / "copied.xlsx";
    ASSERT_TRUE(book->save(saved.u16string().c_str(), false)) << book->errorMessage();
    const auto values = librevalues(saved, {"Data!D2", "Data!D5", "Data copy!D2", "Data copy!D5"});
    EXPECT_EQ(values.at("Data!D2"), "3.3");
    EXPECT_EQ(values.at("Data!D5"), "24.2");
    EXPECT_EQ(values.at("Data copy!D2"), "16.5");
    EXPECT_EQ(values.at("Data copy!D5"), "37.4");
}

// Excel renames a column wherever a formula names it, as a removed sheet's
// tables read "#REF!" wherever they were named.
TYPED_TEST(TableReferences, ARenamedColumnIsRenamedWhereverAFormulaNamesIt) {
    // Renaming Sales' second column from Qty to Units through B1 must reach every formula that
    // names it: cells on both sheets, both tables' column formulas and the Quantities name.
    // References to Item and Price stay as they are.
    auto book = this->load();
    ASSERT_TRUE(book->getSheet(data)->writeString(0, 1, u"Units", nullptr, TypeString)) << book->errorMessage();
    const std::u16string sold = u"SUMIFS(Sales[Units],Sales[Item],Lookup[[#This Row],[Item]])";
    auto check = [&](typename TestFixture::Book& b) {
        this->expectFormulas(b, {
            {data, 1, 3, u"Sales[[#This Row],[Units]]*Sales[[#This Row],[Price]]*Rates!$A$1"},
            {report, 0, 0, u"SUM(Sales[Units])"},
            {report, 0, 1, u"SUM(Sales[Units]*Sales[Price])+COUNTA(Lookup[Item])"},
            {report, 1, 0, u"COUNTA(Sales[Item])+Rates!A1"},
            {report, 1, 5, sold},
        });
        // The calculated column D is the second of Sales' column formulas after the totals formula
        // of column A.
        EXPECT_EQ(this->columnFormulas(b, u"Sales")[1],
                  u"Sales[[#This Row],[Units]]*Sales[[#This Row],[Price]]*Rates!$A$1");
        EXPECT_EQ(this->columnFormulas(b, u"Lookup"), std::vector<std::u16string>{sold});
        EXPECT_EQ(this->names(b)[0], u"Quantities@-1=Sales[Units]");
    };
    // The checks run before and after a save and reload, so the stored formulas are renamed as
    // well.
    check(*book);
    SCOPED_TRACE("saved and read back");
    check(*this->reloaded(*book));
}

// Every writer of a cell meets a table's header cell the same way: a formula
// is refused, anything else names the column and leaves its name as text.
TYPED_TEST(TableReferences, EveryWriterKeepsAHeaderCellInStep) {
    using SheetEdit = std::function<bool(ISheetT<char16_t>&)>;
    // Each case edits B1, Sales' second header cell, through one writer. A null name marks a
    // writer that must be refused.
    struct Case {
        const char* what;
        SheetEdit edit;
        const char16_t* name;  // Sales' second column after the edit; null: refused
    };
    // writeString with TypeBlank gives Column1 just as writeBlank does. A format change and a
    // one-cell merge leave "Qty". Copying C1's "Price" gives "Price2". Copying the empty J10 gives
    // Column1.
    const Case cases[] = {
        {"writeString", [](auto& s) { return s.writeString(0, 1, u"Units", nullptr, TypeString); }, u"Units"},
        {"writeString of a blank", [](auto& s) { return s.writeString(0, 1, u"x", nullptr, TypeBlank); },
         u"Column1"},
        {"writeNumber", [](auto& s) { return s.writeNumber(0, 1, 7, nullptr); }, u"7"},
        {"writeBool", [](auto& s) { return s.writeBool(0, 1, false, nullptr, TypeErrorNone); }, u"FALSE"},
        {"writeError", [](auto& s) { return s.writeError(0, 1, TypeErrorDivByZero, nullptr); }, u"#DIV/0!"},
        {"writeBlank", [](auto& s) { return s.writeBlank(0, 1, nullptr); }, u"Column1"},
        {"setCellFormat", [](auto& s) {
             s.setCellFormat(0, 1, s.cellFormat(1, 1));
             return true;
         }, u"Qty"},
        {"a single-cell merge", [](auto& s) { return s.setMerge(0, 0, 1, 1); }, u"Qty"},
        {"copyCell of a text", [](auto& s) { return s.copyCell(1, 0, 0, 1); }, u"pen"},
        {"copyCell of another header cell", [](auto& s) { return s.copyCell(0, 2, 0, 1); }, u"Price2"},
        {"copyCell of nothing", [](auto& s) { return s.copyCell(9, 9, 0, 1); }, u"Column1"},
        {"clear", [](auto& s) { return s.clear(0, 0, 1, 1); }, u"Column1"},
        {"writeFormula", [](auto& s) { return s.writeFormula(0, 1, u"1", nullptr); }, nullptr},
        {"writeFormulaNumber", [](auto& s) { return s.writeFormulaNumber(0, 1, u"1", 1, nullptr); }, nullptr},
        {"writeFormulaString", [](auto& s) { return s.writeFormulaString(0, 1, u"\"a\"", u"a", nullptr); }, nullptr},
        {"writeFormulaBool", [](auto& s) { return s.writeFormulaBool(0, 1, u"TRUE", true, nullptr); }, nullptr},
        {"copyCell of a formula", [](auto& s) { return s.copyCell(1, 3, 0, 1); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = this->load();
        ISheetT<char16_t>* sheet = book->getSheet(data);
        // The edit must succeed exactly when a new name is expected.
        EXPECT_EQ(c.edit(*sheet), c.name != nullptr);
        if (!c.name) {
            EXPECT_STREQ(book->errorMessage(), "a table's header cell can't hold a formula");
        }
        // A refused edit leaves the name "Qty", and in every case the header cell must hold the
        // name as text, not as a formula.
        const std::u16string name = c.name ? c.name : u"Qty";
        EXPECT_EQ(narrow(this->table(*book, u"Sales")->columnName(1)), narrow(name));
        EXPECT_FALSE(sheet->isFormula(0, 1));
        const char16_t* text = sheet->readString(0, 1, nullptr);
        EXPECT_EQ(narrow(text ? text : u"(none)"), narrow(name));
    }
}

}  // namespace
}  // namespace table_references
