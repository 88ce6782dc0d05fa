// Finding sheets of a book by name and by visibility: the sheet range a
// formula's sheet reference names ("Sheet2", "'My Sheet'", "Jan:Mar"), and
// the visible sheet that takes over from one being hidden.
#pragma once

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace tabulix {

// The first and last sheet index a sheet reference names, looked up without
// regard to letter case after the reference loses its quoting. "A:B" names
// the sheets from A to B, first in sheet order whichever is named first; a
// single name gives the same index twice. Throws
// "sheet is not found" when a name has no sheet.
std::pair<int, int> sheetRangeOf(std::u16string_view reference, const std::vector<std::u16string_view>& names);

// The first visible sheet after index among count sheets, wrapping to the
// start; index itself when no other sheet is visible, and an index outside
// the list unchanged. Asks about the sheets it passes only.
int nextVisibleSheet(int index, int count, const std::function<bool(int)>& visible);

}  // namespace tabulix
