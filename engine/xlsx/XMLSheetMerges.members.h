// XMLSheetImplT merged areas: the mergeCells list of the worksheet, kept in
// file order, present only while it holds an area, its count kept, and found
// through the sheet's MergeIndex over the list. A new area may not overlap
// another (readers repair such files away); areas read from a file stay as
// they came.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/CellRef.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/DefinedNameShift.h"
#include "engine/xlsx/Table.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <algorithm>
#include <string>

namespace tabulix {

template <class C, class F>
std::u16string XMLSheetImplT<C, F>::makeRangeRef(int rowFirst, int colFirst, int rowLast, int colLast) {
    std::u16string text = makeCellRef(rowFirst, colFirst);
    text += u':';
    text += makeCellRef(rowLast, colLast);
    return text;
}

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

namespace {

// The corners of a ref as read, on the sheet or not.
template <class Sheet>
MergeIndex::Area areaOf(const std::u16string& ref) {
    MergeIndex::Area area;
    Sheet::parseRange(ref, area.rowFirst, area.colFirst, area.rowLast, area.colLast);
    return area;
}

}  // namespace

template <class C, class F>
MergeIndex& XMLSheetImplT<C, F>::mergeIndex(const MergeList& list) {
    if (!_merges.current(list.stamp_mergeCell())) {
        _merges.clear();
        for (size_t i = 0; i < list.size_mergeCell(); ++i)
            _merges.append(areaOf<XMLSheetImplT>(list.get_mergeCell(i).get_ref()));
        _merges.follow(list.stamp_mergeCell());
    }
    return _merges;
}

template <class C, class F>
MergeIndex* XMLSheetImplT<C, F>::mergeIndex() {
    const auto* list = std::as_const(this->_root).get_mergeCells();
    return list ? &mergeIndex(*list) : nullptr;
}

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
        if (colFirst > maxCol || colLast > maxCol) throw xlerror("col must be less than 16384");
        if (rowLast < rowFirst) throw xlerror("rowLast must be greater than or equal to rowFirst");
        if (colLast < colFirst) throw xlerror("colLast must be greater than or equal to colFirst");
        if (colFirst < 0) throw xlerror("col must be in range 0-16383");
        if (rowFirst < 0 || rowLast > maxRow) throw xlerror("row must be in range 0-1048575");
        // Excel merges no cells of a table.
        if (rowFirst != rowLast || colFirst != colLast)
            if (const TableSpot* table = tableMeeting(rowFirst, rowLast, colFirst, colLast))
                throw xlerror(StrConv((u"merged area would overlap table " + table->part->displayName()).c_str())
                                  .str(true));
        std::u16string ref = makeRangeRef(rowFirst, colFirst, rowLast, colLast);
        Root& root = this->_root;
        const MergeIndex::Area area{rowFirst, colFirst, rowLast, colLast};
        // The first area met in list order decides: the same area again is
        // kept once, any other is refused.
        if (const MergeIndex* index = mergeIndex())
            if (const MergeIndex::Hit* first = index->firstMeeting(area)) {
                if (first->area == area) return true;
                throw xlerror("merged area overlaps an existing one");
            }
        // The area takes the style of its top-left cell: its other cells
        // carry it, existing ones and, for a style other than the default,
        // blank cells where there are none. Those cost memory and time in
        // proportion to the area, so an area too large for them is refused.
        IFormatT<C>* format = cellFormat(rowFirst, colFirst);
        const int xf = std::max(formatIndex(format), 0);
        const int64_t cells = (int64_t(rowLast) - rowFirst + 1) * (int64_t(colLast) - colFirst + 1);
        if (xf != 0 && cells > maxMergeBlanks)
            throw xlerror("merged area of more than " + std::to_string(maxMergeBlanks) +
                          " cells can't carry its top-left cell's format");
        auto& merges = root.get_mergeCells();
        MergeIndex& index = mergeIndex(merges);
        merges.append_mergeCell();
        merges.back_mergeCell().set_ref(ref);
        index.append(area);
        index.follow(merges.stamp_mergeCell());
        mergeCellsChanged();
        recordMessage(message(), "ok");
        if (xf == 0) {
            restyleCellsIn(rowFirst, rowLast, colFirst, colLast, 0);
        } else {
            // The rows the blanks need are made at once, not one by one in
            // front of the rows after them.
            const int firstBlankRow = colFirst == colLast ? rowFirst + 1 : rowFirst;
            forRowsToWrite(firstBlankRow, rowLast, [](Row&) {});
            for (int r = rowFirst; r <= rowLast; ++r)
                for (int c = colFirst; c <= colLast; ++c)
                    if (r != rowFirst || c != colFirst) cellForWrite(r, c, xf, false);
        }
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
        areaOf<XMLSheetImplT>(merges->get_mergeCell(size_t(index)).get_ref()).put(rowFirst, rowLast, colFirst, colLast);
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
        int area[4];  // r1, c1, r2, c2
        bool valid = parseRange(entry.get_ref(), area[0], area[1], area[2], area[3]);
        if (!valid || area[0] > area[2] || area[1] > area[3]) continue;  // left as read
        int &lo = area[rows ? 0 : 1], &hi = area[rows ? 2 : 3];
        if (hi < first) continue;
        if (!apply) {
            if (int64_t(hi) + n > limit)
                throw xlerror(rows ? "row must be in range 0-1048575" : "col must be in range 0-16383");
            continue;
        }
        if (lo >= first) {
            lo += n;
            hi += n;
        } else {
            // Split around the new band: the part behind it becomes an area of its own.
            int oldLo = lo, oldHi = hi;
            lo = last + 1;
            hi = oldHi + n;
            split.push_back(makeRangeRef(area[0], area[1], area[2], area[3]));
            lo = oldLo;
            hi = first - 1;
        }
        entry.set_ref(makeRangeRef(area[0], area[1], area[2], area[3]));
    }
    for (auto& ref : split) {
        merges.append_mergeCell();
        merges.back_mergeCell().set_ref(ref);
    }
    if (apply) {
        mergeCellsChanged();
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
        int area[4];
        bool valid = parseRange(entry.get_ref(), area[0], area[1], area[2], area[3]);
        if (!valid || area[0] > area[2] || area[1] > area[3]) {
            ++i;
            continue;
        }
        int &lo = area[rows ? 0 : 1], &hi = area[rows ? 2 : 3];
        int64_t newLo = lo, newHi = hi;
        if (!shiftSpan(newLo, newHi, first, last, false, limit)) {
            merges.erase_mergeCell(i);
            continue;
        }
        if (newLo != lo || newHi != hi) {
            lo = int(newLo);
            hi = int(newHi);
            entry.set_ref(makeRangeRef(area[0], area[1], area[2], area[3]));
        }
        ++i;
    }
    mergeCellsChanged();
    _merges.forget();
}

}  // namespace tabulix
