// The functions Excel added after 2007 stand in Open XML formulas with their
// prefix (_xlfn.XLOOKUP, _xlfn._xlws.FILTER), in cells and validations; the
// caller reads them as Excel shows them, for formulas written here and for
// files Excel wrote; a name given with its prefix is taken as it is.
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/FunctionPrefix.h"
#include "engine/tabulix.h"
#include "engine/xlerror.h"
#include "tests/support/BookEngines.h"
#include "tests/support/BookPtr.h"
#include "tests/support/PackageWalker.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace tabulix;
using ledgerline::test::BookEngine;
using ledgerline::test::BookPtr;
using ledgerline::test::kBookEngines;

namespace {

std::string prefixPart(IBook& book, const std::string& partName) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    for (const auto& [name, bytes] : ledgerline::test::zipEntries(std::string(data, size)))
        if (name == partName) return bytes;
    return {};
}

std::u16string readBack(ISheet& sheet, int row, int col) {
    const char16_t* text = sheet.readFormula(row, col, nullptr);
    return text ? text : u"<none>";
}

}  // namespace

TEST(FunctionPrefix, AddedAndDroppedByTheCatalogue) {
    FunctionCatalogue catalogue;
    const struct {
        std::u16string_view shown, stored;
    } cases[] = {
        {u"XLOOKUP(A1,A1,A1)", u"_xlfn.XLOOKUP(A1,A1,A1)"},
        {u"FILTER(A1:A3,B1:B3)", u"_xlfn._xlws.FILTER(A1:A3,B1:B3)"},
        {u"SUM(CONCAT(A1,\"IFS(\"),STDEV.S(A1:A2))", u"SUM(_xlfn.CONCAT(A1,\"IFS(\"),_xlfn.STDEV.S(A1:A2))"},
        {u"'IFS(x'!A1+T.DIST.2T(1,2)", u"'IFS(x'!A1+_xlfn.T.DIST.2T(1,2)"},
        {u"IFERROR(A1,0)+EOMONTH(A1,1)", u"IFERROR(A1,0)+EOMONTH(A1,1)"},  // Excel 2007 knew them
        {u"MYADDIN(A1)+Table1[IFS]", u"MYADDIN(A1)+Table1[IFS]"},
        // The names LET and LAMBDA bind stand as _xlpm.name inside their call,
        // where declared and where used; the same names outside do not.
        {u"LET(x,1,x+1)", u"_xlfn.LET(_xlpm.x,1,_xlpm.x+1)"},
        {u"LET(x,1,y,x*2,Total+y)", u"_xlfn.LET(_xlpm.x,1,_xlpm.y,_xlpm.x*2,Total+_xlpm.y)"},
        {u"LET(x,1,x)", u"_xlfn.LET(_xlpm.x,1,_xlpm.x)"},
        {u"LET(x,1,Total)", u"_xlfn.LET(_xlpm.x,1,Total)"},
        {u"LAMBDA(a, b, a*b)(2,3)", u"_xlfn.LAMBDA(_xlpm.a, _xlpm.b, _xlpm.a*_xlpm.b)(2,3)"},
        {u"SUM(x,1)+LET(x,{1,2},SUM(x,\"x\"))+x", u"SUM(x,1)+_xlfn.LET(_xlpm.x,{1,2},SUM(_xlpm.x,\"x\"))+x"},
        {u"LET(total,A1,Sheet2!total+total)", u"_xlfn.LET(_xlpm.total,A1,Sheet2!total+_xlpm.total)"},
        // Letters then digits make a name unless they make a cell (TAX2023 is one).
        {u"LET(price1,10,price1*2)", u"_xlfn.LET(_xlpm.price1,10,_xlpm.price1*2)"},
        {u"LET(taxes2023,A1,x1y,2,taxes2023*x1y+A1)",
         u"_xlfn.LET(_xlpm.taxes2023,A1,_xlpm.x1y,2,_xlpm.taxes2023*_xlpm.x1y+A1)"},
        // A bound lambda called, and one called where it is made; a name of
        // the catalogue called stays the function.
        {u"LET(f,LAMBDA(x,x+1),f(10))", u"_xlfn.LET(_xlpm.f,_xlfn.LAMBDA(_xlpm.x,_xlpm.x+1),_xlpm.f(10))"},
        {u"LET(sum,2,SUM(sum,1))", u"_xlfn.LET(_xlpm.sum,2,SUM(_xlpm.sum,1))"},
        {u"LAMBDA(a,b,a+b)(2,3)", u"_xlfn.LAMBDA(_xlpm.a,_xlpm.b,_xlpm.a+_xlpm.b)(2,3)"},
        {u"LET(f,1,f(2))+f(3)", u"_xlfn.LET(_xlpm.f,1,_xlpm.f(2))+f(3)"},
        // Line breaks and TABs stand as blanks do.
        {u"LET(\r\n\tx,1,\n\tx+1)", u"_xlfn.LET(\r\n\t_xlpm.x,1,\n\t_xlpm.x+1)"},
        {u"LAMBDA(a\n,b,\ta*b)(2,3)", u"_xlfn.LAMBDA(_xlpm.a\n,_xlpm.b,\t_xlpm.a*_xlpm.b)(2,3)"},
        // The spill and intersection operators stand as calls.
        {u"A1#", u"_xlfn.ANCHORARRAY(A1)"},
        {u"SUM(Sheet2!$B$2#)*2", u"SUM(_xlfn.ANCHORARRAY(Sheet2!$B$2))*2"},
        {u"'My Sheet'!A1#+Sales#", u"_xlfn.ANCHORARRAY('My Sheet'!A1)+_xlfn.ANCHORARRAY(Sales)"},
        {u"@A1:A3", u"_xlfn.SINGLE(A1:A3)"},
        {u"@A1:A3+1", u"_xlfn.SINGLE(A1:A3)+1"},
        {u"-@Sales*2", u"-_xlfn.SINGLE(Sales)*2"},
        {u"@\r\nA1:A3*2", u"_xlfn.SINGLE(\r\nA1:A3)*2"},
        {u"@INDEX(A1:B3,1,)", u"_xlfn.SINGLE(INDEX(A1:B3,1,))"},
        {u"@XLOOKUP(A1,B1:B3,C1:C3)", u"_xlfn.SINGLE(_xlfn.XLOOKUP(A1,B1:B3,C1:C3))"},
        {u"SUM(@A1#,@(A1:A3 B2:B3))", u"SUM(_xlfn.SINGLE(_xlfn.ANCHORARRAY(A1)),_xlfn.SINGLE((A1:A3 B2:B3)))"},
        {u"@{1,2}+@1.5E+3", u"_xlfn.SINGLE({1,2})+_xlfn.SINGLE(1.5E+3)"},
        {u"LET(rg,A1:A3,@rg+rg#)", u"_xlfn.LET(_xlpm.rg,A1:A3,_xlfn.SINGLE(_xlpm.rg)+_xlfn.ANCHORARRAY(_xlpm.rg))"},
        // Table rows, strings, quoted sheet names and error values keep theirs.
        {u"Table1[@Amount]*2&\"@A1#\"&'a@b#'!A1", u"Table1[@Amount]*2&\"@A1#\"&'a@b#'!A1"},
        {u"IF(A1,#N/A,#REF!)+Sheet2!#REF!", u"IF(A1,#N/A,#REF!)+Sheet2!#REF!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addFunctionPrefixes(c.shown, catalogue), c.stored);
        EXPECT_EQ(dropFunctionPrefixes(c.stored, catalogue), c.shown);
    }
    // Lower case is stored as Excel writes it; a prefix given is kept as it is.
    EXPECT_EQ(addFunctionPrefixes(u"xlookup(A1,A1,A1)", catalogue), u"_xlfn.XLOOKUP(A1,A1,A1)");
    EXPECT_EQ(addFunctionPrefixes(u"_xlfn.XLOOKUP(A1,A1,A1)", catalogue), u"_xlfn.XLOOKUP(A1,A1,A1)");
    EXPECT_EQ(addFunctionPrefixes(u"_XLFN._XLWS.SORT(A1:A3)", catalogue), u"_XLFN._XLWS.SORT(A1:A3)");
    EXPECT_EQ(dropFunctionPrefixes(u"_XLFN._XLWS.SORT(A1:A3)", catalogue), u"SORT(A1:A3)");
    // A prefix the catalogue does not give that name stays, so the text
    // reads back as it was: an unknown newer function, a wrong prefix.
    for (std::u16string_view kept : {u"_xlfn.GROUPBYX(A1)", u"_xlfn.SUM(A1)", u"_xlfn.FILTER(A1,A1)", u"_xlws.SORT(A1)"})
        EXPECT_EQ(dropFunctionPrefixes(kept, catalogue), kept);
    EXPECT_EQ(withoutFunctionPrefix(u"_xlfn._xlws.FILTER"), u"FILTER");
    EXPECT_EQ(addFunctionPrefixes(u"_xlfn.LET(_xlpm.x,1,_xlpm.x+1)", catalogue), u"_xlfn.LET(_xlpm.x,1,_xlpm.x+1)");
    EXPECT_EQ(withoutFunctionPrefix(u"_xlws.FILTER"), u"_xlws.FILTER");
    // Calls the operators cannot stand for stay, and so read back the same.
    for (std::u16string_view kept : {u"_xlfn.ANCHORARRAY(INDEX(A1:A3,1))", u"_xlfn.SINGLE(A1+1)",
                                     u"_xlfn.SINGLE(A1):B2", u"_xlfn.SINGLE(A1)#", u"_xlfn.ANCHORARRAY(A1 B1)",
                                     u"_xlfn.SINGLE()"}) {
        EXPECT_EQ(dropFunctionPrefixes(kept, catalogue), kept);
        EXPECT_EQ(addFunctionPrefixes(kept, catalogue), kept);
    }
    EXPECT_EQ(dropFunctionPrefixes(u"_XLFN.SINGLE(_xlfn.ANCHORARRAY(A1))", catalogue), u"@A1#");
    EXPECT_EQ(dropFunctionPrefixes(u"_xlfn.ANCHORARRAY(_xlfn.ANCHORARRAY(A1))", catalogue), u"_xlfn.ANCHORARRAY(A1#)");
    EXPECT_EQ(addFunctionPrefixes(u"_xlfn.ANCHORARRAY(A1#)", catalogue), u"_xlfn.ANCHORARRAY(_xlfn.ANCHORARRAY(A1))");
    EXPECT_EQ(dropFunctionPrefixes(u"_xlfn.SINGLE(_xlfn.SINGLE(A1))", catalogue), u"_xlfn.SINGLE(@A1)");
    EXPECT_EQ(addFunctionPrefixes(u"_xlfn.SINGLE(@A1)", catalogue), u"_xlfn.SINGLE(_xlfn.SINGLE(A1))");
    // A file may nest the calls far deeper than Excel does, or leave them
    // open: the text reads back whole, in a bounded number of passes.
    std::u16string nested, open;
    for (int i = 0; i < 5000; ++i) nested += u"_xlfn.SINGLE(";
    open = nested;
    nested += u"A1" + std::u16string(5000, u')');
    EXPECT_EQ(dropFunctionPrefixes(open, catalogue), open);
    const std::u16string shown = dropFunctionPrefixes(nested, catalogue);
    EXPECT_TRUE(shown.starts_with(u"@_xlfn.SINGLE(@") && shown.find(u"_xlfn.SINGLE(A1)") != std::u16string::npos &&
                shown.size() < nested.size());
    // Where LET and LAMBDA declare names, Excel takes no cell.
    for (std::u16string_view cell : {u"LET(ab1,1,ab1)", u"LET(tax2023,1,2)", u"LET(x,1,$A$1,2,x)", u"LAMBDA(rc,rc+1)", u"LAMBDA(x,R1C2,x)"})
        EXPECT_THROW(addFunctionPrefixes(cell, catalogue), xlerror) << std::string(cell.begin(), cell.end());
    EXPECT_THROW(addFunctionPrefixes(u"@-A1", catalogue), xlerror);
}

// The names LET and LAMBDA bind and the spill and intersection operators in
// both engines: an Open XML cell stores Excel's form and reads back the text
// as written, after a save and a load too; a binary book, whose format has
// none of them, refuses them with its message and keeps the cell.
TEST(FunctionPrefix, BoundNamesAndArrayOperatorsInBothEngines) {
    const struct {
        std::u16string shown, stored;  // stored empty: refused
        const char* message;
        const char* binary;
    } cases[] = {
        {u"LET(price1,10,price1*2)", u"_xlfn.LET(_xlpm.price1,10,_xlpm.price1*2)", "ok", "function isn't supported in xls format"},
        {u"LET(f,LAMBDA(x,x+1),f(10))", u"_xlfn.LET(_xlpm.f,_xlfn.LAMBDA(_xlpm.x,_xlpm.x+1),_xlpm.f(10))", "ok",
         "function isn't supported in xls format"},
        {u"LAMBDA(a,b,a+b)(2,3)", u"_xlfn.LAMBDA(_xlpm.a,_xlpm.b,_xlpm.a+_xlpm.b)(2,3)", "ok",
         "function isn't supported in xls format"},
        {u"LET(ab1,1,ab1)", u"", "name can't be a cell reference", "function isn't supported in xls format"},
        {u"SUM(A1#)", u"SUM(_xlfn.ANCHORARRAY(A1))", "ok", "dynamic array operators aren't supported in xls format"},
        {u"Data!B1#", u"_xlfn.ANCHORARRAY(Data!B1)", "ok", "dynamic array operators aren't supported in xls format"},
        {u"@A1:A3", u"_xlfn.SINGLE(A1:A3)", "ok", "dynamic array operators aren't supported in xls format"},
        {u"@INDEX(A1:A3,2)*2", u"_xlfn.SINGLE(INDEX(A1:A3,2))*2", "ok",
         "dynamic array operators aren't supported in xls format"},
        {u"@-A1", u"", "error in formula", "dynamic array operators aren't supported in xls format"},
    };
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        int row = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.shown.begin(), c.shown.end()));
            ASSERT_TRUE(sheet->writeFormula(row, 0, u"1+2", nullptr));
            const char* message = engine.openXml ? c.message : c.binary;
            EXPECT_EQ(sheet->writeFormula(row, 0, c.shown.c_str(), nullptr), std::string(message) == "ok");
            EXPECT_STREQ(book->errorMessage(), message);
            EXPECT_EQ(readBack(*sheet, row, 0), std::string(message) == "ok" ? c.shown : u"1+2");
            ++row;
        }
        if (!engine.openXml) continue;
        const std::string part = prefixPart(*book, "xl/worksheets/sheet1.xml");
        for (const auto& c : cases) {
            if (c.stored.empty()) continue;
            const std::string stored(c.stored.begin(), c.stored.end());
            EXPECT_NE(part.find("<f>" + stored + "</f>"), std::string::npos) << stored;
        }
        const char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(book->saveRaw(&data, &size));
        BookPtr loaded(engine.make());
        ASSERT_TRUE(loaded->loadRaw(data, size, -1, -1, -1)) << loaded->errorMessage();
        row = 0;
        for (const auto& c : cases) {
            EXPECT_EQ(readBack(*loaded->getSheet(0), row, 0), c.stored.empty() ? u"1+2" : c.shown);
            ++row;
        }
    }
}

TEST(FunctionPrefix, OpenXmlCellsStoreThePrefixAndReadWithout) {
    for (bool r1c1 : {false, true}) {
        SCOPED_TRACE(r1c1 ? "R1C1" : "A1");
        BookPtr book(createXlsxBook());
        if (r1c1) book->setRefR1C1(true);
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        const std::u16string cell = r1c1 ? u"RC" : u"A1";
        const std::u16string xlookup = u"XLOOKUP(" + cell + u"," + cell + u"," + cell + u")";
        ASSERT_TRUE(sheet->writeFormula(0, 0, (u"=" + xlookup).c_str(), nullptr)) << book->errorMessage();
        ASSERT_TRUE(sheet->writeFormula(0, 1, u"_xlfn._xlws.FILTER(A1:A3,A1:A3)", nullptr)) << book->errorMessage();
        ASSERT_TRUE(sheet->writeFormula(0, 2, u"ifs(TRUE,1)", nullptr)) << book->errorMessage();
        const std::u16string operators = r1c1 ? u"@RC[1]:R[2]C[1]+RC[1]#" : u"@E1:E3+E1#";
        ASSERT_TRUE(sheet->writeFormula(0, 3, operators.c_str(), nullptr)) << book->errorMessage();
        sheet->addDataValidation(ValidationTypeCustom, ValidationOpBetween, 1, 1, 0, 0, u"IFS(A1>0,TRUE)",
                                 nullptr, true, false, false, false, nullptr, nullptr, nullptr, nullptr,
                                 ValidationErrStop);
        EXPECT_STREQ(book->errorMessage(), "ok");
        const std::string part = prefixPart(*book, "xl/worksheets/sheet1.xml");
        EXPECT_NE(part.find("<f>_xlfn.XLOOKUP(A1,A1,A1)</f>"), std::string::npos) << part;
        EXPECT_NE(part.find("<f>_xlfn._xlws.FILTER(A1:A3,A1:A3)</f>"), std::string::npos);
        EXPECT_NE(part.find("<f>_xlfn.IFS(TRUE,1)</f>"), std::string::npos);
        EXPECT_NE(part.find("<formula1>_xlfn.IFS(A1>0,TRUE)</formula1>"), std::string::npos) << part;
        EXPECT_EQ(readBack(*sheet, 0, 0), xlookup);
        const std::u16string filter = r1c1 ? u"FILTER(RC[-1]:R[2]C[-1],RC[-1]:R[2]C[-1])" : u"FILTER(A1:A3,A1:A3)";
        EXPECT_EQ(readBack(*sheet, 0, 1), filter);
        EXPECT_EQ(readBack(*sheet, 0, 2), u"IFS(TRUE,1)");
        EXPECT_NE(part.find("<f>_xlfn.SINGLE(E1:E3)+_xlfn.ANCHORARRAY(E1)</f>"), std::string::npos);
        EXPECT_EQ(readBack(*sheet, 0, 3), operators);
    }
}

// A file Excel wrote holds the prefixes, also in the text of a shared group
// (the cells put into a saved package by Python's zipfile).
TEST(FunctionPrefix, FilesExcelWroteReadWithout) {
    BookPtr book(createXlsxBook());
    ISheet* sheet = book->addSheet(u"Data", nullptr);
    ASSERT_TRUE(sheet->writeNumber(0, 0, 1, nullptr));
    const std::filesystem::path dir = ledgerline::test::scratchDir() / "function_prefix";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(book->save((dir / "plain.xlsx").u16string().c_str(), false)) << book->errorMessage();
    const char* script = R"(
import sys, zipfile
cells = ('<row r="2"><c r="A2"><f t="shared" ref="A2:A3" si="0">_xlfn.CONCAT(A1,_xlfn.TEXTJOIN(",",TRUE,A1))</f></c>'
         '<c r="B2"><f>_xlfn._xlws.SORT(A1:A3)</f></c>'
         '<c r="C2"><f>_xlfn.LET(_xlpm.f,_xlfn.LAMBDA(_xlpm.x,_xlpm.x+1),_xlpm.f(10))</f></c>'
         '<c r="D2"><f>_xlfn.ANCHORARRAY(B2)+_xlfn.SINGLE(A1:A3)</f></c></row>'
         '<row r="3"><c r="A3"><f t="shared" si="0"/></c></row>')
with zipfile.ZipFile(sys.argv[1]) as src, zipfile.ZipFile(sys.argv[2], 'w') as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == 'xl/worksheets/sheet1.xml':
            data = data.replace(b'</sheetData>', cells.encode() + b'</sheetData>')
        dst.writestr(item, data)
)";
    const auto result = ledgerline::test::runPython(script, {(dir / "plain.xlsx").string(), (dir / "excel.xlsx").string()});
    ASSERT_EQ(result.status, 0) << result.output;
    BookPtr loaded(createXlsxBook());
    ASSERT_TRUE(loaded->load((dir / "excel.xlsx").u16string().c_str(), nullptr)) << loaded->errorMessage();
    ISheet* back = loaded->getSheet(0);
    EXPECT_EQ(readBack(*back, 1, 0), u"CONCAT(A1,TEXTJOIN(\",\",TRUE,A1))");
    EXPECT_EQ(readBack(*back, 2, 0), u"CONCAT(A2,TEXTJOIN(\",\",TRUE,A2))");
    EXPECT_EQ(readBack(*back, 1, 1), u"SORT(A1:A3)");
    EXPECT_EQ(readBack(*back, 1, 2), u"LET(f,LAMBDA(x,x+1),f(10))");
    EXPECT_EQ(readBack(*back, 1, 3), u"B2#+@A1:A3");
}

// LibreOffice computes the newer functions from the file as it is written.
TEST(FunctionPrefix, LibreOfficeComputesTheNewerFunctions) {
    if (!ledgerline::test::haveProgram("soffice")) GTEST_SKIP() << "no LibreOffice";
    BookPtr book(createXlsxBook());
    ISheet* sheet = book->addSheet(u"Data", nullptr);
    ASSERT_TRUE(sheet->writeFormula(0, 0, u"CONCAT(\"a\",\"b\")", nullptr));
    ASSERT_TRUE(sheet->writeFormula(0, 1, u"IFS(FALSE,1,TRUE,2)", nullptr));
    ASSERT_TRUE(sheet->writeFormula(0, 2, u"TEXTJOIN(\"-\",TRUE,\"x\",\"y\")", nullptr));
    ASSERT_TRUE(sheet->writeFormula(0, 3, u"FLOOR.MATH(7.5)", nullptr));
    const std::filesystem::path dir = ledgerline::test::scratchDir() / "function_prefix";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(book->save((dir / "newer.xlsx").u16string().c_str(), false)) << book->errorMessage();
    const std::filesystem::path csv = ledgerline::test::sofficeConvert(dir / "newer.xlsx", "csv", dir);
    ASSERT_FALSE(csv.empty());
    EXPECT_EQ(ledgerline::test::nonEmptyLines(ledgerline::test::readFile(csv)).at(0), "ab,2,x-y,7");
}
