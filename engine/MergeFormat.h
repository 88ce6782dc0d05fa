// MergeFormat: the format a merged area gives its cells, one rule for both
// engines. The area shows what its top-left place shows (PlaceFormat.h): the
// cell's own, else its row's, else its column's. Every other cell of the area takes it, and each place of the area
// without a cell whose row or column shows another format gets a blank cell
// of it. Blank cells cost memory and time in proportion to their number, so
// an area that would need more than maxBlanks of them is refused.
#pragma once

#include "engine/MergeIndex.h"
#include "engine/PlaceFormat.h"
#include "engine/xlerror.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tabulix {

class MergeFormat {
public:
    // Each blank costs up to about a hundred bytes and a microsecond (a whole
    // column of a million rows: 2.3 s, 186 MB), so the most stays well under
    // 1 GB and 30 s on a slow machine.
    static constexpr int64_t maxBlanks = 4'000'000;

    // A row of the area with a format of its own.
    struct FormattedRow {
        int row;
        uint32_t xf;
    };

    // The places of the area that need a blank cell of the format xf. rows:
    // the area's rows with a format of their own, ascending; columnXf(col):
    // the format a column shows, the sheet's default where it has none.
    // Refused with an xlerror when they are more than maxBlanks.
    template <class ColumnXf>
    MergeFormat(const MergeIndex::Area& area, uint32_t xf, std::vector<FormattedRow> rows, ColumnXf columnXf)
        : _area(area), _xf(xf), _rows(std::move(rows)) {
        for (int c = area.colFirst; c <= area.colLast; ++c)
            if (columnXf(c) != xf)
                _columns.push_back(c);
        const int64_t width = int64_t(area.colLast) - area.colFirst + 1;
        const int64_t plainRows = int64_t(area.rowLast) - area.rowFirst + 1 - int64_t(_rows.size());
        int64_t places = plainRows * int64_t(_columns.size());
        for (const FormattedRow& row : _rows)
            if (row.xf != xf)
                places += width;
        if (places > maxBlanks)
            throw xlerror("merged area of more than " + std::to_string(maxBlanks) +
                          " cells can't carry its top-left cell's format");
    }

    uint32_t xf() const { return _xf; }

    // visit(row, col) for each place that needs a blank cell, row by row
    // (those that hold a cell among them).
    template <class Visit>
    void forEachPlace(Visit visit) const {
        auto wholeRow = [&](int r) {
            for (int c = _area.colFirst; c <= _area.colLast; ++c)
                visit(r, c);
        };
        if (_columns.empty()) {
            // Only rows of another format of their own have places.
            for (const FormattedRow& row : _rows)
                if (row.xf != _xf)
                    wholeRow(row.row);
            return;
        }
        auto next = _rows.begin();
        for (int r = _area.rowFirst; r <= _area.rowLast; ++r) {
            if (next != _rows.end() && next->row == r) {
                if (next->xf != _xf)
                    wholeRow(r);
                ++next;
                continue;
            }
            for (const int c : _columns)
                visit(r, c);
        }
    }

private:
    MergeIndex::Area _area;
    uint32_t _xf;
    std::vector<FormattedRow> _rows;
    // The area's columns that show another format.
    std::vector<int> _columns;
};

}  // namespace tabulix
