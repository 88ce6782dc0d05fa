// SheetImpl: the binary worksheet's one instantiation, SheetImplT<char16_t>,
// with the members of each file that defines them by subject.
#include "engine/xls/sheet/SheetImplT.members.h"
#include "engine/xls/sheet/SheetCells.members.h"
#include "engine/xls/sheet/SheetComments.members.h"
#include "engine/xls/sheet/SheetEdit.members.h"
#include "engine/xls/sheet/SheetLayout.members.h"
#include "engine/xls/sheet/SheetLinks.members.h"
#include "engine/xls/sheet/SheetMerges.members.h"
#include "engine/xls/sheet/SheetPageSetup.members.h"
#include "engine/xls/sheet/SheetPictures.members.h"
#include "engine/xls/sheet/SheetProtect.members.h"
#include "engine/xls/sheet/SheetStream.members.h"
#include "engine/xls/sheet/SheetView.members.h"

namespace tabulix {

template class SheetImplT<char16_t>;

}  // namespace tabulix
