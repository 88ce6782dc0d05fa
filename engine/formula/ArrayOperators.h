// ArrayOperators: the spill operator (A1#, the whole range a dynamic array
// fills from A1) and the implicit-intersection operator (@A1:A3, the one value
// of the range in the formula's row or column). Open XML formulas hold them as
// calls, _xlfn.ANCHORARRAY(A1) and _xlfn.SINGLE(A1:A3), which Excel shows as
// the operators; BIFF8 has neither.
#pragma once

#include <string>
#include <string_view>

namespace tabulix {

// Formula text with each "#" after a reference or name (A1#, Sheet2!$B$2#,
// Sales#) written _xlfn.ANCHORARRAY(...) and each "@" written
// _xlfn.SINGLE(...) around its operand: a reference or name, a call, a
// parenthesised expression or a constant, with the ranges ":" makes of them
// (@A1:A3+1 gives _xlfn.SINGLE(A1:A3)+1). Strings, quoted sheet names and
// table references (Table1[@Amount]) stay as they are. A "#" after a range's
// last end spills that end on the sheet the range is on (Sheet1!A1:B2# gives
// Sheet1!A1:_xlfn.ANCHORARRAY(Sheet1!B2)). Throws xlerror "error in formula"
// for an "@" before anything else and for a "#" with no one cell to spill
// from, which the call cannot stand for: after a 3-D span (First:Last!A1#,
// 'First:Last'!A1#, First:Last!A1:B2#), a whole column or row (A:A#, 1:1#,
// $3#, in R1C1 text R2#, C[1]#, R1:R2#), a range from an error value or a
// deleted sheet's reference (#REF!A1:B2#), and for a "#" after anything but
// a reference or name (a number, an error value, a call, a parenthesis, a
// blank). References are in R1C1 style with r1c1.
std::u16string spellArrayOperatorsAsCalls(std::u16string_view text, bool r1c1 = false);

// The inverse, as Excel shows such a formula: each _xlfn.ANCHORARRAY of one
// reference or name and each _xlfn.SINGLE of one operand that the operators
// can stand for written as the operator, every other call of them as it is
// (also the spill of a span's last sheet, First:_xlfn.ANCHORARRAY(Last!A1),
// of a whole line, _xlfn.ANCHORARRAY($3), and a range's end that the
// operator would spill elsewhere or not at all, Sheet1!A1:_xlfn.ANCHORARRAY(B2),
// #REF!A1:_xlfn.ANCHORARRAY(REF!B2)), so that the text is written back the same.
std::u16string spellArrayCallsAsOperators(std::u16string_view text);

// Whether formula text uses either operator.
bool holdsArrayOperator(std::u16string_view text);

}  // namespace tabulix
