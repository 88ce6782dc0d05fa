// The error values as formula text spells them, with their BIFF codes; the
// tokenizer, the compiler and the conversion back to text share them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tabulix {

struct ErrorLiteral {
    std::u16string_view text;
    uint8_t code;
};

inline constexpr std::array<ErrorLiteral, 7> errorLiterals = {{
    {u"#NULL!", 0x00}, {u"#DIV/0!", 0x07}, {u"#VALUE!", 0x0F}, {u"#REF!", 0x17},
    {u"#NAME?", 0x1D}, {u"#NUM!", 0x24}, {u"#N/A", 0x2A},
}};

// The literal spelt exactly so, or null.
inline const ErrorLiteral* findErrorLiteral(std::u16string_view text) {
    for (const ErrorLiteral& e : errorLiterals)
        if (e.text == text) return &e;
    return nullptr;
}

}  // namespace tabulix
