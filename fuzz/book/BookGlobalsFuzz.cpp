// Fuzz target: a binary book loading a workbook stream (formats, fonts,
// styles, palette, drawing group and the records it passes over), then
// saving what it loaded.
#include "fuzz/support/RecordRoundTrip.h"

#include "engine/tabulix.h"
#include "engine/xlerror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file;
    try {
        file = ledgerline::fuzz::compoundFileWith({reinterpret_cast<const char*>(data), size});
    } catch (const tabulix::xlerror&) {
        return 0;
    }
    tabulix::IBook* book = tabulix::createXlsBook();
    if (book == nullptr)
        return 0;
    if (book->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1)) {
        const char* bytes = nullptr;
        unsigned n = 0;
        book->saveRaw(&bytes, &n);
    }
    book->release();
    return 0;
}
