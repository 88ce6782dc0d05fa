// Cell areas read from and written as A1 ranges.
#include "engine/CellArea.h"

#include "engine/CellRef.h"

namespace tabulix {

CellArea CellArea::read(std::u16string_view ref) {
    const size_t colon = ref.find(u':');
    const std::u16string_view first = ref.substr(0, colon);
    // Without a colon, substr(0, npos) is the whole text and serves as both corners: "C3" reads as
    // row 2, column 2 twice.
    const std::u16string_view last = colon == std::u16string_view::npos ? first : ref.substr(colon + 1);
    CellArea area;
    parseCellRef(first, &area.rowFirst, &area.colFirst);
    parseCellRef(last, &area.rowLast, &area.colLast);
    return area;
}

std::u16string CellArea::text() const {
    std::u16string text = makeCellRef(rowFirst, colFirst);
    // The colon is written even when both corners match, so the single cell C3 comes out as
    // "C3:C3".
    text += u':';
    text += makeCellRef(rowLast, colLast);
    return text;
}

}  // namespace tabulix
