// Feeds arbitrary text to the shape check of formula text and to the formula
// tokenizer and infix-to-RPN conversion, then reads the RPN text back token
// by token. Each input byte is one UTF-16
// code unit, so the seeds are plain formula text; a first byte of 0xFF makes
// the rest little-endian UTF-16 instead, to reach every code unit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/formula/FormulaSyntax.h"
#include "engine/formula/FormulaTokenizer.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/RpnToken.h"
#include "engine/xlerror.h"

namespace {

std::u16string decode(const uint8_t* data, size_t size) {
    std::u16string text;
    if (size > 0 && data[0] == 0xFF) {
        for (size_t i = 1; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    } else {
        text.assign(data, data + size);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const tabulix::FunctionCatalogue catalogue;
    const std::u16string text = decode(data, size);
    try {
        tabulix::checkFormulaSyntax(text, [](std::u16string_view name) { return name == u"My Sheet"; });
    } catch (const tabulix::xlerror&) {
    }
    std::u16string rpn;
    try {
        rpn = tabulix::infixToRpn(text, catalogue);
    } catch (const tabulix::xlerror&) {
        return 0;
    }
    std::u16string_view rest = rpn;
    while (!rest.empty()) {
        std::u16string_view token = tabulix::nextRpnToken(rest);
        // The tokenizer never writes an empty token.
        if (token.empty()) std::abort();
        std::u16string name;
        uint32_t argCount = 0;
        uint16_t index = 0;
        try {
            tabulix::parseFunctionToken(token, name, argCount, index, catalogue);
        } catch (const tabulix::xlerror&) {
        }
    }
    return 0;
}
