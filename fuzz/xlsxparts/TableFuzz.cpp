// Fuzz target: table part bytes read into a part, its name, range and header
// and totals rows, then the part's save.
#include "engine/xlerror.h"
#include "engine/xlsx/Table.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace tabulix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<Table> part;
    try {
        part = std::make_unique<Table>(data, size);
    } catch (const xlerror&) {
        return 0;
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
    return 0;
}
