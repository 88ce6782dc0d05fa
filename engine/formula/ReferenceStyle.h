// Formula text between the A1 and R1C1 reference styles. Both engines keep
// formulas in A1 style; a book switched to R1C1 style converts the text at
// its interface, relative to the cell that holds the formula (row and column
// zero-based).
//
// Only words that have the shape of a reference are converted: cells (B3,
// $A$1, R[-1]C, RC4), and whole columns and rows where they stand as ranges
// (A:C, $1:$3, C[-1]:C[-1]; in R1C1 text also alone: C2, R[1], R). A word is
// never converted when it is a function name (followed by "("), a sheet name
// (followed by "!", also the first sheet of a Sheet1:Sheet3! range), a
// string constant, or quoted or bracketed text; A1 words beyond the Open XML
// grid (XFE1, ABCD1, A0) are names and stay as they are. The dot that a trim
// range puts between a reference and its ":" stays beside the converted
// reference (B1:.C10 is RC[1]:.R[9]C[2] from A1). Blanks outside quotes and
// brackets (spaces, line breaks, TABs) are removed, except one blank where it
// stands between two operands as the intersection operator (A1:B5 B2:C3).
#pragma once

#include <string>
#include <string_view>

namespace tabulix {

// R1C1 text to A1 text, in place. With binaryLimits a relative reference that
// falls above row 0 or left of column 0 wraps around the binary grid (65,536
// rows, 256 columns), else around the Open XML grid (1,048,576 rows, 16,384
// columns). Throws xlerror "row must be in range 0-1048575" or "col must be
// in range 0-16383" for a reference outside the Open XML grid (R0, C0 and
// offsets too far to wrap included); the text is then unchanged. A reference
// beyond the binary grid but inside the Open XML one converts here; the
// binary formula compiler refuses it.
void formulaR1C1ToA1(std::u16string& text, int row, int col, bool binaryLimits);

// A1 text to R1C1 text, in place. Never fails.
void formulaA1ToR1C1(std::u16string& text, int row, int col);

// One R1C1 cell reference (R1C1, R[-1]C, rc[2]) in A1 style, or the token
// unchanged when it has another shape. Throws as formulaR1C1ToA1.
std::u16string r1c1RefToA1(std::u16string_view token, int row, int col, bool binaryLimits);

// One A1 cell reference inside the Open XML grid in R1C1 style, or the token
// unchanged when it is anything else.
std::u16string a1RefToR1C1(std::u16string_view token, int row, int col);

// What one word of formula text stands for as a reference.
enum class ReferenceShape {
    None,    // a name, a number, an A1 shape beyond the Open XML grid
    Cell,    // $B$3, b3; RC[1], R2C2
    Row,     // 7, $7; R[1], R2
    Column,  // B, $B; C[1], C2
};

// The shape of a word (no sheet, no dots) in A1 text, or in R1C1 text when r1c1.
ReferenceShape referenceShape(std::u16string_view word, bool r1c1);

}  // namespace tabulix
