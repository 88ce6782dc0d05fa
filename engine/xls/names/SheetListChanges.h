// Defined names and 3-D references follow the sheets they name when a sheet
// is inserted into, removed from or moved within the book's sheet list: the
// scopes of the NAME records and the sheet spans of the EXTERNSHEET entries
// that point into the book itself.
#pragma once

#include "engine/xls/names/Lbl.h"
#include "engine/xls/names/NameRenumbering.h"
#include "engine/xls/names/SupBook.h"

#include <vector>

namespace tabulix {

// A sheet now stands at index; those from index on moved up by one.
void namesAfterSheetInserted(std::vector<Lbl>& names, SupBooks& supBooks, int index);

// The sheet at index is gone: its own names go with it (through erase, by
// default out of the list alone); a reference to it alone becomes a
// reference to no sheet (-1, printed #REF!), a span that held it loses one
// sheet.
void namesAfterSheetRemoved(std::vector<Lbl>& names, SupBooks& supBooks, int index, const NameEraser& erase = {});

// Of the sheets, only the one at index stays, now the first (a book loaded
// with one of its sheets): the names of the others go (through erase, by
// default out of the list alone); a reference to the kept sheet alone points
// at it, every other reference to the book's sheets refers to none (#REF!),
// never to another sheet.
void namesAfterSheetKeptAlone(std::vector<Lbl>& names, SupBooks& supBooks, int index, const NameEraser& erase = {});

// The sheet at from now stands at to (both positions in the lists before and
// after the move); the sheets between shift by one.
void namesAfterSheetMoved(std::vector<Lbl>& names, SupBooks& supBooks, int from, int to);

}  // namespace tabulix
