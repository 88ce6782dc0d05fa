// TableNames: the names of a book's tables, letter case aside in every
// script. Tables and defined names share one space of names, as Excel keeps
// them: a defined name may not be a table's name, and a table takes no name
// a defined name or another table has.
#pragma once

#include "engine/CaseFold.h"
#include "engine/xlerror.h"

#include <set>
#include <string>
#include <string_view>

namespace tabulix {

using TableNames = std::set<std::u16string, FoldedLess>;

// Throws xlerror "a table has this name" when one of the tables has the name.
inline void checkNoTableNamed(const TableNames& tables, std::u16string_view name) {
    if (tables.find(name) != tables.end()) throw xlerror("a table has this name");
}

}  // namespace tabulix
