// SheetImpl: the binary worksheet's one instantiation, SheetImplT<char16_t>,
// with the members of each file that defines them by subject.
#include "engine/xls/sheet/SheetImplT.cpp"
#include "engine/xls/sheet/SheetCells.cpp"
#include "engine/xls/sheet/SheetComments.cpp"
#include "engine/xls/sheet/SheetEdit.cpp"
#include "engine/xls/sheet/SheetLayout.cpp"
#include "engine/xls/sheet/SheetLinks.cpp"
#include "engine/xls/sheet/SheetMerges.cpp"
#include "engine/xls/sheet/SheetPageSetup.cpp"
#include "engine/xls/sheet/SheetPictures.cpp"
#include "engine/xls/sheet/SheetProtect.cpp"
#include "engine/xls/sheet/SheetStream.cpp"
#include "engine/xls/sheet/SheetView.cpp"

namespace tabulix {

template class SheetImplT<char16_t>;

}  // namespace tabulix
