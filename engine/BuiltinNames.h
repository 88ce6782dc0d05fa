// Built-in defined names: the names Excel gives a sheet's print area, print
// titles, filter range and the like. A binary book stores one as a code (6
// for Print_Area) and shows its plain spelling; an Open XML book stores those
// the format reserves with the "_xlnm." prefix ("_xlnm.Print_Area"). Either
// spelling, in any letter case, is the one built-in name in every operation
// on names of both engines; every other name compares by its letter-case
// folding (CaseFold.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabulix {

// The plain spelling of a binary built-in name's code ("Print_Area" for 6);
// empty for a code no built-in name has.
std::u16string_view builtinName(char16_t code);

// The code of the reserved built-in name (Consolidate_Area, Extract,
// Criteria, Print_Area, Print_Titles, Sheet_Title, _FilterDatabase) the name
// spells, plainly or with the "_xlnm." prefix, letter case aside; none for
// any other name.
std::optional<char16_t> reservedNameCode(std::u16string_view name);

// What a name is known by: a reserved built-in name's plain spelling (as the
// name has it), any other name itself.
std::u16string_view definedNameKey(std::u16string_view name);

// Whether two texts name one defined name.
bool sameDefinedName(std::u16string_view a, std::u16string_view b);

// Throws xlerror "a built-in name must be scoped to its own sheet" when the
// name is a reserved built-in name and the scope (-1 the whole book, k the
// sheet at position k, -2 the sheet's own) is not the sheet's own: Excel
// keeps a print area, print titles or filter range local to the sheet it
// belongs to and repairs a file that has one elsewhere.
void checkBuiltinNameScope(std::u16string_view name, int scope, int sheet);

// The name as an Open XML book stores it: a reserved built-in name as
// "_xlnm." and its plain spelling ("_xlnm.Print_Area" for print_area), any
// other name as given.
std::u16string openXmlDefinedName(std::u16string_view name);

}  // namespace tabulix
