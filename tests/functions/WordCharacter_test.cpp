// One definition of a word character serves the quoting of sheet names, the
// cutting of formula text into words and the reading of decimal commas: a
// character a sheet name may hold unquoted is one the formula text keeps
// inside its word, and one that needs quotes ends a word. Letters and digits
// of every script count, as LibreOffice writes them unquoted (Données!A1,
// 汇总!A1, A·B!A1, 𠀀x!A1); spaces, signs and emoji do not ('A×B'!A1).
#include "engine/SheetName.h"
#include "engine/formula/DecimalComma.h"
#include "engine/formula/ReferenceToken.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabulix;

TEST(WordCharacter, SheetQuotesFormulaWordsAndDecimalCommasAgree) {
    const struct {
        std::u16string_view character;
        bool word;
    } cases[] = {
        {u"x", true},       {u"_", true},        {u"é", true},       {u"汇", true},      {u"σ", true},
        {u"١", true},       {u"Ａ", true},       {u"\U00020000", true},  // a CJK ideograph beyond U+FFFF
        {u"\u00A0", false}, {u"×", false},       {u"·", true},      {u"、", false},     {u"“", false},
        {u"\U0001F600", false},  // an emoji
        {u"-", false},      {u" ", false},
    };
    for (const auto& c : cases) {
        const std::u16string name = u"Ab" + std::u16string(c.character) + u"c";
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(c.character[0]));
        // Sheet names: quoted exactly when a character is no word character.
        EXPECT_EQ(quoteSheetName(name) == name, c.word);
        // Formula text: the unquoted name is one word, or ends before the character.
        std::u16string_view text = name;
        const std::u16string_view word = nextFormulaToken(text);
        EXPECT_EQ(word.size() == name.size(), c.word);
        // Decimal commas: digits after a word character belong to the word.
        const std::u16string formula = u"ROUND(1;Ab" + std::u16string(c.character) + u"1,5)";
        EXPECT_EQ(readDecimalCommas(formula).find(u"1.5") == std::u16string::npos, c.word);
    }
}
