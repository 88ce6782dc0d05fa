/*
 * Tests small text helpers on UTF-16 and narrow strings. wildcardMatch supports * as its only
 * special character. compareAsciiNoCase and equalAsciiNoCase fold only ASCII letters, and
 * AsciiNoCaseLess is the matching map comparator. replaceAll, splitAt and encodeSpaces edit or
 * split a text.
 */
#include "engine/AsciiNoCase.h"
#include "engine/TextEdit.h"
#include "engine/Wildcard.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace tabulix;

TEST(Wildcard, MatchesStarRunsOnly) {
    struct Case {
        std::u16string_view text, pattern;
        bool match;
    };
    // ? is literal and case matters. A pattern must cover the whole text, so "*b" fails on "abc".
    // "a*bcd" matching "abcbcd" shows that a star must stretch past a first partial match of what
    // follows it.
    const Case cases[] = {
        {u"abc", u"a*", true},      {u"abc", u"*c", true},       {u"abc", u"*", true},
        {u"abc", u"a*b*c", true},   {u"abc", u"A*", false},      {u"abc", u"a?c", false},
        {u"a?c", u"a?c", true},     {u"abc", u"abc", true},      {u"abc", u"ab", false},
        {u"ab", u"abc", false},     {u"", u"", true},            {u"", u"*", true},
        {u"", u"**", true},         {u"", u"a", false},          {u"a", u"", false},
        {u"abcbcd", u"a*bcd", true}, {u"abcbce", u"a*bcd", false}, {u"aaa", u"*aa", true},
        {u"abc", u"**c", true},     {u"abc", u"a**", true},      {u"mississippi", u"m*iss*ppi", true},
        {u"mississippi", u"m*iss*x", false}, {u"abc", u"*b", false}, {u"xbxb", u"*b*b", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wildcardMatch(c.text, c.pattern), c.match)
            << std::string(c.text.begin(), c.text.end()) << " ~ " << std::string(c.pattern.begin(), c.pattern.end());
        // The narrow variant works the same way.
        const std::string text(c.text.begin(), c.text.end()), pattern(c.pattern.begin(), c.pattern.end());
        EXPECT_EQ(wildcardMatch(text, pattern), c.match);
    }
}

TEST(AsciiNoCase, FoldsAsciiLettersOnly) {
    // Only A–Z fold, so paths that differ only in letter case compare as 0.
    EXPECT_EQ(compareAsciiNoCase(u"/XL/Workbook.xml", u"/xl/workbook.XML"), 0);
    EXPECT_TRUE(equalAsciiNoCase(u"Sheet1", u"SHEET1"));
    EXPECT_FALSE(equalAsciiNoCase(u"Sheet1", u"Sheet"));
    EXPECT_FALSE(equalAsciiNoCase(u"Ärger", u"ärger")) << "no folding outside ASCII";
    EXPECT_LT(compareAsciiNoCase(u"abc", u"ABD"), 0);
    EXPECT_GT(compareAsciiNoCase(u"abcd", u"ABC"), 0);
    // Lower-case folding: "_" (0x5F) sorts before letters.
    EXPECT_LT(compareAsciiNoCase(u"_rels", u"Apps"), 0);
    // Folding goes to lower case, so '[' (0x5B) and '_' (0x5F) stay below every letter, and '['
    // sorts before '_'.
    EXPECT_LT(compareAsciiNoCase(u"/[Content_Types].xml", u"/_rels/.rels"), 0);

    // Keys that differ only in ASCII case are one key, so the second assignment overwrites the
    // first value. Finding by u16string_view compiles only because the comparator allows
    // heterogeneous lookup.
    std::map<std::u16string, int, AsciiNoCaseLess> parts;
    parts[u"/xl/Styles.xml"] = 1;
    parts[u"/XL/styles.xml"] = 2;
    EXPECT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts.begin()->second, 2);
    EXPECT_NE(parts.find(u"/XL/STYLES.XML"), parts.end());
    // One extra trailing character is enough to miss, because folding never ignores length.
    EXPECT_EQ(parts.find(std::u16string_view(u"/xl/styles.xmlx")), parts.end());
}

TEST(TextEdit, ReplaceAllNeverRescansReplacements) {
    struct Case {
        std::u16string text, search, replacement, result;
        bool replaced;
    };
    // Scanning resumes after each inserted replacement, so doubling quotes cannot loop. An empty
    // search or no match returns false and leaves the text alone. "aaaa" with "aa"→"a" gives "aa"
    // because matches do not overlap.
    const Case cases[] = {
        {u"it's", u"'", u"''", u"it''s", true},
        {u"''", u"'", u"''", u"''''", true},
        {u"", u"'", u"''", u"", false},
        {u"abc", u"", u"x", u"abc", false},
        {u"abc", u"d", u"x", u"abc", false},
        {u"aaaa", u"aa", u"a", u"aa", true},
        {u"a b c", u" ", u"", u"abc", true},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        EXPECT_EQ(replaceAll(text, c.search, c.replacement), c.replaced);
        EXPECT_EQ(text, c.result);
    }
}

TEST(TextEdit, SplitAtFirstSeparator) {
    std::u16string before = u"untouched", after = u"untouched";
    // Without the separator, splitAt returns false and leaves both outputs as they were.
    EXPECT_FALSE(splitAt(u"A1", u":", before, after));
    EXPECT_EQ(before, u"untouched");
    EXPECT_EQ(after, u"untouched");

    EXPECT_TRUE(splitAt(u"Sheet1!A1", u"!", before, after));
    EXPECT_EQ(before, u"Sheet1");
    EXPECT_EQ(after, u"A1");
    // Only the first separator splits, and the rest of the text stays in the second part.
    EXPECT_TRUE(splitAt(u"A1:B2:C3", u":", before, after));
    EXPECT_EQ(before, u"A1");
    EXPECT_EQ(after, u"B2:C3");
    // A separator that fills the whole text gives two empty parts.
    EXPECT_TRUE(splitAt(u"#", u"#", before, after));
    EXPECT_EQ(before, u"");
    EXPECT_EQ(after, u"");
    // A longer separator text near the end does not run past the text.
    EXPECT_TRUE(splitAt(u"ab!", u"!#", before, after));
    EXPECT_EQ(before, u"ab");
    EXPECT_EQ(after, u"");
}

TEST(TextEdit, EncodeSpaces) {
    // Only the space character changes, each one to %20. Slashes and other characters pass
    // through.
    EXPECT_EQ(encodeSpaces(u"a b c"), u"a%20b%20c");
    EXPECT_EQ(encodeSpaces(u"  "), u"%20%20");
    EXPECT_EQ(encodeSpaces(u"media/image1.png"), u"media/image1.png");
}
