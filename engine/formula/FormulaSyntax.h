// FormulaSyntax: the shape of formula text, checked without a book, for books
// that keep formulas as text.
#pragma once

#include <string_view>

namespace tabulix {

// Throws xlerror "sheet name with a space must be quoted" for a sheet name
// that holds a blank and stands without apostrophes (My Sheet!A1), which
// Excel cannot read: a name, blanks and a name before "!".
void checkSheetNameQuotes(std::u16string_view text);

// Throws xlerror when formula text (without its leading "=", arguments
// separated by ",") is no formula: "error in formula" for an empty text, an
// operator without its operands or a parenthesis without its partner; "error:
// function parentheses not found" for a call left open; "incorrect token in
// formula" for an unterminated string, quoted name, bracket or array, or two
// operands without an operator between them. What Excel refuses beyond that:
// "formula is too long" over 8,192 units, "ShortXLUnicodeString: string is
// too long" for a string constant over 255 characters, "incorrect number of
// function parameters" for a call of a catalogued function (in any case, its
// Open XML prefix or none) with a count of arguments it does not take, and
// checkSheetNameQuotes. Other names, references and sheets
// are not looked up, so whatever a newer reader knows passes: any other
// function name, table references, spilled ranges, arrays, intersections.
void checkFormulaSyntax(std::u16string_view text);

}  // namespace tabulix
