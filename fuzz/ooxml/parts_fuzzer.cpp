// Fuzz target: unmarshal_from_memory of the styles, shared-strings, comments
// and table roots. The first byte picks the root, the rest is the document.
// Whatever reads must write, read back and write again to the same bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/ooxml/RoundTrip.h"
#include "ooxml/sml-comments.h"
#include "ooxml/sml-sharedStringTable.h"
#include "ooxml/sml-styles.h"
#include "ooxml/sml-table.h"

using ledgerline::fuzz::roundTrip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    switch (data[0] % 4) {
    case 0: roundTrip<styles::c_styleSheet>(data + 1, size - 1); break;
    case 1: roundTrip<sharedStringTable::c_sst>(data + 1, size - 1); break;
    case 2: roundTrip<comments::c_comments>(data + 1, size - 1); break;
    default: roundTrip<table::c_table>(data + 1, size - 1); break;
    }
    return 0;
}
