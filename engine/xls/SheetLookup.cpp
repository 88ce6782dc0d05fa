// Sheet lookups by name and visibility.
#include "engine/xls/SheetLookup.h"

#include "engine/CaseFold.h"
#include "engine/SheetName.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <string>

namespace tabulix {

namespace {

// Scans in list order with equalFolded, so when two names match without regard to case the earlier
// sheet's index is returned.
int indexOf(std::u16string_view name, const std::vector<std::u16string_view>& names) {
    for (size_t i = 0; i < names.size(); ++i)
        if (equalFolded(names[i], name))
            return int(i);
    throw xlerror("sheet is not found");
}

}  // namespace

std::pair<int, int> sheetRangeOf(std::u16string_view reference, const std::vector<std::u16string_view>& names) {
    std::u16string text = unquoteSheetName(reference);
    // Only the first colon splits the text: with "A:B:C" the last name looked up is "B:C".
    size_t colon = text.find(u':');
    if (colon == std::u16string::npos) {
        int i = indexOf(text, names);
        return {i, i};
    }
    // The view reads into text, which lives to the end of the function, so both substrings stay
    // valid through the lookups.
    std::u16string_view all(text);
    // A span named last sheet first (Sheet2:Sheet1) covers the same sheets.
    const int first = indexOf(all.substr(0, colon), names), last = indexOf(all.substr(colon + 1), names);
    return {std::min(first, last), std::max(first, last)};
}

int nextVisibleSheet(int index, int count, const std::function<bool(int)>& visible) {
    if (index < 0 || index >= count)
        return index;
    // Step starts at 1 so index itself is never asked; with count 4 and index 2 the sheets asked
    // are 3, 0, 1 in that order.
    for (int step = 1; step < count; ++step) {
        int i = (index + step) % count;
        if (visible(i))
            return i;
    }
    return index;
}

}  // namespace tabulix
