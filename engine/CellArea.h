// CellArea: a rectangle of cells, its A1 text ("B2:D9") and its checks.
#pragma once

#include "engine/GridLimits.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tabulix {

// Rows and columns, zero-based and inclusive. Corners as read may lie off the
// grid or the wrong way round: ordered() and inside() tell.
struct CellArea {
    int rowFirst = 0;
    int colFirst = 0;
    int rowLast = 0;
    int colLast = 0;

    bool operator==(const CellArea&) const = default;

    // The corners of "B2:D9", or of one cell ("C3") for both, as parseCellRef
    // reads them, unchecked.
    static CellArea read(std::u16string_view ref);
    // "B2:D9", always with both corners. Throws xlerror "row must be in range
    // 0-1048575" or "col must be in range 0-16383" for a corner off the Open
    // XML grid (rows before columns, the first corner before the last).
    std::u16string text() const;

    // First before last, in rows and in columns.
    bool ordered() const { return rowFirst <= rowLast && colFirst <= colLast; }
    // The same cells with first before last in rows and in columns: an area
    // a caller gives corner first is kept this way, as files hold areas.
    CellArea inOrder() const {
        return {std::min(rowFirst, rowLast), std::min(colFirst, colLast), std::max(rowFirst, rowLast),
                std::max(colFirst, colLast)};
    }
    // Both corners on the grid.
    bool inside(const GridLimits& grid) const {
        return grid.holds(rowFirst, colFirst) && grid.holds(rowLast, colLast);
    }
    bool holds(int row, int col) const {
        return rowFirst <= row && row <= rowLast && colFirst <= col && col <= colLast;
    }
    // Whether the two share a cell.
    bool meets(const CellArea& other) const {
        return rowFirst <= other.rowLast && other.rowFirst <= rowLast && colFirst <= other.colLast &&
               other.colFirst <= colLast;
    }
    // The corners, to those of the places given that are not null.
    void put(int* rowFirstTo, int* rowLastTo, int* colFirstTo, int* colLastTo) const {
        if (rowFirstTo) *rowFirstTo = rowFirst;
        if (rowLastTo) *rowLastTo = rowLast;
        if (colFirstTo) *colFirstTo = colFirst;
        if (colLastTo) *colLastTo = colLast;
    }
};

// "B2:D9" or one cell ("C3") into its corners; false for anything off the Open
// XML grid or with its corners the wrong way round.
inline bool readCellArea(std::u16string_view ref, CellArea& area) {
    area = CellArea::read(ref);
    return area.inside(openXmlGrid) && area.ordered();
}

}  // namespace tabulix
