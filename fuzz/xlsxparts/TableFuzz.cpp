// Fuzz target: table part bytes read into a part of each edition, its name,
// range and header and totals rows, then the part's save.
#include "engine/xlerror.h"
#include "engine/xlsx/Table.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace tabulix;

namespace {

template <class Part>
void exercise(const uint8_t* data, size_t size) {
    std::unique_ptr<Part> part;
    try {
        part = std::make_unique<Part>(data, size);
    } catch (const xlerror&) {
        return;
    }
    part->name();
    part->ref();
    part->headerRowCount();
    part->totalsRowCount();
    std::string out;
    try {
        part->save(out);
    } catch (const xlerror&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    exercise<Table>(data, size);
    exercise<StrictTable>(data, size);
    return 0;
}
