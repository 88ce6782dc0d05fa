// DefinedNameIndex: the positions of a book's defined names by name (letter
// case ignored in every script, a built-in name in either spelling, see
// BuiltinNames.h) and the named ranges of each sheet (a sheet's name, too,
// in any letter case), so that
// finding a name costs no walk of the list. Each engine keeps one beside its
// list and files the names its own way (the Open XML book each name under
// the sheet its formula names first, as it builds the index; the binary book
// a sheet's named ranges when they are first asked for, keyed by the sheet's
// position). It stands for the list whose stamp it follows (see ListStamp.h):
// the book builds it again when the list changed behind it, and follows the
// list after a change it made in step; a formula rewritten in place, which
// the list's stamp does not see, is told (forget, or the entry refiled).
#pragma once

#include "engine/BuiltinNames.h"
#include "engine/CaseFold.h"
#include "engine/ListStamp.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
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

    // The name at position is called name.
    void append(uint32_t position, std::u16string_view name) {
        _byName[std::u16string(definedNameKey(name))].push_back(position);
    }
    // The names called this (sameDefinedName).
    const Positions& named(std::u16string_view name) const { return find(_byName, definedNameKey(name)); }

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

    // Sheets named by text are one sheet whatever the letter case.
    using SheetLess = std::conditional_t<std::is_same_v<Sheet, std::u16string>, FoldedLess, std::less<>>;

    IndexStamp _built;
    std::map<std::u16string, Positions, FoldedLess> _byName;
    std::map<Sheet, Positions, SheetLess> _ranges;
};

}  // namespace tabulix
