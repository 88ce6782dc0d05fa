// BookImpl: the binary book's one instantiation, BookImplT<char16_t>, with
// the members of each file that defines them by subject.
#include "engine/xls/BookImplT.members.h"
#include "engine/xls/BookResources.members.h"
#include "engine/xls/WorkbookGlobals.members.h"

namespace tabulix {

template class BookImplT<char16_t>;

}  // namespace tabulix
