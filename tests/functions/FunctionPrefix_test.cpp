// The functions Excel added after 2007 stand in Open XML formulas with their
// prefix (_xlfn.XLOOKUP, _xlfn._xlws.FILTER), in cells and validations, and
// so do the names LET and LAMBDA bind (_xlpm.x), optional LAMBDA parameters
// (_xlop.y) and functions passed by name (_xleta.SUM); the caller reads them
// as Excel shows them, for formulas written here and for files Excel wrote;
// a name given with its prefix is taken as it is.
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/FunctionPrefix.h"
#include "engine/tabulix.h"
#include "engine/xlerror.h"
#include "tests/definednames/NameBooks.h"
#include "tests/support/BookEngines.h"
#include "tests/support/BookPtr.h"
#include "tests/support/PackageWalker.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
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
        // A bound name is used in any letter case, of any script, as other names are.
        {u"LET(x,1,X+1)", u"_xlfn.LET(_xlpm.x,1,_xlpm.X+1)"},
        {u"LET(été,1,ÉTÉ+1)", u"_xlfn.LET(_xlpm.été,1,_xlpm.ÉTÉ+1)"},
        {u"LAMBDA(Äpfel,äpfel*2)(3)", u"_xlfn.LAMBDA(_xlpm.Äpfel,_xlpm.äpfel*2)(3)"},
        {u"LET(сумма,1,СУММА+1)+LET(Σ,2,σ)", u"_xlfn.LET(_xlpm.сумма,1,_xlpm.СУММА+1)+_xlfn.LET(_xlpm.Σ,2,_xlpm.σ)"},
        {u"LET(f,LAMBDA(ä,Ä+1),F(2))", u"_xlfn.LET(_xlpm.f,_xlfn.LAMBDA(_xlpm.ä,_xlpm.Ä+1),_xlpm.F(2))"},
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
        {u"REGEXTEST(B1,\"^a\")", u"_xlfn.REGEXTEST(B1,\"^a\")"},
        // A function passed by name where a lambda may stand: the function
        // argument of the functions that call one, an HSTACK of such names
        // there, a LET value. No _xlfn. on it, even for a newer function.
        {u"MAP(B1:B3,ABS)", u"_xlfn.MAP(B1:B3,_xleta.ABS)"},
        {u"MAP(B1:B3,C1:C3, SUM )", u"_xlfn.MAP(B1:B3,C1:C3, _xleta.SUM )"},
        {u"BYROW(B1:C3,SUM)+BYCOL(B1:C3,CONCAT)", u"_xlfn.BYROW(B1:C3,_xleta.SUM)+_xlfn.BYCOL(B1:C3,_xleta.CONCAT)"},
        {u"REDUCE(0,B1:B3,SUM)&SCAN(,B1:B3,MAX)", u"_xlfn.REDUCE(0,B1:B3,_xleta.SUM)&_xlfn.SCAN(,B1:B3,_xleta.MAX)"},
        {u"MAKEARRAY(2,3,PRODUCT)", u"_xlfn.MAKEARRAY(2,3,_xleta.PRODUCT)"},
        {u"GROUPBY(B1:B9,C1:C9,SUM)", u"_xlfn.GROUPBY(B1:B9,C1:C9,_xleta.SUM)"},
        {u"PIVOTBY(B1:B9,C1:C9,D1:D9,PERCENTOF)", u"_xlfn.PIVOTBY(B1:B9,C1:C9,D1:D9,_xleta.PERCENTOF)"},
        {u"GROUPBY(B1:B9,C1:C9,HSTACK(SUM,AVERAGE),3)",
         u"_xlfn.GROUPBY(B1:B9,C1:C9,_xlfn.HSTACK(_xleta.SUM,_xleta.AVERAGE),3)"},
        {u"LET(f,SUM,g,B1:B3,f(g))", u"_xlfn.LET(_xlpm.f,_xleta.SUM,_xlpm.g,B1:B3,_xlpm.f(_xlpm.g))"},
        // Anywhere else, and anything but a bare function name, stays: other
        // arguments, a call, an expression, a name of another sheet, a literal,
        // a cell (LOG10), a name that is no function or a macro sheet's only,
        // the result of LET, an item of anything but HSTACK.
        {u"MAP(SUM,B1:B3)+BYROW(SUM,B1:B3)+GROUPBY(B1:B9,C1:C9,SUM,MAX)",
         u"_xlfn.MAP(SUM,B1:B3)+_xlfn.BYROW(SUM,B1:B3)+_xlfn.GROUPBY(B1:B9,C1:C9,_xleta.SUM,MAX)"},
        {u"MAP(B1:B3,ABS(1))+MAP(B1:B3,ABS+1)+MAP(B1:B3,Sheet2!ABS)+SUM(ABS)",
         u"_xlfn.MAP(B1:B3,ABS(1))+_xlfn.MAP(B1:B3,ABS+1)+_xlfn.MAP(B1:B3,Sheet2!ABS)+SUM(ABS)"},
        {u"MAP(B1:B3,TRUE)&MAP(B1:B3,LOG10)&MAP(B1:B3,Total)&MAP(B1:B3,ECHO)",
         u"_xlfn.MAP(B1:B3,TRUE)&_xlfn.MAP(B1:B3,LOG10)&_xlfn.MAP(B1:B3,Total)&_xlfn.MAP(B1:B3,ECHO)"},
        {u"LET(x,1,SUM)+GROUPBY(B1:B9,C1:C9,HSTACK(SUM,CHOOSE(1,MAX)))+GROUPBY(B1:B9,C1:C9,HSTACK(SUM)+1)",
         u"_xlfn.LET(_xlpm.x,1,SUM)+_xlfn.GROUPBY(B1:B9,C1:C9,_xlfn.HSTACK(_xleta.SUM,CHOOSE(1,MAX)))+"
         u"_xlfn.GROUPBY(B1:B9,C1:C9,_xlfn.HSTACK(SUM)+1)"},
        // A column of functions stands as a row does, and so does a list in a list.
        {u"GROUPBY(B1:B9,C1:C9,VSTACK(SUM,AVERAGE),3)",
         u"_xlfn.GROUPBY(B1:B9,C1:C9,_xlfn.VSTACK(_xleta.SUM,_xleta.AVERAGE),3)"},
        {u"PIVOTBY(B1:B9,C1:C9,D1:D9,VSTACK(SUM,MAX))+GROUPBY(B1:B9,C1:C9,HSTACK(SUM,VSTACK(MAX,MIN)))",
         u"_xlfn.PIVOTBY(B1:B9,C1:C9,D1:D9,_xlfn.VSTACK(_xleta.SUM,_xleta.MAX))+"
         u"_xlfn.GROUPBY(B1:B9,C1:C9,_xlfn.HSTACK(_xleta.SUM,_xlfn.VSTACK(_xleta.MAX,_xleta.MIN)))"},
        {u"VSTACK(SUM,MAX)+GROUPBY(B1:B9,VSTACK(SUM),SUM)", u"_xlfn.VSTACK(SUM,MAX)+_xlfn.GROUPBY(B1:B9,_xlfn.VSTACK(SUM),_xleta.SUM)"},
        // A name LET or LAMBDA binds stays that name.
        {u"LET(sum,2,MAP(B1:B3,sum))", u"_xlfn.LET(_xlpm.sum,2,_xlfn.MAP(B1:B3,_xlpm.sum))"},
        {u"MAP(B1:B3,LAMBDA(abs,MAP(abs,ABS)))",
         u"_xlfn.MAP(B1:B3,_xlfn.LAMBDA(_xlpm.abs,_xlfn.MAP(_xlpm.abs,_xlpm.ABS)))"},
        // An optional LAMBDA parameter is declared _xlop.name and used _xlpm.name.
        {u"LAMBDA(x,[y],IF(ISOMITTED(y),x,x+y))(1)",
         u"_xlfn.LAMBDA(_xlpm.x,_xlop.y,IF(_xlfn.ISOMITTED(_xlpm.y),_xlpm.x,_xlpm.x+_xlpm.y))(1)"},
        {u"LET(f,LAMBDA([a], [b],a&b),f(,2))", u"_xlfn.LET(_xlpm.f,_xlfn.LAMBDA(_xlop.a, _xlop.b,_xlpm.a&_xlpm.b),_xlpm.f(,2))"},
        // A name before "!" is a sheet's, also when LET binds its spelling
        // or it begins with _xlpm.
        {u"_xlpm.S!A1+1", u"_xlpm.S!A1+1"},
        {u"LET(S,1,S!A1+_xlpm.S!A1+SUM(S:T!A1)+S)",
         u"_xlfn.LET(_xlpm.S,1,S!A1+_xlpm.S!A1+SUM(S:T!A1)+_xlpm.S)"},
        {u"_xlpm.x+LET(x,1,x)", u"_xlpm.x+_xlfn.LET(_xlpm.x,1,_xlpm.x)"},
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
                                     u"_xlfn.SINGLE(A1):B2", u"_xlfn.ANCHORARRAY(A1 B1)",
                                     u"_xlfn.SINGLE()", u"Sheet1!_xlfn.ANCHORARRAY(A1)", u"Sheet1!_xlfn.SINGLE(A1)",
                                     u"SUM(S1:S2!_xlfn.ANCHORARRAY(S1!B2))"}) {
        EXPECT_EQ(dropFunctionPrefixes(kept, catalogue), kept);
        EXPECT_EQ(addFunctionPrefixes(kept, catalogue), kept);
    }
    // A "#" after a call has no cell to spill from: such a file reads as it
    // is, and such text is refused.
    EXPECT_EQ(dropFunctionPrefixes(u"_xlfn.SINGLE(A1)#", catalogue), u"_xlfn.SINGLE(A1)#");
    EXPECT_THROW(addFunctionPrefixes(u"_xlfn.SINGLE(A1)#", catalogue), xlerror);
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
    // The same for the names of LET, LAMBDA and the functions passed by
    // name: nested deep, left open, closed more often than opened.
    const auto repeated = [](std::u16string_view part, int times) {
        std::u16string text;
        for (int i = 0; i < times; ++i) text += part;
        return text;
    };
    const struct {
        std::u16string stored, shown;
    } hostile[] = {
        {repeated(u"_xlfn.LET(_xlpm.a,", 5000), repeated(u"LET(a,", 5000)},
        {repeated(u"_xlfn.GROUPBY(A1,A1,_xlfn.HSTACK(_xleta.SUM,", 3000) + std::u16string(6000, u')'),
         repeated(u"GROUPBY(A1,A1,HSTACK(SUM,", 3000) + std::u16string(6000, u')')},
        {repeated(u"_xlfn.GROUPBY(A1,A1,_xlfn.HSTACK(_xleta.SUM,", 3000), repeated(u"GROUPBY(A1,A1,HSTACK(_xleta.SUM,", 3000)},
        {std::u16string(5000, u')') + u"_xlfn.LAMBDA(_xlop.a,[_xlpm.a,_xlpm.a)", std::u16string(5000, u')') + u"LAMBDA([a],[_xlpm.a,_xlpm.a)"},
    };
    for (const auto& h : hostile) EXPECT_EQ(dropFunctionPrefixes(h.stored, catalogue), h.shown);
    // Where LET and LAMBDA declare names, Excel takes no cell.
    for (std::u16string_view cell : {u"LET(ab1,1,ab1)", u"LET(tax2023,1,2)", u"LET(x,1,$A$1,2,x)", u"LAMBDA(rc,rc+1)",
                                     u"LAMBDA(x,R1C2,x)", u"LAMBDA(x,[a1],x)"})
        EXPECT_THROW(addFunctionPrefixes(cell, catalogue), xlerror) << std::string(cell.begin(), cell.end());
    EXPECT_THROW(addFunctionPrefixes(u"@-A1", catalogue), xlerror);
    // A function passed by name is stored in upper case, as called ones are.
    EXPECT_EQ(addFunctionPrefixes(u"map(B1:B3,abs)", catalogue), u"_xlfn.MAP(B1:B3,_xleta.ABS)");
    // A defined name of the book spelled as a function stays that name.
    const auto definedAbs = [](std::u16string_view name) { return name == u"abs" || name == u"ABS"; };
    EXPECT_EQ(addFunctionPrefixes(u"MAP(B1:B3,abs)+MAP(B1:B3,SUM)", catalogue, definedAbs),
              u"_xlfn.MAP(B1:B3,abs)+_xlfn.MAP(B1:B3,_xleta.SUM)");
    EXPECT_EQ(dropFunctionPrefixes(u"_xlfn.MAP(B1:B3,_xleta.ABS)", catalogue, definedAbs), u"MAP(B1:B3,_xleta.ABS)");
    // In a file, _xlpm., _xlop. and _xleta. go only where they would be
    // written, so that the text is written back the same: _xlpm. from names
    // the call declares, _xlop. from LAMBDA's declarations, _xleta. from
    // functions where a lambda may stand that no bound name hides.
    const struct {
        std::u16string_view stored, shown;
    } files[] = {
        {u"_xlfn.LET(_xlpm.x,1,_xlpm.y+_xlpm.x)", u"LET(x,1,_xlpm.y+x)"},
        {u"_xlfn.LAMBDA(_xlop.y,_xlop.y+_xlpm.y)", u"LAMBDA([y],_xlop.y+y)"},
        {u"SUM(_xleta.SUM)+_xlfn.MAP(A1:A3,_xleta.NOSUCH)", u"SUM(_xleta.SUM)+MAP(A1:A3,_xleta.NOSUCH)"},
        {u"_xlfn.LET(_xlpm.sum,1,_xlfn.MAP(A1:A3,_xleta.SUM))", u"LET(sum,1,MAP(A1:A3,_xleta.SUM))"},
        {u"_xlfn.LET(_xlpm.sum,_xlfn.LAMBDA(_xlpm.x,_xlpm.x),_xlpm.sum(1)+SUM(1))", u"LET(sum,LAMBDA(x,x),_xlpm.sum(1)+SUM(1))"},
    };
    for (const auto& f : files) {
        EXPECT_EQ(dropFunctionPrefixes(f.stored, catalogue), f.shown);
        EXPECT_EQ(addFunctionPrefixes(f.shown, catalogue), f.stored);
    }
    EXPECT_EQ(dropFunctionPrefixes(u"_XLFN.LET(_XLPM.x,_XLFN.LAMBDA(_XLOP.y,1),_XLFN.MAP(A1,_XLETA.SUM))", catalogue),
              u"LET(x,LAMBDA([y],1),MAP(A1,SUM))");
    // A function whose prefix is dropped shows in upper case, as it is written
    // back: what is shown stores and shows the same again.
    for (std::u16string_view stored : {u"_xlfn.xlookup(A1,A1,A1)", u"_xlfn.MAP(A1:A3,_xleta.sUm)"}) {
        const std::u16string shown = dropFunctionPrefixes(stored, catalogue);
        EXPECT_EQ(shown, stored.starts_with(u"_xlfn.x") ? u"XLOOKUP(A1,A1,A1)" : u"MAP(A1:A3,SUM)");
        EXPECT_EQ(dropFunctionPrefixes(addFunctionPrefixes(shown, catalogue), catalogue), shown);
    }
}

// The names LET and LAMBDA bind, functions passed by name, the newest
// functions and the spill and intersection operators in both engines: an
// Open XML cell stores Excel's form and reads back the text as written, after
// a save and a load too; a binary book, whose format has none of them,
// refuses them with its message and keeps the cell.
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
        {u"REGEXTEST(B1,C1)", u"_xlfn.REGEXTEST(B1,C1)", "ok", "function isn't supported in xls format"},
        {u"MAP(B1:B3,ABS)", u"_xlfn.MAP(B1:B3,_xleta.ABS)", "ok", "function isn't supported in xls format"},
        {u"PIVOTBY(B1:B9,C1:C9,D1:D9,HSTACK(SUM,PERCENTOF))",
         u"_xlfn.PIVOTBY(B1:B9,C1:C9,D1:D9,_xlfn.HSTACK(_xleta.SUM,_xleta.PERCENTOF))", "ok",
         "function isn't supported in xls format"},
        // PRODUCT is a defined name of the book.
        {u"BYROW(B1:C3,product)", u"_xlfn.BYROW(B1:C3,product)", "ok", "function isn't supported in xls format"},
        {u"LAMBDA(x,[y],IF(ISOMITTED(y),x,x+y))(1)",
         u"_xlfn.LAMBDA(_xlpm.x,_xlop.y,IF(_xlfn.ISOMITTED(_xlpm.y),_xlpm.x,_xlpm.x+_xlpm.y))(1)", "ok",
         "function isn't supported in xls format"},
        {u"_xlpm.S!A1+1", u"_xlpm.S!A1+1", "ok", "ok"},
        {u"GROUPBY(B1:B9,C1:C9,VSTACK(SUM,AVERAGE),3)",
         u"_xlfn.GROUPBY(B1:B9,C1:C9,_xlfn.VSTACK(_xleta.SUM,_xleta.AVERAGE),3)", "ok",
         "function isn't supported in xls format"},
        {u"LET(x,1,X+1)", u"_xlfn.LET(_xlpm.x,1,_xlpm.X+1)", "ok", "function isn't supported in xls format"},
    };
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        ASSERT_TRUE(book->addSheet(u"_xlpm.S", nullptr)) << book->errorMessage();
        ASSERT_TRUE(sheet->setNamedRange(u"PRODUCT", 0, 0, 0, 0, -1, false)) << book->errorMessage();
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
        int ruleRow = 1;
        for (const char16_t* rule : {u"IFS(A1>0,TRUE)", u"BYROW(A1:B2,AND)"}) {
            sheet->addDataValidation(ValidationTypeCustom, ValidationOpBetween, ruleRow, ruleRow, 0, 0, rule, nullptr,
                                     true, false, false, false, nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
            EXPECT_STREQ(book->errorMessage(), "ok");
            ++ruleRow;
        }
        const std::string part = prefixPart(*book, "xl/worksheets/sheet1.xml");
        EXPECT_NE(part.find("<f>_xlfn.XLOOKUP(A1,A1,A1)</f>"), std::string::npos) << part;
        EXPECT_NE(part.find("<f>_xlfn._xlws.FILTER(A1:A3,A1:A3)</f>"), std::string::npos);
        EXPECT_NE(part.find("<f>_xlfn.IFS(TRUE,1)</f>"), std::string::npos);
        EXPECT_NE(part.find("<formula1>_xlfn.IFS(A1>0,TRUE)</formula1>"), std::string::npos) << part;
        EXPECT_NE(part.find("<formula1>_xlfn.BYROW(A1:B2,_xleta.AND)</formula1>"), std::string::npos);
        EXPECT_EQ(readBack(*sheet, 0, 0), xlookup);
        const std::u16string filter = r1c1 ? u"FILTER(RC[-1]:R[2]C[-1],RC[-1]:R[2]C[-1])" : u"FILTER(A1:A3,A1:A3)";
        EXPECT_EQ(readBack(*sheet, 0, 1), filter);
        EXPECT_EQ(readBack(*sheet, 0, 2), u"IFS(TRUE,1)");
        EXPECT_NE(part.find("<f>_xlfn.SINGLE(E1:E3)+_xlfn.ANCHORARRAY(E1)</f>"), std::string::npos);
        EXPECT_EQ(readBack(*sheet, 0, 3), operators);
    }
}

// Functions passed by name and optional parameters in books in the R1C1
// style and with ";" between arguments: the file holds Excel's form, the
// caller reads back what it wrote.
TEST(FunctionPrefix, LambdaNamesInEveryStyleOfBook) {
    for (const char* style : {"R1C1", ";"}) {
        SCOPED_TRACE(style);
        const bool r1c1 = style == std::string("R1C1");
        BookPtr book(createXlsxBook());
        if (r1c1) {
            book->setRefR1C1(true);
        } else {
            ASSERT_TRUE(ledgerline::test::provideLocale("de_DE.UTF-8"));
            ASSERT_TRUE(book->setLocale("de_DE.UTF-8")) << book->errorMessage();
        }
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        const std::u16string separator = r1c1 ? u"," : u";";
        const std::u16string cells = r1c1 ? u"R1C1:R3C1" : u"A1:A3";
        const std::string stored = r1c1 ? "$A$1:$A$3" : "A1:A3";
        const struct {
            std::u16string written;
            std::string stored;
        } cases[] = {
            {u"MAP(" + cells + separator + u"ABS)", "_xlfn.MAP(" + stored + ",_xleta.ABS)"},
            {u"GROUPBY(" + cells + separator + cells + separator + u"HSTACK(SUM" + separator + u"MAX))",
             "_xlfn.GROUPBY(" + stored + "," + stored + ",_xlfn.HSTACK(_xleta.SUM,_xleta.MAX))"},
            {u"LAMBDA(x" + separator + u"[y]" + separator + u"IF(ISOMITTED(y)" + separator + u"x" + separator +
                 u"x+y))(" + cells + u")",
             "_xlfn.LAMBDA(_xlpm.x,_xlop.y,IF(_xlfn.ISOMITTED(_xlpm.y),_xlpm.x,_xlpm.x+_xlpm.y))(" + stored + ")"},
        };
        int row = 0;
        for (const auto& c : cases) ASSERT_TRUE(sheet->writeFormula(row++, 1, c.written.c_str(), nullptr)) << book->errorMessage();
        const std::string part = prefixPart(*book, "xl/worksheets/sheet1.xml");
        for (const auto& c : cases) EXPECT_NE(part.find("<f>" + c.stored + "</f>"), std::string::npos) << c.stored << part;
        row = 0;
        for (const auto& c : cases) EXPECT_EQ(readBack(*sheet, row++, 1), c.written);
    }
}

// A file Excel wrote holds the prefixes, also in the text of a shared group
// (the cells put into a saved package by Python's zipfile).
TEST(FunctionPrefix, FilesExcelWroteReadWithout) {
    BookPtr book(createXlsxBook());
    ISheet* sheet = book->addSheet(u"Data", nullptr);
    ASSERT_TRUE(sheet->writeNumber(0, 0, 1, nullptr));
    ASSERT_TRUE(book->addSheet(u"_xlpm.S", nullptr));
    const std::filesystem::path dir = ledgerline::test::scratchDir() / "function_prefix";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(book->save((dir / "plain.xlsx").u16string().c_str(), false)) << book->errorMessage();
    const char* script = R"(
import sys, zipfile
cells = ('<row r="2"><c r="A2"><f t="shared" ref="A2:A3" si="0">_xlfn.CONCAT(A1,_xlfn.TEXTJOIN(",",TRUE,A1))</f></c>'
         '<c r="B2"><f>_xlfn._xlws.SORT(A1:A3)</f></c>'
         '<c r="C2"><f>_xlfn.LET(_xlpm.f,_xlfn.LAMBDA(_xlpm.x,_xlpm.x+1),_xlpm.f(10))</f></c>'
         '<c r="D2"><f>_xlfn.ANCHORARRAY(B2)+_xlfn.SINGLE(A1:A3)</f></c>'
         '<c r="E2"><f>_xlfn.MAP(A1:A3,_xleta.ABS)+_xlfn.LAMBDA(_xlpm.x,_xlop.y,_xlpm.y)(1)</f></c>'
         '<c r="F2"><f>_xlpm.S!A1+1</f></c>'
         '<c r="G2"><f>_xlfn.GROUPBY(A1:A3,A1:A3,_xlfn.VSTACK(_xleta.COUNT,_xleta.SUM),3)</f></c>'
         '<c r="H2"><f>_xlfn.LET(_xlpm.été,1,_xlpm.ÉTÉ+1)</f></c></row>'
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
    EXPECT_EQ(readBack(*back, 1, 4), u"MAP(A1:A3,ABS)+LAMBDA(x,[y],y)(1)");
    EXPECT_EQ(readBack(*back, 1, 5), u"_xlpm.S!A1+1");
    EXPECT_EQ(readBack(*back, 1, 6), u"GROUPBY(A1:A3,A1:A3,VSTACK(COUNT,SUM),3)");
    EXPECT_EQ(readBack(*back, 1, 7), u"LET(été,1,ÉTÉ+1)");
    // The texts read, written to other cells, are stored as Excel wrote them.
    for (int col : {4, 5, 6, 7}) ASSERT_TRUE(back->writeFormula(4, col, readBack(*back, 1, col).c_str(), nullptr));
    const std::string part = prefixPart(*loaded, "xl/worksheets/sheet1.xml");
    EXPECT_NE(part.find("<c r=\"E5\"><f>_xlfn.MAP(A1:A3,_xleta.ABS)+_xlfn.LAMBDA(_xlpm.x,_xlop.y,_xlpm.y)(1)</f>"),
              std::string::npos)
        << part;
    EXPECT_NE(part.find("<c r=\"F5\"><f>_xlpm.S!A1+1</f>"), std::string::npos);
    EXPECT_NE(part.find("<c r=\"G5\"><f>_xlfn.GROUPBY(A1:A3,A1:A3,_xlfn.VSTACK(_xleta.COUNT,_xleta.SUM),3)</f>"),
              std::string::npos);
    EXPECT_NE(part.find("<c r=\"H5\"><f>_xlfn.LET(_xlpm.été,1,_xlpm.ÉTÉ+1)</f>"), std::string::npos);
}

// Excel may save a hidden name for a function it passed by name; both Open
// XML flavours keep it through a load and a save, and it is no defined name
// that the function's own spelling would mean.
TEST(FunctionPrefix, ExcelsHiddenNamesOfFunctionsPassedByNameAreKept) {
    // The name, hidden and of a macro sheet (each flag written 1 or true).
    const std::regex hidden(R"re(<definedName name="_xleta\.SUM"(?= [^>]*hidden="(1|true)")(?= [^>]*xlm="(1|true)")[^>]*>#NAME\?</definedName>)re");
    for (const BookEngine& engine : kBookEngines) {
        if (!engine.openXml) continue;
        SCOPED_TRACE(engine.name);
        BookPtr made(engine.make());
        ASSERT_TRUE(made->addSheet(u"Data", nullptr));
        const std::string package = ledgerline::test::saved(*made);
        const std::string workbook = ledgerline::test::replaced(
            ledgerline::test::entry(package, "xl/workbook.xml"), "</sheets>",
            "</sheets><definedNames><definedName name=\"_xleta.SUM\" hidden=\"1\" xlm=\"1\">#NAME?</definedName>"
            "</definedNames>");
        BookPtr book(engine.make());
        const std::string excel = ledgerline::test::withParts(package, {{"xl/workbook.xml", workbook}});
        ASSERT_TRUE(book->loadRaw(excel.data(), unsigned(excel.size()), -1, -1, -1)) << book->errorMessage();
        ISheet* sheet = book->getSheet(0);
        ASSERT_TRUE(sheet->writeFormula(0, 0, u"MAP(B1:B3,SUM)", nullptr)) << book->errorMessage();
        const std::string resaved = ledgerline::test::saved(*book);
        const std::string names = ledgerline::test::entry(resaved, "xl/workbook.xml");
        EXPECT_TRUE(std::regex_search(names, hidden)) << names;
        EXPECT_NE(ledgerline::test::entry(resaved, "xl/worksheets/sheet1.xml").find("<f>_xlfn.MAP(B1:B3,_xleta.SUM)</f>"),
                  std::string::npos);
        BookPtr again(engine.make());
        ASSERT_TRUE(again->loadRaw(resaved.data(), unsigned(resaved.size()), -1, -1, -1)) << again->errorMessage();
        EXPECT_EQ(readBack(*again->getSheet(0), 0, 0), u"MAP(B1:B3,SUM)");
        EXPECT_TRUE(std::regex_search(ledgerline::test::entry(ledgerline::test::saved(*again), "xl/workbook.xml"), hidden));
    }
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
