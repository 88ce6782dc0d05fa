// CellCounts: how many value records of each kind a worksheet substream
// holds, counted from the record headers ahead of the read position without
// reading any record. A loader that takes the whole sheet sizes its tables
// once from them instead of growing them record by record.
#pragma once

#include <cstddef>

namespace tabulix {

class Xls;

struct CellCounts {
    size_t rk = 0;  // RK records and the cells of MULRK records
    size_t number = 0;
    size_t labelSst = 0;
    size_t label = 0;
    size_t boolErr = 0;
    size_t blank = 0;  // BLANK records and the cells of MULBLANK records
    size_t formula = 0;
    size_t row = 0;

    // Counts from the read position to the EOF that closes the substream
    // (or the stream's end); the read position does not move.
    static CellCounts ahead(Xls& xls);
};

}  // namespace tabulix
