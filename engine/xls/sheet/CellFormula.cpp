// Formula text of a binary cell to and from its parsed expression.
#include "engine/xls/sheet/CellFormula.h"

#include "engine/MemoryPool.h"
#include "engine/formula/FormulaBook.h"
#include "engine/formula/ParsedFormula.h"
#include "engine/xlerror.h"

#include <span>

namespace tabulix {

namespace {
constexpr uint8_t ptgErr = 0x1C;

std::u16string textOf(const FormulaBytes& bytes, bool isBiff5, const FormulaBook& book,
                      const FormulaPosition& at) {
    return GetFormula(std::span<const uint8_t>(bytes.rgce, bytes.rgce ? bytes.cce : 0u), isBiff5, book, at);
}
}  // namespace

Formula compiledFormula(std::u16string_view text, MemoryPool& pool, FormulaBook& book, int sheet) {
    ParsedFormula parsed;
    parsed.compile(text, pool, book, sheet);
    // A FORMULA record without an expression is a corrupt cell.
    if (parsed.length == 0)
        throw xlerror("error in formula");
    Formula formula;
    formula.formula.rgce = parsed.bytes;
    formula.formula.cce = uint16_t(parsed.length);
    formula.setNumValue(0.0);
    // A formula that is one error constant shows that error before it is
    // ever calculated.
    if (parsed.length >= 2 && parsed.bytes[0] == ptgErr) {
        formula.value[0] = Formula::resultError;
        formula.value[2] = parsed.bytes[1];
        formula.value[6] = formula.value[7] = 0xFF;
    }
    return formula;
}

std::u16string formulaText(const Formula& formula, bool isBiff5, const FormulaBook& book, int sheet) {
    return textOf(formula.formula, isBiff5, book, FormulaPosition{sheet, 0, 0});
}

std::u16string sharedFormulaText(const ShrFmla& shared, bool isBiff5, const FormulaBook& book, int sheet,
                                 uint16_t row, uint16_t col) {
    return textOf(shared.formula, isBiff5, book, FormulaPosition{sheet, row, uint8_t(col)});
}

}  // namespace tabulix
