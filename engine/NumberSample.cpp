// Sample texts for measuring: a number as its format would show it, with
// spaces standing in for thousands separators and currency symbols, and
// date and time codes replaced by texts as long as the real ones.
#include "engine/TextMetrics.h"

#include "engine/enums.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tabulix {

namespace {

// Once the output of customNumberText passes this many UTF-16 units, the function gives up and
// returns an empty text.
constexpr std::size_t kMaxSampleLength = 999;

// v truncated toward zero; values beyond the 64-bit range saturate and NaN is 0.
std::int64_t truncated(double v) {
    if (std::isnan(v))
        return 0;
    // As a double this literal rounds to 2^63, so any value at or above it would overflow the
    // cast. It is clamped to the largest int64 instead.
    if (v >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (v <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Each char becomes one char16_t unit. The texts passed here are ASCII output of std::to_chars:
// digits, a sign, a point, an exponent letter.
std::u16string widen(const char* first, const char* last) {
    return std::u16string(first, last);
}

// printf's "%I64d" of trunc(v).
std::u16string integerText(double v) {
    // 24 characters hold the longest int64 text, "-9223372036854775808" (20).
    std::array<char, 24> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), truncated(v));
    return widen(buffer.data(), result.ptr);
}

// printf's "%.10g", "%.2f" or "%.2E" of v (the C locale's decimal point).
std::u16string doubleText(double v, std::chars_format format, int precision) {
    std::array<char, 512> buffer;  // "%.2f" of the largest double takes 313 characters
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, format, precision);
    return widen(buffer.data(), result.ptr);
}

// std::to_chars writes the exponent as "e+05". This turns it into "E+05", so 12345 with two digits
// gives "1.23E+05".
std::u16string upper(std::u16string text) {
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return text;
}

// The printed text followed by `count` spaces (none when count is negative).
std::u16string withSpaces(std::u16string text, long long count) {
    if (count > 0)
        text.append(static_cast<std::size_t>(count), u' ');
    return text;
}

// Integer text with L/3 + extra spaces.
std::u16string groupedInteger(double v, int extra) {
    // The integer length counts the sign. For example, 1234567 gives 7 characters and 7/3 = 2
    // spaces, plus `extra`.
    std::u16string text = integerText(v);
    const long long length = static_cast<long long>(text.size());
    return withSpaces(std::move(text), length / 3 + extra);
}

// Two-decimal text with (L - 3)/3 + extra spaces.
std::u16string groupedDecimal(double v, int extra) {
    // Subtracting 3 leaves out the point and two decimals. For example, 1234.50 is 7 characters,
    // giving (7 - 3)/3 = 1 space, plus `extra`.
    std::u16string text = doubleText(v, std::chars_format::fixed, 2);
    const long long length = static_cast<long long>(text.size());
    return withSpaces(std::move(text), (length - 3) / 3 + extra);
}

// Flushes the pending run of date and time codes: one or two letters give
// "00", longer runs the sample that follows the letter (or the letters
// themselves when it has none for that length).
void appendDateCodes(std::u16string& out, std::size_t& m, std::size_t& d, std::size_t& h, std::size_t& s) {
    struct Samples {
        const char16_t* three;
        const char16_t* four;
        const char16_t* five;
    };
    auto append = [&out](std::size_t count, char16_t letter, const Samples& samples) {
        if (count == 0)
            return;
        const char16_t* sample = count == 3   ? samples.three
                                 : count == 4 ? samples.four
                                 : count == 5 ? samples.five
                                              : nullptr;
        if (count <= 2)
            out += u"00";
        else if (sample)
            out += sample;
        else
            out.append(count, letter);
    };
    // Example runs: mm gives "00", mmm gives "000", mmmm gives "September", mmmmm gives "D", and
    // six m's stay "mmmmmm".
    append(m, u'm', {u"000", u"September", u"D"});
    append(d, u'd', {u"000", u"Wednesday", nullptr});
    // Hours and seconds have no samples. A run of three or more letters is copied as it stands.
    append(h, u'h', {});
    append(s, u's', {});
    // The counters belong to the caller (dateSample), so they are zeroed here to start the next
    // run.
    m = d = h = s = 0;
}

}  // namespace

std::u16string TextMetrics::customSample(std::u16string_view format) {
    return dateSample(longestSection(format));
}

// Traces the pattern once and writes the truncated integer at the first '#', '0' or '.'. For
// example, "#,##0.00" with 1234.5 gives "1234", then a space for the comma, and then ".00": "1234
// .00".
std::u16string TextMetrics::customNumberText(double v, std::u16string_view pattern) {
    std::u16string out;
    bool decimalSeen = false;
    bool written = false;
    long long digitsToMatch = 0;
    long long length = 0;
    for (const char16_t c : pattern) {
        if (c == u'.')
            decimalSeen = true;
        // Only the backslash is dropped. The character after it goes through the same checks as
        // any other.
        if (c == u'\\')
            continue;
        // Zeros before the point are absorbed while the number's digits cover them. With "000" and
        // 5, the first '0' writes "5" and leaves nothing to match, so the rest are copied: "500",
        // as wide as "005".
        if (!decimalSeen && c == u'0' && digitsToMatch > 0) {
            --digitsToMatch;
        } else if (!written && (c == u'#' || c == u'0' || c == u'.')) {
            const std::u16string number = integerText(v);
            out += number;
            length = static_cast<long long>(number.size());
            // A leading '0' counts as one of the digits it matches, hence length - 1.
            digitsToMatch = c == u'0' ? length - 1 : length;
            if (c == u'.')
                out += u'.';
            written = true;
        } else if (written && c == u'#') {
            // further placeholders are covered by the number's digits
        } else if (written && c == u',') {
            // Every comma after the number adds length/3 spaces, once for each comma.
            out.append(static_cast<std::size_t>(length / 3), u' ');
        } else if (c == u'%') {
            out += u"00%";
        } else {
            out += c;
        }
        // The check runs after each character, so an overlong pattern stops early.
        if (out.size() > kMaxSampleLength)
            return {};
    }
    return out;
}

bool TextMetrics::usesCustomFormat(int numFormat) {
    // Identifiers 23 to 36, and 50 and up, are measured through their format code. Negative ones
    // fall through to the switch and give an empty text.
    return (numFormat >= 23 && numFormat <= 36) || numFormat >= 50;
}

std::u16string TextMetrics::numberText(double v, int numFormat, const char16_t* customFormat) {
    // Without the code text there is nothing to measure, so the result is empty.
    if (usesCustomFormat(numFormat))
        return customFormat ? customNumberText(v, customSample(customFormat)) : std::u16string();
    switch (numFormat) {
    case NumFormatGeneral:
        return doubleText(v, std::chars_format::general, 10);
    case NumFormatNumber:
        return integerText(v);
    case NumFormatNumber_d2:
        return doubleText(v, std::chars_format::fixed, 2);
    case NumFormatNumber_sep:
        return groupedInteger(v, 0);
    case NumFormatNumber_sep_d2:
        return groupedDecimal(v, 0);
    case NumFormatCurrency_negbra:
    case NumFormatCurrency_negbrared:
        return groupedInteger(v, 7);
    case NumFormatCurrency_d2_negbra:
    case NumFormatCurrency_d2_negbrared:
        return groupedDecimal(v, 7);
    case NumFormatPercent:
        // The integer followed by two zeros stands in for the scaled value; 12.7 gives "1200%".
        return integerText(v) + u"00%";
    case NumFormatPercent_d2:
        // Here the value is really scaled: 0.1234 gives "12.34%".
        return doubleText(v * 100.0, std::chars_format::fixed, 2) + u"%";
    case NumFormatScientific_d2:
        return upper(doubleText(v, std::chars_format::scientific, 2));
    case NumFormatFraction_onedig:
        return integerText(v) + u" 0/0";
    case NumFormatFraction_twodig:
        return integerText(v) + u" 00/00";
    case NumFormatDate:
        return u"00.00.0000";
    case NumFormatCustom_d_mon_yy:
        return u"00.mmm.00";
    case NumFormatCustom_d_mon:
        return u"00.mmm";
    case NumFormatCustom_mon_yy:
        return u"mmm.00";
    case NumFormatCustom_hmm_am:
        return u"00:00 AM";
    case NumFormatCustom_hmmss_am:
        return u"00:00:00 AM";
    case NumFormatCustom_hmm:
    case NumFormatCustom_mmss:
        return u"00:00";
    case NumFormatCustom_hmmss:
        return u"00:00:00";
    case NumFormatCustom_mdyyyy_hmm:
        return u"00.00.0000 00:00";
    case NumFormatNumber_sep_negbra:
    case NumFormatNumber_sep_negbrared:
        return groupedInteger(v, 3);
    case NumFormatNumber_d2_sep_negbra:
    case NumFormatNumber_d2_sep_negbrared:
        return groupedDecimal(v, 3);
    case NumFormatAccount:
    case NumFormatAccountcur:
        return groupedInteger(v, 9);
    case NumFormatAccount_d2:
    case NumFormatAccount_d2_cur:
        return groupedDecimal(v, 9);
    case NumFormatCustom_h0mmss:
        return u"0000000:00:00";
    case NumFormatCustom_mmss0:
        return u"00:00,0";
    case NumFormatCustom_000p0e_plus0:
        return u"00,0E+0";
    case NumFormatText:
        // At most 12 characters of the integer text are kept.
        return integerText(v).substr(0, 12);
    default:
        return {};  // negative identifiers name no format
    }
}

// Semicolons inside quotes do not split sections. On a tie the earlier section wins. An empty
// format yields one empty section and so an empty text.
std::u16string TextMetrics::longestSection(std::u16string_view format) {
    std::u16string_view longest;
    bool quoted = false;
    bool any = false;
    std::size_t start = 0;
    // The loop runs one past the end, to close the last section.
    for (std::size_t i = 0; i <= format.size(); ++i) {
        if (i < format.size()) {
            if (format[i] == u'"')
                quoted = !quoted;
            if (format[i] != u';' || quoted)
                continue;
        }
        // For example, 0;-0;"a;b" splits into 0, -0 and "a;b", and the last, five units long, is
        // returned.
        const std::u16string_view section = format.substr(start, i - start);
        if (!any || section.size() > longest.size())
            longest = section;
        any = true;
        start = i + 1;
    }
    return std::u16string(longest);
}

// Letters m, d, h and s are gathered into runs, and each run is replaced when another character
// arrives. For example, dd.mm.yyyy gives 00.00.yyyy, and mmmm d gives "September 00".
std::u16string TextMetrics::dateSample(std::u16string_view section) {
    std::u16string out;
    bool inBracket = false;
    bool bracketStart = false;  // the character before was the '['
    bool inCurrency = false;
    bool quoted = false;
    std::size_t m = 0, d = 0, h = 0, s = 0;
    for (const char16_t c : section) {
        const bool atBracketStart = bracketStart;
        bracketStart = false;
        if (!quoted) {
            if (c == u'[') {
                inBracket = true;
                bracketStart = true;
                continue;
            }
            if (c == u']') {
                inBracket = inCurrency = false;
                continue;
            }
            // Only a '$' right after '[' starts currency text. The characters up to '-' are kept,
            // so [$kr-41D] leaves "kr".
            if (inBracket && atBracketStart && c == u'$') {
                inCurrency = true;
                continue;
            }
            if (inCurrency && c == u'-') {
                inCurrency = false;
                continue;
            }
        }
        if (!inBracket && c == u'"') {
            quoted = !quoted;
            continue;
        }
        // Other bracket contents, such as colours, conditions and locale codes, add nothing.
        if (inBracket && !inCurrency)
            continue;
        switch (c) {
        case u'm': ++m; continue;
        case u'd': ++d; continue;
        case u'h': ++h; continue;
        case u's': ++s; continue;
        // Only the fill and space marks are dropped here. The next character is handled as usual.
        case u'_':
        case u'*': continue;
        default: break;
        }
        appendDateCodes(out, m, d, h, s);
        out += c;
    }
    // Flushes a run that ends the section.
    appendDateCodes(out, m, d, h, s);
    return out;
}

}  // namespace tabulix
