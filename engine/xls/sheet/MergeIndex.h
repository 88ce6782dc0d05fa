// Finds a sheet's merged areas by cell and by overlap without walking them all.
#pragma once

#include "engine/xls/records/CellRange.h"
#include "engine/xls/records/RangeListRecords.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tabulix {

// The index follows the areas of the sheet's MERGECELLS groups in numbering
// order. Areas that overlap no earlier one (all that a sheet makes itself)
// sit in a segment tree over the columns: each is kept in the few nodes that
// cover its columns exactly, and within one node such areas cannot share a
// row, so one ordered lookup per node finds the only candidate. What a file
// may bring besides (areas overlapping earlier ones, inverted areas) is kept
// in a plain list that every question also walks.
class MergeIndex {
public:
    struct Hit {
        Ref8 area;
        uint32_t order = 0;  // numbering order among the areas added
        uint32_t group = 0;  // the MERGECELLS group that holds the area
    };

    // Dropped by changes made past the index; rebuilt by the next question.
    bool stale() const { return _stale; }
    void invalidate() { _stale = true; }
    void rebuild(const std::vector<MergeCells>& groups);

    // Adds an area after every area held.
    void add(const Ref8& area, uint32_t group);
    // Takes out the areas that contain the cell and returns them.
    std::vector<Hit> removeAt(uint16_t row, uint16_t col);
    // Takes out an area that overlaps no other; false when the index cannot
    // tell which of several equal areas went (the caller invalidates it).
    bool removeSingle(const Ref8& area);

    // Every area that overlaps the area, in no set order. An area of the
    // tree comes once for each of its nodes that the question meets: callers
    // that want each area once drop the repeats.
    std::vector<Hit> overlapping(const Ref8& area) const;
    // The first area in numbering order that contains the cell.
    std::optional<Hit> firstAt(uint16_t row, uint16_t col) const;
    // What the first area in numbering order that overlaps the area is.
    enum class Overlap { none, same, other };
    Overlap firstOverlap(const Ref8& area) const;

private:
    static constexpr unsigned leaves = 256;  // columns 0-255

    using Key = uint32_t;  // node << 16 | first row
    static Key key(unsigned node, uint16_t row) { return Key(node) << 16 | row; }
    // Calls visit(node) for each node of the tree that covers columns
    // first..last exactly together with the others.
    template <class Visit>
    static void forEachCover(unsigned first, unsigned last, Visit visit);
    // Calls visit(hit) for each area of the tree that overlaps the area;
    // visit returns false to stop.
    template <class Visit>
    void forEachTreeOverlap(const Ref8& area, Visit visit) const;
    const Hit* treeAt(uint16_t row, uint16_t col) const;
    void eraseFromTree(const Ref8& area);

    std::map<Key, Hit> _tree;
    // The nodes that hold areas: lookups skip the others.
    std::bitset<2 * leaves> _holding;
    std::vector<Hit> _others;
    uint32_t _next = 0;
    bool _stale = false;
};

}  // namespace tabulix
