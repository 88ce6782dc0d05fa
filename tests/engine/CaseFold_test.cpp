// Case folding of sheet and defined names: pairs of one name in many scripts,
// letters that fold to another script's or stay as they are, and the order
// of names in maps keyed by the folded comparison.
#include "engine/CaseFold.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace tabulix;

TEST(CaseFold, OneNameInEveryScript) {
    const struct {
        std::u16string_view a, b;
        bool same;
    } cases[] = {
        {u"Total", u"TOTAL", true},
        {u"Äpfel", u"äPFEL", true},
        {u"ÞÓRR", u"þórr", true},
        {u"ŁÓDŹ", u"łódź", true},              // Latin Extended-A
        {u"ǄǅǆǱ", u"ǆǆǆǳ", true},              // the digraphs in their three forms
        {u"Σύνολο", u"ΣΎΝΟΛΟ", true},
        {u"ὈΔΥΣΣΕΎΣ", u"ὀδυσσεύς", true},      // Greek Extended, final sigma
        {u"Отчёт", u"ОТЧЁТ", true},
        {u"Ավելի", u"ԱՎԵԼԻ", true},            // Armenian
        {u"ႠႡ", u"ⴀⴁ", true},                  // Georgian
        {u"ＡＢＣ", u"ａｂｃ", true},            // fullwidth
        {u"\u212A", u"k", true},                // the Kelvin sign
        {u"ſ", u"s", true},                     // the long s
        {u"µ", u"μ", true},                     // the micro sign and mu
        {u"Straße", u"STRASSE", false},         // simple folding keeps ß one letter
        {u"İ", u"i", false},                    // the dotted capital I has no simple folding
        {u"Total", u"Totals", false},
        {u"\xD801\xDC00", u"\xD801\xDC28", false},  // surrogates stay as they are
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equalFolded(c.a, c.b), c.same) << std::string(c.a.begin(), c.a.end());
        EXPECT_EQ(compareFolded(c.a, c.b) == 0, c.same);
        EXPECT_EQ(foldCase(c.a) == foldCase(c.b), c.same);
    }
}

TEST(CaseFold, MapsKeyNamesByTheirFolding) {
    std::map<std::u16string, int, FoldedLess> names;
    names[u"Отчет"] = 1;
    names[u"отчет"] = 2;
    names[u"Отчеты"] = 3;
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names.find(std::u16string_view(u"ОТЧЕТ"))->second, 2);
    EXPECT_EQ(names.begin()->first, u"Отчет");
    EXPECT_LT(compareFolded(u"a", u"B"), 0);
    EXPECT_GT(compareFolded(u"ab", u"A"), 0);
}
