// The formula compiler: RPN token text (see RpnToken.h) to BIFF8
// parsed-expression bytes (Ptg tokens), with references, areas, 3-D
// references and defined names resolved against a book.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tabulix {

class FormulaBook;

// The parsed expression of RPN text, for a formula on the given sheet (-1 for
// a formula of no sheet, such as a book-level name). An empty text gives no
// bytes. The expression is checked as it is built: every operator and call
// finds its operands and one value remains. 3-D references may add entries to
// the book's EXTERNSHEET table, also when the compilation fails later.
// Throws xlerror: "incorrect token in formula", "error in formula",
// "Column is out of range", "Row is out of range",
// "MakeFormula::isReference: can't convert string to number",
// "incorrect number of function parameters" (also for a count the function
// does not take),
// "ShortXLUnicodeString: string is too long", "sheet is not found".
std::vector<uint8_t> MakeFormula(std::u16string_view rpn, FormulaBook& book, int sheet);

}  // namespace tabulix
