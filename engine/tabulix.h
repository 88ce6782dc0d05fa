// The engine's public face: the interfaces, the enumerations and the
// factories of the binary (.xls) and Open XML (.xlsx) books. A host includes this header and nothing else.
#pragma once

#include "engine/IAutoFilterT.h"
#include "engine/IBookT.h"
#include "engine/IFontT.h"
#include "engine/IFormatT.h"
#include "engine/ISheetT.h"
#include "engine/enums.h"

namespace tabulix {

// A new, empty binary book (default fonts, formats and styles, no sheet),
// owned by the caller and ended with IBookT::release; null when it cannot be
// built.
IBook* createXlsBook();

// A new, empty Open XML book (the five parts of a new package, no sheet),
// owned by the caller and ended with IBookT::release; null when it cannot be
// built. It loads and saves .xlsx, .xlsm, .xltx and .xltm packages in both
// flavours, transitional and strict: a load that fails in the flavour the
// book holds is tried once more in a new, empty book of the other flavour,
// which the book keeps when that try reads the package; when both fail the
// book is as it was before the load, with the first failure as its message.
// A load that ran out of memory is not tried again, and loadInfo never
// switches. It saves in the flavour it holds.
//
// A load may replace the book's whole content: sheets, formats and fonts
// taken from the book before a load (or before the book is released) point
// into content that no longer exists. A host keeps no such pointer across
// its own loads: it takes them from the book again, and never passes one
// book's sheet, format or font to another book except as a source to copy
// (the book refuses a sheet of another book).
IBook* createXlsxBook();

}  // namespace tabulix
