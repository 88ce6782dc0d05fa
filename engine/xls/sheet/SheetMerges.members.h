// Merged areas of the binary sheet. Areas live in MERGECELLS groups of at
// most 1026 and are numbered from 0 across the groups in list order. A new
// area may not overlap another (readers take such a file for damaged); areas
// loaded from a file are kept as they came.
#include "engine/xls/sheet/SheetImplT.h"

#include "engine/MergeFormat.h"
#include "engine/StatusMessage.h"
#include "engine/xls/BookImplT.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <optional>
#include <span>

namespace tabulix {

namespace {

constexpr size_t maxAreasPerGroup = 1026;

MergeIndex::Area indexArea(const Ref8& a) { return {a.rwFirst, a.colFirst, a.rwLast, a.colLast}; }

Ref8 recordArea(const MergeIndex::Area& a) {
    return {uint16_t(a.rowFirst), uint16_t(a.colFirst), uint16_t(a.rowLast), uint16_t(a.colLast)};
}

}  // namespace

template <class C>
void SheetImplT<C>::appendMerge(const Ref8& area) {
    if (_mergeCells.empty() || _mergeCells.back().ranges.size() >= maxAreasPerGroup)
        _mergeCells.emplace_back();
    _mergeCells.back().ranges.push_back(area);
    _mergeStamp.touch();
}

template <class C>
MergeIndex& SheetImplT<C>::mergeIndex() {
    if (!_mergeIndex.current(_mergeStamp)) {
        _mergeIndex.clear();
        for (size_t g = 0; g < _mergeCells.size(); ++g)
            for (const Ref8& area : _mergeCells[g].ranges)
                _mergeIndex.append(indexArea(area), uint32_t(g));
        _mergeIndex.follow(_mergeStamp);
    }
    return _mergeIndex;
}

template <class C>
bool SheetImplT<C>::getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return guarded(message(), [&] {
        checkRowCol(row, col);
        if (const MergeIndex::Hit* hit = mergeIndex().find(row, col)) {
            hit->area.put(rowFirst, rowLast, colFirst, colLast);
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
            throw xlerror(binaryGrid.colMessage);
        if (rowLast < rowFirst)
            throw xlerror("rowLast must be greater than or equal to rowFirst");
        if (colLast < colFirst)
            throw xlerror("colLast must be greater than or equal to colFirst");
        if (unsigned(rowFirst) > unsigned(maxRow) || unsigned(rowLast) > unsigned(maxRow))
            throw xlerror(binaryGrid.rowMessage);
        const Ref8 area{uint16_t(rowFirst), uint16_t(colFirst), uint16_t(rowLast), uint16_t(colLast)};
        // The first area met in numbering order decides: the same area again
        // is kept once, any other is refused.
        if (const MergeIndex::Hit* first = mergeIndex().firstMeeting(indexArea(area))) {
            if (first->area == indexArea(area))
                return true;
            throw xlerror("merged area overlaps an existing one");
        }
        // The area's format, and the blank cells that carry it where its rows
        // and columns show another, are settled before anything changes.
        const uint32_t corner = _cells.cell(area.rwFirst, area.colFirst);
        const bool cornerCell = cellword::kind(corner) != CellKind::None;
        const uint32_t xf = placeXf(cornerCell ? std::optional<uint32_t>(recordXf(corner)) : std::nullopt,
                                    rowXf(area.rwFirst), columnXf(area.colFirst));
        if (xf >= _book->formatList().size())
            throw xlerror("format not found");
        std::vector<MergeFormat::FormattedRow> rows;
        for (uint32_t r = area.rwFirst; r <= area.rwLast && !_rows.empty(); ++r)
            if (const std::optional<uint32_t> own = rowXf(uint16_t(r)))
                rows.push_back({int(r), *own});
        const MergeFormat format(indexArea(area), xf, std::move(rows),
                                 [&](int col) { return columnXf(uint16_t(col)); });
        // The cells of the area take it. Its rows are looked at one by one:
        // the search for the next row with cells may walk the whole sheet.
        for (uint32_t r = area.rwFirst; r <= area.rwLast; ++r) {
            const std::span<const uint32_t> words = _cells.rowWords(uint16_t(r));
            for (uint32_t c = area.colFirst; c <= area.colLast && c < words.size(); ++c)
                if (cellword::kind(words[c]) != CellKind::None)
                    recordXf(words[c]) = uint16_t(xf);
        }
        format.forEachPlace([&](int r, int c) {
            if (!cellword::present(_cells.cell(uint16_t(r), uint16_t(c))))
                placeBlank(uint16_t(r), uint16_t(c), uint16_t(xf));
        });
        appendMerge(area);
        _mergeIndex.append(indexArea(area), uint32_t(_mergeCells.size() - 1));
        _mergeIndex.follow(_mergeStamp);
        return true;
    });
}

template <class C>
void SheetImplT<C>::takeMerge(size_t position) {
    const MergeIndex::Hit& hit = _mergeIndex.at(position);
    std::vector<Ref8>& group = _mergeCells[hit.tag].ranges;
    group.erase(std::find(group.begin(), group.end(), recordArea(hit.area)));
    _mergeStamp.touch();
    _mergeIndex.erase(position);
    _mergeIndex.follow(_mergeStamp);
}

template <class C>
bool SheetImplT<C>::delMerge(int row, int col) {
    return quietly(message(), false, [&] {
        checkRowCol(row, col);
        bool found = false;
        for (const MergeIndex::Hit* hit; (hit = mergeIndex().find(row, col)); found = true)
            takeMerge(_mergeIndex.position(*hit));
        if (!found)
            recordMessage(message(), "this cell isn't in merging block");
        return found;
    });
}

template <class C>
int SheetImplT<C>::mergeSize() {
    return guarded(message(), [&] { return int(mergeIndex().size()); });
}

template <class C>
bool SheetImplT<C>::merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return guarded(message(), [&] {
        if (index < 0 || size_t(index) >= mergeIndex().size())
            throw xlerror("index is out of range");
        _mergeIndex.at(size_t(index)).area.put(rowFirst, rowLast, colFirst, colLast);
        return true;
    });
}

template <class C>
bool SheetImplT<C>::delMergeByIndex(int index) {
    return guarded(message(), [&] {
        if (index < 0 || size_t(index) >= mergeIndex().size())
            throw xlerror("index is out of range");
        takeMerge(size_t(index));
        return true;
    });
}

template <class C>
void SheetImplT<C>::takeMerges(const Ref8& area) {
    const std::vector<size_t> met = mergeIndex().meeting(indexArea(area));
    for (size_t i = met.size(); i-- > 0;) {
        const Ref8 a = recordArea(_mergeIndex.at(met[i]).area);
        const bool firstRowBand = a.rwFirst == 0 && a.rwLast == 0 && a.colFirst == 0 && a.colLast == maxCol;
        if (!firstRowBand)
            takeMerge(met[i]);
    }
}

}  // namespace tabulix
