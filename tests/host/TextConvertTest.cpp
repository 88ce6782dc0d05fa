// Conversions between host code points, UTF-8 and UTF-16, host text records
// and string-table loading, including malformed input at the edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostString.h"
#include "host/StringTable.h"
#include "host/TextConvert.h"

namespace ledgerline::host {
namespace {

// Builds a byte string from integer values, so a case table can spell out malformed UTF-8; each
// value is cut to a char.
std::string bytes(std::initializer_list<unsigned> list) {
    std::string out;
    for (unsigned b : list) out.push_back(static_cast<char>(b));
    return out;
}

// Same for UTF-16 units, which lets the tables hold lone or reversed surrogates.
std::u16string units(std::initializer_list<unsigned> list) {
    std::u16string out;
    for (unsigned u : list) out.push_back(static_cast<char16_t>(u));
    return out;
}

// The encoder picks the length by range: up to 0x7F one byte, 0x7FF two, 0xFFFF three, 0x1FFFFF
// four. For example 0xE9 splits into high bits 11 and low bits 101001, giving 0xC0|0x03 = 0xC3 and
// 0x80|0x29 = 0xA9. Above 0x1FFFFF the four bytes "!BAD" are written instead.
TEST(TextConvert, CodePointsToUtf8) {
    struct Case {
        char32_t cp;
        std::string expected;
    } cases[] = {
        {0x41, "A"},
        {0x7F, bytes({0x7F})},
        {0x80, bytes({0xC2, 0x80})},
        {0xE9, bytes({0xC3, 0xA9})},
        {0x7FF, bytes({0xDF, 0xBF})},
        {0x800, bytes({0xE0, 0xA0, 0x80})},
        {0xD800, bytes({0xED, 0xA0, 0x80})},  // a surrogate value keeps its bit pattern
        {0xFFFF, bytes({0xEF, 0xBF, 0xBF})},
        {0x1F600, bytes({0xF0, 0x9F, 0x98, 0x80})},
        {0x10FFFF, bytes({0xF4, 0x8F, 0xBF, 0xBF})},
        {0x1FFFFF, bytes({0xF7, 0xBF, 0xBF, 0xBF})},
        {0x200000, "!BAD"},
        {0xFFFFFFFF, "!BAD"},
    };
    for (const auto& c : cases) {
        Utf8Buffer out;
        // The returned count is the number of bytes written, so "!BAD" counts 4.
        EXPECT_EQ(codePointsToUtf8(&c.cp, 1, out), c.expected.size()) << std::hex << static_cast<unsigned>(c.cp);
        EXPECT_EQ(std::string(out.view()), c.expected) << std::hex << static_cast<unsigned>(c.cp);
    }
}

// A limit of 0 means no limit; otherwise it caps the number of code points, so "abc" with 2 gives
// "ab". The decoder is lenient: overlong forms give their value, and lead bytes 0xF8 to 0xFF pass
// through.
TEST(TextConvert, Utf8ToCodePoints) {
    struct Case {
        std::string in;
        std::size_t limit;
        std::u32string expected;
    } cases[] = {
        {"", 0, U""},
        {"abc", 0, U"abc"},
        {"abc", 2, U"ab"},
        {bytes({0xC3, 0xA9}), 0, U"\u00E9"},
        {bytes({0xC3}), 0, std::u32string(1, U'\0')},             // cut short: code point 0 ends the text
        {bytes({0x41, 0xE2, 0x82}), 0, std::u32string(U"A") + U'\0'},
        {bytes({0x80, 0x41}), 0, U"\x01"},                          // stray continuation read as a lead
        {bytes({0xC0, 0x80}), 0, std::u32string(1, U'\0')},       // overlong NUL decodes to 0
        {bytes({0xE0, 0x80, 0xAF}), 0, U"/"},                       // overlong "/" is taken as "/"
        {bytes({0xF0, 0x9F, 0x98, 0x80}), 0, U"\U0001F600"},
        {bytes({0xF8, 0x41}), 0, U"\xF8" U"A"},                     // 0xF8-0xFF stand for themselves
        {bytes({0xFF}), 0, U"\xFF"},
    };
    for (const auto& c : cases) {
        CodePointBuffer out;
        // The count includes the 0 code point that ends a cut-short sequence.
        EXPECT_EQ(utf8ToCodePoints(c.in, out, c.limit), c.expected.size());
        EXPECT_EQ(std::u32string(out.view()), c.expected);
    }
}

// 0x1F600 - 0x10000 = 0xF600; high unit 0xD800 + (0xF600 >> 10) = 0xD83D, low unit 0xDC00 +
// (0xF600 & 0x3FF) = 0xDE00. Values above 0x10FFFF have no UTF-16 form and are skipped.
TEST(TextConvert, Utf8ToUtf16) {
    struct Case {
        std::string in;
        std::u16string expected;
    } cases[] = {
        {"plain", u"plain"},
        {bytes({0xC3, 0xA9}), u"\u00E9"},
        {bytes({0xF0, 0x9F, 0x98, 0x80}), u"\xD83D\xDE00"},
        {bytes({0xF7, 0xBF, 0xBF, 0xBF, 'x'}), u"x"},  // above 0x10FFFF: dropped
        {bytes({'a', 0xE2, 0x82}), u"a"},              // cut short: ends the text
        {bytes({0xEF, 0xBB, 0xBF, 'b'}), u"\xFEFF" u"b"},  // a BOM in the input is content, none is added
    };
    for (const auto& c : cases) EXPECT_EQ(utf8ToUtf16(c.in), c.expected);
}

// Each surrogate that is not part of a high-then-low pair becomes U+FFFD. In the last case the
// first high turns into U+FFFD, and the second high still pairs with the low that follows.
TEST(TextConvert, Utf16ToUtf8CombinesOnlyValidPairs) {
    constexpr unsigned R0 = 0xEF, R1 = 0xBF, R2 = 0xBD;  // U+FFFD
    struct Case {
        std::u16string in;
        std::string expected;
    } cases[] = {
        {u"", ""},
        {u"A\u00E9", bytes({'A', 0xC3, 0xA9})},
        {units({0xD83D, 0xDE00}), bytes({0xF0, 0x9F, 0x98, 0x80})},
        {units({0xD83D}), bytes({R0, R1, R2})},                         // trailing high surrogate
        {units({'x', 0xDE00, 'y'}), bytes({'x', R0, R1, R2, 'y'})},     // lone low
        {units({0xD83D, 'A'}), bytes({R0, R1, R2, 'A'})},               // high then no low
        {units({0xDE00, 0xD83D}), bytes({R0, R1, R2, R0, R1, R2})},     // reversed
        {units({0xD83D, 0xD83D, 0xDE00}), bytes({R0, R1, R2, 0xF0, 0x9F, 0x98, 0x80})},
    };
    for (const auto& c : cases) EXPECT_EQ(utf16ToUtf8(c.in), c.expected);
}

// The view has length 1, so the converter must stop at the view's end and not at the end of the
// array.
TEST(TextConvert, Utf16ToUtf8TrailingSurrogateReadsNothingBeyond) {
    // The text is the first unit of a larger buffer: the unit after it must not be combined.
    const char16_t buffer[] = {0xD83D, 0xDE00};
    EXPECT_EQ(utf16ToUtf8(std::u16string_view(buffer, 1)), bytes({0xEF, 0xBF, 0xBD}));
}

// 3000 units of U+00E9 take two bytes each, 6000 in all, which moves the buffer's storage to the
// heap; the round trip then checks that nothing was lost in the move.
TEST(TextConvert, LongTextsMoveToTheHeap) {
    const std::u16string longText(3000, u'\u00E9');
    Utf8Buffer out;
    utf16ToUtf8(longText, out);
    EXPECT_TRUE(out.onHeap());
    EXPECT_EQ(out.size(), 6000u);
    EXPECT_EQ(utf8ToUtf16(std::string(out.view())), longText);

    Utf8Buffer shortOut;
    // A short text like this one stays in the buffer's own storage.
    utf16ToUtf8(u"$error", shortOut);
    EXPECT_FALSE(shortOut.onHeap());
}

// Unlike utf16ToUtf8, a bad surrogate here ends the conversion at the unit before it. The capacity
// caps the number of code points written.
TEST(TextConvert, Utf16ToCodePointsStopsAtBadSurrogates) {
    struct Case {
        std::u16string in;
        std::size_t capacity;
        std::u32string expected;
    } cases[] = {
        {u"abc", 10, U"abc"},
        {u"abc", 2, U"ab"},
        {u"a\xD83D\xDE00" u"b", 10, U"a\U0001F600b"},
        {units({'a', 'b', 0xDC00, 'c', 'd'}), 10, U"ab"},  // lone low: cut before it
        {units({'a', 'b', 0xD800}), 10, U"ab"},            // trailing high
        {units({'a', 'b', 0xD800, 'c'}), 10, U"ab"},
    };
    for (const auto& c : cases) {
        std::vector<char32_t> out(c.capacity);
        // The return value is the number of code points written, which is never more than the
        // capacity.
        const std::size_t n = utf16ToCodePoints(c.in, out.data(), c.capacity);
        EXPECT_EQ(std::u32string(out.data(), n), c.expected);
    }
}

// The record always gets capacity 31; 32 bytes give an empty text instead of a cut one, and so do
// an empty string and nullptr.
TEST(HostStringRecord, FromNarrowTakesOneTo31Bytes) {
    EXPECT_EQ(view(hostStringFromNarrow("$error")), U"$error");
    EXPECT_EQ(hostStringFromNarrow("$error").capacity, 31);
    EXPECT_EQ(view(hostStringFromNarrow(std::string(31, 'm').c_str())).size(), 31u);
    EXPECT_TRUE(view(hostStringFromNarrow(std::string(32, 'm').c_str())).empty());
    EXPECT_TRUE(view(hostStringFromNarrow("")).empty());
    EXPECT_TRUE(view(hostStringFromNarrow(nullptr)).empty());
}

// assign and append both cut silently at the capacity: "ab" plus "cdefg" stops at "abcde", and
// appending to a full text adds nothing.
TEST(HostStringRecord, AssignAndAppendCutToCapacity) {
    HostString text = makeHostString(5);
    assign(text, U"abcdefgh");
    EXPECT_EQ(view(text), U"abcde");
    assign(text, U"ab");
    append(text, U"cdefg");
    EXPECT_EQ(view(text), U"abcde");
    append(text, U"z");
    EXPECT_EQ(view(text), U"abcde");

    HostString wide = makeHostString(255);
    assign(wide, std::u32string(300, U'x'));
    EXPECT_EQ(wide.length, 255u);
}

TEST(StringTable, LoadsTextsCutToTheCapacity) {
    char32_t buffer[255];
    // loadResourceText returns the number of code points it copied into buffer.
    EXPECT_EQ(loadResourceText(resourceModule(), 23000, buffer, 255), 3u);
    EXPECT_EQ(std::u32string(buffer, 3), U"kXL");
    // The platform's loader reads at most capacity - 1 units.
    EXPECT_EQ(loadResourceText(resourceModule(), 1000, buffer, 5), 4u);
    EXPECT_EQ(std::u32string(buffer, 4), U"Ledg");
    EXPECT_EQ(loadResourceText(resourceModule(), 1000, buffer, 1), 0u);
    EXPECT_EQ(loadResourceText(resourceModule(), 22999, buffer, 255), 0u);  // an id without text
    EXPECT_EQ(loadResourceText(nullptr, 1000, buffer, 255), 0u);            // no module
    // stringTableText gives the entry's text directly as UTF-16, with no buffer or capacity.
    EXPECT_EQ(stringTableText(31000), u"NVObjWndProc");
}

// Each id must be strictly greater than the one before it, which proves both the order and that no
// id repeats.
TEST(StringTable, EntriesAreSortedAndUnique) {
    const auto entries = stringTableEntries();
    ASSERT_FALSE(entries.empty());
    for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].id, entries[i].id);
}

}  // namespace
}  // namespace ledgerline::host
