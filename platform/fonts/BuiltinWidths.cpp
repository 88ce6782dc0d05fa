// Built-in advance widths for printable ASCII, regular and bold.
#include "platform/fonts/BuiltinWidths.h"

#include <array>
#include <cstdint>

namespace fonts {

namespace {

// Advances of U+0020 to U+007E.
constexpr std::array<std::uint16_t, 95> kRegular = {
    569,  569,  727,  1139, 1139, 1821, 1366, 391,  682,  682,  797,  1196, 569,  682,  569,  569,
    1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 569,  569,  1196, 1196, 1196, 1139,
    2079, 1366, 1366, 1479, 1479, 1366, 1251, 1593, 1479, 569,  1024, 1366, 1139, 1706, 1479, 1593,
    1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366, 1366, 1251, 569,  569,  569,  961,  1139,
    682,  1139, 1139, 1024, 1139, 1139, 569,  1139, 1139, 455,  455,  1024, 455,  1706, 1139, 1139,
    1139, 1139, 682,  1024, 569,  1139, 1024, 1479, 1024, 1024, 1024, 684,  532,  684,  1196};

// This table is indexed like kRegular, by code point minus 0x20, so "A" (0x41) reads entry 33.
constexpr std::array<std::uint16_t, 95> kBold = {
    569,  682,  971,  1139, 1139, 1821, 1479, 487,  682,  682,  797,  1196, 569,  682,  569,  569,
    1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 682,  682,  1196, 1196, 1196, 1251,
    1997, 1479, 1479, 1479, 1479, 1366, 1251, 1593, 1479, 569,  1139, 1479, 1251, 1706, 1479, 1593,
    1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366, 1366, 1251, 682,  569,  682,  1196, 1139,
    682,  1139, 1251, 1139, 1251, 1139, 682,  1251, 1251, 569,  569,  1139, 569,  1821, 1251, 1251,
    1251, 1251, 797,  1139, 682,  1251, 1139, 1593, 1139, 1139, 1024, 797,  573,  797,  1196};

// This is the width given to every character that is not printable ASCII, not a control character
// and not in a wide range.
constexpr int kDigitAdvance = 1139;

// The ranges are inclusive. No code point above U+3FFFD is ever counted as wide.
bool isEastAsianWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

// The order of the tests matters. Printable ASCII is read from the tables first, then C0 controls,
// DEL and C1 controls (below 0x20 and 0x7F..0x9F) get 0, and only then are the wide ranges tried.
// For example, U+AC00 gives 2048, a full em, while U+00E9 falls through to the digit width.
int builtinAdvanceUnits(char32_t codePoint, bool bold) {
    if (codePoint >= 0x20 && codePoint <= 0x7E)
        return (bold ? kBold : kRegular)[codePoint - 0x20];
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0))
        return 0;  // control characters take no room
    if (isEastAsianWide(codePoint))
        return kBuiltinUnitsPerEm;
    return kDigitAdvance;
}

// Rounds half away from zero by adding half an em to the magnitude before dividing. For example,
// 1139 units at 12 px is 13668, and (13668 + 1024) / 2048 = 7, since 6.67 rounds up. -1139 gives
// -7. A unitsPerEm of 0 or less gives 0 instead of dividing by zero.
int scaleUnits(long units, int pixelSize, int unitsPerEm) {
    if (unitsPerEm <= 0)
        return 0;
    const long long scaled = static_cast<long long>(units) * pixelSize;
    const long long half = unitsPerEm / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / unitsPerEm : -((-scaled + half) / unitsPerEm));
}

}  // namespace fonts
