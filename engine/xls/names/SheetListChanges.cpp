// Names and EXTERNSHEET entries across changes of the sheet list.
#include "engine/xls/names/SheetListChanges.h"

#include <algorithm>

namespace tabulix {

void namesAfterSheetInserted(std::vector<Lbl>& names, SupBooks& supBooks, int index) {
    for (Lbl& name : names)
        if (name.itab >= index + 1) ++name.itab;
    supBooks.updateSheetSpans([index](int16_t& first, int16_t& last) {
        if (first >= index) ++first;
        if (last >= index) ++last;
    });
}

void namesAfterSheetRemoved(std::vector<Lbl>& names, SupBooks& supBooks, int index, const NameEraser& erase) {
    std::vector<bool> gone;
    gone.reserve(names.size());
    // Names scoped to the removed sheet are marked and erased first, and only then are the
    // remaining scopes lowered, so erase sees scopes that have not yet been renumbered.
    for (const Lbl& name : names) gone.push_back(name.itab == index + 1);
    removeNames(names, gone, erase);
    for (Lbl& name : names)
        if (name.itab > index + 1) --name.itab;
    supBooks.updateSheetSpans([index](int16_t& first, int16_t& last) {
        if (first < 0 || last < 0) return;
        if (first == index && last == index) {
            first = last = -1;
            return;
        }
        // A span keeps its first sheet unless that lies past the removed one, and loses one sheet
        // at its end when it reached the removed sheet. Removing 2 turns 1..3 into 1..2 and 2..4
        // into 2..3.
        if (first > index) --first;
        if (last >= index) --last;
    });
}

void namesAfterSheetKeptAlone(std::vector<Lbl>& names, SupBooks& supBooks, int index, const NameEraser& erase) {
    std::vector<bool> gone;
    gone.reserve(names.size());
    // Book-level names (itab 0) and the names of the kept sheet stay; the kept sheet's names then
    // get itab 1, its new first place.
    for (const Lbl& name : names) gone.push_back(name.itab != 0 && name.itab != index + 1);
    removeNames(names, gone, erase);
    for (Lbl& name : names)
        if (name.itab != 0) name.itab = 1;
    supBooks.updateSheetSpans([index](int16_t& first, int16_t& last) {
        // Negative values are no sheets (-1) or the whole book (-2).
        if (first < 0 || last < 0) return;
        // With index 3, the span 3..3 becomes 0..0, while a span 2..4 that holds the kept sheet
        // among others becomes -1..-1.
        const int16_t now = first == index && last == index ? 0 : -1;
        first = last = now;
    });
}

void namesAfterSheetMoved(std::vector<Lbl>& names, SupBooks& supBooks, int from, int to) {
    // Maps a position before the move to the one after it. Moving 1 to 3 sends 1 to 3, 2 to 1 and
    // 3 to 2, and leaves 0 and 4 as they are; negative markers pass through.
    auto moved = [from, to](int i) {
        if (i < 0) return i;
        if (i == from) return to;
        if (from < to && i > from && i <= to) return i - 1;
        if (to < from && i >= to && i < from) return i + 1;
        return i;
    };
    for (Lbl& name : names)
        if (name.itab >= 1) name.itab = uint16_t(moved(name.itab - 1) + 1);
    supBooks.updateSheetSpans([&moved](int16_t& first, int16_t& last) {
        // The two ends are mapped apart, so they may swap. With 1 moved to 3, the span 1..2 maps
        // to 3 and 1 and is stored as 1..3.
        int a = moved(first), b = moved(last);
        first = int16_t(std::min(a, b));
        last = int16_t(std::max(a, b));
    });
}

}  // namespace tabulix
