// Fuzz target: a sheet's drawing. The input is a worksheet stream whose
// records are walked; at each MSODRAWING record the drawing is read with its
// OBJ, TXO and chart records. A drawing that reads must write; what it
// writes must read back and write the same bytes again.
#include "engine/MemoryPool.h"
#include "engine/xls/Xls.h"
#include "engine/xls/drawing/SheetDrawingList.h"
#include "engine/xlerror.h"
#include "fuzz/officeart/FuzzStream.h"

#include <cstdlib>
#include <string>

using namespace tabulix;
using officeart_fuzz::Loaded;
using officeart_fuzz::written;

namespace {

// Reads the drawing at the start of the stream (its first record is the
// MSODRAWING record).
void readDrawing(Xls& xls, SheetDrawingList& list) {
    uint16_t id = 0, size = 0;
    xls.readRaw16(id);
    xls.readRaw16(size);
    list.read(xls, size);
}

void checkStable(SheetDrawingList& list) {
    try {
        const std::string first = written([&](Xls& x) { list.write(x); });
        if (first.empty()) return;
        Loaded in(Loaded::streamFile(first.data(), first.size()));
        MemoryPool pool;
        SheetDrawingList again(pool);
        readDrawing(in.xls, again);
        if (written([&](Xls& x) { again.write(x); }) != first) std::abort();
    } catch (const xlerror&) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (size_t at = 0; at + 4 <= size;) {
        const uint16_t id = uint16_t(data[at] | data[at + 1] << 8);
        const uint16_t length = uint16_t(data[at + 2] | data[at + 3] << 8);
        if (id == 0) break;
        if (id == 0x00EC) {
            Loaded in(Loaded::streamFile(data + at, size - at));
            MemoryPool pool;
            SheetDrawingList list(pool);
            bool read = false;
            try {
                readDrawing(in.xls, list);
                read = true;
            } catch (const xlerror&) {
            }
            if (read) checkStable(list);
        }
        at += 4 + size_t(length);
    }
    return 0;
}
