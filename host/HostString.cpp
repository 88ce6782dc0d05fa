// The host's fixed-capacity text record.
#include "host/HostString.h"

#include <algorithm>
#include <cstring>

#include "host/TextConvert.h"

namespace ledgerline::host {

HostString makeHostString(std::uint8_t capacity) {
    HostString text;
    text.capacity = capacity;
    return text;
}

std::u32string_view view(const HostString& text) {
    // Clamps the length to both the record's capacity and MaxCapacity, so a stored length beyond
    // them never reads past chars.
    const std::size_t used = std::min<std::size_t>({text.length, text.capacity, HostString::MaxCapacity});
    return {text.chars, used};
}

void assign(HostString& text, std::u32string_view chars) {
    text.length = 0;
    append(text, chars);
}

void append(HostString& text, std::u32string_view chars) {
    const std::size_t capacity = std::min<std::size_t>(text.capacity, HostString::MaxCapacity);
    const std::size_t used = std::min<std::size_t>(text.length, capacity);
    // Example: capacity 31, length 29, five characters to append: two are copied and the length
    // becomes 31.
    const std::size_t count = std::min(chars.size(), capacity - used);
    std::copy_n(chars.data(), count, text.chars + used);
    text.length = static_cast<std::uint32_t>(used + count);
}

HostString hostStringFromNarrow(const char* utf8) {
    constexpr std::uint8_t kCapacity = 31;
    HostString text = makeHostString(kCapacity);
    if (!utf8) return text;
    const std::size_t size = std::strlen(utf8);
    // The byte count is checked before conversion: 0 bytes or more than 31 give the empty record,
    // and 31 bytes never yield more than 31 code points.
    if (size == 0 || size > kCapacity) return text;
    CodePointBuffer codePoints;
    utf8ToCodePoints({utf8, size}, codePoints, kCapacity);
    assign(text, codePoints.view());
    return text;
}

}  // namespace ledgerline::host
