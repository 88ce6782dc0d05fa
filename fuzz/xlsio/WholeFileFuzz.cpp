// Fuzz target: a whole .xls file loaded from memory, globals through sheets.
// The first byte picks the sheet to keep and the row range; the rest is the
// workbook stream, put in a compound file. What loads is saved, and what we
// save must load again.
#include "fuzz/support/RecordRoundTrip.h"

#include "engine/tabulix.h"
#include "engine/xlerror.h"

#include <cstdlib>

namespace {

struct Book {
    tabulix::IBook* book = tabulix::createXlsBook();
    ~Book() {
        if (book)
            book->release();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    std::string file;
    try {
        file = ledgerline::fuzz::compoundFileWith({reinterpret_cast<const char*>(data) + 1, size - 1});
    } catch (const tabulix::xlerror&) {
        return 0;
    }
    const int sheet = (mode & 3) == 3 ? -1 : mode & 3;
    const int firstRow = (mode & 4) ? 1 : -1;
    const int lastRow = (mode & 8) ? 3 : -1;
    Book loaded;
    if (!loaded.book || !loaded.book->loadRaw(file.data(), unsigned(file.size()), sheet, firstRow, lastRow))
        return 0;
    const char* bytes = nullptr;
    unsigned n = 0;
    if (!loaded.book->saveRaw(&bytes, &n))
        return 0;
    Book again;
    if (again.book && !again.book->loadRaw(bytes, n, -1, -1, -1))
        std::abort();
    return 0;
}
