// FormulaSyntax: the shape of formula text, checked without a book, for books
// that keep formulas as text.
#pragma once

#include <functional>
#include <string_view>

namespace tabulix {

// Whether a name (its blanks as written) names a sheet of the book, letter
// case aside.
using SheetNameTest = std::function<bool(std::u16string_view)>;

// Throws xlerror "sheet name with a space must be quoted" for a sheet of the
// book named without apostrophes where its name holds a blank (My Sheet!A1,
// SUM(Other:My Sheet!A1)), which Excel cannot read. Names and blanks before
// "!" that name no sheet are an intersection (A1 Sheet2!A1:B2, rect1
// Sheet1!A1:B2), as an unquoted sheet name holds no blank.
void checkSheetNameQuotes(std::u16string_view text, const SheetNameTest& isSheet);

// What a blank between two operands (the intersection operator) gets.
enum class Intersections {
    Kept,     // taken, as in books that keep formulas as text
    Refused,  // "incorrect token in formula", as binary tokens here hold none;
              // blanks between a name and its "(" still make a call (SUM (1))
};

// Throws xlerror when formula text (without its leading "=") has no formula's
// shape: "error in formula" for an empty text, an operator without its
// operands or a parenthesis without its partner; "error: function parentheses
// not found" for a call left open; "incorrect token in formula" for an
// unterminated string, quoted name, bracket or array, or two operands without
// an operator between them; "ShortXLUnicodeString: string is too long" for a
// string constant over 255 characters. Arguments may be separated by "," or
// ";" and may be missing (SUM(,)). What a call returns may be called in turn
// where it may be a lambda: after a LAMBDA call, a call of a name outside the
// catalogue and such a call of a call (LAMBDA(x,LAMBDA(y,x+y))(1)(2),
// MAKEADDER(2)(3)). Names, functions and sheets are not looked up.
void checkFormulaShape(std::u16string_view text, Intersections intersections);

// Throws xlerror when formula text (without its leading "=", arguments
// separated by ",") is no formula (checkFormulaShape, intersections kept) or
// one Excel refuses: "formula is too long" over 8,192 units, "incorrect
// number of function parameters" for a call of a catalogued function (in any
// case, its Open XML prefix or none) with a count of arguments it does not
// take, and checkSheetNameQuotes. Other names, references and sheets are not
// looked up, so whatever a newer reader knows passes: any other function
// name, table references, spilled ranges, arrays, intersections.
void checkFormulaSyntax(std::u16string_view text, const SheetNameTest& isSheet);

}  // namespace tabulix
