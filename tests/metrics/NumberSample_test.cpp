// The sample texts that stand for cell values when a column is measured:
// numbers in the built-in and custom formats, the longest section of a
// format and the sample for its date and time codes.
#include "engine/TextMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using tabulix::TextMetrics;

std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

TEST(NumberText, BuiltInFormats) {
    struct Case {
        int numFormat;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, 0.1, "0.1"},
        {0, 1234567.891, "1234567.891"},
        {0, 1.0 / 3.0, "0.3333333333"},
        {0, 1e20, "1e+20"},
        {0, -2.5, "-2.5"},
        {1, 12.99, "12"},
        {1, -12.99, "-12"},
        {2, 3.14159, "3.14"},
        {3, 1234567, "1234567  "},   // L/3 = 2 spaces for the separators
        {3, 12, "12"},
        {4, 1234.5, "1234.50 "},     // (7 - 3)/3 = 1
        {4, 1.5, "1.50"},
        {9, 0.5, "000%"},
        {9, 12.7, "1200%"},
        {10, 0.1234, "12.34%"},
        {11, 12345.678, "1.23E+04"},
        {12, 2.75, "2 0/0"},
        {13, 2.75, "2 00/00"},
        {14, 45000, "00.00.0000"},
        {15, 45000, "00.mmm.00"},
        {16, 45000, "00.mmm"},
        {17, 45000, "mmm.00"},
        {18, 0.5, "00:00 AM"},
        {19, 0.5, "00:00:00 AM"},
        {20, 0.5, "00:00"},
        {21, 0.5, "00:00:00"},
        {22, 45000.5, "00.00.0000 00:00"},
        {45, 0.5, "00:00"},
        {46, 0.5, "0000000:00:00"},
        {47, 0.5, "00:00,0"},
        {48, 0.5, "00,0E+0"},
        {49, 1234567890123456.0, "123456789012"},
        {49, 42.9, "42"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(narrow(TextMetrics::numberText(c.value, c.numFormat, nullptr)), c.text)
            << "format " << c.numFormat << " value " << c.value;
    }
}

TEST(NumberText, SpacesStandForSeparatorsAndCurrency) {
    struct Case {
        int numFormat;
        int extraSpaces;
        bool twoDecimals;
    };
    const Case cases[] = {
        {3, 0, false},  {4, 0, true},   {5, 7, false},  {6, 7, false},  {7, 7, true},
        {8, 7, true},   {37, 3, false}, {38, 3, false}, {39, 3, true},  {40, 3, true},
        {41, 9, false}, {42, 9, false}, {43, 9, true},  {44, 9, true},
    };
    for (const Case& c : cases) {
        const std::u16string text = TextMetrics::numberText(-9876543.21, c.numFormat, nullptr);
        const std::u16string printed = c.twoDecimals ? u"-9876543.21" : u"-9876543";
        const std::size_t length = printed.size();
        const std::size_t spaces = (c.twoDecimals ? (length - 3) / 3 : length / 3) + c.extraSpaces;
        EXPECT_EQ(text, printed + std::u16string(spaces, u' ')) << "format " << c.numFormat;
    }
}

TEST(NumberText, ValuesBeyondTheIntegerRangeSaturate) {
    EXPECT_EQ(TextMetrics::numberText(1e300, 1, nullptr), u"9223372036854775807");
    EXPECT_EQ(TextMetrics::numberText(-1e300, 1, nullptr), u"-9223372036854775808");
    EXPECT_EQ(TextMetrics::numberText(std::nan(""), 1, nullptr), u"0");
    EXPECT_EQ(TextMetrics::numberText(std::numeric_limits<double>::infinity(), 9, nullptr),
              u"922337203685477580700%");
    // The widest fixed-point text fits.
    EXPECT_EQ(TextMetrics::numberText(std::numeric_limits<double>::max(), 2, nullptr).size(), 312u);
}

TEST(NumberText, CustomFormats) {
    struct Case {
        const char16_t* format;
        double value;
        const char16_t* text;
    };
    const Case cases[] = {
        {u"0.00", 3.14159, u"3.00"},
        {u"#,##0", 1234567, u"1234567  "},
        {u"0%", 0.25, u"000%"},
        {u"[Red]0;[Blue]-0", 5, u"-5"},  // the longer second section, colour dropped
        {u"dddd, mmmm d", 45000, u"Wednesday, September 45000"},
        {u"0000", 1234, u"1234"},        // the later zeros match the number's digits
        {u"00000", 12, u"12000"},        // more zeros than digits: the rest are copied
        {u".00", 3.7, u"3.00"},          // a leading point writes the number, then itself
        {u"#,##0.00 \"EUR\"", 1234.5, u"1234 .00 EUR"},
        {u"0.0E+00", 12345, u"12345.0E+00"},
        {u"\\$0", 7, u"$7"},             // the backslash is dropped
        {u"General", 1, u"General"},
        {u"@", 1, u"@"},
        {u"[$-409]h:mm AM/PM", 0.5, u"00:00 AM/PM"},
        {u"[$\u20AC-407] #,##0", 99, u"\u20AC 99"},
        {u"_(0_)", 5, u"(5)"},
        {u"mm/dd/yyyy", 45000, u"45000//yyyy"},  // the sample's zeros after the first match digits
        {u"", 1, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextMetrics::numberText(c.value, 164, c.format), c.text) << narrow(c.format);
}

TEST(NumberText, CustomIdentifiersAndMissingFormats) {
    for (int id : {23, 30, 36, 50, 164, 1000})
        EXPECT_TRUE(TextMetrics::usesCustomFormat(id)) << id;
    for (int id : {-1, 0, 14, 22, 37, 49})
        EXPECT_FALSE(TextMetrics::usesCustomFormat(id)) << id;
    EXPECT_EQ(TextMetrics::numberText(1, 164, nullptr), u"");
    EXPECT_EQ(TextMetrics::numberText(1, 23, u"0.0"), u"1.0");
    EXPECT_EQ(TextMetrics::numberText(1, -5, u"0.0"), u"");
}

TEST(NumberText, OverlongSamplesAreNotMeasured) {
    const std::u16string fits(999, u'x');
    EXPECT_EQ(TextMetrics::numberText(1, 164, fits.c_str()), fits);
    const std::u16string tooLong(1000, u'x');
    EXPECT_EQ(TextMetrics::numberText(1, 164, tooLong.c_str()), u"");
    // 300 "mmmm" codes, each a nine-letter month name.
    std::u16string months;
    for (int i = 0; i < 300; ++i)
        months += u"mmmm ";
    EXPECT_EQ(TextMetrics::numberText(1, 164, months.c_str()), u"");
}

TEST(LongestSection, SplitsOutsideQuotes) {
    struct Case {
        const char16_t* format;
        const char16_t* section;
    };
    const Case cases[] = {
        {u"0.00", u"0.00"},
        {u"0;-0", u"-0"},
        {u"0.0;0.00;0", u"0.00"},
        {u"ab;cd", u"ab"},                     // equally long: the first
        {u"\"a;b;c\"0;00", u"\"a;b;c\"0"},     // quoted ';' does not split, quotes kept
        {u"0;;", u"0"},
        {u";;", u""},
        {u"", u""},
        {u"\"unclosed;0", u"\"unclosed;0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextMetrics::longestSection(c.format), c.section) << narrow(c.format);
}

TEST(DateSample, ReplacesDateAndTimeCodes) {
    struct Case {
        const char16_t* section;
        const char16_t* sample;
    };
    const Case cases[] = {
        {u"dddd, mmmm d", u"Wednesday, September 00"},
        {u"h:mm AM/PM", u"00:00 AM/PM"},
        {u"mm/dd/yyyy", u"00/00/yyyy"},
        {u"m", u"00"},
        {u"mmm", u"000"},
        {u"mmmmm", u"D"},
        {u"mmmmmm", u"mmmmmm"},
        {u"ddd", u"000"},
        {u"ddddd", u"ddddd"},
        {u"hhh:sss", u"hhh:sss"},
        {u"dm", u"0000"},                          // one run: m first, then d
        {u"[h]:mm:ss", u":00:00"},                 // bracket contents are dropped
        {u"[Red]0", u"0"},
        {u"[$-409]mmmm", u"September"},            // locale part of a currency bracket dropped
        {u"[$USD-409] 0", u"USD 0"},               // the currency text stays
        {u"[Red$]0", u"0"},                        // '$' not first in the bracket
        {u"\"day\" d", u"00ay 00"},                // codes count inside quotes too
        {u"\"[x]\"", u"[x]"},                      // brackets inside quotes are text
        {u"_(0_)*x", u"(0)x"},
        {u"MM:SS", u"MM:SS"},                      // upper case is not a code
        {u"yyyy", u"yyyy"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextMetrics::dateSample(c.section), c.sample) << narrow(c.section);
}

}  // namespace
