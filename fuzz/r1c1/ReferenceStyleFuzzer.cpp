// Feeds arbitrary text to the A1/R1C1 conversions both ways, and back again.
// The first nine bytes are the formula's cell and the limits: a flag byte
// (bit 0: binary limits), then the row and the column as little-endian 32-bit
// integers; the rest is the text, one UTF-16 code unit a byte, or, after a
// byte 0xFF, little-endian UTF-16 to reach every code unit. The tokens must
// give the text back, A1 to R1C1 never fails, R1C1 to A1 fails only with an
// xlerror.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/formula/ReferenceStyle.h"
#include "engine/formula/ReferenceToken.h"
#include "engine/xlerror.h"

namespace {

int32_t readInt(const uint8_t* data) {
    return static_cast<int32_t>(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                                uint32_t(data[3]) << 24);
}

std::u16string decode(const uint8_t* data, size_t size) {
    std::u16string text;
    if (size > 0 && data[0] == 0xFF) {
        for (size_t i = 1; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    } else {
        text.assign(data, data + size);
    }
    return text;
}

void checkTokens(const std::u16string& text) {
    std::u16string joined;
    for (std::u16string_view rest = text; !rest.empty();) {
        const std::u16string_view token = tabulix::nextFormulaToken(rest);
        if (token.empty()) __builtin_trap();
        joined += token;
    }
    if (joined != text) __builtin_trap();
}

// R1C1 to A1; false when it failed as it may.
bool toA1(std::u16string& text, int row, int col, bool binaryLimits) {
    try {
        tabulix::formulaR1C1ToA1(text, row, col, binaryLimits);
        return true;
    } catch (const tabulix::xlerror&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    const bool binaryLimits = data[0] & 1;
    const int row = readInt(data + 1);
    const int col = readInt(data + 5);
    const std::u16string text = decode(data + 9, size - 9);
    checkTokens(text);

    std::u16string r1c1 = text;
    tabulix::formulaA1ToR1C1(r1c1, row, col);
    checkTokens(r1c1);
    toA1(r1c1, row, col, binaryLimits);

    std::u16string a1 = text;
    if (toA1(a1, row, col, binaryLimits)) tabulix::formulaA1ToR1C1(a1, row, col);
    return 0;
}
