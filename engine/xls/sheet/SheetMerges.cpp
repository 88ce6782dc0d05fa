// Merged areas of the binary sheet. Areas live in MERGECELLS groups of at
// most 1026 and are numbered from 0 across the groups in list order. A new
// area may not overlap another (readers take such a file for damaged); areas
// loaded from a file are kept as they came.
#include "engine/xls/sheet/SheetImplT.h"

#include "engine/StatusMessage.h"
#include "engine/xls/BookImplT.h"
#include "engine/xlerror.h"

#include <algorithm>

namespace tabulix {

namespace {

// Cap on areas per MERGECELLS group. With 1026 areas already in the last group, the next area
// opens a second group, so area number 1026 (counting from 0) is the first area of group 1.
constexpr size_t maxAreasPerGroup = 1026;

// Writes each bound to its out-pointer only when that pointer is non-null, so a caller may ask for
// just some of the four bounds.
void putArea(const Ref8& area, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    if (rowFirst) *rowFirst = area.rwFirst;
    if (rowLast) *rowLast = area.rwLast;
    if (colFirst) *colFirst = area.colFirst;
    if (colLast) *colLast = area.colLast;
}

}  // namespace

// Puts the area at the end of the numbering. It fills the last group and opens a new group when
// there is none or the last one is full. It leaves _mergeIndex alone, so a caller that needs the
// index in step must add the area to it as well.
template <class C>
void SheetImplT<C>::appendMerge(const Ref8& area) {
    if (_mergeCells.empty() || _mergeCells.back().ranges.size() >= maxAreasPerGroup)
        _mergeCells.emplace_back();
    _mergeCells.back().ranges.push_back(area);
}

// Gives the index after rebuilding it from every group, but only if it was marked stale. Code that
// changes _mergeCells without updating the index has to invalidate it so that the change is seen
// here.
template <class C>
MergeIndex& SheetImplT<C>::mergeIndex() {
    if (_mergeIndex.stale())
        _mergeIndex.rebuild(_mergeCells);
    return _mergeIndex;
}

template <class C>
bool SheetImplT<C>::getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return guarded(message(), [&] {
        // The cell is checked first so that the uint16_t casts below keep row and col unchanged.
        checkRowCol(row, col);
        if (std::optional<MergeIndex::Hit> hit = mergeIndex().firstAt(uint16_t(row), uint16_t(col))) {
            putArea(hit->area, rowFirst, rowLast, colFirst, colLast);
            return true;
        }
        // Asked for every cell a column fit measures: no exception here.
        recordMessage(message(), "this cell isn't in merging block");
        return false;
    });
}

template <class C>
bool SheetImplT<C>::setMerge(int rowFirst, int rowLast, int colFirst, int colLast) {
    return guarded(message(), [&] {
        if (colFirst < 0 || colFirst > maxCol || colLast < 0 || colLast > maxCol)
            throw xlerror("col must be in range 0-255");
        if (rowLast < rowFirst)
            throw xlerror("rowLast must be greater than or equal to rowFirst");
        if (colLast < colFirst)
            throw xlerror("colLast must be greater than or equal to colFirst");
        // The unsigned cast turns a negative row into a huge value, so one comparison catches both
        // a row below 0 and a row above maxRow.
        if (unsigned(rowFirst) > unsigned(maxRow) || unsigned(rowLast) > unsigned(maxRow))
            throw xlerror("row must be in range 0-65535");
        const Ref8 area{uint16_t(rowFirst), uint16_t(colFirst), uint16_t(rowLast), uint16_t(colLast)};
        // Setting the same area twice, for example setMerge(2,3,1,1) followed again by
        // setMerge(2,3,1,1), returns true and keeps a single copy.
        switch (mergeIndex().firstOverlap(area)) {
        case MergeIndex::Overlap::same: return true;
        case MergeIndex::Overlap::other: throw xlerror("merged area overlaps an existing one");
        case MergeIndex::Overlap::none: break;
        }
        // The top-left cell decides which format the blanks take.
        const uint32_t corner = _cells.cell(area.rwFirst, area.colFirst);
        uint16_t xf = defaultXf;
        switch (cellword::kind(corner)) {
        // Only these four kinds pass their XF on. Any other kind, or an empty corner, leaves
        // defaultXf, and then no blanks are placed.
        case CellKind::Rk: case CellKind::Number: case CellKind::LabelSst: case CellKind::Blank:
            xf = recordXf(corner);
            break;
        default: break;
        }
        // Blank cells carry a format of the top-left cell's own into the
        // area; the default one needs none.
        for (uint32_t r = area.rwFirst; r <= area.rwLast && xf != defaultXf; ++r)
            for (uint32_t c = area.colFirst; c <= area.colLast; ++c)
                if (!cellword::present(_cells.cell(uint16_t(r), uint16_t(c))))
                    placeBlank(uint16_t(r), uint16_t(c), xf);
        // appendMerge pushed the area into the last group, so that group's number is size() - 1.
        appendMerge(area);
        _mergeIndex.add(area, uint32_t(_mergeCells.size() - 1));
        return true;
    });
}

template <class C>
bool SheetImplT<C>::delMerge(int row, int col) {
    return quietly(message(), false, [&] {
        checkRowCol(row, col);
        // With no areas there is nothing to remove, and the index is not built.
        if (_mergeCells.empty())
            return false;
        // removeAt drops from the index every area that covers the cell and reports each one with
        // its group. The filter below then removes those areas from the groups, so every area over
        // the cell goes, not only the first.
        const std::vector<MergeIndex::Hit> gone = mergeIndex().removeAt(uint16_t(row), uint16_t(col));
        // Only the groups that held them are walked.
        for (const MergeIndex::Hit& hit : gone)
            std::erase_if(_mergeCells[hit.group].ranges, [&](const Ref8& area) {
                // A one-cell area passed to contains tests whether the stored area covers (row,
                // col).
                return area.contains(uint16_t(row), uint16_t(col), uint16_t(row), uint16_t(col));
            });
        return !gone.empty();
    });
}

template <class C>
int SheetImplT<C>::mergeSize() {
    return guarded(message(), [&] {
        // Counts the areas in the same numbering that merge() and delMergeByIndex use.
        size_t n = 0;
        for (const MergeCells& group : _mergeCells)
            n += group.ranges.size();
        return int(n);
    });
}

template <class C>
bool SheetImplT<C>::merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return guarded(message(), [&] {
        // The walk takes each group's size off `left` until the index falls inside a group.
        // Example: with groups of 1026 and 5 areas, index 1028 goes to 2 and picks the second
        // group's third area.
        size_t left = size_t(index);
        for (const MergeCells& group : _mergeCells) {
            // For a negative index the size_t value wraps around, but the index >= 0 test stops
            // every group from matching, so the walk ends in the throw.
            if (index >= 0 && left < group.ranges.size()) {
                putArea(group.ranges[left], rowFirst, rowLast, colFirst, colLast);
                return true;
            }
            left -= group.ranges.size();
        }
        throw xlerror("index is out of range");
    });
}

template <class C>
bool SheetImplT<C>::delMergeByIndex(int index) {
    return guarded(message(), [&] {
        size_t left = size_t(index);
        for (MergeCells& group : _mergeCells) {
            if (index >= 0 && left < group.ranges.size()) {
                const Ref8 area = group.ranges[left];
                // Every later area moves down one number.
                group.ranges.erase(group.ranges.begin() + ptrdiff_t(left));
                // A stale index is left alone, since it will be rebuilt anyway. Otherwise the area
                // is taken out of it, or the index is marked stale when it cannot be.
                if (!_mergeIndex.stale() && !_mergeIndex.removeSingle(area))
                    _mergeIndex.invalidate();
                return true;
            }
            left -= group.ranges.size();
        }
        throw xlerror("index is out of range");
    });
}

// Removes and returns every area that shares at least one cell with `area`. The one exception is
// an area that is exactly row 0 across all columns, which is kept. The index only narrows the
// search to the groups to scan.
template <class C>
std::vector<Ref8> SheetImplT<C>::takeMerges(const Ref8& area) {
    auto taken = [&](const Ref8& a) {
        const bool firstRowBand = a.rwFirst == 0 && a.rwLast == 0 && a.colFirst == 0 && a.colLast == maxCol;
        // The test is an inclusive rectangle overlap, so touching in a single cell counts.
        return a.rwFirst <= area.rwLast && a.rwLast >= area.rwFirst && a.colFirst <= area.colLast &&
               a.colLast >= area.colFirst && !firstRowBand;
    };
    std::vector<uint32_t> groups;
    for (const MergeIndex::Hit& hit : mergeIndex().overlapping(area))
        if (taken(hit.area))
            groups.push_back(hit.group);
    // Sorting and removing duplicates means each group is filtered once, even when several of its
    // areas were hit.
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    std::vector<Ref8> gone;
    for (uint32_t g : groups)
        std::erase_if(_mergeCells[g].ranges, [&](const Ref8& a) {
            // Areas in those groups that do not overlap, or that are the row-0 band, stay where
            // they are.
            if (!taken(a))
                return false;
            gone.push_back(a);
            return true;
        });
    // The index lets go of each area, or is made again when it cannot tell
    // which of its areas went.
    for (const Ref8& a : gone)
        if (!_mergeIndex.stale() && !_mergeIndex.removeSingle(a))
            _mergeIndex.invalidate();
    return gone;
}

}  // namespace tabulix
