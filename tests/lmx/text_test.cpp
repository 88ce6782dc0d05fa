// Text helpers: UTF conversions, escaping, the _xHHHH_ escape, error texts
// and pattern facets through libxml2's automaton.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/lmx/error.h"
#include "platform/lmx/pattern.h"
#include "platform/lmx/text.h"

using namespace lmx;

// Characters of each UTF-8 length from one to four; the last lies outside the BMP, so it is a
// surrogate pair in UTF-16 and checks that pairs are joined going out and split again coming back.
TEST(LmxText, Utf8AndUtf16RoundTrip) {
    const std::u16string text = u"a\u00e9\u20ac\U0001F600z";
    std::string utf8 = utf16_to_utf8(text);
    EXPECT_EQ(utf8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_EQ(utf8_to_utf16(utf8), text);
    // Decoding stops at a malformed sequence, keeping what came before.
    std::u16string out;
    // The two-argument form reports failure through its return value; 0xFF can never appear in
    // UTF-8, so decoding ends there.
    EXPECT_FALSE(utf8_to_utf16("ab\xFF" "cd", out));
    EXPECT_EQ(out, u"ab");
    std::string narrow;
    // A low surrogate with no high surrogate before it has no UTF-8 form, so the conversion fails.
    EXPECT_FALSE(utf16_to_utf8(std::u16string(u"x") + char16_t(0xDC00), narrow));
}

TEST(LmxText, EscapingOfAttributesAndText) {
    struct Case {
        std::u16string in;
        escape_context where;
        std::string want;
    };
    // Each case pins one rule: attributes escape both quote kinds, & and <, but not >; text turns
    // > into &gt; after "]]" or "x]" but not in "]>" or alone; attributes write TAB, LF and CR as
    // character references, while text keeps TAB and LF raw and references only CR.
    const Case cases[] = {
        {u"a\"b'c&d<e>f", escape_context::attribute, "a&quot;b&apos;c&amp;d&lt;e>f"},
        {u"]]>", escape_context::text, "]]&gt;"},
        {u"x]>", escape_context::text, "x]&gt;"},
        {u"]>", escape_context::text, "]>"},
        {u">", escape_context::text, ">"},
        {u"t\tl\nc\r", escape_context::attribute, "t&#9;l&#10;c&#13;"},
        {u"t\tl\nc\r", escape_context::text, "t\tl\nc&#13;"},
        {u"\u00e9\U0001F600", escape_context::text, "\xC3\xA9\xF0\x9F\x98\x80"},
    };
    // The UTF-16 and UTF-8 overloads must give the same bytes, and each appends after the existing
    // "keep" rather than replacing it.
    for (const Case& c : cases) {
        std::string out = "keep";
        ASSERT_EQ(append_escaped(out, c.in, c.where), ELMX_OK);
        EXPECT_EQ(out, "keep" + c.want);
        out = "keep";
        ASSERT_EQ(append_escaped(out, utf16_to_utf8(c.in), c.where), ELMX_OK);
        EXPECT_EQ(out, "keep" + c.want);
    }
    // Characters XML forbids are refused and nothing is appended.
    const std::u16string forbidden[] = {std::u16string(u"a") + char16_t(0), u"a\u0001", u"\uFFFE", u"\uFFFF",
                                        std::u16string(1, char16_t(0xD800)), std::u16string(u"x") + char16_t(0xDFFF)};
    // Covers NUL, another C0 control, the noncharacters U+FFFE and U+FFFF, and lone high and low
    // surrogates.
    for (const std::u16string& f : forbidden) {
        std::string out = "keep";
        EXPECT_EQ(append_escaped(out, f, escape_context::text), ELMX_NOT_WELL_FORMED);
        EXPECT_EQ(out, "keep");
    }
    std::string out = "keep";
    // The UTF-8 overload refuses a C0 control and a lead byte cut off by the end of input alike,
    // and neither call leaves a partial append behind.
    EXPECT_EQ(append_escaped(out, std::string_view("a\x01"), escape_context::attribute), ELMX_NOT_WELL_FORMED);
    EXPECT_EQ(append_escaped(out, std::string_view("a\xC3"), escape_context::attribute), ELMX_NOT_WELL_FORMED);
    EXPECT_EQ(out, "keep");
}

TEST(LmxText, XstringEscape) {
    struct Case {
        std::u16string plain;
        std::u16string escaped;
    };
    // Characters XML cannot carry, NUL and lone surrogates among them, become _xHHHH_ with
    // upper-case hex; a literal _x0041_ gets its underscore escaped as _x005F_ so unescaping
    // cannot turn it into A, while _x004_, with three digits, is no escape and passes as is, as do
    // TAB, LF, CR and surrogate pairs.
    const Case cases[] = {
        {u"abc", u"abc"},
        {std::u16string(u"a") + char16_t(1) + u"b", u"a_x0001_b"},
        {std::u16string(u"\0", 1), u"_x0000_"},
        {u"\uFFFF", u"_xFFFF_"},
        {std::u16string(1, char16_t(0xD800)), u"_xD800_"},
        {u"_x0041_", u"_x005F_x0041_"},
        {u"_x004_", u"_x004_"},
        {u"t\tn\nr\r", u"t\tn\nr\r"},
        {u"\U0001F600", u"\U0001F600"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escape_xstring(c.plain), c.escaped);
        EXPECT_EQ(unescape_xstring(c.escaped), c.plain);
        std::string out;
        // Whatever escape_xstring produces is writable XML text, which the writer tests rely on
        // for otherwise refused text.
        EXPECT_EQ(append_escaped(out, escape_xstring(c.plain), escape_context::text), ELMX_OK);
    }
    // Unescaping also takes lower-case hex digits, and a character that escaping would never have
    // touched.
    EXPECT_EQ(unescape_xstring(u"_x00e9_"), u"\u00e9");
}

TEST(LmxText, ErrorTexts) {
    EXPECT_STREQ(error_text(0), "No Error");
    EXPECT_STREQ(error_text(6), "XML character encoding not supported");
    EXPECT_STREQ(error_text(15), "Mis-match between specified char encoding and read bytes");
    EXPECT_STREQ(error_text(17), "Reference to external entity");
    EXPECT_STREQ(error_text(25), "Required attribute(s) missing");
    EXPECT_STREQ(error_text(46), "min/max occurs error on marshaling");
    // Every code of the table has its text.
    for (int code = 0; code <= 55; ++code) EXPECT_STRNE(error_text(code), "") << code;
    // Past the table, and below zero, the text is empty rather than an error.
    EXPECT_STREQ(error_text(56), "");
    EXPECT_STREQ(error_text(-1), "");
    // Codes from 1000 give "User defined error N" with N = code - 999, so 1000 gives 1 and 1008
    // gives 9; 1009 is already outside that range.
    EXPECT_STREQ(error_text(1000), "User defined error 1");
    EXPECT_STREQ(error_text(1008), "User defined error 9");
    EXPECT_STREQ(error_text(1009), "");
}

TEST(LmxPattern, GuidAndUniversalMeasure) {
    c_pattern guid("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
    // Matching covers the whole input and the hex classes are case-sensitive, so the lower-case a
    // fails, as does the leading x below.
    EXPECT_TRUE(guid.matches("{00000000-0000-0000-0000-00000000000A}"));
    EXPECT_FALSE(guid.matches("{00000000-0000-0000-0000-00000000000a}"));
    EXPECT_FALSE(guid.matches("x{00000000-0000-0000-0000-00000000000A}"));
    // The view's length of 39 includes a trailing NUL byte, which counts as input and makes the
    // match fail.
    EXPECT_FALSE(guid.matches(std::string_view("{00000000-0000-0000-0000-00000000000A}\0", 39)));
    c_pattern measure("-?[0-9]+(\\.[0-9]+)?(mm|cm|in|pt|pc|pi)");
    EXPECT_TRUE(measure.matches("-1.5mm"));
    EXPECT_FALSE(measure.matches("1.5"));
    c_pattern letters("\\p{L}+");
    // \p{L} works on code points, so each two-byte UTF-8 letter matches as one letter.
    EXPECT_TRUE(letters.matches("\xC3\xA9t\xC3\xA9"));
    // A pattern that does not compile throws from the constructor.
    EXPECT_THROW(c_pattern("[unclosed"), std::invalid_argument);
}
