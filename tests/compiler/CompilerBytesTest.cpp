// The formula compiler's bytes: each formula against the Ptg layouts of the
// BIFF8 format, the choice of token class, the EXTERNSHEET entries that 3-D
// references make, and the failures.
#include "tests/compiler/CompilerTestUtil.h"

#include "engine/MemoryPool.h"
#include "engine/formula/NumberLiteral.h"
#include "engine/formula/ParsedFormula.h"
#include "tests/xls/XlsTestUtil.h"

#include <gtest/gtest.h>

#include <limits>

namespace ledgerline::test {
namespace {

// One formula and the bytes it must compile to, written as hexOf prints them: two upper-case hex
// digits per byte, separated by single spaces.
struct BytesCase {
    const char* text;
    const char* hex;
};

// Each test gets its own fixture and so its own FakeBook; compiles append EXTERNSHEET entries to
// that book, so a test that reads book.xti sees only the entries of its own formulas.
class CompilerBytes : public ::testing::Test {
protected:
    void SetUp() override {
        // Two book-wide names, then one scoped to sheet 0 and one to sheet 1; findSheetName
        // returns a name's position in this vector, so reordering it changes the name indexes in
        // the expected bytes below.
        book.names = {{u"Total", -1}, {u"Rate", -1}, {u"Local", 0}, {u"Other", 1}};
    }
    FakeBook book;
};

TEST_F(CompilerBytes, TokensFollowTheBinaryLayouts) {
    const BytesCase cases[] = {
        {"=1+2", "1E 01 00 1E 02 00 03"},
        {"=1+2*3", "1E 01 00 1E 02 00 1E 03 00 05 03"},
        {"=(1+2)*3", "1E 01 00 1E 02 00 03 15 1E 03 00 05"},
        {"=-2^2", "1E 02 00 13 1E 02 00 07"},
        {"=+1", "1E 01 00 12"},
        {"=10%", "1E 0A 00 14"},
        {"=1&2<>3", "1E 01 00 1E 02 00 08 1E 03 00 0E"},
        {"=1<=2", "1E 01 00 1E 02 00 0A"},
        {"=1>=2", "1E 01 00 1E 02 00 0C"},
        {"=1/2-3", "1E 01 00 1E 02 00 06 1E 03 00 04"},
        {"=1.5", "1F 00 00 00 00 00 00 F8 3F"},
        {"=65535", "1E FF FF"},
        {"=65536", "1F 00 00 00 00 00 00 F0 40"},
        {"=007", "1E 07 00"},
        {"=1E+5", "1F 00 00 00 00 00 6A F8 40"},
        {"=1e5", "1F 00 00 00 00 00 6A F8 40"},
        {"=.5", "1F 00 00 00 00 00 00 E0 3F"},
        {"=TRUE", "1D 01"},
        {"=FALSE", "1D 00"},
        {"=TRUE()", "42 00 22 00"},
        {"#N/A", "1C 2A"},
        {"=#DIV/0!", "1C 07"},
        {"=#NULL!+#VALUE!+#REF!+#NAME?+#NUM!", "1C 00 1C 0F 03 1C 17 03 1C 1D 03 1C 24 03"},
        {"=\"a\"\"b\"", "17 03 01 61 00 22 00 62 00"},
        {"=\"\"", "17 00 01"},
        {"=A1", "44 00 00 00 C0"},
        {"=a1", "44 00 00 00 C0"},
        {"=$A1", "44 00 00 00 80"},
        {"=A$1", "44 00 00 00 40"},
        {"=$B$2", "44 01 00 01 00"},
        {"=IV65536", "44 FF FF FF C0"},
        {"=A1:B2", "25 00 00 01 00 00 C0 01 C0"},
        {"=$A$1:B2", "25 00 00 01 00 00 00 01 C0"},
        // corners come in order, each column keeping its own flags
        {"=B2:$A1", "25 00 00 01 00 00 80 01 C0"},
        {"=Sheet2!B3", "5A 00 00 02 00 01 C0"},
        {"='My Sheet'!A1", "5A 00 00 00 00 00 C0"},
        {"=Sheet1!A1:B2", "3B 00 00 00 00 01 00 00 C0 01 C0"},
        {"=Jan:Mar!A1", "5A 00 00 00 00 00 C0"},
        {"=Sheet1!A1:Sheet2!B2", "29 0F 00 3A 00 00 00 00 00 C0 3A 01 00 01 00 01 C0 11"},
        {"=ABS($A1)", "44 00 00 00 80 42 01 18 00"},
        {"=IF(A1,,5)", "44 00 00 00 C0 16 1E 05 00 42 03 01 00"},
        {"=PI()", "42 00 13 00"},
        {"=TODAY()", "19 01 00 00 41 DD 00"},
        {"=SUM(A1:A3,B1)", "25 00 00 02 00 00 C0 00 C0 44 00 00 01 C0 42 02 04 00"},
        {"=INDEX(A1,1)", "24 00 00 00 C0 1E 01 00 42 02 1D 00"},
        {"=OFFSET(A1,1,1)", "24 00 00 00 C0 1E 01 00 1E 01 00 22 03 4E 00"},
        {"=SUMPRODUCT(A1:B2)", "65 00 00 01 00 00 C0 01 C0 42 01 E4 00"},
        {"=Total*2", "23 01 00 00 00 1E 02 00 05"},
        {"=rate", "23 02 00 00 00"},
        {"=Local", "23 03 00 00 00"},
        {"=Sheet2!Other", "23 04 00 00 00"},
        {"=LOG10(100)", "1E 64 00 42 01 17 00"},
    };
    // Each case gets a fresh book holding only the fixture's names, because sheetReference numbers
    // EXTERNSHEET entries in the order they are first made; with one shared book the 3-D
    // references of earlier cases would shift the entry indexes later cases expect.
    for (const BytesCase& c : cases) {
        FakeBook fresh;
        fresh.names = book.names;
        EXPECT_EQ(hexOf(compile(fresh, widen(c.text))), c.hex) << c.text;
    }
}

// No text, a lone equals sign and blanks all compile to an empty byte vector instead of throwing.
TEST_F(CompilerBytes, EmptyTextGivesNoBytes) {
    EXPECT_TRUE(compile(book, u"").empty());
    EXPECT_TRUE(compile(book, u"=").empty());
    EXPECT_TRUE(compile(book, u"   ").empty());
}

TEST_F(CompilerBytes, ReferenceClassMarkFromRpnText) {
    // The RPN text goes straight to MakeFormula, skipping infixToRpn, so only the RPN reader
    // decides how the first reference is marked apart from the second, plain one.
    EXPECT_EQ(hexOf(tabulix::MakeFormula(u"A1R $B$2 +", book, 0)), "24 00 00 00 C0 44 01 00 01 00 03");
}

// The cases share the fixture book; only the third names a sheet, so its expected entry index does
// not depend on the other cases.
TEST_F(CompilerBytes, SumproductSwitchesOnlyTheAreasOfItsOwnArguments) {
    const BytesCase cases[] = {
        // the area before the call keeps its reference class
        {"=A1:A2+SUMPRODUCT(B1:B2)", "25 00 00 01 00 00 C0 00 C0 65 00 00 01 00 01 C0 01 C0 42 01 E4 00 03"},
        // areas inside operators of its arguments are arrays too
        {"=SUMPRODUCT(A1:A2*B1:B2)", "65 00 00 01 00 00 C0 00 C0 65 00 00 01 00 01 C0 01 C0 05 42 01 E4 00"},
        {"=SUMPRODUCT(Sheet1!A1:A2)", "7B 00 00 00 00 01 00 00 C0 00 C0 42 01 E4 00"},
        // an area inside a call of its own takes that call's class
        {"=SUMPRODUCT(SUM(A1:A2))", "25 00 00 01 00 00 C0 00 C0 42 01 04 00 42 01 E4 00"},
        {"=SUM(A1:A2)*SUMPRODUCT(B1:B2,C1:C2)",
         "25 00 00 01 00 00 C0 00 C0 42 01 04 00 65 00 00 01 00 01 C0 01 C0 65 00 00 01 00 02 C0 02 C0 42 02 E4 00 05"},
    };
    for (const BytesCase& c : cases) EXPECT_EQ(hexOf(compile(book, widen(c.text))), c.hex) << c.text;
}

TEST_F(CompilerBytes, ThreeDReferencesShareTheirExternSheetEntries) {
    // Sheet2 and sheet2 fold to the same sheet, index 1, so both take entry 0; Sheet1 adds entry 1
    // for span {0, 0} and Jan:Mar adds entry 2 for sheets 3 to 5 of the default list.
    EXPECT_EQ(hexOf(compile(book, u"=Sheet2!A1+sheet2!B1+Sheet1!C1+Jan:Mar!A1")),
              "5A 00 00 00 00 00 C0 5A 00 00 00 00 01 C0 03 5A 01 00 00 00 02 C0 03 5A 02 00 00 00 00 C0 03");
    // Four 3-D references but three entries, since sheetReference reuses an entry with the same
    // span.
    ASSERT_EQ(book.xti.size(), 3u);
    EXPECT_EQ(book.xti[0].span, (tabulix::SheetSpan{1, 1}));
    EXPECT_EQ(book.xti[1].span, (tabulix::SheetSpan{0, 0}));
    EXPECT_EQ(book.xti[2].span, (tabulix::SheetSpan{3, 5}));
}

TEST_F(CompilerBytes, NamesOfTheFormulasSheetComeBeforeBookNames) {
    // The two Shared names land at positions 4 and 5; from sheet 0 no sheet-scoped Shared exists,
    // so findName falls back to the book-wide one at 4, while from sheet 1 the sheet-scoped one at
    // 5 wins although the book-wide one comes first in the list.
    book.names.push_back({u"Shared", -1});
    book.names.push_back({u"Shared", 1});
    EXPECT_EQ(hexOf(compile(book, u"=Shared", 0)), "23 05 00 00 00");
    EXPECT_EQ(hexOf(compile(book, u"=Shared", 1)), "23 06 00 00 00");
    // a name of another sheet's scope is reached only through its sheet
    EXPECT_EQ(compileError(book, u"=Other", 0), "incorrect token in formula");
}

// compileError returns an empty message when the text compiles, so a case expecting "" expects
// success.
TEST_F(CompilerBytes, Failures) {
    struct ErrorCase {
        std::u16string text;
        const char* message;
    };
    // A BIFF8 call takes at most 30 arguments.
    auto moreArguments = [](int n) {
        std::u16string text;
        for (int i = 0; i < n; ++i) text += u",1";
        return text;
    };
    // One argument plus 29 more makes 30, the most allowed, so this must compile; appending a
    // second SUM with 31 arguments must fail even though the first call alone is fine.
    const std::u16string thirtyArguments = u"=SUM(1" + moreArguments(29) + u")";
    const ErrorCase cases[] = {
        {u"=IW1", "Column is out of range"},
        {u"=AAAA1", "Column is out of range"},
        {u"=A65537", "Row is out of range"},
        {u"=A0", "Row is out of range"},
        {u"=A1:B0", "Row is out of range"},
        {u"=Sheet1!IW1", "Column is out of range"},
        {u"=A1234567890", "MakeFormula::isReference: can't convert string to number"},
        {u"=nosuch(1)", "incorrect token in formula"},
        {u"=Unknown+1", "incorrect token in formula"},
        {u"=A:A", "incorrect token in formula"},
        {u"=1.2.3", "incorrect token in formula"},
        {u"=1E400", "incorrect token in formula"},
        {u"=Nowhere!A1", "sheet is not found"},
        {u"=Sheet1:Nowhere!A1", "sheet is not found"},
        {u"=\"" + std::u16string(256, u'x') + u"\"", "ShortXLUnicodeString: string is too long"},
        {u"=SUM(", "error: function parentheses not found"},
        {u"=1)", "error in formula"},
        {u"=1+", "error in formula"},
        {u"=*2", "error in formula"},
        {u"=TODAY(1)", "incorrect number of function parameters"},
        {u"=PI()+", "error in formula"},
        {u"=ABS()", "incorrect number of function parameters"},
        {u"=ROUND(1,2,3)", "incorrect number of function parameters"},
        {u"=IF(A1)", "incorrect number of function parameters"},
        {thirtyArguments, ""},
        {thirtyArguments + u"+SUM(1" + moreArguments(30) + u")", "incorrect number of function parameters"},
    };
    for (const ErrorCase& c : cases) EXPECT_EQ(compileError(book, c.text), c.message) << narrow(c.text);
    // hexOf prints three characters per byte less one, so the expected 1538 characters mean 513
    // bytes: 510 for the 255 two-byte characters and three more; 255 characters compile while the
    // 256-character case above fails.
    EXPECT_EQ(hexOf(compile(book, u"=\"" + std::u16string(255, u'x') + u"\"")).size(), (2 + 255 * 2) * 3 + 2);
}

TEST_F(CompilerBytes, MalformedRpnTextIsRefused) {
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"1 2", "error in formula"},
        {u"+", "error in formula"},
        {u"uMinus", "error in formula"},
        {u"1 SUM2F", "error in formula"},
        {u"1 FOO1F", "incorrect token in formula"},
        {u"1 USERDEFINED1F", "incorrect token in formula"},
        {u"1 SUM1000F", "incorrect number of function parameters"},
    };
    for (const auto& [rpn, message] : cases) {
        // A case that does not throw leaves error empty, which then fails to match its expected
        // message.
        std::string error;
        try {
            tabulix::MakeFormula(rpn, book, 0);
        } catch (const tabulix::xlerror& e) {
            error = e.what();
        }
        EXPECT_EQ(error, message) << narrow(rpn);
    }
}

// ParsedFormula takes its bytes from the pool it is given; length and bytes always describe the
// outcome of the last compile.
TEST_F(CompilerBytes, ParsedFormulaKeepsItsBytesInThePool) {
    tabulix::MemoryPool pool;
    tabulix::ParsedFormula formula;
    formula.compile(u"=1+2", pool, book, 0);
    EXPECT_EQ(hexOf({formula.bytes, formula.bytes + formula.length}), "1E 01 00 1E 02 00 03");
    EXPECT_EQ(narrow(formula.toText(false, book)), "1+2");

    EXPECT_EQ(errorOf([&] { formula.compile(u"=1+", pool, book, 0); }), "error in formula");
    // A failed compile keeps nothing of the previous formula: length drops to zero and bytes to
    // null.
    EXPECT_EQ(formula.length, 0u);
    EXPECT_EQ(formula.bytes, nullptr);

    // what the length field of a record can hold
    std::u16string text = u"=1";
    // 16384 additions after the first literal grow the compiled formula past what compile accepts.
    for (int i = 0; i < 16384; ++i) text += u"+1";
    EXPECT_EQ(errorOf([&] { formula.compile(text, pool, book, 0); }), "formula is too long");
    // Compiling empty text after that failure also leaves length at zero.
    formula.compile(u"", pool, book, 0);
    EXPECT_EQ(formula.length, 0u);
}

// parseNumber reads only unsigned text: a sign, a hex prefix, inf, nan, a dangling exponent or a
// value past double range such as 1E400 all return false.
TEST(NumberLiteral, ReadsUnsignedDecimalsWithExponents) {
    const std::pair<const char16_t*, double> good[] = {
        {u"0", 0}, {u"1.5", 1.5}, {u".5", 0.5}, {u"5.", 5}, {u"1E+5", 1e5}, {u"1e5", 1e5}, {u"2.5E-3", 2.5e-3},
        {u"1E-14", 1e-14}, {u"123456789012345678", 123456789012345678.0},
    };
    for (const auto& [text, value] : good) {
        double v = -1;
        EXPECT_TRUE(tabulix::parseNumber(text, v)) << narrow(text);
        EXPECT_EQ(v, value) << narrow(text);
    }
    for (const char16_t* text : {u"", u".", u"E5", u"1E", u"1E+", u"-1", u"+1", u"1.2.3", u"1x", u"inf", u"nan",
                                 u"0x10", u"1E400"}) {
        double v = 0;
        EXPECT_FALSE(tabulix::parseNumber(text, v)) << narrow(text);
    }
}

// Each printed text must match and also parse back to the same double, so numberText and
// parseNumber stay inverse.
TEST(NumberLiteral, PrintsTheShortestTextThatReadsBack) {
    const std::pair<double, const char16_t*> cases[] = {
        {0.1, u"0.1"}, {1e-14, u"1E-14"}, {1e15, u"1E+15"}, {123456789012345.0, u"123456789012345"},
        {2.0, u"2"}, {1.5, u"1.5"}, {0.000001, u"0.000001"}, {1e-7, u"1E-07"}, {100000.0, u"100000"},
        {1.0 / 3, u"0.3333333333333333"}, {-2.5, u"-2.5"}, {1.7976931348623157e308, u"1.7976931348623157E+308"},
        {0.0, u"0"},
    };
    for (const auto& [value, text] : cases) {
        std::u16string printed = tabulix::numberText(value);
        EXPECT_EQ(narrow(printed), narrow(text));
        double back = 0;
        std::u16string_view unsignedText = printed;
        // parseNumber refuses a sign, so the minus is stripped here and the value negated again
        // when compared.
        if (unsignedText.starts_with(u'-')) unsignedText.remove_prefix(1);
        ASSERT_TRUE(tabulix::parseNumber(unsignedText, back)) << narrow(printed);
        EXPECT_EQ(value < 0 ? -back : back, value);
    }
    // Infinity and NaN print as the #NUM! error text, not as a number.
    EXPECT_EQ(narrow(tabulix::numberText(std::numeric_limits<double>::infinity())), "#NUM!");
    EXPECT_EQ(narrow(tabulix::numberText(std::numeric_limits<double>::quiet_NaN())), "#NUM!");
}

}  // namespace
}  // namespace ledgerline::test
