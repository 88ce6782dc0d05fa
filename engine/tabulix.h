// The engine's public face: the interfaces, the enumerations and the factory
// of the binary (.xls) book. A host includes this header and nothing else.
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

}  // namespace tabulix
