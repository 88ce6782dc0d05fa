// Sheet references in formula text: renaming or removing a sheet replaces
// whole references only, a formula refers to a sheet only through a
// reference, and 3-D spans are put in sheet order.
#include "engine/SheetReferences.h"

#include "engine/CaseFold.h"

#include <gtest/gtest.h>

namespace tabulix {
namespace {

struct RenameCase {
    const char16_t* formula;
    const char16_t* oldName;
    const char16_t* newName;
    const char16_t* expected;
};

TEST(SheetReferences, RenameReplacesReferencesOnly) {
    const RenameCase cases[] = {
        {u"A!$A$1", u"A", u"Copy", u"Copy!$A$1"},
        {u"A!$A$1:$A$9", u"A", u"My Copy", u"'My Copy'!$A$1:$A$9"},
        {u"'My Data'!$A$1", u"My Data", u"Copy 1", u"'Copy 1'!$A$1"},
        {u"'My Data'!$A$1", u"my data", u"Plain", u"Plain!$A$1"},
        // Letter case is ignored in every script, as in sheet names.
        {u"'äpfel'!A1", u"Äpfel", u"Obst", u"Obst!A1"},
        {u"ОТЧЕТ!A1+отчет!B1", u"Отчет", u"X", u"X!A1+X!B1"},
        {u"SUM(A!A1,BA!A1,A!B2)", u"A", u"X", u"SUM(X!A1,BA!A1,X!B2)"},
        {u"Data!A1&\"Data!\"", u"Data", u"New", u"New!A1&\"Data!\""},
        {u"[1]Data!A1+Data!A1", u"Data", u"New", u"[1]Data!A1+New!A1"},
        {u"'[1]Data'!A1", u"Data", u"New", u"'[1]Data'!A1"},
        {u"'Bob''s'!A1", u"Bob's", u"Ann's", u"'Ann''s'!A1"},
        {u"Sheet1!A1:Sheet1!B2", u"Sheet1", u"S", u"S!A1:S!B2"},
        {u"Other!A1:Other2!B2", u"Other2", u"Sheet2", u"Other!A1:Sheet2!B2"},
        {u"Other!A1:Other2!B2", u"Other", u"Sheet2", u"Sheet2!A1:Other2!B2"},
        // 3-D spans: either end follows; the span is quoted whole when a name needs it.
        {u"SUM(Jan:Mar!A1)", u"Jan", u"First", u"SUM(First:Mar!A1)"},
        {u"SUM(Jan:Mar!A1)", u"mar", u"Last", u"SUM(Jan:Last!A1)"},
        {u"SUM(Jan:Mar!A1)", u"Mar", u"Q1 End", u"SUM('Jan:Q1 End'!A1)"},
        {u"SUM('Jan:My Mar'!A1)", u"My Mar", u"Mar", u"SUM(Jan:Mar!A1)"},
        {u"SUM('Jan:Bob''s'!A1)", u"Jan", u"Ann's", u"SUM('Ann''s:Bob''s'!A1)"},
        {u"SUM(Jan:Mar!A1)", u"Feb", u"X", u"SUM(Jan:Mar!A1)"},
        {u"[1]Jan:Mar!A1", u"Jan", u"X", u"[1]Jan:Mar!A1"},
        {u"Jan!A1:B2+A1:B2", u"B2", u"X", u"Jan!A1:B2+A1:B2"},
        {u"DataX!A1", u"Data", u"New", u"DataX!A1"},
        {u"'unclosed", u"unclosed", u"x", u"'unclosed"},
        {u"", u"A", u"B", u""},
    };
    for (const auto& c : cases) {
        std::u16string formula = c.formula;
        bool changed = renameSheetReferences(formula, c.oldName, c.newName);
        EXPECT_EQ(formula, std::u16string(c.expected)) << std::string(formula.begin(), formula.end());
        EXPECT_EQ(changed, formula != c.formula);
    }
}

// The sheet Feb goes from a book of Jan, Feb, Mar.
TEST(SheetReferences, RemovalLeavesRefAndClosesSpans) {
    const struct {
        const char16_t* formula;
        const char16_t* expected;
    } cases[] = {
        {u"Feb!A1*2", u"#REF!A1*2"},
        {u"SUM('feb'!A1:B2)+Jan!C3", u"SUM(#REF!A1:B2)+Jan!C3"},
        {u"Feb!A1:Feb!B2", u"#REF!A1:#REF!B2"},
        {u"SUM(Feb:Mar!A1)", u"SUM(Mar!A1)"},
        {u"SUM(Jan:Feb!A1)", u"SUM(Jan!A1)"},
        {u"SUM(Feb:Feb!A1)", u"SUM(#REF!A1)"},
        {u"SUM(Jan:Mar!A1)", u"SUM(Jan:Mar!A1)"},
        {u"\"Feb!A1\"&[1]Feb!A1&FebX!A1", u"\"Feb!A1\"&[1]Feb!A1&FebX!A1"},
    };
    for (const auto& c : cases) {
        std::u16string formula = c.formula;
        bool changed = removeSheetReferences(formula, u"Feb", u"Jan", u"Mar");
        EXPECT_EQ(formula, std::u16string(c.expected)) << std::string(formula.begin(), formula.end());
        EXPECT_EQ(changed, formula != c.formula);
    }
    // The first sheet of a span that was the book's last (a span read the
    // wrong way round) has no sheet after it.
    std::u16string formula = u"SUM(Feb:Jan!A1)";
    EXPECT_TRUE(removeSheetReferences(formula, u"Feb", u"Jan", u""));
    EXPECT_EQ(formula, u"SUM(#REF!A1)");
}

TEST(SheetReferences, EmptyOldNameChangesNothing) {
    std::u16string formula = u"!A1";
    EXPECT_FALSE(renameSheetReferences(formula, u"", u"X"));
    EXPECT_EQ(formula, u"!A1");
}

TEST(SheetReferences, RefersToSheet) {
    struct Case {
        const char16_t* formula;
        const char16_t* sheet;
        bool refers;
    } cases[] = {
        {u"A!$A$1", u"A", true},      {u"a!$A$1", u"A", true},         {u"SUM(A!A1)", u"A", true},
        {u"'C'!$B$2", u"C", true},    {u"B!A1", u"A", false},          {u"\"A!A1\"", u"A", false},
        {u"A1+1", u"A", false},       {u"'A B'!A1", u"A B", true},      {u"[2]A!A1", u"A", false},
        {u"SUM(A:C!A1)", u"A", true}, {u"SUM('A:C D'!A1)", u"C D", true}, {u"SUM(A:C!A1)", u"B", false},
        {u"'σύνολο'!A1", u"Σύνολο", true},
    };
    for (const auto& c : cases) EXPECT_EQ(refersToSheet(c.formula, c.sheet), c.refers) << int(&c - cases);
}

TEST(SheetReferences, SpansInSheetOrder) {
    // Sheets in book order: Jan, Feb, My Mar, Bob's.
    const auto position = [](std::u16string_view name) {
        const std::u16string_view sheets[] = {u"Jan", u"Feb", u"my mar", u"Bob's"};
        for (int i = 0; i < 4; ++i)
            if (equalFolded(name, sheets[i])) return i;
        return -1;
    };
    struct Case {
        const char16_t* formula;
        const char16_t* expected;  // null: unchanged
    } cases[] = {
        {u"SUM(Feb:Jan!A1)", u"SUM(Jan:Feb!A1)"},
        {u"SUM('My Mar:Jan'!A1:B2)+Feb:Jan!C3", u"SUM('Jan:My Mar'!A1:B2)+Jan:Feb!C3"},
        {u"'Bob''s:Feb'!A1", u"'Feb:Bob''s'!A1"},
        {u"SUM(Jan:Feb!A1)", nullptr},
        {u"Feb!A1:Jan!B2", nullptr},  // two cells joined by the range operator
        {u"\"Feb:Jan!A1\"", nullptr},
        {u"[1]Feb:Jan!A1", nullptr},
        {u"Feb:Apr!A1", nullptr},
    };
    for (const auto& c : cases) {
        std::u16string formula = c.formula;
        EXPECT_EQ(orderSheetSpans(formula, position), c.expected != nullptr) << int(&c - cases);
        EXPECT_EQ(formula, c.expected ? c.expected : c.formula) << int(&c - cases);
    }
}

}  // namespace
}  // namespace tabulix
