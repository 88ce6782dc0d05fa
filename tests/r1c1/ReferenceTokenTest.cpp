// Cutting formula text into words, string constants and symbol runs: quoted
// and bracketed parts stay inside their word, and the tokens always give the
// text back.
#include "engine/formula/ReferenceToken.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/formula/FormulaTestText.h"

using tabulix::nextFormulaToken;
using tabulix::ReferenceTokenKind;
using tabulix::referenceTokenKind;

namespace {

std::vector<std::string> tokensOf(std::u16string_view text) {
    std::vector<std::string> tokens;
    std::u16string joined;
    for (std::u16string_view rest = text; !rest.empty();) {
        const std::u16string_view token = nextFormulaToken(rest);
        EXPECT_FALSE(token.empty()) << narrow(text);
        if (token.empty()) break;
        joined += token;
        tokens.push_back(narrow(token));
    }
    EXPECT_EQ(narrow(joined), narrow(text)) << "the tokens give the text back";
    return tokens;
}

}  // namespace

TEST(NextFormulaToken, CutsWordsAndSymbolRuns) {
    const struct {
        std::u16string_view text;
        std::vector<std::string> tokens;
    } cases[] = {
        {u"R[-1]C[2]", {"R[-1]C[2]"}},
        {u"Sheet1!A1", {"Sheet1", "!", "A1"}},
        {u"'My Sheet'!RC", {"'My Sheet'", "!", "RC"}},
        {u"SUM(R1C1:R2C2)", {"SUM", "(", "R1C1", ":", "R2C2", ")"}},
        {u"),(", {"),("}},
        {u"=$A$1+B$2", {"=", "$A$1", "+", "B$2"}},
        {u"-R[1]C", {"-", "R[1]C"}},
        // Quoted sheet names stay whole, doubled apostrophes and all.
        {u"'Bob''s R1C1'!A1", {"'Bob''s R1C1'", "!", "A1"}},
        {u"SUM('A:B'!C1)", {"SUM", "(", "'A:B'", "!", "C1", ")"}},
        // String constants are tokens of their own.
        {u"\"A1 \"\"R1C1\"\"\"&B2", {"\"A1 \"\"R1C1\"\"\"", "&", "B2"}},
        {u"(\"x\")", {"(", "\"x\"", ")"}},
        // Bracketed parts belong to their word: tables, book numbers, offsets.
        {u"Sales[[#This Row],[Q1]]*2", {"Sales[[#This Row],[Q1]]", "*", "2"}},
        {u"[1]Sheet1!A1", {"[1]Sheet1", "!", "A1"}},
        {u"T['[x']]", {"T['[x']]"}},
        // Dotted names, numbers and names in other scripts are one word each.
        {u"_xlfn.STDEV.S(A1)", {"_xlfn.STDEV.S", "(", "A1", ")"}},
        {u"1.5E+3", {"1.5E", "+", "3"}},
        {u"Donn\u00e9es!A1", {"Donn?es", "!", "A1"}},  // narrow() prints ? above 127
        {u"A1:B5 B2", {"A1", ":", "B5", " ", "B2"}},
        // Unclosed quotes and brackets run to the end.
        {u"A1&\"open", {"A1", "&", "\"open"}},
        {u"'open!A1", {"'open!A1"}},
        {u"R[-1C", {"R[-1C"}},
    };
    for (const auto& c : cases) EXPECT_EQ(tokensOf(c.text), c.tokens) << narrow(c.text);
}

TEST(NextFormulaToken, EmptyTextGivesEmptyToken) {
    std::u16string_view text;
    EXPECT_TRUE(nextFormulaToken(text).empty());
    EXPECT_TRUE(text.empty());
}

TEST(NextFormulaToken, Kinds) {
    EXPECT_EQ(referenceTokenKind(u"$A$1"), ReferenceTokenKind::Word);
    EXPECT_EQ(referenceTokenKind(u"'a b'"), ReferenceTokenKind::Word);
    EXPECT_EQ(referenceTokenKind(u"[1]S"), ReferenceTokenKind::Word);
    EXPECT_EQ(referenceTokenKind(u"\"R1C1\""), ReferenceTokenKind::String);
    EXPECT_EQ(referenceTokenKind(u"),("), ReferenceTokenKind::Symbol);
    EXPECT_EQ(referenceTokenKind(u""), ReferenceTokenKind::Symbol);
}
