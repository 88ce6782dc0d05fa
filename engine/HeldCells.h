// HeldCells: the cells a sheet holds in an area, listed in the order the
// sheet keeps them, for work whose cost is to follow the cells rather than
// the rows and columns the area spans (fitting columns to their cells). Both
// engines' sheets offer it beside their ISheetT.
#pragma once

#include <functional>

namespace tabulix {

class HeldCells {
public:
    // Calls visit(row, col) once for each cell the sheet holds in rows
    // rowFirst up to, not including, rowEnd and columns colFirst to colLast,
    // row by row and within a row by column. A cell is held whatever it
    // holds, a blank too. The walk costs those cells and a look-up in each
    // row that holds cells; rows without any are skipped. visit may read the
    // sheet but not change it.
    virtual void visitHeldCells(int rowFirst, int rowEnd, int colFirst, int colLast,
                                const std::function<void(int row, int col)>& visit) = 0;

protected:
    ~HeldCells() = default;
};

}  // namespace tabulix
