/*
 * Tests StrConv, which holds one text as UTF-8 and as UTF-16 and fills in the missing copy when
 * str or wstr asks for it. Passing true makes a bad conversion throw with the UTF-8 library's
 * message. Passing false puts '?' or U+FFFD in place of what could not be converted and sets
 * conversionError, which the next assign clears. The comparison operators act only when both sides
 * hold their text in the same single form.
 */
#include "engine/StrConv.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using tabulix::StrConv;

TEST(StrConv, ConvertsOnlyWhenAskedAndKeepsBothCopies) {
    // The emoji is a surrogate pair in UTF-16, so str(true) must turn two code units into one
    // four-byte UTF-8 sequence.
    StrConv text(u"Grüße 😀");
    EXPECT_STREQ(text.str(true), "Grüße 😀");
    EXPECT_EQ(std::u16string(text.wstr(true)), u"Grüße 😀");
    EXPECT_FALSE(text.conversionError());

    text.assign("Ärger");
    EXPECT_EQ(std::u16string(text.wstr(false)), u"Ärger");
    EXPECT_STREQ(text.str(false), "Ärger");

    text.assign(static_cast<const char*>(nullptr));  // changes nothing
    EXPECT_STREQ(text.str(false), "Ärger");
    text.clear();
    EXPECT_STREQ(text.str(true), "");
    EXPECT_EQ(std::u16string(text.wstr(true)), u"");

    // A null wide pointer gives an empty text, just as a null narrow one is ignored by assign.
    StrConv none(static_cast<const char16_t*>(nullptr));
    EXPECT_STREQ(none.str(true), "");
}

TEST(StrConv, StrictConversionThrowsTheUtf8LibraryTexts) {
    struct Case {
        std::string narrow;
        std::u16string wide;
        const char* text;
    };
    // The wide cases are lone surrogates: a high one at the end, a low one first, and a high one
    // followed by a plain letter. A lone 0xC3 is a UTF-8 lead byte with its continuation byte
    // missing, which the library reports as a lack of space rather than as invalid UTF-8.
    const Case cases[] = {
        {"", std::u16string(1, char16_t(0xD800)), "Invalid UTF-16"},
        {"", std::u16string{char16_t(0xDC00), u'a'}, "Invalid UTF-16"},
        {"", std::u16string{u'a', char16_t(0xD83D), u'b'}, "Invalid UTF-16"},
        {"a\xff" "b", u"", "Invalid UTF-8"},
        {"\xc3", u"", "Not enough space"},
    };
    for (const Case& c : cases) {
        StrConv text;
        if (c.wide.empty())
            text.assign(c.narrow.c_str());
        else
            text.assign(c.wide.c_str());
        try {
            // Converts toward the form the text was not given in, the only direction that can fail
            // here.
            c.wide.empty() ? (void)text.wstr(true) : (void)text.str(true);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

TEST(StrConv, LenientConversionMarksWhatItCouldNotConvert) {
    const std::u16string lone{u'a', char16_t(0xD800), u'b'};
    StrConv wide(lone.c_str());
    // The lone high surrogate becomes one '?' and the letters on both sides survive.
    EXPECT_STREQ(wide.str(false), "a?b");
    EXPECT_TRUE(wide.conversionError());
    wide.assign(u"ok");
    EXPECT_FALSE(wide.conversionError()) << "a new text clears the flag";
    EXPECT_STREQ(wide.str(false), "ok");
    EXPECT_FALSE(wide.conversionError());

    StrConv narrow("a\xff" "b");
    // The invalid 0xFF byte becomes U+FFFD in the wide copy.
    EXPECT_EQ(std::u16string(narrow.wstr(false)), u"a\uFFFDb");
    EXPECT_TRUE(narrow.conversionError());
}

TEST(StrConv, ComparesOnlyTextsOfTheSameForm) {
    StrConv narrow("abc"), wide(u"abc");
    // A narrow and a wide text never compare, so every operator, != included, gives false.
    EXPECT_FALSE(narrow == wide);
    EXPECT_FALSE(narrow != wide);
    EXPECT_FALSE(narrow < wide);
    EXPECT_FALSE(narrow <= wide);
    EXPECT_FALSE(narrow > wide);
    EXPECT_FALSE(narrow >= wide);

    // == reads its right-hand side as a * pattern, while != and the orderings compare plainly, so
    // == and != can both be true for the same pair.
    StrConv pattern(u"a*"), other(u"abd");
    EXPECT_TRUE(wide == pattern) << "== takes * as a wildcard";
    EXPECT_TRUE(wide != pattern) << "!= compares plainly";
    EXPECT_FALSE(pattern == wide) << "only the right-hand text is a pattern";
    EXPECT_TRUE(wide < other);
    EXPECT_TRUE(wide <= other);
    EXPECT_TRUE(other > wide);
    EXPECT_TRUE(other >= wide);
    EXPECT_TRUE(StrConv("x") == StrConv("x"));
    EXPECT_TRUE(StrConv("x") == StrConv("*"));
    EXPECT_TRUE(StrConv("\xc3\xa9") > StrConv("z")) << "bytes compare unsigned";

    // Once both copies are current, it is in neither form alone.
    StrConv both(u"abc");
    both.str(true);
    EXPECT_FALSE(both == wide);
}
