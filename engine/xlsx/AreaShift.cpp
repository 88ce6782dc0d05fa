// Cell areas read from and written as A1 ranges, and moved along inserted or
// removed bands of rows and columns.
#include "engine/xlsx/AreaShift.h"

#include "engine/CellRef.h"

namespace tabulix {

namespace {

bool cornerOnSheet(int row, int col) { return openXmlGrid.holds(row, col); }

}  // namespace

bool readCellArea(std::u16string_view ref, CellArea& area) {
    const size_t colon = ref.find(u':');
    std::u16string_view first = ref.substr(0, colon);
    std::u16string_view last = colon == std::u16string_view::npos ? first : ref.substr(colon + 1);
    parseCellRef(first, &area.rowFirst, &area.colFirst);
    parseCellRef(last, &area.rowLast, &area.colLast);
    return cornerOnSheet(area.rowFirst, area.colFirst) && cornerOnSheet(area.rowLast, area.colLast) &&
           area.rowFirst <= area.rowLast && area.colFirst <= area.colLast;
}

std::u16string cellAreaText(const CellArea& area) {
    std::u16string text = makeCellRef(area.rowFirst, area.colFirst);
    text += u':';
    text += makeCellRef(area.rowLast, area.colLast);
    return text;
}

bool shiftCellArea(CellArea& area, bool rows, int first, int last, bool insert) {
    int64_t lo = rows ? area.rowFirst : area.colFirst, hi = rows ? area.rowLast : area.colLast;
    if (!shiftSpan(lo, hi, first, last, insert, rows ? openXmlGrid.lastRow : openXmlGrid.lastCol)) return false;
    (rows ? area.rowFirst : area.colFirst) = int(lo);
    (rows ? area.rowLast : area.colLast) = int(hi);
    return true;
}

}  // namespace tabulix
