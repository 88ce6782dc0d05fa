// Printing UTF-16 formula text in test messages (the texts are ASCII).
#pragma once

#include <string>
#include <string_view>

inline std::string narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}
