// DefinedNameIndex: the positions of a book's defined names by name (letter
// case ignored in every script) and the named ranges of each sheet, so that
// finding a name costs no walk of the list. Each engine keeps one beside its
// list and files the names its own way (the Open XML book each name under
// the sheet its formula names first, as it builds the index; the binary book
// a sheet's named ranges when they are first asked for, keyed by the sheet's
// position). It stands for the list whose stamp it follows (see ListStamp.h):
// the book builds it again when the list changed behind it, and follows the
// list after a change it made in step; a formula rewritten in place, which
// the list's stamp does not see, is told (forget, or the entry refiled).
#pragma once

#include "engine/CaseFold.h"
#include "engine/ListStamp.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tabulix {

template <class Sheet>
class DefinedNameIndex {
public:
    // Positions in the list, ascending.
    using Positions = std::vector<uint32_t>;

    // Whether it stands for the list of this stamp.
    bool current(const ListStamp& list) const { return _built.current(list); }
    // Empty, to be filled with the names of a list and then follow it.
    void start() {
        _byName.clear();
        _ranges.clear();
        _built.forget();
    }
    // Stands for the list as it is now.
    void follow(const ListStamp& list) { _built.follow(list); }
    // Stands for no list: built again at the next question.
    void forget() { _built.forget(); }

    // The name at position is called name, and also alias when that is
    // another name (a built-in name's code).
    void append(uint32_t position, std::u16string_view name, std::u16string_view alias = {}) {
        _byName[std::u16string(name)].push_back(position);
        if (!alias.empty() && !equalFolded(alias, name)) _byName[std::u16string(alias)].push_back(position);
    }
    // The names called this, letter case ignored.
    const Positions& named(std::u16string_view name) const { return find(_byName, name); }

    // The sheet's named ranges; null when none are filed for it.
    const Positions* rangesOf(const Sheet& sheet) const {
        auto it = _ranges.find(sheet);
        return it == _ranges.end() ? nullptr : &it->second;
    }
    const Positions& rangesOr(const Sheet& sheet) const { return find(_ranges, sheet); }
    void setRangesOf(const Sheet& sheet, Positions positions) { _ranges[sheet] = std::move(positions); }
    // The name at position becomes (or is no longer) a named range of the sheet.
    void enter(const Sheet& sheet, uint32_t position) {
        Positions& positions = _ranges[sheet];
        positions.insert(std::lower_bound(positions.begin(), positions.end(), position), position);
    }
    void leave(const Sheet& sheet, uint32_t position) {
        auto it = _ranges.find(sheet);
        if (it == _ranges.end()) return;
        auto at = std::lower_bound(it->second.begin(), it->second.end(), position);
        if (at != it->second.end() && *at == position) it->second.erase(at);
        if (it->second.empty()) _ranges.erase(it);
    }
    // The sheets' lists no longer hold.
    void forgetRanges() { _ranges.clear(); }

private:
    template <class Map, class Key>
    static const Positions& find(const Map& map, const Key& key) {
        static const Positions none;
        auto it = map.find(key);
        return it == map.end() ? none : it->second;
    }

    IndexStamp _built;
    std::map<std::u16string, Positions, FoldedLess> _byName;
    std::map<Sheet, Positions, std::less<>> _ranges;
};

}  // namespace tabulix
