// Structured references of formula text ("Sales[Qty]", "Sales[[#This Row],
// [Unit Price]]", "Sales[@Qty]"): renamed with the table column or the table
// they name, or taken out with a table that is gone.
#pragma once

#include "engine/CaseFold.h"
#include "engine/TableNames.h"

#include <map>
#include <string>
#include <string_view>

namespace tabulix {

// Table names (letter case ignored) with the names they become.
using TableRenames = std::map<std::u16string, std::u16string, FoldedLess>;

// Rewrites every structured reference of the formula to the column `from` of
// the table named `table` so that it names the column `to`; the table's and
// the columns' names compare without regard to ASCII letter case, texts in
// quotes stay as they are. False when nothing changed.
bool renameTableColumn(std::u16string& formula, std::u16string_view table, std::u16string_view from,
                       std::u16string_view to);

// Every structured reference to a table the map holds names the table it
// becomes, its specifier kept. References qualified by a book ("[1]!Sales[Qty]")
// and texts in quotes stay as they are. False when nothing changed.
bool renameTables(std::u16string& formula, const TableRenames& renamed);

// Every structured reference to one of the removed tables becomes "#REF!"
// whole, as Excel writes a reference whose table is gone. False when nothing
// changed.
bool removeTableReferences(std::u16string& formula, const TableNames& removed);

}  // namespace tabulix
