// Formula text to RPN token text: the worked examples, operator precedence,
// tokens that hold operator characters, reference marking, empty arguments and
// the failures.
#include "engine/formula/FormulaTokenizer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/formula/FunctionCatalogue.h"
#include "engine/xlerror.h"
#include "tests/formula/FormulaTestText.h"

using tabulix::FunctionCatalogue;
using tabulix::infixToRpn;
using tabulix::xlerror;

namespace {

// A formula and the RPN text expected for it, with tokens separated by single blanks.
struct RpnCase {
    std::u16string_view formula;
    std::u16string_view rpn;
};

// Each case gets a fresh catalogue. An xlerror becomes a test failure naming the formula, so the
// remaining cases still run.
void expectRpn(std::initializer_list<RpnCase> cases) {
    FunctionCatalogue catalogue;
    for (const RpnCase& c : cases) {
        try {
            // Both sides are narrowed, so a non-ASCII character shows as '?' on each side.
            EXPECT_EQ(narrow(infixToRpn(c.formula, catalogue)), narrow(c.rpn)) << narrow(c.formula);
        } catch (const xlerror& e) {
            ADD_FAILURE() << narrow(c.formula) << " fails: " << e.what();
        }
    }
}

// Returns the error message, or "no failure: " plus the RPN, so an unexpected success shows what
// was produced in the mismatch.
std::string failureOf(std::u16string_view formula) {
    FunctionCatalogue catalogue;
    try {
        return "no failure: " + narrow(infixToRpn(formula, catalogue));
    } catch (const xlerror& e) {
        return e.what();
    }
}

struct FailureCase {
    std::u16string_view formula;
    const char* message;
};

// Each formula must fail with exactly the given message.
void expectFailures(std::initializer_list<FailureCase> cases) {
    for (const FailureCase& c : cases) EXPECT_EQ(failureOf(c.formula), c.message) << narrow(c.formula);
}

}  // namespace

TEST(InfixToRpn, WorkedExamples) {
    // In the RPN, "(" marks grouping parentheses, a call becomes its name plus argument count plus
    // "F" (SUM2F), ";" separates like ",", and "R" marks a single-cell reference in a reference
    // argument. Text without "=" passes through as one literal.
    expectRpn({
        {u"=1+2*3", u"1 2 3 * +"},
        {u"=(1+2)*3", u"1 2 + ( 3 *"},
        {u"=-2^2", u"2 uMinus 2 ^"},
        {u"=A1*10%", u"A1 10 uPercent *"},
        {u"=SUM(A1:A3;B1)", u"A1:A3 B1 SUM2F"},
        {u"=A1&B1=C1", u"A1 B1 & C1 ="},
        {u"=COUNT(A1,B1:B2)", u"A1R B1:B2 COUNT2F"},
        {u"=IF(A1>0,B1,TRUE)", u"A1 0 > B1 TRUE IF3F"},
        {u"=PI()", u"PI0F"},
        {u"#N/A", u"#N/A"},
    });
}

TEST(InfixToRpn, SpreadsheetOperatorPrecedence) {
    // "2^3^2" gives "2 3 ^ 2 ^", so "^" also groups left to right.
    expectRpn({
        // Comparisons bind loosest and are equal among themselves, left to right.
        {u"=1=2<3", u"1 2 = 3 <"},
        {u"=1<2=3", u"1 2 < 3 ="},
        {u"=A1>=B1<=C1", u"A1 B1 >= C1 <="},
        {u"=A1<>B1>C1", u"A1 B1 <> C1 >"},
        // "&" binds below arithmetic and above comparisons.
        {u"=A1=B1&C1", u"A1 B1 C1 & ="},
        {u"=A1&B1<>C1", u"A1 B1 & C1 <>"},
        {u"=\"a\"&1+2", u"\"a\" 1 2 + &"},
        {u"=1+2&3*4", u"1 2 + 3 4 * &"},
        {u"=1+2<3*4", u"1 2 + 3 4 * <"},
        // Arithmetic, left to right within a level.
        {u"=1-2-3", u"1 2 - 3 -"},
        {u"=8/4/2", u"8 4 / 2 /"},
        {u"=2*3^2", u"2 3 2 ^ *"},
        {u"=2^3^2", u"2 3 ^ 2 ^"},
        // Unary minus binds tightest, also above "^" on either side.
        {u"=2*-3", u"2 3 uMinus *"},
        {u"=--1", u"1 uMinus uMinus"},
        {u"=-A1^2", u"A1 uMinus 2 ^"},
        {u"=2^-2", u"2 2 uMinus ^"},
        {u"=1--1", u"1 1 uMinus -"},
        {u"=+A1", u"A1 uPlus"},
        {u"=1+-2%", u"1 2 uPercent uMinus +"},
        {u"=(1+2)%", u"1 2 + ( uPercent"},
        {u"=A1=-1", u"A1 1 uMinus ="},
    });
}

TEST(InfixToRpn, NumbersAndErrorLiteralsStayWhole) {
    // An exponent's sign stays in the number ("1E+5"), but a token that starts with letters is a
    // name, so "A1E+5" splits at "+".
    expectRpn({
        {u"=1E+5", u"1E+5"},
        {u"=1.5E-3*2", u"1.5E-3 2 *"},
        {u"=2e-3+1", u"2e-3 1 +"},
        {u"=.5E+2", u".5E+2"},
        {u"=1E5-1", u"1E5 1 -"},
        {u"=E1+5", u"E1 5 +"},
        {u"=A1E+5", u"A1E 5 +"},
        {u"=#N/A", u"#N/A"},
        {u"= #DIV/0!", u"#DIV/0!"},
        {u"#DIV/0!", u"#DIV/0!"},
        {u"=#DIV/0!=#N/A", u"#DIV/0! #N/A ="},
        {u"=IF(ISNA(A1),#N/A,#DIV/0!)", u"A1 ISNA1F #N/A #DIV/0! IF3F"},
        {u"=#NAME?&#NULL!", u"#NAME? #NULL! &"},
    });
}

TEST(InfixToRpn, BlanksQuotesAndLiterals) {
    // Empty text, blanks only, or a lone "=" give empty RPN and no failure.
    expectRpn({
        {u"", u""},
        {u"   ", u""},
        {u"=", u""},
        {u"= 1 + 2", u"1 2 +"},
        {u"=\"a b\"&\" c\"", u"\"a b\" \" c\" &"},
        {u"=\"SUM(1)\"", u"\"SUM(1)\""},
        {u"='My Sheet'!A1+1", u"'My Sheet'!A1 1 +"},
        {u"=A1=TRUE", u"A1 TRUE ="},
        {u"=TRUE()", u"TRUE0F"},
        {u"=sum(1)", u"1 SUM1F"},  // function names in any case
        {u"=SUM (1)", u"1 SUM1F"},  // blanks before a call's "(" are no intersection
        {u"=A1<=B1", u"A1 B1 <="},
        {u"=A1<>B1", u"A1 B1 <>"},
    });
}

// A line break (LF, CR or both) or a TAB stands wherever a blank may: with
// each "~" below written as any of them, a formula gives the RPN text or the
// failure it gives with blanks (a name and its "(" still make a call, two
// operands are still an intersection). Inside quotes they stay.
TEST(InfixToRpn, LineBreaksAndTabsStandAsBlanks) {
    // A blank-only argument list makes no argument ("PI(~)" gives PI0F), while a blank after a
    // separator gives MISS.
    const RpnCase taken[] = {
        {u"=SUM(A1,~B1)", u"A1 B1 SUM2F"},
        {u"=IF(A1>0,~~A1*2,~~0)", u"A1 0 > A1 2 * 0 IF3F"},
        {u"~=~1~+~-~2~%~", u"1 2 uPercent uMinus +"},
        {u"=INDEX(~A1~,~1)", u"A1R 1 INDEX2F"},
        {u"=PI(~)+IF(A1,~)", u"PI0F A1 MISS IF2F +"},
        {u"=sum~(1)", u"1 SUM1F"},
        {u"~", u""},
    };
    const FailureCase refused[] = {
        {u"=A1~B1", "incorrect token in formula"},
        {u"=SUM~1", "incorrect token in formula"},
        {u"=SUM(1,~", "error: function parentheses not found"},
    };
    // "\r\n" is two characters standing in for one "~", so a CR LF pair must count as one blank.
    for (std::u16string_view blank : {u" ", u"\n", u"\r", u"\r\n", u"\t"}) {
        auto spelled = [blank](std::u16string_view text) {
            std::u16string out;
            // The string_view over &c adds one character; c lives until the append ends.
            for (char16_t c : text) out += c == u'~' ? blank : std::u16string_view(&c, 1);
            return out;
        };
        // "\n", "\r" and "\r\n" share the label "line break".
        SCOPED_TRACE(blank == u"\t" ? "TAB" : blank == u" " ? "blank" : "line break");
        for (const RpnCase& c : taken) expectRpn({{spelled(c.formula), c.rpn}});
        for (const FailureCase& c : refused) expectFailures({{spelled(c.formula), c.message}});
    }
    // The CR LF inside the string and the TAB inside the sheet name stay in the tokens unchanged.
    expectRpn({{u"=\"a\r\nb\"&'My\tSheet'!A1", u"\"a\r\nb\" 'My\tSheet'!A1 &"}});
}

TEST(InfixToRpn, FunctionCalls) {
    // Digits at the end of a name come before the count: LOG10 with 1 argument gives LOG101F.
    // Commas, semicolons and parentheses inside strings separate nothing.
    expectRpn({
        {u"=SUM(SUM(1,2),3)", u"1 2 SUM2F 3 SUM2F"},
        {u"=MAX(A1,(B1+C1)*2)", u"A1 B1 C1 + ( 2 * MAX2F"},
        {u"=PI()*2", u"PI0F 2 *"},
        {u"=-PI()", u"PI0F uMinus"},
        {u"=LOG10(A1)", u"A1 LOG101F"},
        {u"=ATAN2(1,2)+DAYS360(A1,B1)", u"1 2 ATAN22F A1 B1 DAYS3602F +"},
        {u"=SUMXMY2(A1:A2,B1:B2)*2", u"A1:A2 B1:B2 SUMXMY22F 2 *"},
        {u"=SUMX2MY2(A1:A2,B1:B2)+SUMX2PY2(A1:A2,B1:B2)", u"A1:A2 B1:B2 SUMX2MY22F A1:A2 B1:B2 SUMX2PY22F +"},
        {u"=CONCATENATE(\"a,b\",\"(\")", u"\"a,b\" \"(\" CONCATENATE2F"},
        {u"=IF(A1,\"x;y\";2)", u"A1 \"x;y\" 2 IF3F"},
    });
}

TEST(InfixToRpn, EmptyArgumentsBecomeMissingArguments) {
    // An empty argument becomes MISS, while doubled parentheses group: "(1)" inside SUM gives "1 (
    // SUM1F".
    expectRpn({
        {u"=IF(A1,,1)", u"A1 MISS 1 IF3F"},
        {u"=IF(,1)", u"MISS 1 IF2F"},
        {u"=ADDRESS(1,1,)", u"1 1 MISS ADDRESS3F"},
        {u"=IF(,)", u"MISS MISS IF2F"},
        {u"=SUM((1))", u"1 ( SUM1F"},
    });
}

TEST(InfixToRpn, MarksReferencesInReferenceArguments) {
    // COUNT with 32 arguments of A1 must mark every one and give COUNT32F, so marking does not
    // stop at a fixed argument position.
    std::u16string many = u"=COUNT(";
    std::u16string expected;
    for (int i = 0; i < 32; ++i) {
        many += i ? u",A1" : u"A1";
        expected += u"A1R ";
    }
    many += u")";
    expected += u"COUNT32F";
    expectRpn({
        {u"=INDEX(A1,1)", u"A1R 1 INDEX2F"},
        {u"=INDEX(A1:B2,1)", u"A1:B2 1 INDEX2F"},
        {u"=ROW($B$2)+ROW(Sheet1!C3)", u"$B$2R ROW1F Sheet1!C3R ROW1F +"},
        {u"=SUMIF(A1:A2,B1,C1)", u"A1:A2 B1 C1R SUMIF3F"},
        {u"=NPV(A1,B1,C1)", u"A1 B1R C1R NPV3F"},
        {u"=ROW(A1)+A2", u"A1R ROW1F A2 +"},
        {u"=ROWS(ABS(A1))", u"A1 ABS1F ROWS1F"},
        // A literal TRUE is no call: the separators after it still count for SUMIF.
        {u"=SUMIF(A1:A2,TRUE,C1)", u"A1:A2 TRUE C1R SUMIF3F"},
        // A separator inside grouping parentheses separates no arguments.
        {u"=SUMIF(A1:A2,(B1,B2),C1)", u"A1:A2 B1 B2 ( C1R SUMIF3F"},
        // A string is never a reference, whatever it holds.
        {u"=COUNT(\"AB12\")", u"\"AB12\" COUNT1F"},
        {many, expected},
    });
}

TEST(InfixToRpn, Failures) {
    // An unclosed "(" with no function before it gives "error in formula", not the parentheses
    // message. Names that look like RPN function tokens, such as SUM2F or LOG10F, are refused.
    expectFailures({
        {u"=SUM(", "error: function parentheses not found"},
        {u"=SUM", "error: function parentheses not found"},
        {u"=SUM(1", "error: function parentheses not found"},
        {u"=1+SUM(2,(3)", "error: function parentheses not found"},
        {u"=PI+1", "error: function name without open parenthesis"},
        {u"=SUM+1", "error: function name without open parenthesis"},
        {u"=1)", "error in formula"},
        {u"=(1))", "error in formula"},
        {u"=SUM(1))", "error in formula"},
        {u")", "error in formula"},
        {u"=SUM2F(1)", "incorrect token in formula"},
        {u"=X1F+1", "incorrect token in formula"},
        {u"=LOG10F", "incorrect token in formula"},
        {u"=(1", "error in formula"},
    });
}

// Operands and operators must stand in order: an operator before a separator
// and a "(" after an operand would cancel out in a count of operands.
TEST(InfixToRpn, OperandsAndOperatorsOutOfOrder) {
    expectFailures({
        {u"=SUM(1,2*,A1:B1 (1))", "error in formula"},
        {u"=SUM(1,,2*,3,-B1:C1 (1))", "error in formula"},
        {u"=SUM(1*)", "error in formula"},
        {u"=(1+)", "error in formula"},
        {u"=SUM(1,2)(3)", "error in formula"},
        {u"=(1)(2)", "error in formula"},
        {u"=A1(1)", "incorrect token in formula"},
        {u"=*1", "error in formula"},
        {u"=1*/2", "error in formula"},
        {u"=%1", "error in formula"},
        {u"=SUM(%)", "error in formula"},
        {u"=1\"a\"", "incorrect token in formula"},
        // A blank between operands is the intersection operator, which
        // binary tokens here do not hold; blanks never join two operands.
        {u"=1 2", "incorrect token in formula"},
        {u"=A1:B2 B1:C3", "incorrect token in formula"},
        {u"=Sheet2!B2 Sheet2!A1:C3", "incorrect token in formula"},
        {u"=SUM 1", "incorrect token in formula"},
    });
    // Repeated postfix "%" and chained prefix signs are kept in order, so the order checks above
    // must not reject them.
    expectRpn({
        {u"=1%%", u"1 uPercent uPercent"},
        {u"=-+-1", u"1 uMinus uPlus uMinus"},
        {u"=2*-3%", u"2 3 uPercent uMinus *"},
        {u"=SUM(,)", u"MISS MISS SUM2F"},
        {u"=SUM(1,-(2))", u"1 2 ( uMinus SUM2F"},
    });
}

TEST(InfixTokens, OperatorsAndTokens) {
    std::u16string_view text = u"A1<=1E+5&\"a b\"<>'x y'!B2>=#N/A%";
    std::string tokens;
    // Each call returns the next token and moves text past it. An empty token ends the loop.
    for (std::u16string token = tabulix::nextInfixToken(text); !token.empty(); token = tabulix::nextInfixToken(text))
        tokens += narrow(token) + "|";
    EXPECT_EQ(tokens, "A1|<=|1E+5|&|\"a b\"|<>|'x y'!B2|>=|#N/A|%|");

    // A larger precedence binds tighter: "<>" is below "&", which is below "+". A function token
    // has precedence -1.
    EXPECT_EQ(tabulix::operatorPrecedence(u"="), tabulix::operatorPrecedence(u"<"));
    EXPECT_LT(tabulix::operatorPrecedence(u"<>"), tabulix::operatorPrecedence(u"&"));
    EXPECT_LT(tabulix::operatorPrecedence(u"&"), tabulix::operatorPrecedence(u"+"));
    EXPECT_LT(tabulix::operatorPrecedence(u"^"), tabulix::operatorPrecedence(u"uMinus"));
    EXPECT_EQ(tabulix::operatorPrecedence(u"SUM2F"), -1);
}

TEST(InfixTokens, ArgumentCounts) {
    using tabulix::countFunctionArguments;
    // One count per "(", in the order the parentheses open: "(a(1,2),(3))" gives 2 for the outer
    // list, 2 for a(...) and 1 for "(3)". An empty first argument still counts, and an unclosed
    // "(" gives -1.
    EXPECT_EQ(countFunctionArguments(u"()"), std::vector<int32_t>{0});
    EXPECT_EQ(countFunctionArguments(u"(1;2,3)"), std::vector<int32_t>{3});
    EXPECT_EQ(countFunctionArguments(u"(;x)"), std::vector<int32_t>{2});
    EXPECT_EQ(countFunctionArguments(u"(a(1,2),(3))"), (std::vector<int32_t>{2, 2, 1}));
    EXPECT_EQ(countFunctionArguments(u"(\"a,(b\")"), std::vector<int32_t>{1});
    EXPECT_EQ(countFunctionArguments(u"(1,(2"), (std::vector<int32_t>{-1, -1}));
}

TEST(InfixTokens, SingleCellReferences) {
    // Sheet prefixes, quoted sheet names and "$" are accepted, and so is IV65536. Ranges, numbers,
    // a bare column, an exponent number, strings, error literals and empty text are not.
    for (std::u16string_view yes : {u"A1", u"$B$2", u"Sheet1!C3", u"'My Sheet'!$A1", u"IV65536"})
        EXPECT_TRUE(tabulix::isSingleCellReference(yes)) << narrow(yes);
    for (std::u16string_view no : {u"A1:B2", u"1", u"A", u"1E5", u"\"AB12\"", u"#REF!", u""})
        EXPECT_FALSE(tabulix::isSingleCellReference(no)) << narrow(no);
}
