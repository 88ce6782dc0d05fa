// XMLBookFlavours: the Open XML book's one instantiation for each flavour,
// with the members of each file that defines them by subject.
#include "engine/xlsx/XMLBookImplT.cpp"
#include "engine/xlsx/XMLBookFormats.cpp"
#include "engine/xlsx/XMLBookLoad.cpp"
#include "engine/xlsx/XMLBookNames.cpp"
#include "engine/xlsx/XMLBookSave.cpp"
#include "engine/xlsx/XMLBookSettings.cpp"
#include "engine/xlsx/XMLBookSheets.cpp"
#include "engine/xlsx/XMLBookStyles.cpp"
#include "engine/xlsx/XMLPartCopy.cpp"

namespace tabulix {

template class XMLBookImplT<char16_t, excelNormal_tag>;
template class XMLBookImplT<char16_t, excelStrict_tag>;

}  // namespace tabulix
