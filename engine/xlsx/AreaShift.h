// Rectangles of cells written as A1 ranges ("B2:D9") moved along a band of
// rows or columns that was inserted or removed, and an autoFilter element (a
// sheet's or a table's) following such a band with its sort state and filter
// columns.
#pragma once

#include "engine/CellArea.h"
#include "engine/xlsx/DefinedNameShift.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tabulix {

// The area after a band of rows (rows true) or columns, first to last, was
// inserted (insert true) or removed: see shiftSpan. False when nothing of it
// remains.
bool shiftCellArea(CellArea& area, bool rows, int first, int last, bool insert);

// A sortState element after such a band: its range and its sort conditions
// follow their cells; a condition whose cells went goes. False when its range
// or its last condition went: the caller removes the element. An unreadable
// range is left as read.
template <class State>
bool sortStateFollowsBand(State& state, bool rows, int first, int last, bool insert) {
    CellArea area;
    if (readCellArea(state.get_ref(), area)) {
        if (!shiftCellArea(area, rows, first, last, insert)) return false;
        state.set_ref(area.text());
    }
    for (size_t i = state.size_sortCondition(); i-- > 0;) {
        auto& condition = state.get_sortCondition(i);
        if (!readCellArea(condition.get_ref(), area)) continue;
        if (shiftCellArea(area, rows, first, last, insert)) {
            condition.set_ref(area.text());
        } else {
            state.erase_sortCondition(i);
            if (state.size_sortCondition() == 0) return false;
        }
    }
    return true;
}

// An autoFilter element after such a band: its range, its sort state and
// its filter columns follow their cells. For a band of columns colIds
// receives each filter column's old colId and its new one (-1 for one whose
// column went, which is removed). An unreadable range is left as read. False
// when the filter's whole range went: the caller removes the element.
template <class Element>
bool autoFilterFollowsBand(Element& element, bool rows, int first, int last, bool insert,
                           std::map<unsigned, int>& colIds) {
    CellArea area;
    if (element.isset_ref() && readCellArea(element.get_ref(), area)) {
        const int oldFirstCol = area.colFirst;
        if (!shiftCellArea(area, rows, first, last, insert)) return false;
        element.set_ref(area.text());
        if (!rows) {
            for (size_t i = element.size_filterColumn(); i-- > 0;) {
                auto& column = element.get_filterColumn(i);
                const unsigned colId = column.get_colId();
                int64_t col = int64_t(oldFirstCol) + colId, end = col;
                if (shiftSpan(col, end, first, last, insert, openXmlGrid.lastCol)) {
                    colIds[colId] = int(col - area.colFirst);
                    column.set_colId(unsigned(col - area.colFirst));
                } else {
                    colIds[colId] = -1;
                    element.erase_filterColumn(i);
                }
            }
        }
    }
    if (element.has_sortState() && !sortStateFollowsBand(element.get_sortState(), rows, first, last, insert))
        element.unset_sortState();
    return true;
}

}  // namespace tabulix
