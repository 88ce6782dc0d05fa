// XMLSheetFlavours: the Open XML worksheet's one instantiation for each
// flavour, with the members of each file that defines them by subject.
#include "engine/xlsx/XMLSheetImplT.cpp"
#include "engine/xlsx/XMLSheetCells.cpp"
#include "engine/xlsx/XMLSheetComments.cpp"
#include "engine/xlsx/XMLSheetEdit.cpp"
#include "engine/xlsx/XMLSheetFilter.cpp"
#include "engine/xlsx/XMLSheetFormulas.cpp"
#include "engine/xlsx/XMLSheetGroups.cpp"
#include "engine/xlsx/XMLSheetLayout.cpp"
#include "engine/xlsx/XMLSheetLinks.cpp"
#include "engine/xlsx/XMLSheetMerges.cpp"
#include "engine/xlsx/XMLSheetNames.cpp"
#include "engine/xlsx/XMLSheetNaming.cpp"
#include "engine/xlsx/XMLSheetPageSetup.cpp"
#include "engine/xlsx/XMLSheetPictures.cpp"
#include "engine/xlsx/XMLSheetProtect.cpp"
#include "engine/xlsx/XMLSheetTables.cpp"
#include "engine/xlsx/XMLSheetValidation.cpp"
#include "engine/xlsx/XMLSheetView.cpp"

namespace tabulix {

template class XMLSheetImplT<char16_t, excelNormal_tag>;
template class XMLSheetImplT<char16_t, excelStrict_tag>;

}  // namespace tabulix
