// A1 references of single cells.
#include "engine/CellRef.h"

#include "engine/AsciiClass.h"
#include "engine/GridLimits.h"
#include "engine/xlerror.h"

#include <charconv>
#include <climits>
#include <cstdint>

namespace tabulix {

namespace {

// Counts in a reference saturate here, so a run of any length stays an int.
constexpr std::uint64_t kCountLimit = INT_MAX;

bool isRowStart(char16_t c) { return c >= u'1' && c <= u'9'; }

// The value of a column letter (A = 1 ... Z = 26, either case), 0 for any other character.
unsigned letterValue(char16_t c) {
    if (c >= u'A' && c <= u'Z') return c - u'A' + 1;
    if (c >= u'a' && c <= u'z') return c - u'a' + 1;
    return 0;
}

// The column part, read right to left as a bijective base-26 number (A = 1).
std::uint64_t columnCount(std::u16string_view part) {
    std::uint64_t sum = 0;
    std::uint64_t weight = 1;
    for (std::size_t i = part.size(); i-- > 0;) {
        if (part[i] == u'$') continue;
        unsigned value = letterValue(part[i]);
        if (value == 0 || weight > kCountLimit) return kCountLimit;
        sum += value * weight;
        if (sum >= kCountLimit) return kCountLimit;
        weight *= 26;
    }
    return sum;
}

// The decimal digits at the front of the text; 0 when there are none.
std::uint64_t leadingNumber(std::u16string_view text) {
    std::uint64_t value = 0;
    for (char16_t c : text) {
        if (!isDigit(c)) break;
        value = value * 10 + (c - u'0');
        if (value >= kCountLimit) return kCountLimit;
    }
    return value;
}

}  // namespace

void columnLetters(std::u16string& text, int col) {
    if (col < 0) return;
    char16_t letters[8];
    std::size_t n = 0;
    // Bijective base 26 of col + 1, least significant letter first.
    for (std::uint64_t rest = static_cast<std::uint64_t>(col) + 1; rest > 0; rest /= 26) {
        --rest;
        letters[n++] = static_cast<char16_t>(u'A' + rest % 26);
    }
    while (n > 0) text.push_back(letters[--n]);
}

std::u16string makeCellRef(int row, int col, bool rowRelative, bool colRelative) {
    if (row < -1 || row > openXmlGrid.lastRow) throw xlerror(openXmlGrid.rowMessage);
    if (col < -1 || col > openXmlGrid.lastCol) throw xlerror(openXmlGrid.colMessage);
    std::u16string ref;
    if (col != -1) {
        if (!colRelative) ref.push_back(u'$');
        columnLetters(ref, col);
    }
    if (row != -1) {
        if (!rowRelative) ref.push_back(u'$');
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, row + 1).ptr;
        ref.append(digits, end);
    }
    return ref;
}

void parseCellRef(std::u16string_view ref, int* row, int* col, bool* rowRelative, bool* colRelative) {
    std::size_t k = 0;
    while (k < ref.size() && !isRowStart(ref[k])) ++k;
    const std::u16string_view columnPart = ref.substr(0, k);
    if (colRelative) *colRelative = !(k > 0 && ref[0] == u'$');
    if (rowRelative) *rowRelative = !(k > 0 && ref[k - 1] == u'$');
    if (col) *col = static_cast<int>(columnCount(columnPart)) - 1;
    if (row) *row = static_cast<int>(leadingNumber(ref.substr(k))) - 1;
}

}  // namespace tabulix
