// ParsedFormula: the parsed expression of a formula as a binary book keeps it,
// its bytes (rgce) and the extra data that follows them in a record (rgcb),
// both in the book's MemoryPool. A value type: copies share the pool's bytes,
// which live as long as the pool.
#pragma once

#include "engine/formula/FormulaText.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tabulix {

class FormulaBook;
class MemoryPool;

struct ParsedFormula {
    // Compiles formula text (with or without a leading "=") for a formula on
    // the given sheet (-1: a formula of no sheet). On failure the formula is
    // left empty and the xlerror of the tokenizer or compiler is thrown, or
    // "dynamic array operators aren't supported in xls format" for a spill
    // (A1#), intersection (@A1:A3) or trim (A1:.B9) operator; 3-D references
    // may have added entries to the book's EXTERNSHEET table.
    void compile(std::u16string_view text, MemoryPool& pool, FormulaBook& book, int sheet);

    // The formula text of the expression (see GetFormula).
    std::u16string toText(bool isBiff5, const FormulaBook& book, const FormulaPosition& at = {}) const;

    std::span<const uint8_t> expression() const { return {bytes, length}; }

    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    uint8_t* extraBytes = nullptr;
    uint32_t extraLength = 0;
};

}  // namespace tabulix
