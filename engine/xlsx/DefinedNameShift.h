// Defined names follow rows and columns inserted into or removed from a
// sheet: every piece of a name's text that is exactly a reference to that
// sheet moves with its cells, is cut, or goes with them; everything else in
// the text stays as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabulix {

// A span of rows or columns, first to last, after the band bandFirst to
// bandLast was inserted (insert true) or removed: an insert at or before the
// span moves it, one inside it widens it, and its far end stops at limit; a
// removal moves it back or narrows it. False when nothing of the span remains.
bool shiftSpan(int64_t& first, int64_t& last, int64_t bandFirst, int64_t bandLast, bool insert, int64_t limit);

// The pieces of a formula text between the commas that stand outside quotes
// and apostrophes.
std::vector<std::u16string_view> splitOutsideQuotes(std::u16string_view text);

// One piece after a band of rows (rows true) or columns, first to last, was
// inserted (insert true) or removed on the sheet named sheetName: the piece
// rewritten, as it was (anything but a reference to that sheet), or empty
// when the cells it named are gone.
std::u16string shiftReference(std::u16string_view piece, int first, int last, std::u16string_view sheetName,
                              bool insert, bool rows);

// Rewrites every name of the list; a name left without text is removed.
template <class Names>
void shiftDefinedNames(Names& names, std::u16string_view sheetName, int first, int last, bool rows, bool insert) {
    for (size_t i = 0; i < names.size_definedName();) {
        auto& name = names.get_definedName(i);
        std::u16string text;
        const std::u16string old = name.get_value();
        for (std::u16string_view piece : splitOutsideQuotes(old)) {
            std::u16string shifted = shiftReference(piece, first, last, sheetName, insert, rows);
            if (shifted.empty()) continue;
            if (!text.empty()) text += u',';
            text += shifted;
        }
        if (text.empty()) {
            names.erase_definedName(i);
            continue;
        }
        name.set_value(text);
        ++i;
    }
}

}  // namespace tabulix
