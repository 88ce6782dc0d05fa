// SharedFormulaIndex: the places of the cells of each shared-formula group of
// a sheet (every cell whose formula carries the group's si), in row order and
// within a row in column order. A place is a hint: the cell there may have
// left its group since, which the sheet checks before use and then forgets.
// The index stands for the members' places as they were at the stamp it
// follows (see ListStamp.h): an edit that moves members changes the stamp,
// and the index is listed again unless the edit followed it.
#pragma once

#include "engine/ListStamp.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace tabulix {

class SharedFormulaIndex {
public:
    // Places as keys that order row by row, then by column.
    using Members = std::set<uint64_t>;
    static uint64_t key(int row, int col) { return uint64_t(uint32_t(row)) << 16 | uint16_t(col); }
    static int row(uint64_t key) { return int(key >> 16); }
    static int col(uint64_t key) { return int(key & 0xFFFF); }

    // Whether it stands for the members' places of this stamp.
    bool current(const ListStamp& places) const { return _built.current(places); }
    // Empty, to be filled with every member and then follow the places.
    void start() {
        _groups.clear();
        _built.forget();
    }
    void follow(const ListStamp& places) { _built.follow(places); }

    void add(unsigned si, int row, int col) { _groups[si].insert(key(row, col)); }
    // The group's places; null for a group with no member listed.
    Members* members(unsigned si) {
        auto it = _groups.find(si);
        return it == _groups.end() ? nullptr : &it->second;
    }

    // Group si's places after a band of rows (rows) or columns first to last
    // was opened (insert) or cut out: places behind the band move by its
    // width, those inside a cut band are forgotten.
    void followBand(unsigned si, bool rows, int first, int last, bool insert) {
        Members* places = members(si);
        if (!places) return;
        const int n = last - first + 1;
        std::vector<uint64_t> moved;
        // Rows order the places first: those before the band are skipped at once.
        for (auto it = rows ? places->lower_bound(key(first, 0)) : places->begin(); it != places->end();) {
            int r = row(*it), c = col(*it);
            int& along = rows ? r : c;
            if (along < first) {
                ++it;
                continue;
            }
            if (insert)
                along += n;
            else if (along > last)
                along -= n;
            else
                along = -1;
            if (along >= 0) moved.push_back(key(r, c));
            it = places->erase(it);
        }
        places->insert(moved.begin(), moved.end());
    }

private:
    std::map<unsigned, Members> _groups;
    IndexStamp _built;
};

}  // namespace tabulix
