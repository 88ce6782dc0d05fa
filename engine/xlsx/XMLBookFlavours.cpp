// XMLBookFlavours: the Open XML book's one instantiation for each flavour,
// with the members of each file that defines them by subject.
#include "engine/xlsx/XMLBookImplT.members.h"
#include "engine/xlsx/XMLBookFormats.members.h"
#include "engine/xlsx/XMLBookLoad.members.h"
#include "engine/xlsx/XMLBookNames.members.h"
#include "engine/xlsx/XMLBookSave.members.h"
#include "engine/xlsx/XMLBookSettings.members.h"
#include "engine/xlsx/XMLBookSheets.members.h"
#include "engine/xlsx/XMLBookStyles.members.h"
#include "engine/xlsx/XMLPartCopy.members.h"

namespace tabulix {

template class XMLBookImplT<char16_t, excelNormal_tag>;
template class XMLBookImplT<char16_t, excelStrict_tag>;

}  // namespace tabulix
