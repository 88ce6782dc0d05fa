// Sheet names and defined names: which names a book accepts, and how a sheet
// name stands in formula text (quoted in apostrophes when it could be read
// as anything else).
#pragma once

#include <string>
#include <string_view>

namespace tabulix {

// Throws xlerror "sheet name can't be empty" for an empty name and "sheet
// name has an invalid character" for a name that begins or ends with an
// apostrophe or holds any of : \ * ? / [ ], a control character or a
// character XML cannot carry. Length is the books' concern.
void checkSheetName(std::u16string_view name);

// Throws xlerror when Excel would refuse the text as a new defined name:
// one that holds a space ("space symbol isn't allowed"), is longer than 255
// units ("name is too long"), begins with anything but a letter, "_" or "\"
// ("name must begin with a letter, an underscore or a backslash"), holds
// anything but letters (of any script), digits, "_", "." and "\" ("name has
// an invalid character": + ! , ( ) " # and the like), or reads as a cell
// reference ("name can't be a cell reference"): A1 to XFD1048576
// in the A1 style, and R, C, R1, C1, RC, R1C1 and the like in the R1C1
// style, in either case. Binary books are held to the same grid: Excel
// opens them with its full grid and renames names that read as its cells.
// The empty name is each book's own concern.
void checkDefinedName(std::u16string_view name);

// Whether a name reads as a cell reference and so cannot name anything: A1
// to XFD1048576 in the A1 style, R, C, R1, C1, RC, R1C1 and the like in the
// R1C1 style, in either case.
bool readsAsCellReference(std::u16string_view name);

// Cuts a name to the 31 UTF-16 units a book keeps, never inside a surrogate
// pair; true when it was cut.
bool cutSheetName(std::u16string& name);

// The name as it must stand before "!" in formula text. A plain identifier
// (a letter or "_" followed by letters, digits, "_" and ".") that cannot be
// read as a cell reference comes back unchanged; every other name is put in
// apostrophes with each apostrophe inside doubled: 'My Sheet', 'Bob''s',
// '2019', 'R&D', 'A1'. An empty name stays empty.
std::u16string quoteSheetName(std::u16string_view name);

// The name a sheet text stands for: a text longer than two characters that
// begins and ends with an apostrophe loses both, then every doubled
// apostrophe becomes one. Inverts quoteSheetName.
std::u16string unquoteSheetName(std::u16string_view text);

}  // namespace tabulix
