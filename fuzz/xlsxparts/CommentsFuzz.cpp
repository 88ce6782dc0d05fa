// Fuzz target: comments part bytes (in either edition's namespace) read into
// a part, the text asked for the cell of every comment's reference, then the
// part's save.
#include "engine/CellRef.h"
#include "engine/xlerror.h"
#include "engine/xlsx/Comments.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace tabulix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<Comments> part;
    try {
        part = std::make_unique<Comments>(data, size);
    } catch (const xlerror&) {
        return 0;
    }
    if (const auto* list = std::as_const(part->root()).get_commentList())
        for (size_t i = 0; i < list->size_comment() && i < 256; ++i) {
            int row = -1, col = -1;
            parseCellRef(list->get_comment(i).get_ref(), &row, &col);
            part->text(row, col);
        }
    part->text(0, 0);
    std::string out;
    try {
        part->save(out);
    } catch (const xlerror&) {
    }
    return 0;
}
