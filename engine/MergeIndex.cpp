// MergeIndex: merged areas filed in grids by their size, in list order by rank.
#include "engine/MergeIndex.h"

#include "engine/xlerror.h"

#include <algorithm>
#include <bit>

namespace tabulix {

namespace {

// The smallest power of two (as its exponent) at least as large as n.
int mergeSizeLevel(int n) { return int(std::bit_width(unsigned(n - 1))); }

// A grid cell's key: its row (below 2^20) and column (below 2^14).
uint64_t mergeCellKey(uint64_t row, uint64_t col) { return row << 14 | col; }

// A table entry is a cell's key and a slot: 34 bits and 30.
constexpr int slotBits = 30;
constexpr uint64_t slotMask = (uint64_t(1) << slotBits) - 1;
constexpr uint64_t freeEntry = ~uint64_t(0);

}  // namespace

// The cells of one grid, in an open-addressed table of (cell, slot) entries:
// a cell meeting several areas has an entry for each.
struct MergeIndex::Grid {
    const int rowShift, colShift;
    size_t areas = 0;
    size_t entries = 0;
    int bits = 0;
    std::vector<uint64_t> table;  // 2^bits long, at most half full

    Grid(int rows, int cols) : rowShift(rows), colShift(cols) {}
    size_t mask() const { return table.size() - 1; }
    size_t home(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - bits)); }

    // Calls visit(key) for each cell of the grid that the area (on the
    // sheet) meets.
    template <class Visit>
    void forEachCell(const Area& area, Visit visit) const {
        for (uint64_t r = uint64_t(area.rowFirst) >> rowShift; r <= uint64_t(area.rowLast) >> rowShift; ++r)
            for (uint64_t c = uint64_t(area.colFirst) >> colShift; c <= uint64_t(area.colLast) >> colShift; ++c)
                visit(mergeCellKey(r, c));
    }
    template <class Visit>
    void forEachSlot(uint64_t key, Visit visit) const {
        for (size_t i = home(key); table[i] != freeEntry; i = (i + 1) & mask())
            if (table[i] >> slotBits == key) visit(uint32_t(table[i] & slotMask));
    }
    void place(uint64_t entry) {
        size_t i = home(entry >> slotBits);
        while (table[i] != freeEntry) i = (i + 1) & mask();
        table[i] = entry;
    }
    void resize(int newBits) {
        std::vector<uint64_t> old(size_t(1) << newBits, freeEntry);
        old.swap(table);
        bits = newBits;
        for (uint64_t entry : old)
            if (entry != freeEntry) place(entry);
    }
    void insert(uint64_t key, uint32_t slot) {
        if (2 * (entries + 1) > table.size()) resize(std::max(4, bits + 1));
        place(key << slotBits | slot);
        ++entries;
    }
    void remove(uint64_t key, uint32_t slot) {
        const uint64_t entry = key << slotBits | slot;
        size_t gap = home(key);
        while (table[gap] != entry) gap = (gap + 1) & mask();
        // Entries after the gap move into it unless their home lies past it.
        for (size_t j = (gap + 1) & mask(); table[j] != freeEntry; j = (j + 1) & mask())
            if (((j - home(table[j] >> slotBits)) & mask()) >= ((j - gap) & mask())) {
                table[gap] = table[j];
                gap = j;
            }
        table[gap] = freeEntry;
        if (8 * --entries < table.size() && bits > 4) resize(bits - 1);
    }
};

MergeIndex::MergeIndex(int lastRow, int lastCol) : _lastRow(lastRow), _lastCol(lastCol) {}
MergeIndex::MergeIndex(const MergeIndex& other) : MergeIndex(other._lastRow, other._lastCol) {}
MergeIndex::~MergeIndex() = default;

// The area's part on the sheet; false when there is none.
bool MergeIndex::clip(const Area& area, Area& clipped) const {
    clipped.rowFirst = std::max(area.rowFirst, 0);
    clipped.colFirst = std::max(area.colFirst, 0);
    clipped.rowLast = std::min(area.rowLast, _lastRow);
    clipped.colLast = std::min(area.colLast, _lastCol);
    return clipped.rowFirst <= clipped.rowLast && clipped.colFirst <= clipped.colLast;
}

MergeIndex::Grid* MergeIndex::gridFor(const Area& clipped, bool make) {
    const int rows = mergeSizeLevel(clipped.rowLast - clipped.rowFirst + 1);
    const int cols = mergeSizeLevel(clipped.colLast - clipped.colFirst + 1);
    for (const auto& grid : _grids)
        if (grid->rowShift == rows && grid->colShift == cols) return grid.get();
    return make ? _grids.emplace_back(std::make_unique<Grid>(rows, cols)).get() : nullptr;
}

void MergeIndex::clear() {
    _grids.clear();
    std::vector<Hit>().swap(_slots);
    std::vector<uint32_t>().swap(_freeSlots);
    std::vector<Ranked>().swap(_order);
    _front = 0;
    _nextRank = 0;
}

void MergeIndex::renumber() {
    _order.erase(_order.begin(), _order.begin() + ptrdiff_t(_front));
    _front = 0;
    for (size_t i = 0; i < _order.size(); ++i) _slots[_order[i].slot].rank = _order[i].rank = uint32_t(i);
    _nextRank = uint32_t(_order.size());
}

void MergeIndex::append(const Area& area, uint32_t tag) {
    uint32_t slot = uint32_t(_slots.size());
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else if (slot == slotMask) {
        throw xlerror("too many merged areas");
    } else {
        _slots.emplace_back();
    }
    if (_nextRank == ~uint32_t(0)) renumber();
    _slots[slot] = {area, _nextRank, tag};
    _order.push_back({_nextRank++, slot});
    Area clipped;
    if (!clip(area, clipped)) return;
    Grid& grid = *gridFor(clipped, true);
    grid.forEachCell(clipped, [&](uint64_t key) { grid.insert(key, slot); });
    ++grid.areas;
}

void MergeIndex::erase(size_t position) {
    const uint32_t slot = _order[_front + position].slot;
    // The shorter side of the list moves over the gap.
    const auto first = _order.begin() + ptrdiff_t(_front);
    if (position < size() / 2) {
        std::move_backward(first, first + ptrdiff_t(position), first + ptrdiff_t(position) + 1);
        if (2 * ++_front > _order.size()) {
            _order.erase(_order.begin(), _order.begin() + ptrdiff_t(_front));
            _front = 0;
        }
    } else {
        _order.erase(first + ptrdiff_t(position));
    }
    if (Area clipped; clip(_slots[slot].area, clipped)) {
        Grid* grid = gridFor(clipped, false);
        grid->forEachCell(clipped, [&](uint64_t key) { grid->remove(key, slot); });
        if (--grid->areas == 0)
            _grids.erase(std::find_if(_grids.begin(), _grids.end(), [&](const auto& g) { return g.get() == grid; }));
    }
    _freeSlots.push_back(slot);
    if (size() == 0) clear();
}

size_t MergeIndex::position(const Hit& hit) const {
    auto at = std::lower_bound(_order.begin() + ptrdiff_t(_front), _order.end(), hit.rank,
                               [](const Ranked& r, uint32_t rank) { return r.rank < rank; });
    return size_t(at - _order.begin()) - _front;
}

const MergeIndex::Hit* MergeIndex::find(int row, int col) const {
    if (row < 0 || row > _lastRow || col < 0 || col > _lastCol) return nullptr;
    const Hit* best = nullptr;
    for (const auto& grid : _grids)
        grid->forEachSlot(mergeCellKey(uint64_t(row) >> grid->rowShift, uint64_t(col) >> grid->colShift),
                          [&](uint32_t slot) {
                              const Hit& hit = _slots[slot];
                              if ((!best || hit.rank < best->rank) && hit.area.holds(row, col)) best = &hit;
                          });
    return best;
}

// Calls visit(hit) once for each area sharing a cell with the rectangle.
template <class Visit>
void MergeIndex::forEachMeeting(const Area& rectangle, Visit visit) const {
    Area clipped;
    if (!clip(rectangle, clipped)) return;
    for (const auto& grid : _grids) {
        const uint64_t rowFirst = uint64_t(clipped.rowFirst) >> grid->rowShift;
        const uint64_t colFirst = uint64_t(clipped.colFirst) >> grid->colShift;
        // An area is taken at the first of its cells that the rectangle
        // meets, so it comes once however many it lies in.
        auto take = [&](uint64_t key, uint32_t slot) {
            const Hit& hit = _slots[slot];
            if (!hit.area.meets(clipped)) return;
            Area own;
            clip(hit.area, own);
            const uint64_t r = std::max(uint64_t(own.rowFirst) >> grid->rowShift, rowFirst);
            const uint64_t c = std::max(uint64_t(own.colFirst) >> grid->colShift, colFirst);
            if (key == mergeCellKey(r, c)) visit(hit);
        };
        // The grid's cells under the rectangle, or all its entries when fewer.
        const uint64_t under = ((uint64_t(clipped.rowLast) >> grid->rowShift) - rowFirst + 1) *
                               ((uint64_t(clipped.colLast) >> grid->colShift) - colFirst + 1);
        if (under <= grid->table.size()) {
            grid->forEachCell(clipped, [&](uint64_t key) {
                grid->forEachSlot(key, [&](uint32_t slot) { take(key, slot); });
            });
        } else {
            for (uint64_t entry : grid->table)
                if (entry != freeEntry) take(entry >> slotBits, uint32_t(entry & slotMask));
        }
    }
}

const MergeIndex::Hit* MergeIndex::firstMeeting(const Area& rectangle) const {
    const Hit* first = nullptr;
    forEachMeeting(rectangle, [&](const Hit& hit) {
        if (!first || hit.rank < first->rank) first = &hit;
    });
    return first;
}

std::vector<size_t> MergeIndex::meeting(const Area& rectangle) const {
    std::vector<size_t> positions;
    forEachMeeting(rectangle, [&](const Hit& hit) { positions.push_back(position(hit)); });
    std::sort(positions.begin(), positions.end());
    return positions;
}

}  // namespace tabulix
