// PrintTitleArea: which of a sheet's print titles an area of them stands for.
// Title rows span every column and title columns every row; files write them
// as whole lines ($1:$2, $A:$B) or as cells across the whole width or height
// of a grid ($A$1:$XFD$2, $A$1:$IV$2, or $A$1:$AMJ$2 from a writer with a
// narrower grid). An area counts as title rows when it spans a larger share
// of the grid's columns than of its rows (the whole sheet counts as rows).
#pragma once

#include "engine/CellArea.h"

#include <cstdint>

namespace tabulix {

inline bool isTitleRowsArea(const CellArea& area, const GridLimits& grid) {
    const int64_t cols = int64_t(area.colLast) - area.colFirst + 1;
    const int64_t rows = int64_t(area.rowLast) - area.rowFirst + 1;
    return cols * grid.rows() >= rows * grid.cols();
}

}  // namespace tabulix
