// Host text conversions and integer parsing on any input: nothing is read
// outside the input, UTF-16 with any surrogates survives the trip through
// UTF-8 with only its bad surrogates replaced, and parsed integers agree
// with the digits of the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/IntegerParse.h"
#include "host/TextConvert.h"

using namespace ledgerline::host;

namespace {

std::u16string withBadSurrogatesReplaced(const std::u16string& units) {
    std::u16string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            out.push_back(u);
            out.push_back(units[++i]);
        } else {
            out.push_back(u >= 0xD800 && u <= 0xDFFF ? char16_t(0xFFFD) : u);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CodePointBuffer codePoints;
    const std::size_t count = utf8ToCodePoints(bytes, codePoints);
    if (count != codePoints.size() || count > bytes.size()) __builtin_trap();
    Utf8Buffer back;
    codePointsToUtf8(codePoints.data(), codePoints.size(), back);
    utf8ToUtf16(bytes);

    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    if (utf8ToUtf16(utf16ToUtf8(units)) != withBadSurrogatesReplaced(units)) __builtin_trap();

    std::vector<char32_t> out(8);
    if (utf16ToCodePoints(units, out.data(), out.size()) > out.size()) __builtin_trap();

    std::u32string chars(size / 4, U'\0');
    if (!chars.empty()) std::memcpy(chars.data(), data, chars.size() * 4);
    std::int32_t value = 0;
    if (parseHostInteger(bytes.empty() ? std::u32string() : std::u32string(bytes.begin(), bytes.end()), U',', value)) {
        std::int64_t digits = 0;
        bool negative = false;
        for (unsigned char c : bytes) {
            if (c >= '0' && c <= '9') digits = digits * 10 + (c - '0');
            if (c == '-') negative = true;
        }
        if ((negative ? -digits : digits) != value) __builtin_trap();
    }
    parseHostInteger(chars, U'.', value);
    return 0;
}
