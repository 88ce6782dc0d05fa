// Defined names following inserted and removed rows and columns.
#include "engine/xlsx/DefinedNameShift.h"

#include "engine/AsciiClass.h"
#include "engine/CaseFold.h"
#include "engine/CellRef.h"
#include "engine/GridLimits.h"
#include "engine/SheetName.h"

#include <algorithm>
#include <cstdint>

namespace tabulix {

namespace {

// The highest row and column a corner may name and a shift may reach.
constexpr int64_t sheetLastRow = openXmlGrid.lastRow;
constexpr int64_t sheetLastCol = openXmlGrid.lastCol;

// The later tests read a row or col below zero as a corner that names no row (a whole column) or
// no column (a whole row).
struct Corner {
    int row = -1;
    int col = -1;
    bool rowRelative = true;
    bool colRelative = true;
};

// One corner written as a cell ($A$1), a whole column ($A) or a whole row
// ($1), within the sheet; false for any other text.
bool readCorner(std::u16string_view text, Corner& corner) {
    size_t i = 0;
    bool colAbsolute = false, rowAbsolute = false;
    // A leading "$" is first taken for the column's; when no letters follow it belongs to the row:
    // "$5" is an absolute row.
    if (i < text.size() && text[i] == u'$') colAbsolute = true, ++i;
    size_t letters = i;
    while (i < text.size() && isLetter(text[i])) ++i;
    letters = i - letters;
    if (letters == 0 && colAbsolute) colAbsolute = false, rowAbsolute = true;
    // A "$" after letters makes the row absolute; one with no letters before it, as in "$$1", is
    // refused.
    if (i < text.size() && text[i] == u'$') {
        if (letters == 0) return false;
        rowAbsolute = true;
        ++i;
    }
    size_t digits = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    digits = i - digits;
    // All of the text must be read, with at most three letters and seven digits and at least one
    // of either.
    if (i != text.size() || letters > 3 || digits > 7 || letters + digits == 0) return false;
    // "A$" is refused: an absolute row with no digits.
    if (rowAbsolute && digits == 0) return false;
    // The first digit may not be zero, so "A0" and "B01" are refused.
    if (digits > 0 && text[text.size() - digits] == u'0') return false;
    // Letters are upper-cased before parsing, so "b2" reads like "B2".
    std::u16string upper(text);
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    parseCellRef(upper, &corner.row, &corner.col);
    corner.rowRelative = !rowAbsolute;
    corner.colRelative = !colAbsolute;
    // A corner past the sheet's last row or column is refused.
    return corner.row <= sheetLastRow && corner.col <= sheetLastCol;
}

// The first position of ch outside apostrophes, or npos.
size_t findOutsideQuotes(std::u16string_view text, char16_t ch) {
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\'') quoted = !quoted;
        else if (text[i] == ch && !quoted) return i;
    }
    return std::u16string_view::npos;
}

}  // namespace

// An insert worked through: span 5-9 with band 3-4 inserted (two) becomes 7-11; with band 7-8 the
// first stays 5 and the last becomes 11, widening it. A first pushed past limit loses the span; a
// last past it is cut to limit.
bool shiftSpan(int64_t& first, int64_t& last, int64_t bandFirst, int64_t bandLast, bool insert, int64_t limit) {
    const int64_t n = bandLast - bandFirst + 1;
    if (insert) {
        if (first >= bandFirst) first += n;
        if (last >= bandFirst) last += n;
        if (first > limit) return false;
        last = std::min(last, limit);
        return true;
    }
    // A removal worked through: span 5-9 with band 6-7 removed becomes 5-7; span 3-6 with band 5-8
    // becomes 3-4; span 6-7 with band 6-7 gives first 6 and last 5, so nothing remains.
    int64_t newFirst = first > bandLast ? first - n : first >= bandFirst ? bandFirst : first;
    int64_t newLast = last > bandLast ? last - n : last >= bandFirst ? bandFirst - 1 : last;
    if (newFirst > newLast) return false;
    first = newFirst;
    last = newLast;
    return true;
}

// Apostrophes and double quotes each shield the other. Text with no comma gives one piece, empty
// text one empty piece, and "a,,b" an empty middle piece.
std::vector<std::u16string_view> splitOutsideQuotes(std::u16string_view text) {
    std::vector<std::u16string_view> pieces;
    bool apostrophe = false, quote = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\'' && !quote) apostrophe = !apostrophe;
        else if (c == u'"' && !apostrophe) quote = !quote;
        else if (c == u',' && !apostrophe && !quote) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::u16string shiftReference(std::u16string_view piece, int first, int last, std::u16string_view sheetName,
                              bool insert, bool rows) {
    // Anything that is not a reference to the sheet comes back as this copy of its text.
    const std::u16string unchanged(piece);
    size_t bang = findOutsideQuotes(piece, u'!');
    if (bang == std::u16string_view::npos) return unchanged;
    std::u16string_view sheetPart = piece.substr(0, bang), reference = piece.substr(bang + 1);
    // A piece with no "!" outside apostrophes, or naming another sheet (compared case-folded), is
    // kept.
    if (!equalFolded(unquoteSheetName(sheetPart), sheetName)) return unchanged;
    size_t colon = reference.find(u':');
    bool range = colon != std::u16string_view::npos;
    Corner a, b;
    // With no colon, substr takes the whole reference as one corner.
    if (!readCorner(reference.substr(0, colon), a)) return unchanged;
    if (range && !readCorner(reference.substr(colon + 1), b)) return unchanged;
    // The corners of a range are of one kind: cells, whole columns or whole rows.
    if (range && ((a.row < 0) != (b.row < 0) || (a.col < 0) != (b.col < 0))) return unchanged;
    // A lone corner must be a cell; a whole column or row standing alone is kept.
    if (!range && (a.row < 0 || a.col < 0)) return unchanged;

    const int64_t limit = rows ? sheetLastRow : sheetLastCol;
    // value picks the coordinate of the dimension that moves: the row for a band of rows, the
    // column otherwise.
    auto value = [&](Corner& c) -> int& { return rows ? c.row : c.col; };
    auto rebuild = [&]() {
        std::u16string text(sheetPart);
        text += u'!';
        text += makeCellRef(a.row, a.col, a.rowRelative, a.colRelative);
        if (range) {
            text += u':';
            text += makeCellRef(b.row, b.col, b.rowRelative, b.colRelative);
        }
        return text;
    };
    // A single cell before the band stays as written. Otherwise it moves (rows 2-3 inserted move
    // row 5 to row 7), or comes back empty when removed or pushed past the limit, which makes
    // shiftDefinedNames drop the piece.
    if (!range) {
        int64_t v = value(a), end = v;
        if (v < first) return unchanged;
        if (!shiftSpan(v, end, first, last, insert, limit)) return {};
        value(a) = int(v);
        return rebuild();
    }
    int64_t s = value(a), e = value(b);
    // A range across the whole dimension, or without it (a whole row in a
    // column operation), stays.
    if (s < 0 || (s == 0 && e == limit)) return unchanged;
    int64_t s2 = s, e2 = e;
    if (!shiftSpan(s2, e2, first, last, insert, limit)) return {};
    // A range the band does not touch keeps its text as written, letter case included, rather than
    // being rebuilt.
    if (s2 == s && e2 == e) return unchanged;
    value(a) = int(s2);
    value(b) = int(e2);
    return rebuild();
}

}  // namespace tabulix
