// Cell areas moved along inserted or removed bands of rows and columns.
#include "engine/xlsx/AreaShift.h"

namespace tabulix {

bool shiftCellArea(CellArea& area, bool rows, int first, int last, bool insert) {
    int64_t lo = rows ? area.rowFirst : area.colFirst, hi = rows ? area.rowLast : area.colLast;
    if (!shiftSpan(lo, hi, first, last, insert, rows ? openXmlGrid.lastRow : openXmlGrid.lastCol)) return false;
    (rows ? area.rowFirst : area.colFirst) = int(lo);
    (rows ? area.rowLast : area.colLast) = int(hi);
    return true;
}

}  // namespace tabulix
