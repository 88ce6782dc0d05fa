// FunctionPrefix text: the names of the functions Excel added after 2007
// stand in Open XML formulas with a prefix ("_xlfn.XLOOKUP",
// "_xlfn._xlws.FILTER"), the names LET and LAMBDA bind, optional LAMBDA
// parameters and functions passed by name with theirs (LambdaNames.h), and
// Excel shows them without.
#pragma once

#include "engine/formula/LambdaNames.h"

#include <string>
#include <string_view>

namespace tabulix {

class FunctionCatalogue;

// The name without the prefixes it begins with, in any case: "_xlfn." and
// then "_xlws.".
std::u16string_view withoutFunctionPrefix(std::u16string_view name);

// Formula text with each call of a catalogued function whose name needs a
// prefix written with it, the name in upper case (xlookup( gives
// _xlfn.XLOOKUP(), the names of LambdaNames.h written with their prefixes
// (isDefinedName tells the book's defined names, which a function passed by
// name never hides; none when it is empty), and the spill and intersection
// operators written as the calls that stand for them (ArrayOperators.h). A
// name given with its prefix, and every other word, stays as it is. Throws
// xlerror "name can't be a cell reference" for a cell where LET or LAMBDA
// declares a name (LET(AB1,1,AB1)), and "error in formula" for an "@"
// without its operand or a spill the call cannot stand for. The references
// of the text are in R1C1 style with r1c1.
std::u16string addFunctionPrefixes(std::u16string_view text, const FunctionCatalogue& catalogue,
                                   const DefinedNameTest& isDefinedName = {}, bool r1c1 = false);

// Formula text as Excel shows it: the prefix of each call of a catalogued
// function is dropped where it is the one the function takes (the name shown
// in upper case, as writing puts it back), the prefixes of
// LambdaNames.h where they would be written, and the calls that stand for the
// spill and intersection operators become the operators. A prefix on any
// other name stays, so that the text reads back as it was.
std::u16string dropFunctionPrefixes(std::u16string_view text, const FunctionCatalogue& catalogue,
                                    const DefinedNameTest& isDefinedName = {});

}  // namespace tabulix
