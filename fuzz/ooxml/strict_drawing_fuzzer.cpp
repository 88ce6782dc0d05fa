// Fuzz target: reading the root of a strict package's drawing part, then the round trip of RoundTrip.h.
#include "fuzz/ooxml/RoundTrip.h"
#include "ooxml/strictDrawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ledgerline::fuzz::roundTrip<strictdrawing::c_wsDr>(data, size);
    return 0;
}
