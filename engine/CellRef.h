// A1 references of single cells: column letters, building a reference from
// a zero-based row and column, and reading one back.
#pragma once

#include <string>
#include <string_view>

namespace tabulix {

// Appends the letters of a zero-based column (0 is A, 25 Z, 26 AA, 16383 XFD).
// A negative column appends nothing.
void columnLetters(std::u16string& text, int col);

// The A1 reference of a cell, with "$" before an absolute part. A row or a
// column of -1 is left out ($B, 7). Throws xlerror "row must be in range
// 0-1048575" or "col must be in range 0-16383" (the row is checked first).
std::u16string makeCellRef(int row, int col, bool rowRelative = true, bool colRelative = true);

// Reads an A1 reference without validating it; fills the outputs that are
// not null. The row part starts at the first digit 1 to 9: letters before it
// give the column (either case), the digits from it the row. A missing part
// gives -1 (C: row -1; 12: column -1), and a "$" before a part makes it
// absolute. A column part holding anything but letters and "$", or a part
// too long for an int, gives a value beyond every sheet's limits (INT_MAX - 1),
// so callers that check ranges refuse it.
void parseCellRef(std::u16string_view ref, int* row, int* col = nullptr, bool* rowRelative = nullptr,
                  bool* colRelative = nullptr);

}  // namespace tabulix
