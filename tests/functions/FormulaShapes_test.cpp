// Formula text whose operands and operators stand out of order is refused by
// both engines, with the same message; a 3-D span named last sheet first
// reads in sheet order in the binary book, as Excel stores it; a call of what
// a call returns (a lambda) is taken where a lambda can come from; a spill
// after a 3-D span is refused rather than stored as another formula.
#include "engine/tabulix.h"
#include "tests/support/BookEngines.h"
#include "tests/support/BookPtr.h"
#include "tests/support/PackageWalker.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabulix;
using ledgerline::test::BookEngine;
using ledgerline::test::BookPtr;
using ledgerline::test::kBookEngines;

namespace {

std::string utf8Of(std::u16string_view text) { return std::string(text.begin(), text.end()); }

std::u16string shapeRead(ISheet& sheet, int row, int col) {
    const char16_t* text = sheet.readFormula(row, col, nullptr);
    return text ? text : u"<none>";
}

// The saved package, and the text of one of its parts.
std::string shapeSaved(IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    return data ? std::string(data, size) : std::string();
}

std::string shapePart(const std::string& package, const std::string& partName) {
    for (const auto& [name, bytes] : ledgerline::test::zipEntries(package))
        if (name == partName) return bytes;
    return {};
}

// A formula element of a sheet part holding text, its apostrophes escaped as
// the writer escapes them.
std::string shapeElement(std::u16string_view text) {
    std::string element = "<f>";
    for (char16_t c : text) element += c == u'\'' ? std::string("&apos;") : std::string(1, char(c));
    return element + "</f>";
}

}  // namespace

// An operator before a separator and a "(" after an operand cancel out in a
// count of operands; each shape is refused on its own.
TEST(FormulaShapes, OutOfOrderIsRefusedByBothEngines) {
    const struct {
        std::u16string_view text;
        const char* message;
    } refused[] = {
        {u"SUM(1,2*,A1:B1 (1))", "error in formula"},
        {u"SUM(1,,2*,3,-B1:C1 (1))", "error in formula"},
        {u"SUM(1,2*,A1:B1(1))", "error in formula"},
        {u"SUM(1*)", "error in formula"},
        {u"(1+)", "error in formula"},
        {u"(1", "error in formula"},
        {u"SUM(1,2)(3)", "error in formula"},
        {u"(1)(2)", "error in formula"},
        {u"1*/2", "error in formula"},
        {u"%1", "error in formula"},
        {u"SUM(%)", "error in formula"},
        {u"1+)", "error in formula"},
        {u"1\"a\"", "incorrect token in formula"},
    };
    const struct {
        std::u16string_view text;
        std::u16string_view read;
    } taken[] = {
        {u"SUM(,)", u"SUM(,)"},
        {u"IF(A1,,1)", u"IF(A1,,1)"},
        {u"1%%", u"1%%"},
        {u"-+-A1", u"-+-A1"},
        {u"2*-3%", u"2*-3%"},
        {u"SUM(1,-(2))", u"SUM(1,-(2))"},
    };
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        ASSERT_TRUE(sheet->writeFormula(0, 0, u"1+2", nullptr));
        for (const auto& c : refused) {
            EXPECT_FALSE(sheet->writeFormula(0, 0, c.text.data(), nullptr)) << utf8Of(c.text);
            EXPECT_STREQ(book->errorMessage(), c.message) << utf8Of(c.text);
            EXPECT_EQ(shapeRead(*sheet, 0, 0), u"1+2");
        }
        for (const auto& c : taken) {
            EXPECT_TRUE(sheet->writeFormula(1, 0, c.text.data(), nullptr)) << utf8Of(c.text) << ": " << book->errorMessage();
            EXPECT_EQ(shapeRead(*sheet, 1, 0), c.read);
        }
    }
}

// Excel stores Sheet2:Sheet1!A1 as Sheet1:Sheet2!A1; so do both engines, in
// either reference style, and the span stays so through a save.
TEST(FormulaShapes, ReversedSpanReadsInSheetOrder) {
    const struct {
        std::u16string_view text;
        std::u16string_view read;
        bool binary = true;  // the binary book takes it
    } cases[] = {
        {u"Sheet2:Sheet1!A1", u"Sheet1:Sheet2!A1"},
        {u"SUM(Other:Sheet1!A1:B2)", u"SUM(Sheet1:Other!A1:B2)"},
        {u"'Other:My Sheet'!A1", u"'My Sheet:Other'!A1"},
        {u"SUM(Sheet2:Sheet1!A1,\"Sheet2:Sheet1!A1\")", u"SUM(Sheet1:Sheet2!A1,\"Sheet2:Sheet1!A1\")"},
        {u"Sheet1:Sheet2!A1", u"Sheet1:Sheet2!A1"},
        {u"Sheet2:Nowhere!A1", u"Sheet2:Nowhere!A1", false},  // no such sheet: kept as typed
    };
    for (const BookEngine& engine : kBookEngines) {
        for (bool r1c1 : {false, true}) {
            SCOPED_TRACE(std::string(engine.name) + (r1c1 ? ", R1C1" : ", A1"));
            BookPtr book(engine.make());
            ISheet* sheet = book->addSheet(u"Sheet1", nullptr);
            for (const char16_t* name : {u"Sheet2", u"My Sheet", u"Other"}) ASSERT_NE(book->addSheet(name, nullptr), nullptr);
            book->setRefR1C1(r1c1);
            auto styled = [r1c1](std::u16string_view text) {
                std::u16string out(text);
                if (!r1c1) return out;
                for (auto [from, to] : {std::pair<std::u16string_view, std::u16string_view>{u"A1:B2", u"R1C1:R2C2"},
                                        {u"!A1", u"!R1C1"}})
                    if (size_t at = out.find(from); at != out.npos) out.replace(at, from.size(), to);
                return out;
            };
            int row = 0;
            for (const auto& c : cases) {
                if (!engine.openXml && !c.binary) continue;
                ASSERT_TRUE(sheet->writeFormula(row, 0, styled(c.text).c_str(), nullptr)) << book->errorMessage();
                EXPECT_EQ(shapeRead(*sheet, row++, 0), styled(c.read));
            }
            const char* data = nullptr;
            unsigned size = 0;
            ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
            const std::string saved(data, size);
            BookPtr loaded(engine.make());
            ASSERT_TRUE(loaded->loadRaw(saved.data(), unsigned(saved.size()), -1, -1, -1)) << loaded->errorMessage();
            loaded->setRefR1C1(r1c1);
            row = 0;
            for (const auto& c : cases) {
                if (!engine.openXml && !c.binary) continue;
                EXPECT_EQ(shapeRead(*loaded->getSheet(0), row++, 0), styled(c.read));
            }
        }
    }
}

// A defined name shaped like a cell that no sheet has (four letters, or a
// column past XFD) is the name in both engines, before and after a save; a
// cell of the larger grid past the binary one is refused there as a cell.
TEST(FormulaShapes, NamesShapedLikeCellsPastTheGridAreNames) {
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Sheet1", nullptr);
        for (const char16_t* name : {u"rect1", u"XFE1", u"Tax2023x"})
            ASSERT_TRUE(sheet->setNamedRange(name, 0, 1, 0, 1, -1, false)) << book->errorMessage();
        const std::u16string_view formulas[] = {u"SUM(rect1)", u"XFE1*2", u"Tax2023x+rect1"};
        for (int i = 0; i < int(std::size(formulas)); ++i)
            ASSERT_TRUE(sheet->writeFormula(i, 3, std::u16string(formulas[i]).c_str(), nullptr))
                << utf8Of(formulas[i]) << ": " << book->errorMessage();
        EXPECT_EQ(sheet->writeFormula(5, 3, u"SUM(IW1)", nullptr), engine.openXml) << book->errorMessage();
        const char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
        const std::string saved(data, size);
        BookPtr loaded(engine.make());
        ASSERT_TRUE(loaded->loadRaw(saved.data(), unsigned(saved.size()), -1, -1, -1)) << loaded->errorMessage();
        for (int i = 0; i < int(std::size(formulas)); ++i)
            EXPECT_EQ(utf8Of(shapeRead(*loaded->getSheet(0), i, 3)), utf8Of(formulas[i]));
    }
}

// A line break (LF, CR or both) or a TAB is taken wherever a blank is, in
// either reference style, by both engines: the binary book drops it from its
// tokens as it drops blanks, the Open XML book keeps the text as written (in
// R1C1 style both drop them when the references are converted). Names and
// calls after one are found, one inside a string stays, and between two
// operands it is the intersection, which only the Open XML book holds.
TEST(FormulaShapes, LineBreaksStandAsBlanks) {
    const struct {
        std::u16string_view text;
        std::u16string_view read;        // by the binary book, and in R1C1 style
        std::u16string_view openXmlR1C1 = {};  // by the Open XML book in R1C1 style, when not read
    } cases[] = {
        {u"SUM($A$1,\n$B$1)", u"SUM($A$1,$B$1)"},
        {u"IF($A$1>0,\r\n  $A$1*2,\r\n  0)", u"IF($A$1>0,$A$1*2,0)"},
        {u"SUM(\nTwice)", u"SUM(Twice)"},
        {u"=\tPI(\r\n)*ROW(\r$B$1\n)", u"PI()*ROW($B$1)"},
        {u"\"a\r\nb\"&'My Sheet'!$A$1\r\n&1", u"\"a\r\nb\"&'My Sheet'!$A$1&1"},
        {u"SUM\r\n($A$1)", u"SUM($A$1)", u"SUM ($A$1)"},
    };
    for (const BookEngine& engine : kBookEngines) {
        for (bool r1c1 : {false, true}) {
            SCOPED_TRACE(std::string(engine.name) + (r1c1 ? ", R1C1" : ", A1"));
            BookPtr book(engine.make());
            ISheet* sheet = book->addSheet(u"Sheet1", nullptr);
            ASSERT_NE(book->addSheet(u"My Sheet", nullptr), nullptr);
            ASSERT_TRUE(sheet->setNamedRange(u"Twice", 0, 1, 0, 1, -1, false)) << book->errorMessage();
            book->setRefR1C1(r1c1);
            auto styled = [r1c1](std::u16string_view text) {
                std::u16string out(text);
                for (auto [from, to] : {std::pair<std::u16string_view, std::u16string_view>{u"$A$1", u"R1C1"},
                                        {u"$B$1", u"R1C2"}})
                    for (size_t at = 0; r1c1 && (at = out.find(from, at)) != out.npos;) out.replace(at, from.size(), to);
                return out;
            };
            auto expected = [&](const auto& c) {
                if (!engine.openXml) return styled(c.read);
                if (!r1c1) return std::u16string(c.text.starts_with(u'=') ? c.text.substr(1) : c.text);
                return styled(c.openXmlR1C1.empty() ? c.read : c.openXmlR1C1);
            };
            int row = 0;
            for (const auto& c : cases) {
                ASSERT_TRUE(sheet->writeFormula(row, 3, styled(c.text).c_str(), nullptr))
                    << utf8Of(c.text) << ": " << book->errorMessage();
                EXPECT_EQ(shapeRead(*sheet, row++, 3), expected(c));
            }
            EXPECT_EQ(sheet->writeFormula(row, 3, styled(u"$A$1\r\n$B$1").c_str(), nullptr), engine.openXml);
            if (!engine.openXml) {
                EXPECT_STREQ(book->errorMessage(), "incorrect token in formula");
            }
            const char* data = nullptr;
            unsigned size = 0;
            ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
            const std::string saved(data, size);
            BookPtr loaded(engine.make());
            ASSERT_TRUE(loaded->loadRaw(saved.data(), unsigned(saved.size()), -1, -1, -1)) << loaded->errorMessage();
            loaded->setRefR1C1(r1c1);
            row = 0;
            for (const auto& c : cases) EXPECT_EQ(shapeRead(*loaded->getSheet(0), row++, 3), expected(c));
        }
    }
}

// A lambda may be called where it comes from: a LAMBDA call, a call of a name
// outside the catalogue (a defined name or a bound lambda that returns one),
// and a call of such a call, in chains. Open XML cells store the text as
// typed with the usual prefixes inside; the binary format has no form for a
// lambda and refuses each with its message. After the call of a catalogued
// function or a parenthesis the call stays refused.
TEST(FormulaShapes, CallOfWhatACallReturns) {
    const struct {
        std::u16string_view text, stored;
        const char* binary;
    } taken[] = {
        {u"LAMBDA(x,LAMBDA(y,x+y))(1)(2)", u"_xlfn.LAMBDA(_xlpm.x,_xlfn.LAMBDA(_xlpm.y,_xlpm.x+_xlpm.y))(1)(2)",
         "function isn't supported in xls format"},
        {u"MAKEADDER(2)(3)", u"MAKEADDER(2)(3)", "incorrect token in formula"},
        {u"SUM(MAKEADDER(2)(3)(4),1)", u"SUM(MAKEADDER(2)(3)(4),1)", "incorrect token in formula"},
        {u"LET(f,LAMBDA(x,LAMBDA(y,x*y)),f(2)(3))",
         u"_xlfn.LET(_xlpm.f,_xlfn.LAMBDA(_xlpm.x,_xlfn.LAMBDA(_xlpm.y,_xlpm.x*_xlpm.y)),_xlpm.f(2)(3))",
         "function isn't supported in xls format"},
    };
    const std::u16string_view refused[] = {u"SUM(1)(2)", u"IF(A1,LAMBDA(x,x))(2)", u"(LAMBDA(x,x))(1)",
                                           u"(MAKEADDER(2))(3)"};
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        int row = 0;
        for (const auto& c : taken) {
            SCOPED_TRACE(utf8Of(c.text));
            ASSERT_TRUE(sheet->writeFormula(row, 0, u"1+2", nullptr));
            EXPECT_EQ(sheet->writeFormula(row, 0, c.text.data(), nullptr), engine.openXml);
            EXPECT_STREQ(book->errorMessage(), engine.openXml ? "ok" : c.binary);
            EXPECT_EQ(shapeRead(*sheet, row++, 0), engine.openXml ? c.text : u"1+2");
        }
        for (std::u16string_view text : refused) {
            EXPECT_FALSE(sheet->writeFormula(0, 1, std::u16string(text).c_str(), nullptr)) << utf8Of(text);
            EXPECT_STREQ(book->errorMessage(), "error in formula") << utf8Of(text);
        }
        if (!engine.openXml) continue;
        const std::string package = shapeSaved(*book);
        const std::string part = shapePart(package, "xl/worksheets/sheet1.xml");
        BookPtr loaded(engine.make());
        ASSERT_TRUE(loaded->loadRaw(package.data(), unsigned(package.size()), -1, -1, -1)) << loaded->errorMessage();
        row = 0;
        for (const auto& c : taken) {
            EXPECT_NE(part.find(shapeElement(c.stored)), std::string::npos) << utf8Of(c.stored);
            EXPECT_EQ(shapeRead(*loaded->getSheet(0), row++, 0), c.text);
        }
    }
}

// Excel is not known to take a spill after a 3-D span: an Open XML cell
// refuses it, quoted or not, rather than store the spill of the last sheet's
// cell in a range from a name (First:_xlfn.ANCHORARRAY(Last!A1)); a cell
// that holds such a call reads back as it is, so that it is written back
// the same. A cell before ":" makes a range, whose end may spill: on the
// sheet of the range's first end when the end names none, never after a
// span, a whole column or row, an error value or a deleted sheet's
// reference (#REF!A1, which names no sheet REF), which have no cell to
// spill from. A "#" spills only right after a reference or name.
TEST(FormulaShapes, SpillWithNoCellToSpillFromIsRefused) {
    // The binary book refuses every spill, one of a number or after a blank as
    // no reference.
    const char* const spill = "dynamic array operators aren't supported in xls format";
    const char* const token = "incorrect token in formula";
    const struct {
        std::u16string_view text;
        const char* binary;
    } refused[] = {
        {u"SUM(First:Last!A1#)", spill},      {u"SUM('First:Last'!A1#)", spill},
        {u"First:Last!$A$1#+1", spill},       {u"SUM(First : Last!A1#)", spill},
        {u"SUM(First:Last!A1:B2#)", spill},   {u"SUM('First:Last'!A1:B2#)", spill},
        {u"SUM(First:Last!A:A#)", spill},     {u"SUM(First:Last!A1 : B2#)", spill},
        {u"SUM(A:A#)", spill},                {u"SUM($A:$B#)", spill},
        {u"SUM($1:$3#)", spill},              {u"SUM(Last!A:A#)", spill},
        {u"SUM(1:1#)", token},                {u"SUM('Sheet 3'!2:2#)", token},
        {u"SUM(1#)", token},                  {u"SUM(A1 #)", token},
        {u"SUM(Last!A1:B2\n#)", token},       {u"SUM(1:1 #)", token},
        // A range from a deleted sheet's reference or an error value: #REF!
        // names no sheet, and the range no cell.
        {u"SUM(#REF!A1:B2#)", spill},         {u"SUM(#ref!A1:B2#)", spill},
        {u"SUM(#REF!A1#)", spill},            {u"SUM(#REF!A1:#REF!B2#)", spill},
        {u"SUM(A1:#REF!B2#)", spill},         {u"SUM(#N/A:B2#)", spill},
        {u"SUM(#N/A#)", spill},               {u"SUM(Data!#REF!#)", token},
        // A whole row or column as one word.
        {u"SUM($3#)", spill},                 {u"SUM($A#)", spill},
        {u"SUM(Last!$A#)", spill},            {u"SUM(A1:$3#)", spill},
        // A "#" after anything but a reference or name, a blank before it included.
        {u"SUM((A1) #)", token},              {u"SUM(INDEX(A:A,1) #)", token},
        {u"SUM(@A1 #)", spill},               {u"SUM(A1# #)", spill},
        {u"SUM(A1##)", spill},                {u"SUM(1 #)", token},
        {u"SUM(Sales #)", token},
    };
    const struct {
        std::u16string_view text, stored, shown;  // shown empty: the text
    } taken[] = {
        {u"SUM(First:_xlfn.ANCHORARRAY(Last!A1))", u"SUM(First:_xlfn.ANCHORARRAY(Last!A1))", u""},
        {u"SUM(#REF!A1:B2)+ISNA(A1 #N/A)+SUM(Data!#REF!)", u"SUM(#REF!A1:B2)+ISNA(A1 #N/A)+SUM(Data!#REF!)", u""},
        {u"SUM(A1#,Sales#,A1:A#)", u"SUM(_xlfn.ANCHORARRAY(A1),_xlfn.ANCHORARRAY(Sales),A1:_xlfn.ANCHORARRAY(A))", u""},
        {u"SUM(_xlfn.ANCHORARRAY('First:Last'!A1))", u"SUM(_xlfn.ANCHORARRAY('First:Last'!A1))", u""},
        {u"SUM(A1:Last!B2#)", u"SUM(A1:_xlfn.ANCHORARRAY(Last!B2))", u""},
        {u"SUM(A1:B2#)", u"SUM(A1:_xlfn.ANCHORARRAY(B2))", u""},
        {u"SUM(Last!A1:B2#)", u"SUM(Last!A1:_xlfn.ANCHORARRAY(Last!B2))", u""},
        {u"SUM('Sheet 3'!A1:$B$2#)", u"SUM('Sheet 3'!A1:_xlfn.ANCHORARRAY('Sheet 3'!$B$2))", u""},
        {u"SUM(Last!A1:Last!B2#)", u"SUM(Last!A1:_xlfn.ANCHORARRAY(Last!B2))", u"SUM(Last!A1:B2#)"},
        {u"SUM(Last!A1:First!B2#)", u"SUM(Last!A1:_xlfn.ANCHORARRAY(First!B2))", u""},
        {u"SUM(First:Last!A1)", u"SUM(First:Last!A1)", u""},
        // Calls the operator cannot stand for, as a file may hold them.
        {u"SUM(Last!A1:_xlfn.ANCHORARRAY(B2))", u"SUM(Last!A1:_xlfn.ANCHORARRAY(B2))", u""},
        {u"SUM(A:_xlfn.ANCHORARRAY(A))", u"SUM(A:_xlfn.ANCHORARRAY(A))", u""},
        {u"SUM($1:_xlfn.ANCHORARRAY($1))", u"SUM($1:_xlfn.ANCHORARRAY($1))", u""},
        {u"SUM(First:Last!A1:_xlfn.ANCHORARRAY(B2))", u"SUM(First:Last!A1:_xlfn.ANCHORARRAY(B2))", u""},
        {u"SUM(First:Last!A1:_xlfn.ANCHORARRAY(Last!B2))", u"SUM(First:Last!A1:_xlfn.ANCHORARRAY(Last!B2))", u""},
        {u"SUM(#REF!A1:_xlfn.ANCHORARRAY(#REF!B2))", u"SUM(#REF!A1:_xlfn.ANCHORARRAY(#REF!B2))", u""},
        {u"SUM(#REF!A1:_xlfn.ANCHORARRAY(REF!B2))", u"SUM(#REF!A1:_xlfn.ANCHORARRAY(REF!B2))", u""},
        {u"SUM(#N/A:_xlfn.ANCHORARRAY(B2))", u"SUM(#N/A:_xlfn.ANCHORARRAY(B2))", u""},
        {u"SUM(_xlfn.ANCHORARRAY($3),_xlfn.ANCHORARRAY(Last!$A))", u"SUM(_xlfn.ANCHORARRAY($3),_xlfn.ANCHORARRAY(Last!$A))", u""},
    };
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        for (const char16_t* name : {u"First", u"Last", u"Sheet 3", u"REF"})
            ASSERT_NE(book->addSheet(name, nullptr), nullptr);
        ASSERT_TRUE(sheet->writeFormula(0, 0, u"1+2", nullptr));
        for (const auto& c : refused) {
            EXPECT_FALSE(sheet->writeFormula(0, 0, std::u16string(c.text).c_str(), nullptr)) << utf8Of(c.text);
            EXPECT_STREQ(book->errorMessage(), engine.openXml ? "error in formula" : c.binary) << utf8Of(c.text);
            EXPECT_EQ(shapeRead(*sheet, 0, 0), u"1+2");
        }
        if (!engine.openXml) continue;
        int row = 1;
        for (const auto& c : taken) {
            ASSERT_TRUE(sheet->writeFormula(row, 0, c.text.data(), nullptr))
                << utf8Of(c.text) << ": " << book->errorMessage();
            EXPECT_EQ(shapeRead(*sheet, row++, 0), c.shown.empty() ? c.text : c.shown);
        }
        const std::string package = shapeSaved(*book);
        const std::string part = shapePart(package, "xl/worksheets/sheet1.xml");
        BookPtr loaded(engine.make());
        ASSERT_TRUE(loaded->loadRaw(package.data(), unsigned(package.size()), -1, -1, -1)) << loaded->errorMessage();
        row = 1;
        for (const auto& c : taken) {
            EXPECT_NE(part.find(shapeElement(c.stored)), std::string::npos) << utf8Of(c.stored);
            EXPECT_EQ(shapeRead(*loaded->getSheet(0), row++, 0), c.shown.empty() ? c.text : c.shown);
        }
    }
}

// The same in a book that takes R1C1 text: whole rows and columns are R1,
// R[1], C2, C[-1], R and C there, refused as a range's end and alone, and a
// cell's sheet is kept on the range's end.
TEST(FormulaShapes, SpillOfAWholeLineIsRefusedInR1C1Books) {
    BookPtr book(createXlsxBook());
    book->setRefR1C1(true);
    ISheet* sheet = book->addSheet(u"Data", nullptr);
    ASSERT_NE(book->addSheet(u"Last", nullptr), nullptr);
    for (std::u16string_view text :
         {u"SUM(R1:R2#)", u"SUM(R[1]:R[1]#)", u"SUM(C1:C[1]#)", u"SUM(Last!C2:C2#)", u"SUM(Last!R1 : R3#)", u"SUM(R2#)",
          u"SUM(C3#)", u"SUM(R[1]#)", u"SUM(C[-1]#)", u"SUM(R#)", u"SUM(c#)", u"SUM(R1C1:R2#)", u"SUM(R1C1:C2#)",
          u"SUM(Last!C2#)", u"SUM(#REF!R1C1:R2C2#)", u"SUM(RC #)"}) {
        EXPECT_FALSE(sheet->writeFormula(0, 0, std::u16string(text).c_str(), nullptr)) << utf8Of(text);
        EXPECT_STREQ(book->errorMessage(), "error in formula") << utf8Of(text);
    }
    ASSERT_TRUE(sheet->writeFormula(0, 0, u"SUM(Last!R1C1:R2C2#)+SUM(R1C1:R[1]C[1]#)", nullptr)) << book->errorMessage();
    EXPECT_EQ(shapeRead(*sheet, 0, 0), u"SUM(Last!R1C1:R2C2#)+SUM(R1C1:R[1]C[1]#)");
    const std::string part = shapePart(shapeSaved(*book), "xl/worksheets/sheet1.xml");
    EXPECT_NE(part.find("<f>SUM(Last!$A$1:_xlfn.ANCHORARRAY(Last!$B$2))+SUM($A$1:_xlfn.ANCHORARRAY(B2))</f>"),
              std::string::npos)
        << part;
}
