// Fuzz target: an Open XML book loading a package from memory, whole and by
// its first sheet. Whatever loads must save, and what it saves must load
// again with the same sheets and save again to as many bytes (the archive's
// entry times may differ).
#include "engine/tabulix.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

// The saved package of a book that loaded, which must load again.
std::string saved(tabulix::IBook* book) {
    const char* out = nullptr;
    unsigned n = 0;
    if (!book->saveRaw(&out, &n)) std::abort();
    return std::string(out, n);
}

std::u16string sheetName(tabulix::IBook* book, int index) {
    const char16_t* name = book->getSheetName(index);
    return name ? name : u"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tabulix::IBook* book = tabulix::createXlsxBook();
    if (book == nullptr) return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    for (int sheet : {-1, 0}) {
        if (book->loadRaw(bytes, unsigned(size), sheet, -1, -1)) {
            std::string first = saved(book);
            tabulix::IBook* again = tabulix::createXlsxBook();
            if (!again->loadRaw(first.data(), unsigned(first.size()), -1, -1, -1) ||
                again->sheetCount() != book->sheetCount() || saved(again).size() != first.size())
                std::abort();
            for (int i = 0; i < book->sheetCount(); ++i)
                if (sheetName(again, i) != sheetName(book, i)) std::abort();
            again->release();
            const char* out = nullptr;
            unsigned n = 0;
            for (int i = 0; i < book->sheetCount(); ++i) {
                book->getSheetName(i);
                book->sheetType(i);
            }
            for (int i = 0; i < book->pictureSize(); ++i) book->getPicture(i, &out, &n);
        }
    }
    book->release();
    return 0;
}
