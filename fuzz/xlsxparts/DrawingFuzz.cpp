// Fuzz target: drawing part bytes read into a part of each edition, every
// picture's placement read over fixed column widths and row heights, one
// picture appended, then the part's save.
#include "engine/xlerror.h"
#include "engine/xlsx/Drawing.h"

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
    auto width = [](int col) { return col % 3 == 0 ? 0 : 64; };
    auto height = [](int row) { return row % 5 == 0 ? 0 : 20; };
    for (int i = 0, n = part->pictureCount(); i < n && i < 64; ++i) {
        PicturePlacement placement;
        bool isLink = false;
        part->getPicture(i, width, height, placement, isLink);
    }
    try {
        part->addPicture(1, 2, 3, 4, 5, 6, 7, 8, u"rId1", u"", PositionOnlyMove);
    } catch (const xlerror&) {
    }
    std::string out;
    try {
        part->save(out);
    } catch (const xlerror&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    exercise<Drawing>(data, size);
    exercise<StrictDrawing>(data, size);
    return 0;
}
