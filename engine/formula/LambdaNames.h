// LambdaNames: the names that stand in Open XML formulas with a prefix of
// their own. A name that LET or LAMBDA binds is written _xlpm.name, and an
// optional LAMBDA parameter, typed [name], is declared _xlop.name; a function
// passed by name where a lambda may stand (MAP(B1:B3,ABS)) is written
// _xleta.ABS. Excel shows all of them without.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tabulix {

class FunctionCatalogue;

// Whether a name is a defined name of the book, letter case aside.
using DefinedNameTest = std::function<bool(std::u16string_view)>;

// Whether a call of this function (upper case, without prefix) may bind names
// or take a function by name: LET, LAMBDA and the functions that call a
// lambda they are given (BYROW, BYCOL, MAP, REDUCE, SCAN, MAKEARRAY, GROUPBY,
// PIVOTBY).
bool callBindsOrTakesFunctions(std::u16string_view function);

// Formula text whose functions carry their prefixes already, as an Open XML
// formula holds it:
// - each name LET or LAMBDA binds written _xlpm.name where it is declared (a
//   whole argument followed by a separator: each of LAMBDA's but its last,
//   each odd one of LET's but its last), used, or called (a bound lambda,
//   unless the catalogue holds a function of that name); an optional LAMBDA
//   parameter declared [name] is written _xlop.name. Bound names are
//   compared by their case folding, as the book compares names;
// - a function of Excel's list passed by name written _xleta.NAME in upper
//   case where a lambda may stand: as the whole function argument of BYROW,
//   BYCOL, MAP (its last), REDUCE, SCAN, MAKEARRAY, GROUPBY or PIVOTBY, as an
//   item of an HSTACK or VSTACK (a row or column of functions) that is such a
//   whole argument, or as a LET value. A
//   bound name, a defined name of the book, a literal (TRUE) or a cell (LOG10)
//   of that spelling stays what it is.
// A name before "!" is a sheet's and a name after it a name of that sheet:
// neither is touched, nor is a name given with its prefix. Throws xlerror
// "name can't be a cell reference" for a cell where LET or LAMBDA declares a
// name (LET(AB1,1,AB1), LAMBDA([A1],1)).
std::u16string spellLambdaNames(std::u16string_view text, const FunctionCatalogue& catalogue,
                                const DefinedNameTest& isDefinedName);

// The inverse on text read from a file: each of the three prefixes is dropped
// (and _xlop.name shown [name]) only where spellLambdaNames would write it,
// so the text is written back the same; every other word stays as it is (a
// sheet named _xlpm.S, a name the call does not bind). Costs one pass over the
// text, whatever its nesting.
std::u16string showLambdaNames(std::u16string_view text, const FunctionCatalogue& catalogue,
                               const DefinedNameTest& isDefinedName);

}  // namespace tabulix
