// Fuzz target: reading the drawing part's root, then the round trip of RoundTrip.h.
#include "fuzz/ooxml/RoundTrip.h"
#include "ooxml/dml-spreadsheetDrawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ledgerline::fuzz::roundTrip<drawing::c_wsDr>(data, size);
    return 0;
}
