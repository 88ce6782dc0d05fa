/*
 * Tests the engine's number-text conversions against the C library in the "C" locale. doubleToWstr
 * must match printf "%.17g", the int formatters "%d" and "%x", and wstrToDouble and isNumber must
 * match strtod. Integer, hexadecimal and boolean parsing is checked as well. CommaLocale then
 * switches the process to a comma-decimal locale to show that none of these results change.
 */
#include "engine/NumberText.h"
#include "engine/xlerror.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

using namespace tabulix;

namespace {

// Both copy unit by unit, so only ASCII round-trips; every text passed through them here is ASCII.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// 128 bytes is enough for any double at "%.17g", whose longest output is
// "-1.7976931348623157e+308".
std::string printfText(const char* format, auto value) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Includes signed zero, the smallest normal and subnormal values, 2^53 + 1 (which a double cannot
// hold exactly), both infinities and NaN.
const double doubles[] = {
    0.1, 5, 0, -0.0, 1.0 / 3, -2.5, 100, 1e15, 1e16, 1e17, 1e21, 123456789012345678.0, 1e-5, 1e-7,
    0.00012345678901234567, DBL_MAX, -DBL_MAX, DBL_MIN, 5e-324, 2.2250738585072009e-308, 9007199254740993.0,
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN(),
};

const int ints[] = {0, 1, -1, 42, 255, -255, 65535, INT_MAX, INT_MIN};

// Covers leading whitespace, partial reads such as "1.5x" and "1e", overflow and underflow to
// zero, inf and nan spellings, and a comma decimal; each is judged only by what strtod does with
// it.
const char* const numberTexts[] = {
    "1.5", " 1.5", "\t\n-1.5", "+1.5", "1.5x", "x", "", " ", ".5", "5.", ".", "-.5e1", "1e3", "1E-3", "1e",
    "1e+", "-", "+-1", "--1", "1e400", "-1e400", "1e-400", "-1e-400", "0.000000000000000000000000000001e-300",
    "12345678901234567890123456789012345678901234567890e300", "inf", "-Infinity", "INF", "nan", "1,5", "0.1",
    "2.2250738585072011e-308", "4.9e-324", "007", "1.7976931348623157e308", "1.7976931348623159e308",
};

// Switches the process to a comma-decimal locale for the life of the object,
// building de_DE.UTF-8 into the scratch folder when the system lacks it.
class CommaLocale {
public:
    // The current locale is saved first so the destructor can restore it. If any later step fails,
    // the constructor returns with the locale unchanged, and active() reports false.
    CommaLocale() {
        _saved = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
            return;
        if (!ledgerline::test::haveProgram("localedef"))
            return;
        const auto dir = ledgerline::test::scratchDir();
        const auto result = ledgerline::test::run(
            {"localedef", "-i", "de_DE", "-f", "UTF-8", (dir / "de_DE.UTF-8").string()});
        if (result.status != 0)
            return;
        // glibc looks up locales under LOCPATH, so pointing it at the scratch folder makes the
        // freshly built locale loadable; 1 overwrites any existing value.
        setenv("LOCPATH", dir.c_str(), 1);
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    // Restores the saved locale and unsets LOCPATH, so later tests see the process as it was.
    ~CommaLocale() {
        std::setlocale(LC_ALL, _saved.c_str());
        unsetenv("LOCPATH");
    }
    // Checks the decimal point actually in force rather than any setlocale result, which also
    // covers a locale that loaded but does not use a comma.
    bool active() const { return std::localeconv()->decimal_point[0] == ','; }

private:
    std::string _saved;
};

}  // namespace

TEST(NumberText, FormatsAsPrintfDoesInTheCLocale) {
    for (double d : doubles)
        EXPECT_EQ(narrow(doubleToWstr(d)), printfText("%.17g", d));
    EXPECT_EQ(doubleToWstr(0.1), u"0.10000000000000001");
    EXPECT_EQ(doubleToWstr(5), u"5");
    for (int i : ints) {
        EXPECT_EQ(intToStr(i), printfText("%d", i));
        EXPECT_EQ(narrow(intToWstr(i)), printfText("%d", i));
        EXPECT_EQ(narrow(intToHexWstr(i)), printfText("%x", static_cast<unsigned>(i)));
    }
}

TEST(NumberText, ReadsAsStrtodDoesInTheCLocale) {
    for (const char* text : numberTexts) {
        char* end = nullptr;
        const double expected = std::strtod(text, &end);
        // NaN never equals itself, so it is tested with isnan. signbit is compared separately so
        // that -0.0 from "-0" or "-1e-400" is not accepted as +0.0.
        const double got = wstrToDouble(wide(text));
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got)) << text;
        else
            EXPECT_EQ(got, expected) << text;
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << text;
        // strtod leaves its end at the start when it reads nothing.
        EXPECT_EQ(isNumber(wide(text)), *end == '\0') << text;
    }
}

TEST(NumberText, NumberEdgeCases) {
    EXPECT_TRUE(isNumber(u"1.5"));
    EXPECT_FALSE(isNumber(u"1.5x"));
    EXPECT_TRUE(isNumber(u""));
    EXPECT_FALSE(isNumber(u" "));
    EXPECT_FALSE(isNumber(u"1.5 "));
    // A no-break space inside the digits ends the number, so the text is not all number.
    EXPECT_FALSE(isNumber(u"1\u00A05"));
    EXPECT_EQ(wstrToDouble(u"\u0661"), 0.0) << "only ASCII digits";
    // Reading stops at the first character that cannot continue a number and keeps the value read
    // so far.
    EXPECT_EQ(wstrToDouble(u"12\u00E9"), 12.0);
    EXPECT_EQ(wstrToDouble(u"0x1A"), 0.0) << "hexadecimal is not a cell number";
    // Longer than any cell value usually is.
    const std::string longNumber = std::string(300, '1') + ".5e-250";
    // 300 integer digits times 1e-250 is about 1.1e49, so the result matches strtod only if the
    // whole text is read.
    EXPECT_EQ(wstrToDouble(wide(longNumber)), std::strtod(longNumber.c_str(), nullptr));
    EXPECT_TRUE(isNumber(wide(longNumber)));
}

TEST(NumberText, IntegersFromText) {
    struct Case {
        std::u16string_view text;
        int value;
    };
    // wstrToInt and strToInt read a leading decimal integer and drop the rest: "1.9" gives 1 and
    // "x5" gives 0. Values out of range clamp to INT_MAX or INT_MIN.
    const Case decimals[] = {
        {u"", 0},          {u"42", 42},     {u"  -17x", -17},           {u"+5", 5},
        {u"x5", 0},        {u"-", 0},       {u"2147483647", INT_MAX},   {u"-2147483648", INT_MIN},
        {u"2147483648", INT_MAX},           {u"-99999999999999999999", INT_MIN}, {u"1.9", 1},
    };
    for (const Case& c : decimals) {
        EXPECT_EQ(wstrToInt(c.text), c.value) << narrow(std::u16string(c.text));
        EXPECT_EQ(strToInt(narrow(std::u16string(c.text))), c.value);
    }

    // parseInt reads hexadecimal with an optional sign, spaces and "0x" prefix, and stops at the
    // first non-hex digit: "1fz" reads 0x1f = 31. "0xg" gives 0 rather than an error.
    const Case hex[] = {
        {u"", 0},      {u"1fz", 31},        {u" ff", 255},            {u"-1f", -31},
        {u"005F", 95}, {u"0x1f", 31},       {u"7fffffff", INT_MAX},   {u"-80000000", INT_MIN},
        {u"0", 0},     {u"0xg", 0},
    };
    for (const Case& c : hex)
        EXPECT_EQ(parseInt(c.text), c.value) << narrow(std::u16string(c.text));
    // These throw instead: no digits at all, too many digits, or "80000000", which is above
    // INT_MAX as a positive value while "-80000000" is exactly INT_MIN.
    for (std::u16string_view bad : {u"zz", u" ", u"-", u"80000000", u"123456789abcdef"}) {
        try {
            parseInt(bad);
            ADD_FAILURE() << narrow(std::u16string(bad));
        } catch (const xlerror& e) {
            EXPECT_STREQ(e.what(), "can't convert string to int");
        }
    }
}

TEST(NumberText, Booleans) {
    struct Case {
        std::u16string_view text;
        bool isBool, value;
    };
    // isBool accepts "true" or "false" in any letter case, and only as the whole text. wstrToBool
    // gives false for every text that is not a spelling of true.
    const Case cases[] = {
        {u"true", true, true},  {u"TRUE", true, true},   {u"False", true, false}, {u"false", true, false},
        {u"1", false, false},   {u"", false, false},     {u"truex", false, false}, {u" true", false, false},
        {u"tRuE", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isBool(c.text), c.isBool);
        EXPECT_EQ(wstrToBool(c.text), c.value);
    }
}

TEST(NumberText, IgnoresACommaDecimalProcessLocale) {
    // The expected texts are taken before the locale switch, so the comparison below shows that
    // only the locale differs.
    std::vector<std::string> expectedText;
    for (double d : doubles)
        expectedText.push_back(narrow(doubleToWstr(d)));
    CommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no comma-decimal locale available";
    // Confirms that printf now writes a comma, so the unchanged results below really come from a
    // comma locale.
    EXPECT_EQ(printfText("%.17g", 0.5), "0,5") << "the locale is in force";
    for (size_t i = 0; i < std::size(doubles); ++i)
        EXPECT_EQ(narrow(doubleToWstr(doubles[i])), expectedText[i]);
    EXPECT_EQ(wstrToDouble(u"1.5"), 1.5);
    // Even under this locale the comma ends the number, so only "1" is read.
    EXPECT_EQ(wstrToDouble(u"1,5"), 1.0);
    EXPECT_TRUE(isNumber(u"2.25"));
    EXPECT_FALSE(isNumber(u"2,25"));
    EXPECT_EQ(intToWstr(-1234567), u"-1234567");
}
