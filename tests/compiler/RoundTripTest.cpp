// Formula text compiled to Ptg bytes and turned back into text gives the same
// text: operators and precedence, every catalogue function at its argument
// counts, references, 3-D references, names, literals and missing arguments.
#include "tests/compiler/CompilerTestUtil.h"

#include <gtest/gtest.h>

namespace ledgerline::test {
namespace {

// Compiles formula text on sheet 0 with a FakeBook and prints the bytes back, so each case checks
// the compiler and the printer against each other.
class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // Local has scope 0, the sheet the formulas are compiled on, so it prints without a
        // prefix, while Other and Mine carry their sheets' prefixes in kFormulas.
        book.names = {{u"Total", -1}, {u"Rate", -1}, {u"Local", 0}, {u"Other", 1}, {u"Tax_2", -1}, {u"Mine", 2}};
    }
    // The text compiled on sheet 0 and printed again; the error text when either fails.
    std::string roundTrip(std::u16string_view text) {
        try {
            // An error from either compile or textOf reaches the same handler, so the result does
            // not say which of them failed.
            return narrow(textOf(book, compile(book, text)));
        } catch (const tabulix::xlerror& e) {
            return std::string("error: ") + e.what();
        }
    }
    FakeBook book;
};

// Each formula must come back exactly as written, apart from trailing spaces; "A1:B2 " checks that
// a trailing space is dropped.
const char* const kFormulas[] = {
    // arithmetic and precedence
    "1+2", "1-2", "2*3", "6/3", "2^3", "1+2*3", "(1+2)*3", "1*2+3", "1*(2+3)", "1-2-3", "1-(2-3)", "1/2/3",
    "1/(2/3)", "2^3^2", "2^(3^2)", "-2^2", "-(2^2)", "2^-2", "2*-3", "--1", "-+1", "+1", "1+-2", "1--2",
    "((1))", "(1+2)/(3-4)", "((1+2)*3)^2", "1+2+3+4+5+6+7+8+9+10", "-A1", "-(A1+B1)*2", "A1^0.5",
    // percent
    "10%", "A1*10%", "10%%", "-10%", "(A1+1)%", "2^3%",
    // comparisons and concatenation
    "1=2", "1<>2", "1<2", "1>2", "1<=2", "1>=2", "A1=B1", "A1<>\"\"", "1=2<3", "1=(2<3)", "A1&B1",
    "A1&B1&C1", "A1&B1=C1", "A1&(B1=C1)", "1+2&3", "1&2+3", "(1&2)+3", "\"a\"&\"b\"", "A1>=B1*2",
    "(A1>0)*(B1>0)", "A1<>B1&C1",
    // numbers
    "0", "7", "65535", "65536", "100000", "0.5", "0.1", "3.14159", "1.5", "1E-14", "1E+15", "1.5E+300",
    "2.5E-07", "123456789012345", "0.000001", "0.3333333333333333", "1E+100", "5E-324", "999999999999999", "1.7976931348623157E+308",
    // literals
    "TRUE", "FALSE", "TRUE()", "FALSE()", "NOT(TRUE)", "#N/A", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?",
    "#NUM!", "#NULL!", "IF(A1,#N/A,1)", "ISNA(#N/A)", "#DIV/0!+1",
    // strings
    "\"\"", "\"hello\"", "\"hello world\"", "\"say \"\"hi\"\"\"", "\"a,b;c\"", "\"it's\"", "\"(x)\"",
    "\"SUM(A1)\"", "LEN(\"x y\")", "\"=1+2\"", "\"\"\"\"", "CONCATENATE(\"a\",\"b\",\"c\")", "\"A1\"&A1",
    // references
    "A1", "$A1", "A$1", "$A$1", "IV65536", "$IV$65536", "Z100", "AA1", "AZ99", "BA1", "IU2", "A1:B2",
    "$A$1:$B$2", "A$1:$B2", "A1:A1", "A1:IV65536", "A1+B2*C3", "SUM(A1:A10)", "SUM(A1:A3,B1:B3)",
    "SUM($A$1:A10)", "A1:B2 ", "INDEX(A1:C3,2,2)", "INDEX(A1,1)", "OFFSET(A1,1,1)", "OFFSET(A1,1,1,2,2)",
    "ROW(A1)", "COLUMN(B2)", "ROWS(A1:A5)", "AREAS(A1:B2)", "ISREF(A1)", "CELL(\"address\",A1)",
    // 3-D references
    "Sheet2!A1", "Sheet1!$B$2", "'My Sheet'!A1", "'My Sheet'!A1:B2", "Jan:Mar!A1", "SUM(Jan:Mar!B2:B5)",
    "Sheet2!A1:B2", "Sheet1!A1:Sheet2!B2", "Sheet2!A1+Sheet2!B1", "SUM(Sheet2!A1:A3)*Sheet1!C1",
    "SUM('My Sheet'!A1:A3,Jan:Feb!A1)",
    // names
    "Total", "Total*Rate", "Local+1", "Sheet2!Other", "SUM(Total)", "Tax_2/2", "'My Sheet'!Mine*2", "INDEX(Tax_2,1)", "ROWS(Sheet2!A1)", "IF(Total>0,Rate,0)",
    // missing arguments
    "IF(A1,,5)", "IF(A1,1,)", "IF(,1,2)", "SUM(,)", "SUM(1,,3)", "SUBTOTAL(9,A1:A3)", "ROUND(A1,)",
    // calls
    "PI()", "NOW()", "TODAY()", "RAND()", "ABS(-1)", "SUM(1)", "SUM(1,2,3)", "MAX(A1:A3,5)",
    "IF(A1>0,SUM(B1:B3),AVERAGE(C1:C3))", "IF(A1,IF(B1,1,2),IF(C1,3,4))", "ROUND(PI()*2,2)",
    "VLOOKUP(A1,Sheet2!A1:B10,2,FALSE)", "SUMPRODUCT(A1:A3,B1:B3)", "SUMPRODUCT((A1:A3>0)*B1:B3)",
    "A1:A2+SUMPRODUCT(B1:B2)", "LOG10(100)", "ATAN2(1,1)", "DAYS360(A1,B1)", "SUMXMY2(A1:A3,B1:B3)",
    "SUMX2MY2(A1:A3,B1:B3)", "SUMX2PY2(A1:A3,B1:B3)", "CHOOSE(2,\"a\",\"b\",\"c\")", "-SUM(A1:A3)",
    "SUM(A1:A3)%", "LEFT(A1,3)&RIGHT(B1,2)", "DATE(2024,1,31)-TODAY()", "AND(A1,OR(B1,NOT(C1)))",
    "COUNTIF(A1:A10,\">5\")", "HLOOKUP(1,A1:C3,2)", "MATCH(5,A1:A10,0)", "TEXT(A1,\"0.00\")",
    "SUM(SUM(SUM(1)))", "ISERR(A1)", "NPV(0.1,A1:A5)", "PMT(Rate/12,360,-A1)", "ISBLANK(A1)*1",
    "N(A1)+T(B1)", "EXACT(A1,\"x\")", "REPT(\"-\",10)", "IF(ISERROR(A1/B1),0,A1/B1)", "INDIRECT(\"A\"&ROW())", "MID(\"abc\",2,1)",
};

TEST_F(RoundTrip, FormulaTextComesBackAsWritten) {
    size_t count = 0;
    for (const char* formula : kFormulas) {
        std::string expected = formula;
        while (!expected.empty() && expected.back() == ' ') expected.pop_back();
        // The compiler takes the text with its leading "=", which the printed text does not have.
        std::u16string text = u"=";
        text += widen(formula);
        EXPECT_EQ(roundTrip(text), expected);
        ++count;
    }
    // Guards against the list shrinking below the size it was written to cover.
    EXPECT_GE(count, 200u);
}

TEST_F(RoundTrip, EveryCatalogueFunctionAtItsArgumentCounts) {
    const char16_t* arguments[] = {u"A1", u"2", u"B2:C3", u"\"x\"", u"Sheet2!A1", u"TRUE", u"-1", u"Total"};
    size_t functions = 0;
    for (uint32_t index = 0; index < 1024; ++index) {
        uint32_t argCount = 0;
        // nameById also reports the argument count recorded for the id; ids with no function name
        // "?".
        std::u16string_view name = book.functions().nameById(index, &argCount);
        if (name == u"?" || index == tabulix::FunctionCatalogue::userDefinedIndex) continue;
        ++functions;
        std::vector<uint32_t> counts = {argCount};
        // A recorded count of 0 is tried as every count from 0 to 7, except for TODAY, which is
        // tried only with none. Other functions are tried only at their recorded count.
        if (argCount == 0 && name != u"TODAY") counts = {0, 1, 2, 3, 4, 5, 6, 7};
        // A count the function does not take is refused; every function
        // takes one of those tried.
        size_t taken = 0;
        for (uint32_t n : counts) {
            std::u16string text(name);
            text += u'(';
            for (uint32_t i = 0; i < n; ++i) {
                if (i > 0) text += u',';
                // The arguments rotate by function index, so functions meet different argument
                // kinds: index 3 with two arguments gets the quoted "x" and Sheet2!A1.
                text += arguments[(index + i) % std::size(arguments)];
            }
            text += u')';
            const std::string back = roundTrip(text);
            // Only the wrong-count refusal is skipped; any other error text fails the comparison
            // with the call.
            if (back != "error: incorrect number of function parameters") {
                EXPECT_EQ(back, narrow(text));
                ++taken;
            }
        }
        // A function with no accepted count among those tried fails here, named in the message.
        EXPECT_GT(taken, 0u) << narrow(std::u16string(name));
    }
    // Every BIFF8 number of the catalogue, USERDEFINED's beside them.
    EXPECT_EQ(functions + 1, 373u);
}

TEST_F(RoundTrip, ListSeparatorOfTheBook) {
    book.separator = u';';
    // Arguments print with the book's separator, including an empty last argument.
    EXPECT_EQ(roundTrip(u"=IF(A1;SUM(B1:B3;1);)"), "IF(A1;SUM(B1:B3;1);)");
    // both separators are read whatever the book's is
    EXPECT_EQ(roundTrip(u"=IF(A1,SUM(B1:B3,1),)"), "IF(A1;SUM(B1:B3;1);)");
}

TEST_F(RoundTrip, TextIsNormalised) {
    // Spaces go, and letters in references and names take their canonical case. An area is ordered
    // from its top-left corner, numbers take their shortest form, and unneeded quotes around a
    // sheet name are dropped.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"= 1 + 2", "1+2"},
        {u"=a1+b$2", "A1+B$2"},
        {u"=B2:A1", "A1:B2"},
        {u"=total", "Total"},
        {u"=sheet2!a1", "Sheet2!A1"},
        {u"=007", "7"},
        {u"=1e5", "100000"},
        {u"=1.50", "1.5"},
        {u"=.5", "0.5"},
        {u"=1E+20", "1E+20"},
        {u"=0.00000001", "1E-08"},
        {u"='Sheet2'!A1", "Sheet2!A1"},
        {u"=\"a b\" & \"c\"", "\"a b\"&\"c\""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(roundTrip(text), expected) << narrow(text);
}

}  // namespace
}  // namespace ledgerline::test
