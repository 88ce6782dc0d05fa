// XMLSheetFlavours: the Open XML worksheet's one instantiation for each
// flavour, with the members of each file that defines them by subject.
#include "engine/xlsx/XMLSheetImplT.members.h"
#include "engine/xlsx/XMLSheetCells.members.h"
#include "engine/xlsx/XMLSheetComments.members.h"
#include "engine/xlsx/XMLSheetEdit.members.h"
#include "engine/xlsx/XMLSheetFilter.members.h"
#include "engine/xlsx/XMLSheetFormulas.members.h"
#include "engine/xlsx/XMLSheetGroups.members.h"
#include "engine/xlsx/XMLSheetLayout.members.h"
#include "engine/xlsx/XMLSheetLinks.members.h"
#include "engine/xlsx/XMLSheetMerges.members.h"
#include "engine/xlsx/XMLSheetNames.members.h"
#include "engine/xlsx/XMLSheetNaming.members.h"
#include "engine/xlsx/XMLSheetPageSetup.members.h"
#include "engine/xlsx/XMLSheetPictures.members.h"
#include "engine/xlsx/XMLSheetProtect.members.h"
#include "engine/xlsx/XMLSheetTables.members.h"
#include "engine/xlsx/XMLSheetValidation.members.h"
#include "engine/xlsx/XMLSheetView.members.h"

namespace tabulix {

template class XMLSheetImplT<char16_t, excelNormal_tag>;
template class XMLSheetImplT<char16_t, excelStrict_tag>;

}  // namespace tabulix
