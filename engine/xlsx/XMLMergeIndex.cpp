// XMLMergeIndex: merged areas filed in grids by their size, positions by id.
#include "engine/xlsx/XMLMergeIndex.h"

#include <algorithm>
#include <bit>

namespace tabulix {

namespace {

// The last row and column index of a sheet; column indexes fit in 14 bits, which the cell keys
// built with a 14-bit shift rely on.
constexpr int gridLastRow = 1048575;
constexpr int gridLastCol = 16383;

// The area's part on the sheet; false when there is none.
bool clipToSheet(const XMLMergeIndex::Area& area, XMLMergeIndex::Area& clipped) {
    // For example rows -5 to 3 clip to 0 to 3; an area wholly at negative rows clips to nothing.
    clipped.rowFirst = std::max(area.rowFirst, 0);
    clipped.colFirst = std::max(area.colFirst, 0);
    clipped.rowLast = std::min(area.rowLast, gridLastRow);
    clipped.colLast = std::min(area.colLast, gridLastCol);
    return clipped.rowFirst <= clipped.rowLast && clipped.colFirst <= clipped.colLast;
}

bool areaHolds(const XMLMergeIndex::Area& a, int row, int col) {
    return a.rowFirst <= row && row <= a.rowLast && a.colFirst <= col && col <= a.colLast;
}

bool areasMeet(const XMLMergeIndex::Area& a, const XMLMergeIndex::Area& b) {
    return a.rowFirst <= b.rowLast && b.rowFirst <= a.rowLast && a.colFirst <= b.colLast && b.colFirst <= a.colLast;
}

// The smallest power of two (as its exponent) at least as large as n.
int sizeLevel(int n) {
    // For n of 1, 2, 3 and 5 the exponent is 0, 1, 2 and 3; n is at least 1 for a clipped area.
    return int(std::bit_width(unsigned(n - 1)));
}

}  // namespace

void XMLMergeIndex::clear() {
    _filing.reset();
    _filed.clear();
    _used.clear();
}

template <class Visit>
void XMLMergeIndex::forEachCell(int grid, const Area& clipped, Visit visit) const {
    // Grid number = rowLevel * colLevels + colLevel, and each cell key names a block of 2^a rows
    // by 2^b columns.
    const int a = grid / colLevels, b = grid % colLevels;
    // An area no longer than its block size spans at most two blocks per side; for example rows 3
    // to 6 (level 2) touch row blocks 0 and 1.
    for (uint64_t r = uint64_t(clipped.rowFirst) >> a; r <= uint64_t(clipped.rowLast) >> a; ++r)
        for (uint64_t c = uint64_t(clipped.colFirst) >> b; c <= uint64_t(clipped.colLast) >> b; ++c)
            visit(r << 14 | c);
}

void XMLMergeIndex::append(const Area& area) {
    // Ids only grow, and erase keeps the order, so ids stays sorted for the lower_bound searches
    // in find and meeting.
    const uint64_t id = _nextId++;
    if (!_filing) _filing = std::make_unique<Filing>();
    // An area wholly off the sheet still takes a position, so positions follow append order, but
    // it is never filed or found.
    _filing->ids.push_back(id);
    Area clipped;
    if (!clipToSheet(area, clipped)) return;
    const int grid = sizeLevel(clipped.rowLast - clipped.rowFirst + 1) * colLevels +
                     sizeLevel(clipped.colLast - clipped.colFirst + 1);
    auto& slot = _filing->grids[size_t(grid)];
    if (!slot) {
        slot = std::make_unique<Grid>();
        // _used lists the grids in use, so lookups skip the empty ones.
        _used.push_back(grid);
    }
    // The unclipped area is stored and is what matching tests against.
    forEachCell(grid, clipped, [&](uint64_t key) { slot->cells[key].push_back({id, area}); });
    // erase frees the grid when this count falls to 0.
    ++slot->areas;
    _filed.emplace(id, Filed{area, grid});
}

void XMLMergeIndex::erase(size_t position) {
    // Requires a filing and a position below the number of areas held.
    std::deque<uint64_t>& ids = _filing->ids;
    const uint64_t id = ids[position];
    ids.erase(ids.begin() + ptrdiff_t(position));
    auto filed = _filed.find(id);
    // An area off the sheet was never filed, so only its id is dropped.
    if (filed == _filed.end()) {
        if (ids.empty()) _filing.reset();
        return;
    }
    const int grid = filed->second.grid;
    Grid& g = *_filing->grids[size_t(grid)];
    Area clipped;
    // Clipping again gives the same blocks append filled.
    clipToSheet(filed->second.area, clipped);
    forEachCell(grid, clipped, [&](uint64_t key) {
        auto cell = g.cells.find(key);
        auto& slots = cell->second;
        slots.erase(std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.id == id; }));
        // Empty blocks are removed, so cells.size() counts only occupied blocks.
        if (slots.empty()) g.cells.erase(cell);
    });
    _filed.erase(filed);
    if (--g.areas == 0) {
        _filing->grids[size_t(grid)].reset();
        _used.erase(std::find(_used.begin(), _used.end(), grid));
    }
    // The filing is dropped when no area is left; the next append makes a new one.
    if (ids.empty()) _filing.reset();
}

ptrdiff_t XMLMergeIndex::find(int row, int col, Area* area) const {
    // Off-sheet cells return -1 before the filing is touched.
    if (row < 0 || row > gridLastRow || col < 0 || col > gridLastCol) return -1;
    const Slot* best = nullptr;
    for (int grid : _used) {
        const int a = grid / colLevels, b = grid % colLevels;
        const auto& cells = _filing->grids[size_t(grid)]->cells;
        auto cell = cells.find(uint64_t(row) >> a << 14 | uint64_t(col) >> b);
        if (cell == cells.end()) continue;
        for (const Slot& s : cell->second)
            if ((!best || s.id < best->id) && areaHolds(s.area, row, col)) best = &s;
    }
    if (!best) return -1;
    if (area) *area = best->area;
    const std::deque<uint64_t>& ids = _filing->ids;
    // Sorted ids make the position a binary search.
    return std::lower_bound(ids.begin(), ids.end(), best->id) - ids.begin();
}

std::vector<size_t> XMLMergeIndex::meeting(const Area& rectangle) const {
    std::vector<uint64_t> ids;
    Area clipped;
    if (clipToSheet(rectangle, clipped))
        for (int grid : _used) {
            const int a = grid / colLevels, b = grid % colLevels;
            const auto& cells = _filing->grids[size_t(grid)]->cells;
            auto take = [&](const std::vector<Slot>& slots) {
                for (const Slot& s : slots)
                    if (areasMeet(s.area, clipped)) ids.push_back(s.id);
            };
            // Visit the grid's cells under the rectangle, or all its cells when
            // it holds fewer.
            uint64_t under = ((uint64_t(clipped.rowLast) >> a) - (uint64_t(clipped.rowFirst) >> a) + 1) *
                             ((uint64_t(clipped.colLast) >> b) - (uint64_t(clipped.colFirst) >> b) + 1);
            if (under <= cells.size()) {
                forEachCell(grid, clipped, [&](uint64_t key) {
                    if (auto cell = cells.find(key); cell != cells.end()) take(cell->second);
                });
            } else {
                for (const auto& cell : cells) take(cell.second);
            }
        }
    // An area filed in several cells is met once.
    std::sort(ids.begin(), ids.end());
    // Positions come out ascending, as the ids are sorted.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<size_t> positions;
    positions.reserve(ids.size());
    for (uint64_t id : ids)
        positions.push_back(size_t(std::lower_bound(_filing->ids.begin(), _filing->ids.end(), id) - _filing->ids.begin()));
    return positions;
}

}  // namespace tabulix
