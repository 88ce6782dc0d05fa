// Fuzz target: unmarshal_from_memory of the strict workbook, styles,
// shared-strings, table and worksheet roots. The first byte picks the root
// ('0' to '4'), the rest is the document. Whatever reads must write, read back and write again to the
// same bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/ooxml/RoundTrip.h"
#include "ooxml/sml-strict-sharedStringTable.h"
#include "ooxml/sml-strict-sheet3.h"
#include "ooxml/sml-strict-styles.h"
#include "ooxml/sml-strict-table.h"
#include "ooxml/sml-strict-workbook.h"

using ledgerline::fuzz::roundTrip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    switch (static_cast<uint8_t>(data[0] - '0') % 5) {
    case 0: roundTrip<strict::c_workbook>(data + 1, size - 1); break;
    case 1: roundTrip<strict::c_styleSheet>(data + 1, size - 1); break;
    case 2: roundTrip<strict::c_sst>(data + 1, size - 1); break;
    case 3: roundTrip<strict::c_table>(data + 1, size - 1); break;
    default: roundTrip<strict::c_worksheet>(data + 1, size - 1); break;
    }
    return 0;
}
