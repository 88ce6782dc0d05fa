// Formula text of a binary cell: compiling text into the parsed expression
// of a FORMULA record with its first cached result, and the text of a
// FORMULA record's expression or of a shared formula seen from one of its
// member cells.
#pragma once

#include "engine/formula/FormulaText.h"
#include "engine/xls/formula/Formula.h"
#include "engine/xls/formula/ShrFmla.h"

#include <string>
#include <string_view>

namespace tabulix {

class FormulaBook;
class MemoryPool;

// The formula record that text compiles to, for a formula on the given sheet
// position: a new expression (no extra bytes) whose cached result is the
// number 0, or the error of an expression that is one error constant. Row,
// column and format are left to the caller, and so is Excel's limit on the
// length of the text a caller writes. Throws the compiler's xlerror, "error
// in formula" for a text without an expression, "formula is too long" for one
// a FORMULA record cannot hold; nothing of the caller's records changes then.
Formula compiledFormula(std::u16string_view text, MemoryPool& pool, FormulaBook& book, int sheet);

// The text of a formula record's own expression.
std::u16string formulaText(const Formula& formula, bool isBiff5, const FormulaBook& book, int sheet);

// The text of a shared formula at one of its member cells: its relative
// references are taken from that cell.
std::u16string sharedFormulaText(const ShrFmla& shared, bool isBiff5, const FormulaBook& book, int sheet,
                                 uint16_t row, uint16_t col);

}  // namespace tabulix
