// Formula text of a binary cell to and from its parsed expression.
#include "engine/xls/sheet/CellFormula.h"

#include "engine/MemoryPool.h"
#include "engine/formula/FormulaBook.h"
#include "engine/formula/ParsedFormula.h"
#include "engine/xlerror.h"

namespace tabulix {

Formula compiledFormula(std::u16string_view text, MemoryPool& pool, FormulaBook& book, int sheet) {
    ParsedFormula parsed;
    parsed.compile(text, pool, book, sheet);
    // A FORMULA record without an expression is a corrupt cell.
    if (parsed.length == 0)
        throw xlerror("error in formula");
    FormulaBytes bytes;
    bytes.bytes = parsed.bytes;
    bytes.length = parsed.length;
    Formula formula;
    formula.setCompiledFormula(bytes);
    // Refused here, or every later save of the book would fail.
    if (!formula.fitsRecord())
        throw xlerror("formula is too long");
    return formula;
}

std::u16string formulaText(const Formula& formula, bool isBiff5, const FormulaBook& book, int sheet) {
    return GetFormula(formula.formula.expression(), isBiff5, book, FormulaPosition{sheet, 0, 0});
}

std::u16string sharedFormulaText(const ShrFmla& shared, bool isBiff5, const FormulaBook& book, int sheet,
                                 uint16_t row, uint16_t col) {
    return GetFormula(shared.formula.expression(), isBiff5, book, FormulaPosition{sheet, row, uint8_t(col)});
}

}  // namespace tabulix
