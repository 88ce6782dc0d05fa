// Trim ranges (B1:.C10, B1.:C10, B1.:.C10): Open XML cells and validations
// store the calls Excel reads (_xlfn._TRO_TRAILING(B1:C10) and its kin) and
// read back the text as typed, in either reference style and after a save;
// a dot of a trim anywhere else is refused; calls the operators cannot stand
// for read back as written; the binary book refuses trim ranges as it
// refuses the other dynamic-array operators.
#include "engine/formula/TrimRanges.h"
#include "engine/tabulix.h"
#include "engine/xlerror.h"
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

std::string trimUtf8(std::u16string_view text) { return std::string(text.begin(), text.end()); }

std::u16string trimRead(ISheet& sheet, int row, int col) {
    const char16_t* text = sheet.readFormula(row, col, nullptr);
    return text ? text : u"<none>";
}

// The text as a sheet part holds it, its apostrophes escaped as the writer escapes them.
std::string trimXml(std::u16string_view text) {
    std::string xml;
    for (char16_t c : text) xml += c == u'\'' ? std::string("&apos;") : std::string(1, char(c));
    return xml;
}

}  // namespace

TEST(TrimRanges, SpelledAsCallsAndBack) {
    const struct {
        std::u16string_view shown, stored;
        bool r1c1 = false;
    } cases[] = {
        {u"SUM(B1:.C10)", u"SUM(_xlfn._TRO_TRAILING(B1:C10))"},
        {u"SUM(B1.:C10)", u"SUM(_xlfn._TRO_LEADING(B1:C10))"},
        {u"SUM(B1.:.C10)", u"SUM(_xlfn._TRO_ALL(B1:C10))"},
        {u"SUM(B:.B)+ROWS($1.:3)", u"SUM(_xlfn._TRO_TRAILING(B:B))+ROWS(_xlfn._TRO_LEADING($1:3))"},
        {u"SUM(Data!$B$1.:.$B$10)", u"SUM(_xlfn._TRO_ALL(Data!$B$1:$B$10))"},
        {u"COUNTA('My Sheet'!a1.:a3,[1]Sheet1!A1:.A9)",
         u"COUNTA(_xlfn._TRO_LEADING('My Sheet'!a1:a3),_xlfn._TRO_TRAILING([1]Sheet1!A1:A9))"},
        {u"-(A1.:.B2 B1:C1)%+A1:.B2", u"-(_xlfn._TRO_ALL(A1:B2) B1:C1)%+_xlfn._TRO_TRAILING(A1:B2)"},
        {u"SUM(RC[1]:.R[9]C[2])+SUM(R1.:.R3)+SUM(C2:.C2)",
         u"SUM(_xlfn._TRO_TRAILING(RC[1]:R[9]C[2]))+SUM(_xlfn._TRO_ALL(R1:R3))+SUM(_xlfn._TRO_TRAILING(C2:C2))", true},
        // No trim: names and sheets with dots, numbers, strings, quoted and
        // bracketed parts, a name that ends with a dot, a span from a sheet
        // that does.
        {u"my.name+_xlfn.X(1)+Sheet.1!A1+1.5*A1:B2+\"B1:.C10\"+'a.:.b'!A1+Table1[[A]:.[B]]+total.:B2+SUM(Q1.:Q4!A1)",
         u"my.name+_xlfn.X(1)+Sheet.1!A1+1.5*A1:B2+\"B1:.C10\"+'a.:.b'!A1+Table1[[A]:.[B]]+total.:B2+SUM(Q1.:Q4!A1)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimUtf8(spellTrimRangesAsCalls(c.shown, c.r1c1)), trimUtf8(c.stored));
        if (!c.r1c1) {
            EXPECT_EQ(trimUtf8(spellTrimCallsAsRanges(c.stored)), trimUtf8(c.shown));
        }
    }
    EXPECT_EQ(trimUtf8(spellTrimCallsAsRanges(u"_XLFN._tro_all(A1:B2)")), "A1.:.B2");

    // The dots of a trim anywhere but between two plain references of one
    // kind, alone.
    for (std::u16string_view refused :
         {u"A1:.SUM(B1)", u"A1.:B2#", u"A1:.Data!B2", u"A1 .:B2", u"A1:. B2", u"B1 :.C10", u"A1.:(B2)", u":.A1",
          u"First:Last!A1.:B2", u"'First:Last'!A1.:B2", u"A1:B2.:C3", u"A1.:B2:C3", u"A1.:B", u"A1:.5", u"A1:.total",
          u"my.:B2", u"#REF!A1:.B2"})
        EXPECT_THROW(spellTrimRangesAsCalls(refused, false), xlerror) << trimUtf8(refused);
    EXPECT_THROW(spellTrimRangesAsCalls(u"A1:.B2", true), xlerror);  // A1 is no reference in R1C1 text

    // A call the operators cannot stand for, or that would join what stands
    // beside it, reads as written.
    for (std::u16string_view kept :
         {u"_xlfn._TRO_ALL(A1)", u"_xlfn._TRO_ALL(A1:B2,C3)", u"_xlfn._TRO_ALL(SUM(A1:B2))",
          u"_xlfn._TRO_ALL(A1:B)", u"_xlfn._TRO_ALL(A1:B2):C3", u"C3:_xlfn._TRO_ALL(A1:B2)",
          u"_xlfn._TRO_ALL(A1:B2)#", u"_xlfn._TRO_ALL(A1:B2)(1)", u"_xlfn._TRO_ALL('First:Last'!A1:B2)",
          u"First:_xlfn._TRO_ALL(Last!A1:B2)", u"_xlfn._TRO_ALL(Data!A1:Data!B2)", u"_xlfn._TRO_ALL( A1:B2)",
          u"_xlfn._TRO_OTHER(A1:B2)", u"_xlfn._TRO_ALL()", u"_xlfn._TRO_ALL(A1:B2", u"Sheet1!_xlfn._TRO_ALL(A1:B2)",
          u"\"_xlfn._TRO_ALL(A1:B2)\""})
        EXPECT_EQ(trimUtf8(spellTrimCallsAsRanges(kept)), trimUtf8(kept));

    // A file may nest the calls deep: one pass shows the innermost, whose
    // range is one, and keeps the others.
    std::u16string outer;
    for (int i = 0; i < 99999; ++i) outer += u"_xlfn._TRO_ALL(";
    const std::u16string closing(99999, u')');
    EXPECT_TRUE(spellTrimCallsAsRanges(outer + u"_xlfn._TRO_ALL(A1:B2)" + closing) == outer + u"A1.:.B2" + closing);

    EXPECT_TRUE(holdsTrimRange(u"SUM(B1:.C10)"));
    EXPECT_TRUE(holdsTrimRange(u"A1.:B2#"));
    EXPECT_FALSE(holdsTrimRange(u"my.name+\"B1:.C10\"+total.:B2+A1:B2+Q1.:Q4!A1"));
}

// Each formula stands in A1 of a sheet of its own, so that its R1C1 text is
// the same in every case.
TEST(TrimRanges, CellsAndValidationsInBothEngines) {
    const struct {
        std::u16string_view a1, r1c1, stored;
    } cases[] = {
        {u"SUM(B1:.C10)", u"SUM(RC[1]:.R[9]C[2])", u"SUM(_xlfn._TRO_TRAILING(B1:C10))"},
        {u"SUM(B1.:C10)", u"SUM(RC[1].:R[9]C[2])", u"SUM(_xlfn._TRO_LEADING(B1:C10))"},
        {u"SUM(B1.:.C10)", u"SUM(RC[1].:.R[9]C[2])", u"SUM(_xlfn._TRO_ALL(B1:C10))"},
        {u"SUM(B:.B)", u"SUM(C[1]:.C[1])", u"SUM(_xlfn._TRO_TRAILING(B:B))"},
        {u"SUM(Data!$B$1.:.$B$10)", u"SUM(Data!R1C2.:.R10C2)", u"SUM(_xlfn._TRO_ALL(Data!$B$1:$B$10))"},
        {u"ROWS('My Sheet'!$2.:3)", u"ROWS('My Sheet'!R2.:R[2])", u"ROWS(_xlfn._TRO_LEADING('My Sheet'!$2:3))"},
        {u"@B1:.B3+XLOOKUP(1,B1.:B9,C1.:C9)", u"@RC[1]:.R[2]C[1]+XLOOKUP(1,RC[1].:R[8]C[1],RC[2].:R[8]C[2])",
         u"_xlfn.SINGLE(_xlfn._TRO_TRAILING(B1:B3))+"
         u"_xlfn.XLOOKUP(1,_xlfn._TRO_LEADING(B1:B9),_xlfn._TRO_LEADING(C1:C9))"},
    };
    const std::u16string_view refused[] = {u"SUM(B1:.C10#)", u"SUM(First:Last!B1.:C10)", u"SUM(B1:.SUM(C1))",
                                           u"SUM(A1:B2.:C3)"};
    constexpr const char* kBinary = "dynamic array operators aren't supported in xls format";
    for (const BookEngine& engine : kBookEngines) {
        for (bool r1c1 : {false, true}) {
            SCOPED_TRACE(std::string(engine.name) + (r1c1 ? ", R1C1" : ", A1"));
            BookPtr book(engine.make());
            book->setRefR1C1(r1c1);
            ISheet* data = book->addSheet(u"Data", nullptr);
            for (const auto& c : cases) {
                const std::u16string text(r1c1 ? c.r1c1 : c.a1);
                const std::u16string name = u"S" + std::u16string(1, char16_t(u'0' + book->sheetCount()));
                ISheet* sheet = book->addSheet(name.c_str(), nullptr);
                ASSERT_NE(sheet, nullptr);
                ASSERT_TRUE(sheet->writeFormula(0, 0, u"1+2", nullptr));
                EXPECT_EQ(sheet->writeFormula(0, 0, text.c_str(), nullptr), engine.openXml) << trimUtf8(text);
                EXPECT_STREQ(book->errorMessage(), engine.openXml ? "ok" : kBinary) << trimUtf8(text);
                EXPECT_EQ(trimUtf8(trimRead(*sheet, 0, 0)), trimUtf8(engine.openXml ? text : u"1+2"));
            }
            if (!r1c1) {
                for (std::u16string_view text : refused) {
                    EXPECT_FALSE(data->writeFormula(0, 0, std::u16string(text).c_str(), nullptr)) << trimUtf8(text);
                    EXPECT_STREQ(book->errorMessage(), engine.openXml ? "error in formula" : kBinary) << trimUtf8(text);
                }
            }
            if (!engine.openXml) continue;
            // A caller may give the call itself; it reads as Excel shows it.
            ASSERT_TRUE(data->writeFormula(1, 0, u"_xlfn._TRO_ALL(B1:C10)", nullptr)) << book->errorMessage();
            EXPECT_EQ(trimUtf8(trimRead(*data, 1, 0)), r1c1 ? "R[-1]C[1].:.R[8]C[2]" : "B1.:.C10");
            data->addDataValidation(ValidationTypeCustom, ValidationOpBetween, 2, 2, 0, 0, u"COUNTA(B1:.B9)>0", nullptr,
                                    true, false, false, false, nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
            EXPECT_STREQ(book->errorMessage(), "ok");

            const char* bytes = nullptr;
            unsigned size = 0;
            ASSERT_TRUE(book->saveRaw(&bytes, &size)) << book->errorMessage();
            const std::string package(bytes, size);
            std::string parts;
            for (const auto& [name, part] : ledgerline::test::zipEntries(package))
                if (name.starts_with("xl/worksheets/sheet")) parts += part;
            for (const auto& c : cases)
                EXPECT_NE(parts.find("<f>" + trimXml(c.stored) + "</f>"), std::string::npos) << trimUtf8(c.stored);
            EXPECT_NE(parts.find("<formula1>COUNTA(_xlfn._TRO_TRAILING(B1:B9))"), std::string::npos);

            BookPtr loaded(engine.make());
            ASSERT_TRUE(loaded->loadRaw(package.data(), unsigned(package.size()), -1, -1, -1))
                << loaded->errorMessage();
            loaded->setRefR1C1(r1c1);
            for (int i = 0; i < int(std::size(cases)); ++i) {
                const std::u16string_view typed = r1c1 ? cases[i].r1c1 : cases[i].a1;
                EXPECT_EQ(trimUtf8(trimRead(*loaded->getSheet(i + 1), 0, 0)), trimUtf8(typed));
            }
        }
    }
}
