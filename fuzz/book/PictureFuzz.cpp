// Fuzz target: telling an image's kind and size from its bytes.
#include "engine/xls/OfficeArtBlip.h"
#include "engine/xlerror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto blip = tabulix::OfficeArtBlip::fromImage(data, size);
        volatile uint32_t extent = blip->width() + blip->height();
        (void)extent;
    } catch (const tabulix::xlerror&) {
    }
    return 0;
}
