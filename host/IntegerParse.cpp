// Integer parsing of host text.
#include "host/IntegerParse.h"

#include "host/HostString.h"

namespace ledgerline::host {

namespace {
// Shared across the process; parseHostInteger with a HostString reads it on each call.
char32_t gSeparator = U',';
}

char32_t thousandsSeparator() { return gSeparator; }
void setThousandsSeparator(char32_t separator) { gSeparator = separator; }

bool parseHostInteger(std::u32string_view text, char32_t separator, std::int32_t& out) {
    constexpr std::uint32_t kMax = 2147483647;
    out = 0;
    bool negative = false;
    std::uint32_t magnitude = 0;
    int digits = 0;
    for (char32_t c : text) {
        // A second minus sign fails, leaving the magnitude read so far, unsigned, in out.
        if (c == U'-') {
            if (negative) {
                out = static_cast<std::int32_t>(magnitude);
                return false;
            }
            negative = true;
        } else if (c >= U'0' && c <= U'9') {
            const std::uint32_t digit = c - U'0';
            // Every digit counts, leading zeros included, so more than ten digits fail.
            if (++digits > 10) return false;
            // At the tenth digit: for 2147483648 the magnitude 214748364 times 10 exceeds
            // 2147483647 minus 8, so it fails; -2147483648 fails as well.
            if (digits == 10 && (magnitude > kMax / 10 || magnitude * 10 > kMax - digit)) return false;
            magnitude = magnitude * 10 + digit;
        } else if (c < 33 || c == U'+' || c == separator) {
            continue;
        } else {
            return false;
        }
    }
    out = negative ? -static_cast<std::int32_t>(magnitude) : static_cast<std::int32_t>(magnitude);
    return true;
}

bool parseHostInteger(const omnis::HostString& text, std::int32_t& out) {
    return parseHostInteger(view(text), thousandsSeparator(), out);
}

}  // namespace ledgerline::host
