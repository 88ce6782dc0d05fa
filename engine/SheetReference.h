// Renaming a sheet inside formula text: only whole sheet references change,
// never a longer name that starts alike, a text in quotes or another book's sheet.
#pragma once

#include <string>
#include <string_view>

namespace tabulix {

// Replaces every reference to the sheet oldName (letter case ignored) by the
// quoted form of newName: a sheet name, plain or in apostrophes, that is
// followed by "!" or that begins or ends a 3-D range (First:Last!A1). Names
// inside double-quoted strings and after an external book's "]" stay as they
// are. Returns whether anything changed.
bool replaceSheetReferences(std::u16string& formula, std::u16string_view oldName, std::u16string_view newName);

}  // namespace tabulix
