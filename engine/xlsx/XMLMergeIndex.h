// XMLMergeIndex: a sheet's merged areas by their place in the list and by the
// cells they cover, so that finding the area of a cell, the areas meeting a
// rectangle, and adding or removing one cost no walk over the whole list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tabulix {

class XMLMergeIndex {
public:
    // Corners as read, 0-based and inclusive; they may reach past the sheet.
    struct Area {
        int rowFirst = 0;
        int colFirst = 0;
        int rowLast = 0;
        int colLast = 0;
    };

    void clear();
    size_t size() const { return _filing ? _filing->ids.size() : 0; }
    // An area at the end of the list. Only its cells on the sheet are found;
    // one with none (reversed corners, or wholly off the sheet) holds its
    // place without being found.
    void append(const Area& area);
    void erase(size_t position);
    // The position of the first area in list order that holds the cell, or -1.
    ptrdiff_t find(int row, int col, Area* area = nullptr) const;
    // The positions, ascending, of the areas sharing a cell with the rectangle.
    std::vector<size_t> meeting(const Area& rectangle) const;

private:
    // Areas are filed by the powers of two of their height and width: each in
    // the grid whose cells are at least as high and wide as the area, so it
    // lies in at most four of that grid's cells.
    static constexpr int rowLevels = 21;
    static constexpr int colLevels = 15;
    struct Slot {
        uint64_t id;
        Area area;
    };
    // Keys put rows in the high bits: mixed so that neighbouring cells of a
    // grid do not crowd into a few buckets.
    struct KeyHash {
        size_t operator()(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> 16); }
    };
    struct Grid {
        std::unordered_map<uint64_t, std::vector<Slot>, KeyHash> cells;
        size_t areas = 0;
    };
    struct Filed {
        Area area;
        int grid;
    };

    template <class Visit>
    void forEachCell(int grid, const Area& clipped, Visit visit) const;

    struct Filing {
        // Ids ascend with the list, so an id's position is found by bisection;
        // a deque, as areas are taken off the front as often as the back.
        std::deque<uint64_t> ids;
        std::array<std::unique_ptr<Grid>, rowLevels * colLevels> grids;
    };
    // Made by the first area and dropped with the last, so that a sheet
    // without merged areas costs a pointer.
    std::unique_ptr<Filing> _filing;
    uint64_t _nextId = 0;
    std::unordered_map<uint64_t, Filed> _filed;
    // The grids that hold an area, in no order.
    std::vector<int> _used;
};

}  // namespace tabulix
