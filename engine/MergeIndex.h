// MergeIndex: a sheet's merged areas by their place in the list and by the
// cells they cover, so that finding the area of a cell, the areas meeting a
// rectangle, and adding or removing one cost no walk over the whole list.
#pragma once

#include "engine/CellArea.h"
#include "engine/ListStamp.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tabulix {

class MergeIndex {
public:
    // Corners as read; they may reach past the sheet.
    using Area = CellArea;
    // An area held: its corners, its rank (ranks ascend with the list) and
    // the number its owner keeps beside it (the binary sheet's record group).
    struct Hit {
        Area area;
        uint32_t rank = 0;
        uint32_t tag = 0;
    };

    // Only cells up to the sheet's last row and column (below 2^20 and 2^14)
    // are found.
    MergeIndex(int lastRow, int lastCol);
    // A copy holds nothing and stands for no list: its owner fills it.
    MergeIndex(const MergeIndex& other);
    MergeIndex& operator=(const MergeIndex&) = delete;
    ~MergeIndex();

    // Whether the index stands for the list with the stamp. The owner fills
    // it again when not; a writer that changes list and index in step
    // follows the list after; one that changes areas in place forgets it.
    bool current(const ListStamp& list) const { return _built.current(list); }
    void follow(const ListStamp& list) { _built.follow(list); }
    void forget() { _built.forget(); }

    void clear();
    size_t size() const { return _order.size() - _front; }
    // An area at the end of the list. Only its cells on the sheet are found;
    // one with none (reversed corners, or wholly off the sheet) holds its
    // place without being found.
    void append(const Area& area, uint32_t tag = 0);
    void erase(size_t position);
    const Hit& at(size_t position) const { return _slots[_order[_front + position].slot]; }
    size_t position(const Hit& hit) const;

    // The first area in list order that holds the cell, or null; good until
    // the next change.
    const Hit* find(int row, int col) const;
    // The first area in list order sharing a cell with the rectangle, or null.
    const Hit* firstMeeting(const Area& rectangle) const;
    // The positions, ascending, of the areas sharing a cell with the rectangle.
    std::vector<size_t> meeting(const Area& rectangle) const;

private:
    struct Grid;
    struct Ranked {
        uint32_t rank;
        uint32_t slot;
    };

    bool clip(const Area& area, Area& clipped) const;
    // The grid for an area on the sheet; made when asked to, else null when
    // there is none.
    Grid* gridFor(const Area& clipped, bool make);
    // Ranks from 0 again, once they ran out.
    void renumber();
    template <class Visit>
    void forEachMeeting(const Area& rectangle, Visit visit) const;

    int _lastRow;
    int _lastCol;
    IndexStamp _built;
    // Areas are filed by the powers of two of their height and width: each in
    // the grid whose cells are at least as high and wide as the area, so it
    // lies in at most four of that grid's cells. Only grids holding an area
    // are kept.
    std::vector<std::unique_ptr<Grid>> _grids;
    // The areas, at slots that are reused once free.
    std::vector<Hit> _slots;
    std::vector<uint32_t> _freeSlots;
    // The list: _order[_front..] by ascending rank, so that a rank's position
    // is found by bisection. Slots before _front are free, as areas are taken
    // off the front as often as the back.
    std::vector<Ranked> _order;
    size_t _front = 0;
    uint32_t _nextRank = 0;
};

}  // namespace tabulix
