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

void namesAfterSheetRemoved(std::vector<Lbl>& names, SupBooks& supBooks, int index) {
    std::erase_if(names, [index](const Lbl& name) { return name.itab == index + 1; });
    for (Lbl& name : names)
        if (name.itab > index + 1) --name.itab;
    supBooks.updateSheetSpans([index](int16_t& first, int16_t& last) {
        if (first < 0 || last < 0) return;
        if (first == index && last == index) {
            first = last = -1;
            return;
        }
        if (first > index) --first;
        if (last >= index) --last;
    });
}

void namesAfterSheetMoved(std::vector<Lbl>& names, SupBooks& supBooks, int from, int to) {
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
        int a = moved(first), b = moved(last);
        first = int16_t(std::min(a, b));
        last = int16_t(std::max(a, b));
    });
}

}  // namespace tabulix
