// Formula text from BIFF8 parsed-expression bytes (Ptg tokens): the inverse
// of the compiler. The text has no leading "=" and no blanks, parentheses
// where the expression has PtgParen or where its structure needs them, and
// the book's list separator between function arguments, so that it compiles
// back to the same expression.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tabulix {

class FormulaBook;

// Where a formula stands: the sheet (-1 for none, as in a book-level name)
// and the cell that the relative offsets of PtgRefN and PtgAreaN (shared
// formulas) are added to.
struct FormulaPosition {
    int sheet = -1;
    uint16_t row = 0;
    uint8_t col = 0;
};

// The text of a parsed expression. isBiff5: strings are in the BIFF5 form
// (no flags byte). Throws xlerror for bytes that are no well-formed
// expression: "GetFormula move1 error" (a token cut short),
// "can't recognize formula block: unknown ptg", "unknown Ptg 0x18",
// "unknown Ptg 0x19", "can't build infix formula string" (not exactly one
// value) and the "toInfix error: ..." texts (an operator or call without
// its operands).
std::u16string GetFormula(std::span<const uint8_t> bytes, bool isBiff5, const FormulaBook& book,
                          const FormulaPosition& at = {});

}  // namespace tabulix
