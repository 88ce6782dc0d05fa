// Feeds arbitrary text to the shape check of formula text and to the formula
// tokenizer and infix-to-RPN conversion, then reads the RPN text back token
// by token. Text the shape check takes is also put in the Open XML form
// (prefixes, operators and trim ranges as their calls) and shown again: the
// text shown must write back to the same form. Each input byte is one UTF-16
// code unit, so the seeds are plain formula text; a first byte of 0xFF makes
// the rest little-endian UTF-16 instead, to reach every code unit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/AsciiNoCase.h"
#include "engine/formula/FormulaSyntax.h"
#include "engine/formula/FormulaTokenizer.h"
#include "engine/formula/FunctionPrefix.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/formula/RpnToken.h"
#include "engine/formula/TrimRanges.h"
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

std::u16string openXmlForm(std::u16string_view text, const tabulix::FunctionCatalogue& catalogue) {
    const auto isDefinedName = [](std::u16string_view name) { return name == u"Sum"; };
    return tabulix::addFunctionPrefixes(tabulix::spellTrimRangesAsCalls(text, false), catalogue, isDefinedName);
}

std::u16string shownForm(std::u16string_view text, const tabulix::FunctionCatalogue& catalogue) {
    const auto isDefinedName = [](std::u16string_view name) { return name == u"Sum"; };
    return tabulix::spellTrimCallsAsRanges(tabulix::dropFunctionPrefixes(text, catalogue, isDefinedName));
}

// What the Open XML sheet stores for text and what it shows of that must
// store the same again (a prefix typed in another letter case comes back in
// Excel's) and show the same.
void checkOpenXmlForm(const std::u16string& text, const tabulix::FunctionCatalogue& catalogue) {
    std::u16string stored;
    try {
        stored = openXmlForm(text, catalogue);
    } catch (const tabulix::xlerror&) {
        return;
    }
    const std::u16string shown = shownForm(stored, catalogue);
    try {
        const std::u16string again = openXmlForm(shown, catalogue);
        if (!tabulix::equalAsciiNoCase(again, stored) || shownForm(again, catalogue) != shown) std::abort();
    } catch (const tabulix::xlerror&) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const tabulix::FunctionCatalogue catalogue;
    const std::u16string text = decode(data, size);
    try {
        tabulix::checkFormulaSyntax(text, [](std::u16string_view name) { return name == u"My Sheet"; });
        checkOpenXmlForm(text, catalogue);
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
