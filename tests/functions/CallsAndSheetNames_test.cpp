// A name before "(" is a function, never a cell reference, however it is
// shaped (LOG10, IMLOG2, BIN2DEC), in both engines and in the R1C1 style;
// a call a binary book cannot carry is refused with a clear message. A sheet
// name with a space must stand in apostrophes.
#include "engine/tabulix.h"
#include "tests/support/BookEngines.h"
#include "tests/support/BookPtr.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabulix;
using ledgerline::test::BookPtr;
using ledgerline::test::BookEngine;
using ledgerline::test::kBookEngines;

namespace {

std::u16string formulaOf(ISheet& sheet, int row, int col) {
    const char16_t* text = sheet.readFormula(row, col, nullptr);
    return text ? text : u"<none>";
}

constexpr const char* kNotInXls = "function isn't supported in xls format";

}  // namespace

TEST(FunctionCalls, NamesShapedLikeCellsAreCalls) {
    const struct {
        std::u16string_view text;
        const char* binary;  // the binary book's answer; Open XML books take each
    } cases[] = {
        {u"LOG10(A1)", "ok"},
        {u"ATAN2(A1,A2)", "ok"},
        {u"DAYS360(A1,A2)", "ok"},
        {u"SUMX2MY2(A1:A2,B1:B2)", "ok"},
        {u"COUNT(LOG10(A1),A1)", "ok"},  // inside a call that takes references
        {u"IMLOG2(A1)", kNotInXls},
        {u"IMLOG10(A1)", kNotInXls},
        {u"BIN2DEC(A1)", kNotInXls},
        {u"DEC2HEX(A1,4)", kNotInXls},
        {u"COUNT(IMLOG2(A1))", kNotInXls},
        {u"XLOOKUP(A1,A1,A1)", kNotInXls},
        {u"_xlfn.XLOOKUP(A1,A1,A1)", kNotInXls},
        {u"IFERROR(A1,0)", kNotInXls},
        {u"IMLOG2(A1,A2)", "incorrect number of function parameters"},
        {u"AB12(A1)", "incorrect token in formula"},  // a cell before "(" is no call
        {u"NOSUCHFUNC(A1)", "incorrect token in formula"},
    };
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        for (bool r1c1 : {false, true}) {
            SCOPED_TRACE(r1c1 ? "R1C1" : "A1");
            BookPtr book(engine.make());
            book->setRefR1C1(r1c1);
            ISheet* sheet = book->addSheet(u"Data", nullptr);
            int row = 0;
            for (const auto& c : cases) {
                std::u16string text(c.text);
                if (r1c1) {
                    // A1 is R1C1 from B2 (row 1, column 1), A2 is R2C1, B1:B2 R1C2:R2C2.
                    for (auto [from, to] : {std::pair<std::u16string_view, std::u16string_view>{u"A1:A2", u"R1C1:R2C1"},
                                            {u"B1:B2", u"R1C2:R2C2"}, {u"A1", u"R1C1"}, {u"A2", u"R2C1"}})
                        for (size_t at = 0; (at = text.find(from, at)) != text.npos; at += to.size())
                            if (at + from.size() >= text.size() || text[at + from.size()] != u'(') text.replace(at, from.size(), to);
                }
                const char* expected = engine.openXml && std::string(c.binary) != "incorrect number of function parameters"
                                           ? "ok"
                                           : c.binary;
                const bool ok = sheet->writeFormula(row, 1, text.c_str(), nullptr);
                EXPECT_STREQ(book->errorMessage(), expected) << std::string(text.begin(), text.end());
                if (ok) {
                    std::u16string shown = text;
                    if (shown.starts_with(u"_xlfn.")) shown.erase(0, 6);
                    EXPECT_EQ(formulaOf(*sheet, row, 1), shown);
                }
                ++row;
            }
        }
    }
}

// An unquoted sheet name holds no blank: where names joined by blanks name a
// sheet of the book, the apostrophes were forgotten (Excel and LibreOffice
// refuse it); elsewhere the blank is the intersection operator, which Open
// XML books keep as typed and binary books cannot store.
TEST(FunctionCalls, SheetNameWithASpaceMustBeQuoted) {
    const char* unquoted = "sheet name with a space must be quoted";
    const char* intersection = "incorrect token in formula";  // the binary book's answer
    const struct {
        std::u16string_view text;
        const char* binary;
        const char* openXml;
    } cases[] = {
        {u"My Sheet!A1", unquoted, unquoted},
        {u"my sheet!A1", unquoted, unquoted},
        {u"=1+My Sheet!A1:A3", unquoted, unquoted},
        {u"SUM(My Sheet!A1:A3)", unquoted, unquoted},
        {u"Sheet2!A1 My Sheet!A1", unquoted, unquoted},
        {u"SUM(My Sheet:Other!A1)", unquoted, unquoted},
        {u"SUM(Other:My Sheet!A1)", unquoted, unquoted},
        {u"SUM(Data:My  Sheet!A1)", intersection, "ok"},  // two blanks: no sheet of this book
        // intersections
        {u"Sheet2!B2 Sheet2!A1:C3", intersection, "ok"},
        {u"A1 Sheet2!A1:B2", intersection, "ok"},
        {u"rect1 Sheet!A1:B2", intersection, "ok"},
        {u"SUM(A1:B2 B1:C3)", intersection, "ok"},
        {u"SUM(A1:B2 Sheet!B1:C3)", intersection, "ok"},
        {u"SUM(INDEX(A1:B2,1) Sheet!A1)", intersection, "ok"},
        {u"'My Sheet'!A1 B2", intersection, "ok"},
        {u"Data:Other!A1 Sheet2!A1", intersection, "ok"},
        // what Excel writes
        {u"'My Sheet'!A1", "ok", "ok"},
        {u"SUM('My Sheet'!A1:A3)", "ok", "ok"},
        {u"SUM(Data:Other!A1)", "ok", "ok"},
        {u"SUM('Data:My Sheet'!A1)", "ok", "ok"},
        {u"'My Sheet:Other'!A1:B2", "ok", "ok"},
        {u"\"My Sheet!A1\"&Sheet2!A1", "ok", "ok"},
        {u"IF(Total>0,\"a b!\",Sheet!A1)", "ok", "ok"},
        {u"[1]Sheet1!A1", nullptr, "ok"},
        {u"SUM(Table1[[#This Row],[My Col]])", nullptr, "ok"},
    };
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        for (const char16_t* name : {u"My Sheet", u"Sheet", u"Sheet2", u"Other"}) ASSERT_NE(book->addSheet(name, nullptr), nullptr);
        for (const char16_t* name : {u"rect1", u"Total"}) ASSERT_TRUE(sheet->setNamedRange(name, 0, 1, 0, 1, -1, false));
        for (const auto& c : cases) {
            const std::string text(c.text.begin(), c.text.end());
            const char* expected = engine.openXml ? c.openXml : c.binary;
            const bool ok = sheet->writeFormula(0, 0, c.text.data(), nullptr);
            // A binary book cannot store every form; it never asks for quotes there.
            if (!expected) {
                EXPECT_STRNE(book->errorMessage(), unquoted) << text;
                continue;
            }
            EXPECT_STREQ(book->errorMessage(), expected) << text;
            EXPECT_EQ(ok, std::string(expected) == "ok") << text;
            if (ok && engine.openXml) {
                EXPECT_EQ(formulaOf(*sheet, 0, 0), c.text.substr(c.text.starts_with(u'=') ? 1 : 0)) << text;
            }
        }
    }
}
