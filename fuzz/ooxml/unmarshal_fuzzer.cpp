// Fuzz target: unmarshal_from_memory of the content-types, relationships and
// workbook roots. The first byte picks the root, the rest is the document.
// Then the round trip of RoundTrip.h.
#include "fuzz/ooxml/RoundTrip.h"
#include "ooxml/opc-contentTypes.h"
#include "ooxml/opc-relationships.h"
#include "ooxml/sml-workbook.h"

using ledgerline::fuzz::roundTrip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    switch (data[0] % 3) {
    case 0: roundTrip<contentypes::c_Types>(data + 1, size - 1); break;
    case 1: roundTrip<relationships::c_Relationships>(data + 1, size - 1); break;
    default: roundTrip<workbook::c_workbook>(data + 1, size - 1); break;
    }
    return 0;
}
