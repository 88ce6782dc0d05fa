// BookImpl: the binary book's one instantiation, BookImplT<char16_t>, with
// the members of each file that defines them by subject.
#include "engine/xls/BookImplT.cpp"
#include "engine/xls/BookResources.cpp"
#include "engine/xls/WorkbookGlobals.cpp"

namespace tabulix {

template class BookImplT<char16_t>;

}  // namespace tabulix
