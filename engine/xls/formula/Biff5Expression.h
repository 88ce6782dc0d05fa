// Parsed expressions of BIFF5 files in BIFF8's token layouts. A book loaded
// from a BIFF5 file holds and saves BIFF8 tokens: references take a 16-bit
// column with the relative flags beside it, 3-D references point at the
// book's EXTERNSHEET table, name references shrink to four bytes, string
// constants gain their flags byte and memory tokens (evaluation aids only)
// are dropped, with every jump of IF, CHOOSE and the like moved to match.
#pragma once

#include "engine/formula/FormulaBook.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tabulix {

class CodePage;
class MemoryPool;
struct FormulaBlock;
struct Lbl;

// The index in the book's EXTERNSHEET table of a reference to its own sheets.
using SheetReferenceFn = std::function<uint16_t(SheetSpan)>;

// The BIFF8 tokens of a BIFF5 expression; nothing when a token has no BIFF8
// form (array constants, external and add-in names, references into other
// books, command-equivalent calls) or the bytes do not parse.
std::optional<std::vector<uint8_t>> biff8Expression(std::span<const uint8_t> biff5, const CodePage& codePage,
                                                    const SheetReferenceFn& sheetReference);

}  // namespace tabulix

namespace tabulix {

// The expressions of a formula cell's group (FORMULA, SHRFMLA, ARRAY) in
// BIFF8 form, their new bytes in the pool; false, with the group unchanged,
// when one has none.
bool biff8FormulaBlock(FormulaBlock& block, MemoryPool& pool, const CodePage& codePage,
                       const SheetReferenceFn& sheetReference);

// A NAME record read in its BIFF5 form, made a BIFF8 one: its formula in
// BIFF8 tokens (#REF! when it has no BIFF8 form) and without the menu, help
// and status texts BIFF5 keeps after the formula.
void biff8Name(Lbl& name, MemoryPool& pool, const CodePage& codePage, const SheetReferenceFn& sheetReference);

}  // namespace tabulix
