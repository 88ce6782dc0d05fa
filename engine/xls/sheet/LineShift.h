// LineShift: where inserting or removing a band of rows (or columns) sends
// each row (column) of a sheet.
#pragma once

namespace tabulix {

struct LineShift {
    static constexpr int gone = -1;

    bool rows;    // rows, else columns
    bool insert;  // a band opens, else it closes
    int first;    // the band
    int last;
    int max;      // the grid's last row or column

    int count() const { return last - first + 1; }
    // The new place of a line; gone when it is removed or pushed off the grid.
    int map(int line) const {
        if (line < first)
            return line;
        if (insert)
            return line + count() <= max ? line + count() : gone;
        return line <= last ? gone : line - count();
    }
};

}  // namespace tabulix
