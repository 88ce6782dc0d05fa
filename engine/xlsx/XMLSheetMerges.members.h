// XMLSheetImplT merged areas: the mergeCells list of the worksheet, kept in
// file order, present only while it holds an area, its count kept, and found
// through the sheet's MergeIndex over the list. A new area may not overlap
// another (readers repair such files away); areas read from a file stay as
// they came.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/MergeFormat.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/DefinedNameShift.h"
#include "engine/xlsx/Table.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string>
#include <vector>

namespace tabulix {

// Keeps the worksheet's merged areas: the mergeCells list stores each area as reference text, and
// _merges indexes it, trusted while it follows the list's current stamp and rebuilt from the texts
// otherwise. Single removals go through takeMerge, which erases list and index at the same
// position and re-follows the stamp, so no rebuild follows. Bulk removals and band shifts rewrite
// the list and let the index be rebuilt later. After each change mergeCellsChanged refreshes the
// count or drops the emptied element. setMerge also restyles the area's cells and adds blank cells
// where its MergeFormat names places.
template <class C, class F>
void XMLSheetImplT<C, F>::mergeCellsChanged() {
    Root& root = this->_root;
    if (!root.has_mergeCells()) return;
    auto& merges = root.get_mergeCells();
    if (merges.size_mergeCell() == 0)
        root.unset_mergeCells();
    else
        merges.set_count(unsigned(merges.size_mergeCell()));
}

// The stamp check makes repeated lookups cheap; any list edit the index has not followed leads to
// a full rebuild from every ref here.
template <class C, class F>
MergeIndex& XMLSheetImplT<C, F>::mergeIndex(const MergeList& list) {
    if (!_merges.current(list.stamp_mergeCell())) {
        _merges.clear();
        for (size_t i = 0; i < list.size_mergeCell(); ++i)
            _merges.append(CellArea::read(list.get_mergeCell(i).get_ref()));
        _merges.follow(list.stamp_mergeCell());
    }
    return _merges;
}

// Null when the sheet has no mergeCells element, so callers treat a missing list as holding no
// areas.
template <class C, class F>
MergeIndex* XMLSheetImplT<C, F>::mergeIndex() {
    const auto* list = std::as_const(this->_root).get_mergeCells();
    return list ? &mergeIndex(*list) : nullptr;
}

// Needs an existing mergeCells element. List and index are erased at the same position so their
// positions keep matching, and following the new stamp stops the next mergeIndex call from
// rebuilding.
template <class C, class F>
void XMLSheetImplT<C, F>::takeMerge(size_t position) {
    auto& merges = this->_root.get_mergeCells();
    MergeIndex& index = mergeIndex(merges);
    merges.erase_mergeCell(position);
    index.erase(position);
    index.follow(merges.stamp_mergeCell());
}

template <class C, class F>
bool XMLSheetImplT<C, F>::getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return guarded(message(), [&] {
        const MergeIndex* index = mergeIndex();
        // A cell outside every area is not an error: the message is set and false returned.
        const MergeIndex::Hit* hit = index ? index->find(row, col) : nullptr;
        if (!hit) {
            recordMessage(message(), "this cell isn't in merging block");
            return false;
        }
        hit->area.put(rowFirst, rowLast, colFirst, colLast);
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setMerge(int rowFirst, int rowLast, int colFirst, int colLast) {
    return guarded(message(), [&] {
        if (colFirst > maxCol || colLast > maxCol)
            throw xlerror("col must be less than " + std::to_string(openXmlGrid.cols()));
        if (rowLast < rowFirst) throw xlerror("rowLast must be greater than or equal to rowFirst");
        if (colLast < colFirst) throw xlerror("colLast must be greater than or equal to colFirst");
        if (colFirst < 0) throw xlerror(openXmlGrid.colMessage);
        // rowFirst above maxRow needs no check of its own, since rowLast is at least rowFirst and
        // at most maxRow.
        if (rowFirst < 0 || rowLast > maxRow) throw xlerror(openXmlGrid.rowMessage);
        // Excel merges no cells of a table.
        if (rowFirst != rowLast || colFirst != colLast)
            if (const TableSpot* table = tableMeeting(rowFirst, rowLast, colFirst, colLast))
                throw xlerror(StrConv((u"merged area would overlap table " + table->part->displayName()).c_str())
                                  .str(true));
        const CellArea area{rowFirst, colFirst, rowLast, colLast};
        std::u16string ref = area.text();
        Root& root = this->_root;
        // The first area met in list order decides: the same area again is
        // kept once, any other is refused.
        if (const MergeIndex* index = mergeIndex())
            if (const MergeIndex::Hit* first = index->firstMeeting(area)) {
                // The same area set twice returns before any entry is added or any cell restyled.
                if (first->area == area) return true;
                throw xlerror("merged area overlaps an existing one");
            }
        // The area's style, and the blank cells that carry it where its rows
        // and columns show another, are settled before anything changes.
        std::vector<MergeFormat::FormattedRow> rows;
        const auto& elements = root.get_sheetData().m_row;
        auto number = [&](size_t i) { return int64_t(elements[i].get_r()) - 1; };
        // Finds the first row element numbered rowFirst or more with power-of-two steps, assuming
        // the elements ascend by r. With rows 0, 2, 5 and rowFirst 3: bit_ceil(3) is 4, step 4
        // overshoots, step 2 passes row 2 so i is 2, step 1 stops at row 5.
        size_t i = 0;
        for (size_t step = std::bit_ceil(elements.size()); step > 0; step /= 2)
            if (i + step <= elements.size() && number(i + step - 1) < rowFirst) i += step;
        // Of a row's repeated elements the last counts, as findRow takes it.
        for (; i < elements.size() && number(i) <= rowLast; ++i)
            if (i + 1 == elements.size() || number(i + 1) != number(i))
                if (const std::optional<uint32_t> own = rowFormat(elements[i])) rows.push_back({int(number(i)), *own});
        const Cell* corner = findCell(rowFirst, colFirst);
        const bool cornerRow = !rows.empty() && rows.front().row == rowFirst;
        // placeXf gets the corner cell's style, the corner row's own format only when the first
        // formatted row found is rowFirst itself, and the first column's format.
        const uint32_t xf = placeXf(corner ? std::optional<uint32_t>(corner->get_s()) : std::nullopt,
                                    cornerRow ? std::optional<uint32_t>(rows.front().xf) : std::nullopt,
                                    columnFormat(colFirst));
        formatAt(xf);
        const MergeFormat format(area, xf, std::move(rows), [&](int col) { return columnFormat(col); });
        auto& merges = root.get_mergeCells();
        // The index is taken before the append, so any rebuild reads the old list and the new
        // area, appended to both afterwards, is counted once.
        MergeIndex& index = mergeIndex(merges);
        merges.append_mergeCell();
        merges.back_mergeCell().set_ref(ref);
        index.append(area);
        index.follow(merges.stamp_mergeCell());
        mergeCellsChanged();
        recordMessage(message(), "ok");
        // The cells of the area take it.
        restyleCellsIn(rowFirst, rowLast, colFirst, colLast, xf);
        // The rows the blanks need are made at once, not one by one in front
        // of the rows after them.
        std::vector<int> blankRows;
        // Each row is kept once as long as the places come row by row, so forRowsToWrite gets
        // every needed row in one call.
        format.forEachPlace([&](int r, int) {
            if (blankRows.empty() || blankRows.back() != r) blankRows.push_back(r);
        });
        if (!blankRows.empty()) forRowsToWrite(blankRows, [](Row&) {});
        format.forEachPlace([&](int r, int c) {
            // Only places without a cell get a blank carrying xf; existing cells in the area were
            // restyled above.
            if (!findCell(r, c)) cellForWrite(r, c, int(xf), false);
        });
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::delMerge(int row, int col) {
    return guarded(message(), [&] {
        const MergeIndex* index = mergeIndex();
        const MergeIndex::Hit* hit = index ? index->find(row, col) : nullptr;
        if (!hit) {
            recordMessage(message(), "this cell isn't in merging block");
            return false;
        }
        // The hit is turned back into its position in list order, the position takeMerge erases
        // at.
        takeMerge(index->position(*hit));
        mergeCellsChanged();
        return true;
    });
}

template <class C, class F>
int XMLSheetImplT<C, F>::mergeSize() {
    return guarded(message(), [&] {
        const auto* merges = std::as_const(this->_root).get_mergeCells();
        return merges ? int(merges->size_mergeCell()) : 0;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return guarded(message(), [&] {
        const auto* merges = std::as_const(this->_root).get_mergeCells();
        if (!merges || index < 0 || size_t(index) >= merges->size_mergeCell()) throw xlerror("index is out of range");
        // The area is read again from the stored text rather than from the index.
        CellArea::read(merges->get_mergeCell(size_t(index)).get_ref()).put(rowFirst, rowLast, colFirst, colLast);
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::delMergeByIndex(int index) {
    return guarded(message(), [&] {
        Root& root = this->_root;
        if (!root.has_mergeCells() || index < 0 || size_t(index) >= root.get_mergeCells().size_mergeCell())
            throw xlerror("index is out of range");
        takeMerge(size_t(index));
        mergeCellsChanged();
        return true;
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::dropMergesMeeting(int rowFirst, int rowLast, int colFirst, int colLast) {
    const MergeIndex* index = mergeIndex();
    if (!index) return;
    const std::vector<size_t> met = index->meeting({rowFirst, colFirst, rowLast, colLast});
    // Up to 16 areas are taken one at a time, from the last position down, so positions still to
    // be erased stay valid. Both branches rely on met ascending.
    if (met.size() <= 16) {
        for (size_t i = met.size(); i-- > 0;) takeMerge(met[i]);
    } else {
        // Many areas go: the list is made again from those that stay, in one
        // pass, and the index with it at the next question.
        auto& merges = this->_root.get_mergeCells();
        using Entry = std::remove_reference_t<decltype(merges.get_mergeCell(0))>;
        std::remove_reference_t<decltype(merges)> kept;
        for (size_t i = 0, k = 0; i < merges.size_mergeCell(); ++i) {
            if (k < met.size() && met[k] == i)
                ++k;
            else
                kept.append_mergeCell(new Entry(std::as_const(merges).get_mergeCell(i)));
        }
        // The swapped-in list has its own stamp, which the index does not follow, so the next
        // mergeIndex call rebuilds it.
        merges.swap(kept);
    }
    mergeCellsChanged();
}

// ---------------------------------------------------------------- bands

// Areas are read as [first, last] along the band's dimension: rows or columns.
template <class C, class F>
void XMLSheetImplT<C, F>::openMergedBand(bool rows, int first, int last, bool apply) {
    Root& root = this->_root;
    if (!root.has_mergeCells()) return;
    auto& merges = root.get_mergeCells();
    const int n = last - first + 1, limit = rows ? maxRow : maxCol;
    std::vector<std::u16string> split;
    for (size_t i = 0; i < merges.size_mergeCell(); ++i) {
        auto& entry = merges.get_mergeCell(i);
        CellArea area;
        // Refs that cannot be read are neither moved nor checked.
        if (!readCellArea(entry.get_ref(), area)) continue;  // left as read
        int &lo = rows ? area.rowFirst : area.colFirst, &hi = rows ? area.rowLast : area.colLast;
        if (hi < first) continue;
        if (!apply) {
            // With apply false this is a check pass only: an area that would be pushed past the
            // limit throws before any entry changes.
            if (int64_t(hi) + n > limit)
                throw xlerror(rows ? openXmlGrid.rowMessage : openXmlGrid.colMessage);
            continue;
        }
        // Inserting rows 5 to 6 (n is 2): an area over rows 7 to 9 moves to 9 to 11. One over rows
        // 3 to 8 becomes 3 to 4, and a new area over 7 to 10 is queued in split.
        if (lo >= first) {
            lo += n;
            hi += n;
        } else {
            // Split around the new band: the part behind it becomes an area of its own.
            int oldLo = lo, oldHi = hi;
            lo = last + 1;
            hi = oldHi + n;
            split.push_back(area.text());
            lo = oldLo;
            hi = first - 1;
        }
        entry.set_ref(area.text());
    }
    // Split areas are appended after the walk, so the loop never visits or shifts them again.
    for (auto& ref : split) {
        merges.append_mergeCell();
        merges.back_mergeCell().set_ref(ref);
    }
    if (apply) {
        mergeCellsChanged();
        // Refs were rewritten without the index following, so it is dropped and rebuilt at the
        // next lookup.
        _merges.forget();
    }
}

template <class C, class F>
void XMLSheetImplT<C, F>::cutMergedBand(bool rows, int first, int last) {
    Root& root = this->_root;
    if (!root.has_mergeCells()) return;
    auto& merges = root.get_mergeCells();
    const int limit = rows ? maxRow : maxCol;
    for (size_t i = 0; i < merges.size_mergeCell();) {
        auto& entry = merges.get_mergeCell(i);
        CellArea area;
        if (!readCellArea(entry.get_ref(), area)) {
            ++i;
            continue;
        }
        int &lo = rows ? area.rowFirst : area.colFirst, &hi = rows ? area.rowLast : area.colLast;
        int64_t newLo = lo, newHi = hi;
        // An area for which shiftSpan returns false is erased, and i stays put because the next
        // entry moves into its position.
        if (!shiftSpan(newLo, newHi, first, last, false, limit)) {
            merges.erase_mergeCell(i);
            continue;
        }
        // Only areas whose bounds changed have their text rewritten.
        if (newLo != lo || newHi != hi) {
            lo = int(newLo);
            hi = int(newHi);
            entry.set_ref(area.text());
        }
        ++i;
    }
    mergeCellsChanged();
    // The erasures and rewrites bypassed the index, so it is dropped here as in openMergedBand.
    _merges.forget();
}

}  // namespace tabulix
