// Reading RPN token text: token boundaries and function tokens.
#include "engine/formula/RpnToken.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/formula/FunctionCatalogue.h"
#include "engine/xlerror.h"
#include "tests/formula/FormulaTestText.h"

using tabulix::FunctionCatalogue;

// Each nextRpnToken call takes one token off the front of rpn and returns an empty view once
// nothing is left. A blank inside double quotes or apostrophes stays in its token, and an
// apostrophe inside a double-quoted string opens no quote.
TEST(RpnToken, BlanksInsideQuotesBelongToTheirToken) {
    std::u16string_view rpn = u"A1 \"a b\" 'My Sheet'!A1 \"it's\" + SUM3F";
    std::string tokens;
    for (std::u16string_view t = tabulix::nextRpnToken(rpn); !t.empty(); t = tabulix::nextRpnToken(rpn))
        tokens += narrow(t) + "|";
    EXPECT_EQ(tokens, "A1|\"a b\"|'My Sheet'!A1|\"it's\"|+|SUM3F|");
    // The empty token comes only after the whole text has been used up.
    EXPECT_TRUE(rpn.empty());
}

// A function token is a name, a decimal argument count and a trailing F. Where the digits could
// split two ways, the name the catalogue knows wins: LOG101F reads as LOG10 with 1 argument, LOG2F
// as LOG with 2. A name outside the catalogue, such as FOO or ?, gets index 255.
TEST(RpnToken, FunctionTokens) {
    FunctionCatalogue catalogue;
    struct Case {
        std::u16string_view token;
        std::u16string_view name;
        uint32_t argCount;
        uint16_t index;
    } cases[] = {
        {u"SUM3F", u"SUM", 3, 4},           {u"PI0F", u"PI", 0, 19},
        {u"LOG101F", u"LOG10", 1, 23},      {u"LOG2F", u"LOG", 2, 109},
        {u"DAYS3602F", u"DAYS360", 2, 220}, {u"ATAN22F", u"ATAN2", 2, 97},
        {u"ATAN1F", u"ATAN", 1, 18},        {u"SUMXMY22F", u"SUMXMY2", 2, 303},
        {u"SUMX2MY22F", u"SUMX2MY2", 2, 304}, {u"SUMX2PY22F", u"SUMX2PY2", 2, 305},
        {u"FOO2F", u"FOO", 2, 255},         {u"SET.NAME2F", u"SET.NAME", 2, 88},
        {u"SUM127F", u"SUM", 127, 4},       {u"?0F", u"?", 0, 255},
    };
    for (const Case& c : cases) {
        std::u16string name;
        // The 999 starting values make any output left unset fail its check.
        uint32_t argCount = 999;
        uint16_t index = 999;
        ASSERT_TRUE(tabulix::parseFunctionToken(c.token, name, argCount, index, catalogue)) << narrow(c.token);
        EXPECT_EQ(name, c.name) << narrow(c.token);
        EXPECT_EQ(argCount, c.argCount) << narrow(c.token);
        EXPECT_EQ(index, c.index) << narrow(c.token);
    }
}

TEST(RpnToken, TokensThatAreNoFunctionCalls) {
    FunctionCatalogue catalogue;
    // Each of these has no digits before the F, no F at all, or a name the digits cannot be split
    // from.
    for (std::u16string_view token : {u"", u"F", u"SUMF", u"A1", u"SUM2", u"AB2CF", u"SUMX2MYF", u"SUMX2M2F"}) {
        std::u16string name;
        uint32_t argCount = 0;
        uint16_t index = 0;
        EXPECT_FALSE(tabulix::parseFunctionToken(token, name, argCount, index, catalogue)) << narrow(token);
    }
}

TEST(RpnToken, UnreadableArgumentCounts) {
    FunctionCatalogue catalogue;
    // A count above 127, or a known name that leaves no digits (LOG10F), throws xlerror instead of
    // returning false.
    for (std::u16string_view token : {u"LOG10F", u"SUMX2MY2F", u"SUM128F", u"SUM99999999999999999999F"}) {
        std::u16string name;
        uint32_t argCount = 0;
        uint16_t index = 0;
        try {
            tabulix::parseFunctionToken(token, name, argCount, index, catalogue);
            ADD_FAILURE() << narrow(token) << " was read";
        } catch (const tabulix::xlerror& e) {
            EXPECT_STREQ(e.what(), "incorrect number of function parameters") << narrow(token);
        }
    }
}
