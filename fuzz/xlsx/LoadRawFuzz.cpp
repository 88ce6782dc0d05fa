// Fuzz target: an Open XML book loading a package from memory, whole and by
// its first sheet, and saving what it loaded back into memory.
#include "engine/tabulix.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tabulix::IBook* book = tabulix::createXlsxBook();
    if (book == nullptr) return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    for (int sheet : {-1, 0}) {
        if (book->loadRaw(bytes, unsigned(size), sheet, -1, -1)) {
            const char* out = nullptr;
            unsigned n = 0;
            book->saveRaw(&out, &n);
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
