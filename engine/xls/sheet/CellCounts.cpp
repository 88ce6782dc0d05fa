// Counting a worksheet substream's value records from their headers.
#include "engine/xls/sheet/CellCounts.h"

#include "engine/GridLimits.h"
#include "engine/LittleEndian.h"
#include "engine/xls/BiffRecords.h"
#include "engine/xls/Xls.h"
#include "engine/xls/formula/Formula.h"
#include "engine/xls/records/CellRecords.h"
#include "engine/xls/records/RowColRecords.h"

#include <algorithm>

namespace tabulix {

namespace {

// The cells of a MULRK or MULBLANK record of the given size: no more than a
// row has columns, whatever the size claims.
size_t runCells(uint16_t size, unsigned cellSize) {
    return size >= 6 ? std::min<size_t>((size - 6u) / cellSize, binaryGrid.cols()) : 0;
}
}  // namespace

CellCounts CellCounts::ahead(Xls& xls) {
    CellCounts n;
    // Cells of substreams nested in this one (embedded charts) are not the
    // sheet's; every header moves the position on, so the walk ends. The
    // headers are looked at where they lie: the read position stays, and
    // the pages stay for the read that follows.
    unsigned depth = 0;
    for (uint64_t at = xls.readPosition(); at < xls.streamSize();) {
        uint8_t header[4];
        if (xls.peekRaw(at, header, 4) != 4)
            break;
        const uint16_t id = le::load16(header), size = le::load16(header + 2);
        if (id == Bof::id) {
            ++depth;
        } else if (id == Bof::eofId) {
            if (depth <= 1)
                break;
            --depth;
        } else if (depth <= 1) {
            switch (id) {
            case RK::id: ++n.rk; break;
            case MulRk::id: n.rk += runCells(size, 6); break;
            case Number::id: ++n.number; break;
            case LabelSst::id: ++n.labelSst; break;
            case Label::id: ++n.label; break;
            case BoolErr::id: ++n.boolErr; break;
            case Blank::id: ++n.blank; break;
            case MulBlank::id: n.blank += runCells(size, 2); break;
            case Formula::id: ++n.formula; break;
            case Row::id: ++n.row; break;
            default: break;
            }
        }
        at += 4u + size;
    }
    return n;
}

}  // namespace tabulix
