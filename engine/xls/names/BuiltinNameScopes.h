// BuiltinNameScopes: the reserved built-in names (print area, print titles,
// filter range and the like) belong to one sheet each, and Excel requires
// them scoped to it. A file may bring one scoped to the whole book; on load
// it takes the sheet its formula names.
#pragma once

#include "engine/xls/names/Lbl.h"
#include "engine/xls/names/NameRenumbering.h"
#include "engine/xls/names/SupBook.h"

#include <vector>

namespace tabulix {

// Gives each reserved built-in name of the book's scope the sheet its
// formula's first 3-D reference names; one whose reference names no single
// sheet of the book's sheetCount, or whose sheet has that name already, is
// removed through erase (by default out of the list alone). True when any
// name changed.
bool scopeBuiltinNames(std::vector<Lbl>& names, const SupBooks& supBooks, int sheetCount,
                       const NameEraser& erase = {});

}  // namespace tabulix
