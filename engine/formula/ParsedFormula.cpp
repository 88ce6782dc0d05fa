// Compiling formula text into a book's pool, and back to text.
#include "engine/formula/ParsedFormula.h"

#include "engine/CaseFold.h"
#include "engine/MemoryPool.h"
#include "engine/formula/ArrayOperators.h"
#include "engine/formula/FormulaBook.h"
#include "engine/formula/FormulaCompiler.h"
#include "engine/formula/FormulaSyntax.h"
#include "engine/formula/FormulaTokenizer.h"
#include "engine/formula/TrimRanges.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <vector>

namespace tabulix {

void ParsedFormula::compile(std::u16string_view text, MemoryPool& pool, FormulaBook& book, int sheet) {
    *this = ParsedFormula{};
    // BIFF8 has no token for them, nor a function that could stand for them.
    if (holdsArrayOperator(text) || holdsTrimRange(text))
        throw xlerror("dynamic array operators aren't supported in xls format");
    checkSheetNameQuotes(text, [&book](std::u16string_view name) {
        for (int i = 0; i < book.sheetCount(); ++i)
            if (equalFolded(book.sheetName(i), name)) return true;
        return false;
    });
    std::vector<uint8_t> rgce = MakeFormula(infixToRpn(text, book.functions()), book, sheet);
    // A record's cce field holds the length.
    if (rgce.size() > 0xFFFF) throw xlerror("formula is too long");
    if (rgce.empty()) return;
    uint8_t* storage = pool.alloc(rgce.size());
    std::copy(rgce.begin(), rgce.end(), storage);
    bytes = storage;
    length = uint32_t(rgce.size());
}

std::u16string ParsedFormula::toText(bool isBiff5, const FormulaBook& book, const FormulaPosition& at) const {
    return GetFormula(expression(), isBiff5, book, at);
}

}  // namespace tabulix
