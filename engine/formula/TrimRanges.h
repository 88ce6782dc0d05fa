// TrimRanges: the trim operators of a range, which leave out the blank rows
// or columns at its ends: B1:.C10 trims the end, B1.:C10 the start,
// B1.:.C10 both. Open XML formulas hold them as calls,
// _xlfn._TRO_TRAILING(B1:C10), _xlfn._TRO_LEADING(B1:C10) and
// _xlfn._TRO_ALL(B1:C10), which Excel shows as the operators; BIFF8 has none.
#pragma once

#include <string>
#include <string_view>

namespace tabulix {

// Formula text with each trim range written as its call, the sheet of its
// first end inside the brackets (Data!$B$1.:.$B$10 gives
// _xlfn._TRO_ALL(Data!$B$1:$B$10)). The dots stand only between two plain
// references of one kind, cells, whole columns (B:.B) or whole rows (1:.3),
// in A1 text or, with r1c1, in R1C1 text, with "$" and a sheet before the
// first at most. Throws xlerror "error in formula" for the dot of a trim
// beside anything else: another operand (A1:.SUM(B1), A1.:B2#, A1:.Data!B2,
// A1 .:B2), a 3-D span (First:Last!A1.:B2, 'First:Last'!A1.:B2) or a range
// it would join (A1:B2.:C3, A1.:B2:C3). Strings, quoted and bracketed parts,
// names with dots (my.name, Sheet.1!A1, total.:B2) and spans from a sheet
// whose name ends with one (Q1.:Q4!A1) stay as they are.
std::u16string spellTrimRangesAsCalls(std::u16string_view text, bool r1c1);

// The inverse, as Excel shows such a formula: each call of one A1 range that
// the operators can stand for written with them, every other call of them as
// it is (_xlfn._TRO_ALL(A1), _xlfn._TRO_ALL(A1:B2):C3), so that the text is
// written back the same.
std::u16string spellTrimCallsAsRanges(std::u16string_view text);

// Whether A1 formula text uses a trim operator, rightly or not.
bool holdsTrimRange(std::u16string_view text);

}  // namespace tabulix
