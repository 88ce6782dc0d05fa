/*
 * Tests escapeXString and unescapeXString. They carry UTF-16 units that XML cannot hold as _xHHHH_
 * sequences. Escaping rewrites controls other than tab, LF and CR, 0xFFFE, 0xFFFF and unpaired
 * surrogates. It also protects a literal "_x" plus four hex digits by escaping its "_". Unescaping
 * reads hex digits of either case and inverts escaping, which a table of cases and a randomised
 * round trip both check.
 */
#include "engine/XmlEscape.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace tabulix;

namespace {

// Builds a string from raw code units, for values a literal cannot spell, such as lone surrogates
// or 0x0000.
std::u16string units(std::initializer_list<char16_t> list) { return std::u16string(list); }

}  // namespace

TEST(XmlEscape, EscapesWhatXmlCannotCarry) {
    struct Case {
        std::u16string text, escaped;
    };
    // Escapes are written with lower-case hex digits, as in "_x000b_". Too few digits ("_x004") or
    // a non-hex digit leaves a run untouched. Each escaped form must also unescape back to its
    // input.
    const Case cases[] = {
        {units({0x01}), u"_x0001_"},
        {u"a\tb\nc\rd", u"a\tb\nc\rd"},
        {units({0x0B, 0x1F}), u"_x000b__x001f_"},
        {u"_x0041_", u"_x005f_x0041_"},
        {u"_X0041_", u"_X0041_"},  // only a lower-case x opens an escape
        {u"_x00G1_", u"_x00G1_"},
        {u"_x004", u"_x004"},
        // A "_" before "x" and four digits is escaped whatever follows: the
        // next unit may be an escape, which would close the sequence.
        {u"_x0041", u"_x005f_x0041"},
        {units({u'_', u'x', u'0', u'0', u'4', u'1', 0x01}), u"_x005f_x0041_x0001_"},
        {units({u'_', u'x', u'0', u'0', u'4', u'1', 0x0B}), u"_x005f_x0041_x000b_"},
        {units({u'_', u'x', u'0', u'0', u'4', u'1', 0xFFFF}), u"_x005f_x0041_xffff_"},
        {units({u'_', u'x', u'0', u'0', u'4', u'1', 0xDE00}), u"_x005f_x0041_xde00_"},
        {u"_x0041a", u"_x005f_x0041a"},
        {u"_x00aF_", u"_x005f_x00aF_"},
        {u"a_b", u"a_b"},
        {u"__x0041__", u"__x005f_x0041__"},
        {units({0xD83D, 0xDE00}), units({0xD83D, 0xDE00})},  // a pair is kept
        {units({0xD83D}), u"_xd83d_"},                       // unpaired high
        {units({0xDE00, u'a'}), u"_xde00_a"},                 // unpaired low
        {units({0xD83D, 0xD83D, 0xDE00}), units({u'_', u'x', u'd', u'8', u'3', u'd', u'_', 0xD83D, 0xDE00})},
        {units({0xD7FF, 0xE000, 0xFFFD}), units({0xD7FF, 0xE000, 0xFFFD})},
        {units({0xFFFE, 0xFFFF}), u"_xfffe__xffff_"},
        {units({0x00}), u"_x0000_"},
        {u"Ünïcödé", u"Ünïcödé"},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        escapeXString(text);
        EXPECT_EQ(text, c.escaped);
        EXPECT_EQ(unescapeXString(c.escaped), c.text) << "unescape inverts escape";
    }
}

TEST(XmlEscape, UnescapeReadsEscapesOfEitherCase) {
    struct Case {
        std::u16string text, unescaped;
    };
    // Unescaping needs exactly four hex digits between "_x" and "_", so "_x41_" and an
    // unterminated "_x0041" stay as written. In "__x0041_" the first "_" is plain text. Escaped
    // surrogate halves come back as the pair.
    const Case cases[] = {
        {u"_x0041_", u"A"},
        {u"_x41_", u"_x41_"},
        {u"x_x0041_y_x0042_", u"xAyB"},
        {u"_x00e9_ _x00E9_", u"é é"},
        {u"_x0041", u"_x0041"},
        {u"__x0041_", u"_A"},
        {u"_xd83d__xde00_", units({0xD83D, 0xDE00})},
        {u"_x005f_x0041_", u"_x0041_"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unescapeXString(c.text), c.unescaped);
}

TEST(XmlEscape, RoundTripsArbitraryUnits) {
    // The fixed seed makes every run draw the same 5000 strings.
    std::mt19937 random(20260512);
    // Favour the characters that matter: "_", "x", hex digits, surrogates, controls.
    const char16_t alphabet[] = {u'_', u'x', u'0', u'4', u'a', u'F', u'g', 0x01, 0x09, 0xD800, 0xDBFF,
                                 0xDC00, 0xDFFF, 0xFFFE, 0xFFFF, 0xE000, u' ', 0x7F};
    std::uniform_int_distribution<size_t> pick(0, std::size(alphabet) - 1), length(0, 24);
    for (int round = 0; round < 5000; ++round) {
        std::u16string text;
        for (size_t n = length(random); n > 0; --n)
            text += alphabet[pick(random)];
        std::u16string escaped = text;
        escapeXString(escaped);
        // Rejects any unit XML cannot carry: controls below 0x20 other than 9, 10 and 13, the two
        // noncharacters, and surrogates outside a high–low pair.
        for (size_t i = 0; i < escaped.size(); ++i) {
            const char16_t c = escaped[i];
            const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
            ASSERT_FALSE(c < 0x20 && c != 9 && c != 10 && c != 13);
            ASSERT_FALSE(c == 0xFFFE || c == 0xFFFF);
            ASSERT_FALSE(low) << "a low surrogate only after a high one";
            if (high) {
                ASSERT_TRUE(i + 1 < escaped.size() && escaped[i + 1] >= 0xDC00 && escaped[i + 1] <= 0xDFFF);
                // Skips the low half of a checked pair so it is not seen as lone.
                ++i;
            }
        }
        ASSERT_EQ(unescapeXString(escaped), text);
    }
}
