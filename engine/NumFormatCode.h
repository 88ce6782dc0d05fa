// NumFormatCode: what a number format code given by a caller must be for
// Excel to read it, checked by both engines before one is added. Codes read
// from a file, or carried over with a copied format, are kept as they are.
#pragma once

#include <string_view>

namespace tabulix {

// Raises xlerror when Excel could not parse the code: longer than 255
// characters ("string is too long"), a quoted text or a bracket left open, a
// backslash with nothing to escape, or more than four sections. Escapes,
// fills (_x, *x), brackets ([Red], [$-409], [h], [>100]) and quoted texts
// are taken as Excel takes them: their contents start nothing.
void checkNumFormatCode(std::u16string_view code);

}  // namespace tabulix
