// Sheet-name and defined-name rules and quoting of sheet names in formula
// text.
#include "engine/SheetName.h"

#include "engine/AsciiClass.h"
#include "engine/GridLimits.h"
#include "engine/WordCharacter.h"
#include "engine/XmlEscape.h"
#include "engine/xlerror.h"

#include <algorithm>

namespace tabulix {

namespace {

// Folds only a to z; every other unit comes back unchanged.
char16_t upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// A cell of the Open XML grid in the A1 style: one to three letters up to
// XFD, then digits (A1, xfd1048576; Sheet1 is no cell). The row number,
// capped above the grid's last, goes to `row` when given.
bool looksLikeA1(std::u16string_view name, unsigned* row = nullptr) {
    std::size_t i = 0;
    unsigned column = 0;
    // Letters count in bijective base 26, with A as 1, so XFD gives 24×676 + 6×26 + 4 = 16384; a
    // fourth letter rejects the name at once.
    for (; i < name.size() && isLetter(name[i]); ++i) {
        if (i == 3) return false;
        column = column * 26 + (upper(name[i]) - u'A' + 1);
    }
    // No letters, a column past the grid's last, or letters with no digits after them (Sheet, ABC)
    // is no cell.
    if (i == 0 || column > unsigned(openXmlGrid.cols()) || i == name.size()) return false;
    unsigned number = 0;
    // The row is capped at 10000000, so a long run of digits cannot overflow: at most 10000000×10
    // + 9 is ever formed, and a capped row stays above row 1048576.
    for (; i < name.size() && isDigit(name[i]); ++i) number = std::min(number * 10 + unsigned(name[i] - u'0'), 10000000u);
    if (row) *row = number;
    // Anything after the digits, as in A1B, makes it no cell.
    return i == name.size();
}

// R, C, RC, R1, C1, R1C1, RC1, R1C, in either case: references in the R1C1 style.
bool looksLikeR1C1(std::u16string_view name) {
    std::size_t i = 0;
    auto digits = [&] {
        while (i < name.size() && isDigit(name[i])) ++i;
    };
    // An optional R with its digits, then an optional C with its digits, must use up the whole
    // name: R, RC12 and r5c pass, C1R1 stops at the R and fails, and the empty name fails on i >
    // 0.
    if (i < name.size() && upper(name[i]) == u'R') {
        ++i;
        digits();
    }
    if (i < name.size() && upper(name[i]) == u'C') {
        ++i;
        digits();
    }
    return i > 0 && i == name.size();
}

bool needsQuotes(std::u16string_view name) {
    // A name whose first character cannot start an identifier, such as 2019, is always quoted.
    if (!startsNameAt(name, 0)) return true;
    // Steps one character at a time, with wordCharacterSize giving the units each takes; a size of
    // zero marks a character that cannot stand in a plain name, such as the space in My Sheet.
    for (std::size_t i = 0, size; i < name.size(); i += size)
        if ((size = wordCharacterSize(name, i)) == 0) return true;
    // A0 counts as cell-like here, because this check has no row test, unlike
    // readsAsCellReference.
    return looksLikeA1(name) || looksLikeR1C1(name);
}

}  // namespace

void checkSheetName(std::u16string_view name) {
    if (name.empty()) throw xlerror("sheet name can't be empty");
    // Apostrophes are refused only at either end, since inside a name they are doubled when it is
    // quoted.
    if (name.front() == u'\'' || name.back() == u'\'' || name.find_first_of(u":\\*?/[]") != name.npos ||
        !isXmlText(name) || std::any_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20; }))
        throw xlerror("sheet name has an invalid character");
}

void checkDefinedName(std::u16string_view name) {
    constexpr std::size_t maxNameLength = 255;
    if (name.find(u' ') != name.npos) throw xlerror("space symbol isn't allowed");
    if (name.size() > maxNameLength) throw xlerror("name is too long");
    // The empty name is tested as if it began with _, so it passes every check below and is left
    // to the book.
    const char16_t first = name.empty() ? u'_' : name.front();
    if (!startsNameUnit(first) && first != u'\\')
        throw xlerror("name must begin with a letter, an underscore or a backslash");
    if (!std::all_of(name.begin(), name.end(), [](char16_t c) { return isWordUnit(c) || c == u'\\'; }))
        throw xlerror("name has an invalid character");
    if (readsAsCellReference(name)) throw xlerror("name can't be a cell reference");
}

bool readsAsCellReference(std::u16string_view name) {
    // Row 0 and rows past the grid's last (A0, A2000000) are no cell and may be defined names;
    // every R1C1 shape is refused whatever its numbers.
    unsigned row = 0;
    return (looksLikeA1(name, &row) && row >= 1 && row <= unsigned(openXmlGrid.rows())) || looksLikeR1C1(name);
}

std::u16string quoteSheetName(std::u16string_view name) {
    // Bob's comes back as 'Bob''s'; the reserve covers the two outer apostrophes, and each
    // doubling may grow the string past it.
    if (name.empty() || !needsQuotes(name)) return std::u16string(name);
    std::u16string quoted;
    quoted.reserve(name.size() + 2);
    quoted.push_back(u'\'');
    for (char16_t c : name) {
        quoted.push_back(c);
        if (c == u'\'') quoted.push_back(u'\'');
    }
    quoted.push_back(u'\'');
    return quoted;
}

std::u16string unquoteSheetName(std::u16string_view text) {
    // Only a text longer than two loses its outer apostrophes, so '' keeps both and then collapses
    // to one apostrophe below.
    if (text.size() > 2 && text.front() == u'\'' && text.back() == u'\'') text = text.substr(1, text.size() - 2);
    std::u16string name;
    name.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        name.push_back(text[i]);
        // Of a doubled apostrophe only the first is kept: Bob''s gives Bob's.
        if (text[i] == u'\'' && i + 1 < text.size() && text[i + 1] == u'\'') ++i;
    }
    return name;
}

bool cutSheetName(std::u16string& name) {
    constexpr size_t most = 31;
    if (name.size() <= most) return false;
    // Index 30 is the last unit kept; when it is a high surrogate, its low half would fall at
    // index 31 and be cut off, so the name ends at 30 units instead.
    name.resize(name[most - 1] >= 0xD800 && name[most - 1] <= 0xDBFF ? most - 1 : most);
    return true;
}

}  // namespace tabulix
