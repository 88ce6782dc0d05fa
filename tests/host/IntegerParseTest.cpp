// Parsing integers written as host text.
#include <gtest/gtest.h>

#include "host/IntegerParse.h"

namespace ledgerline::host {
namespace {

// Checks parseHostInteger over host texts. A text may have surrounding whitespace, the given
// thousands separator and one minus sign anywhere. Only values up to ±2147483647 written in at
// most ten digits pass. Failures leave out at 0, except for a second minus, which leaves the
// digits read so far (42 for "4-2-"). The second test calls the HostString overload, which takes
// its separator from the process-wide setting.
struct ParseCase {
    std::u32string text;
    char32_t separator;
    bool ok;
    std::int32_t out;
};

TEST(ParseHostInteger, Cases) {
    const ParseCase cases[] = {
        {U"", U',', true, 0},
        {U"0", U',', true, 0},
        {U"1,234", U',', true, 1234},
        {U"- 42 ", U',', true, -42},
        {U"-\t42\n", U',', true, -42},
        {U"4-2", U',', true, -42},
        {U"42-", U',', true, -42},
        {U"+42", U',', true, 42},
        {U"--42", U',', false, 0},   // second "-": out keeps what was read (nothing yet)
        {U"4-2-", U',', false, 42},  // ... here 42
        {U"4.2", U',', false, 0},
        {U"4a", U',', false, 0},
        {U"2147483647", U',', true, 2147483647},
        {U"-2147483647", U',', true, -2147483647},
        {U"2147483648", U',', false, 0},
        {U"-2147483648", U',', false, 0},
        {U"2147483650", U',', false, 0},
        {U"3000000000", U',', false, 0},
        {U"00000000001", U',', false, 0},  // eleven digits
        {U"2,147,483,647", U',', true, 2147483647},
        {U"1.234", U'.', true, 1234},
        {U"1,234", U'.', false, 0},
        {U"1'234", U'\'', true, 1234},
        {U"\u00A0" U"12", U',', false, 0},  // a no-break space is no separator here
        {U"1\u00A0" U"234", U'\u00A0', true, 1234},
        {U"\U0001F600", U',', false, 0},
    };
    // out starts at -777, so every case proves that out is written, on success and on failure
    // alike.
    for (const auto& c : cases) {
        std::int32_t out = -777;
        EXPECT_EQ(parseHostInteger(c.text, c.separator, out), c.ok) << c.out;
        EXPECT_EQ(out, c.out);
    }
}

// Saves the process-wide separator and restores it at the end, so the setting does not carry into
// other tests.
TEST(ParseHostInteger, HostStringUsesTheProcessSeparator) {
    const char32_t saved = thousandsSeparator();
    omnis::HostString text;
    const std::u32string digits = U"7.654";
    std::copy(digits.begin(), digits.end(), text.chars);
    text.length = static_cast<std::uint32_t>(digits.size());
    std::int32_t out = 0;
    // With a comma separator the dot is a bad character; switching the separator to a dot makes
    // "7.654" read as 7654.
    setThousandsSeparator(U',');
    EXPECT_FALSE(parseHostInteger(text, out));
    setThousandsSeparator(U'.');
    EXPECT_TRUE(parseHostInteger(text, out));
    EXPECT_EQ(out, 7654);
    setThousandsSeparator(saved);
}

}  // namespace
}  // namespace ledgerline::host
