// Structured references of formula text ("Sales[Qty]", "Sales[[#This Row],
// [Unit Price]]", "Sales[@Qty]") renamed with the table column they name.
#pragma once

#include <string>
#include <string_view>

namespace tabulix {

// Rewrites every structured reference of the formula to the column `from` of
// the table named `table` so that it names the column `to`; the table's and
// the columns' names compare without regard to ASCII letter case, texts in
// quotes stay as they are. False when nothing changed.
bool renameTableColumn(std::u16string& formula, std::u16string_view table, std::u16string_view from,
                       std::u16string_view to);

}  // namespace tabulix
