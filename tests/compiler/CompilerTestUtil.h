// Helpers of the formula compiler tests: compiling text against a FakeBook,
// bytes as hex text and back, printing UTF-16 text in messages.
#pragma once

#include "engine/formula/FormulaCompiler.h"
#include "engine/formula/FormulaText.h"
#include "engine/formula/FormulaTokenizer.h"
#include "engine/xlerror.h"
#include "tests/compiler/FakeBook.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ledgerline::test {

// Replaces each character outside ASCII with a question mark, so the result suits failure
// messages, not comparisons of non-ASCII text.
inline std::string narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? char(c) : '?';
    return out;
}

// Copies byte by byte, so only ASCII input keeps its meaning.
inline std::u16string widen(std::string_view text) { return {text.begin(), text.end()}; }

inline std::string hexOf(const std::vector<uint8_t>& bytes) {
    std::string out;
    char buffer[4];
    for (uint8_t b : bytes) {
        // Four bytes hold two hex digits, the space and the terminator.
        std::snprintf(buffer, sizeof buffer, "%02X ", b);
        out += buffer;
    }
    // Drops the trailing space; an empty vector gives an empty string.
    if (!out.empty()) out.pop_back();
    return out;
}

inline std::vector<uint8_t> bytesOf(std::string_view hex) {
    std::vector<uint8_t> out;
    // Reads two digits every three characters, the layout hexOf writes; a trailing lone digit is
    // ignored.
    for (size_t i = 0; i + 2 <= hex.size(); i += 3) out.push_back(uint8_t(std::stoul(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

inline std::vector<uint8_t> compile(FakeBook& book, std::u16string_view text, int sheet = 0) {
    // Infix text becomes RPN using the book's function catalogue, then bytes; sheet is the
    // formula's own sheet, which decides which scoped names it can reach.
    return tabulix::MakeFormula(tabulix::infixToRpn(text, book.functions()), book, sheet);
}

// Only xlerror is caught and its text returned; an empty string means the text compiled.
inline std::string compileError(FakeBook& book, std::u16string_view text, int sheet = 0) {
    try {
        compile(book, text, sheet);
    } catch (const tabulix::xlerror& e) {
        return e.what();
    }
    return "";
}

inline std::u16string textOf(const FakeBook& book, const std::vector<uint8_t>& bytes,
                             const tabulix::FormulaPosition& at = {0, 0, 0}) {
    return tabulix::GetFormula(bytes, false, book, at);
}

inline std::string textError(const FakeBook& book, const std::vector<uint8_t>& bytes) {
    try {
        textOf(book, bytes);
    } catch (const tabulix::xlerror& e) {
        return e.what();
    }
    return "";
}

}  // namespace ledgerline::test
