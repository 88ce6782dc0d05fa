// SharedFormulaIndex: the places of the cells of each shared-formula group of
// a sheet (every cell whose formula carries the group's si), in row order and
// within a row in column order. A place is a hint: the cell there may have
// left its group since, which the sheet checks before use and then forgets.
#pragma once

#include <cstdint>
#include <map>
#include <set>

namespace tabulix {

class SharedFormulaIndex {
public:
    // Places as keys that order row by row, then by column.
    using Members = std::set<uint64_t>;
    static uint64_t key(int row, int col) { return uint64_t(uint32_t(row)) << 16 | uint16_t(col); }
    static int row(uint64_t key) { return int(key >> 16); }
    static int col(uint64_t key) { return int(key & 0xFFFF); }

    // Whether the groups were listed since the last drop; the lister adds
    // every member and then marks the index listed.
    bool listed() const { return _listed; }
    void markListed() { _listed = true; }
    // Forgets every group; the next use lists them again.
    void drop() {
        _groups.clear();
        _listed = false;
    }

    void add(unsigned si, int row, int col) { _groups[si].insert(key(row, col)); }
    // The group's places; null for a group with no member listed.
    Members* members(unsigned si) {
        auto it = _groups.find(si);
        return it == _groups.end() ? nullptr : &it->second;
    }

private:
    std::map<unsigned, Members> _groups;
    bool _listed = false;
};

}  // namespace tabulix
