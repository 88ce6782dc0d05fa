// The merged-area index of a binary sheet: a segment tree over the columns
// for areas that overlap no other, a list for the rest.
#include "engine/xls/sheet/MergeIndex.h"

#include <algorithm>

namespace tabulix {

namespace {

constexpr uint16_t lastGridColumn = 255;

// An area whose first row or column lies past its last goes to the list, never the tree.
bool invertedArea(const Ref8& a) { return a.rwFirst > a.rwLast || a.colFirst > a.colLast; }

bool areasOverlap(const Ref8& a, const Ref8& b) {
    return a.rwFirst <= b.rwLast && b.rwFirst <= a.rwLast && a.colFirst <= b.colLast && b.colFirst <= a.colLast;
}

// A one-cell area passed to contains tests whether the area holds that cell.
bool holdsCell(const Ref8& a, uint16_t row, uint16_t col) { return a.contains(row, col, row, col); }

}  // namespace

template <class Visit>
void MergeIndex::forEachCover(unsigned first, unsigned last, Visit visit) {
    // The bottom-up segment-tree walk: l and r start at the leaves of columns first and last+1 and
    // climb a level each pass, visiting the nodes whose column spans together cover [first, last]
    // exactly once.
    for (unsigned l = first + leaves, r = last + leaves + 1; l < r; l >>= 1, r >>= 1) {
        if (l & 1) visit(l++);
        if (r & 1) visit(--r);
    }
}

template <class Visit>
void MergeIndex::forEachTreeOverlap(const Ref8& area, Visit visit) const {
    // Columns past the grid are cut off; an area starting past column 255 makes first exceed last
    // and the walk is skipped.
    const unsigned first = area.colFirst, last = std::min(area.colLast, lastGridColumn);
    bool going = true;
    // Every node whose columns meet the area's: the covering nodes, their
    // ancestors and their descendants.
    auto walk = [&](auto& self, unsigned node, unsigned lo, unsigned hi) -> void {
        // A visit returning false stops the whole walk, and a node whose columns miss the area is
        // pruned with its subtree.
        if (!going || hi < first || lo > last)
            return;
        // The node's areas do not share rows: those reaching the area's rows
        // are the run that starts at or before its last row.
        if (_holding[node])
            for (auto it = _tree.upper_bound(key(node, area.rwLast)); going && it != _tree.begin();) {
                --it;
                if ((it->first >> 16) != node || it->second.area.rwLast < area.rwFirst)
                    break;
                going = visit(it->second);
            }
        if (lo == hi)
            return;
        // Each node splits its column span in halves for children 2*node and 2*node+1.
        const unsigned mid = (lo + hi) / 2;
        self(self, 2 * node, lo, mid);
        self(self, 2 * node + 1, mid + 1, hi);
    };
    if (first <= last)
        walk(walk, 1, 0, leaves - 1);
}

const MergeIndex::Hit* MergeIndex::treeAt(uint16_t row, uint16_t col) const {
    if (col > lastGridColumn)
        return nullptr;
    // Climbing from the column's leaf to the root meets every node whose span holds the column.
    for (unsigned node = col + leaves; node >= 1; node >>= 1) {
        if (!_holding[node])
            continue;
        // In one node the area with the greatest first row not past row is the only one that can
        // hold the cell.
        auto it = _tree.upper_bound(key(node, row));
        if (it == _tree.begin())
            continue;
        --it;
        // Tree areas overlap no other, so the first node found holding the cell gives the only
        // tree hit.
        if ((it->first >> 16) == node && it->second.area.rwLast >= row)
            return &it->second;
    }
    return nullptr;
}

void MergeIndex::eraseFromTree(const Ref8& area) {
    forEachCover(area.colFirst, std::min(area.colLast, lastGridColumn), [&](unsigned node) {
        // The area is keyed by its first row in each covering node; _holding[node] stays set only
        // while some key with that node's prefix remains.
        _tree.erase(key(node, area.rwFirst));
        auto next = _tree.lower_bound(key(node, 0));
        _holding[node] = next != _tree.end() && (next->first >> 16) == node;
    });
}

void MergeIndex::rebuild(const std::vector<MergeCells>& groups) {
    _tree.clear();
    _holding.reset();
    _others.clear();
    // Order numbers restart at 0 so they follow group order, then range order within a group.
    _next = 0;
    for (size_t g = 0; g < groups.size(); ++g)
        for (const Ref8& area : groups[g].ranges)
            add(area, uint32_t(g));
    _stale = false;
}

void MergeIndex::add(const Ref8& area, uint32_t group) {
    // The order number is taken before placement, so areas kept in the list or dropped still use
    // one.
    const Hit hit{area, _next++, group};
    if (invertedArea(area)) {
        _others.push_back(hit);
        return;
    }
    // Past the last column: no cell lies in it and no new area meets it.
    if (area.colFirst > lastGridColumn)
        return;
    bool clash = false;
    // The visitor returns false at the first overlap, ending the walk; an overlapping area goes to
    // the list so tree areas stay disjoint.
    forEachTreeOverlap(area, [&](const Hit&) { return !(clash = true); });
    if (clash) {
        _others.push_back(hit);
        return;
    }
    forEachCover(area.colFirst, std::min(area.colLast, lastGridColumn),
                 [&](unsigned node) {
                     // A copy is stored in every covering node, each under the same first row.
                     _tree.emplace(key(node, area.rwFirst), hit);
                     _holding.set(node);
                 });
}

std::vector<MergeIndex::Hit> MergeIndex::removeAt(uint16_t row, uint16_t col) {
    std::vector<Hit> gone;
    if (const Hit* hit = treeAt(row, col)) {
        // hit points into _tree, so the area is copied before its entries are erased.
        const Ref8 area = hit->area;  // the nodes holding it go
        gone.push_back(*hit);
        eraseFromTree(area);
    }
    // List areas are checked one by one, and every one holding the cell is removed.
    std::erase_if(_others, [&](const Hit& hit) {
        if (!holdsCell(hit.area, row, col))
            return false;
        gone.push_back(hit);
        return true;
    });
    return gone;
}

bool MergeIndex::removeSingle(const Ref8& area) {
    // False tells the caller the area was not removed this way: the tree alone holds every area
    // only while the list is empty.
    if (!_others.empty() || invertedArea(area))
        return false;
    if (area.colFirst > lastGridColumn)
        return true;
    unsigned node = 0;
    // Every covering node keeps a copy under the same key, so the first node visited is enough for
    // the lookup.
    forEachCover(area.colFirst, std::min(area.colLast, lastGridColumn), [&](unsigned n) { node = node ? node : n; });
    auto it = _tree.find(key(node, area.rwFirst));
    if (it == _tree.end() || !(it->second.area == area))
        return false;
    eraseFromTree(area);
    return true;
}

std::optional<MergeIndex::Hit> MergeIndex::firstAt(uint16_t row, uint16_t col) const {
    std::optional<Hit> first;
    if (const Hit* hit = treeAt(row, col))
        first = *hit;
    for (const Hit& hit : _others)
        if ((!first || hit.order < first->order) && holdsCell(hit.area, row, col))
            first = hit;
    return first;
}

std::vector<MergeIndex::Hit> MergeIndex::overlapping(const Ref8& area) const {
    std::vector<Hit> hits;
    forEachTreeOverlap(area, [&](const Hit& hit) {
        hits.push_back(hit);
        return true;
    });
    for (const Hit& hit : _others)
        if (areasOverlap(hit.area, area))
            hits.push_back(hit);
    return hits;
}

MergeIndex::Overlap MergeIndex::firstOverlap(const Ref8& area) const {
    std::optional<Hit> first;
    if (_others.empty()) {
        // The tree's areas overlap no other: one equal to the area would be
        // the only one to overlap it.
        forEachTreeOverlap(area, [&](const Hit& hit) {
            first = hit;
            return false;
        });
    } else {
        // With list areas present, several areas may overlap; the lowest order among tree and list
        // hits is kept.
        forEachTreeOverlap(area, [&](const Hit& hit) {
            if (!first || hit.order < first->order)
                first = hit;
            return true;
        });
        for (const Hit& hit : _others)
            if ((!first || hit.order < first->order) && areasOverlap(hit.area, area))
                first = hit;
    }
    if (!first)
        return Overlap::none;
    // An exact match with the first overlapping area gives same; any other overlap gives other.
    return first->area == area ? Overlap::same : Overlap::other;
}

}  // namespace tabulix
