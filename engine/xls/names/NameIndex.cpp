// The name index of a binary book.
#include "engine/xls/names/NameIndex.h"

namespace tabulix {

// The index is rebuilt only when something invalidated it or the list's length differs from the
// one it last filed. A rebuild files every name again from position 0 and also drops the sheets'
// lists of named ranges.
void NameIndex::update(const std::vector<Lbl>& names) {
    if (!_stale && names.size() == _size)
        return;
    _byName.clear();
    _ranges.clear();
    for (size_t i = 0; i < names.size(); ++i)
        add(names[i], uint32_t(i));
    _size = names.size();
    _stale = false;
}

void NameIndex::add(const Lbl& name, uint32_t position) {
    // The map compares keys without letter case, so names differing only in case share one entry.
    // A built-in name whose stored code differs from its display name is filed under both, so
    // either spelling finds the same position.
    const std::u16string shown = name.displayName();
    _byName[shown].push_back(position);
    if (!equalNoCase(shown, name.storedName()))
        _byName[std::u16string(name.storedName())].push_back(position);
}

std::span<const uint32_t> NameIndex::named(std::u16string_view name) const {
    auto it = _byName.find(name);
    // An unknown name gives an empty span rather than an error.
    if (it == _byName.end())
        return {};
    return it->second;
}

// This only holds when the list grew by exactly one since the last update. Example: with _size 5
// and 6 names, position 5 is filed. Any other length marks the index stale, so the next update
// rebuilds it.
void NameIndex::appended(const std::vector<Lbl>& names) {
    if (_stale)
        return;
    if (names.size() != _size + 1) {
        _stale = true;
        return;
    }
    add(names.back(), uint32_t(_size));
    ++_size;
}

const std::vector<uint32_t>* NameIndex::rangesOf(int sheet) const {
    auto it = _ranges.find(sheet);
    // Null means the caller has not built this sheet's list yet. It does not mean the sheet has no
    // named ranges.
    return it == _ranges.end() ? nullptr : &it->second;
}

void NameIndex::setRangesOf(int sheet, std::vector<uint32_t> positions) { _ranges[sheet] = std::move(positions); }

void NameIndex::appendedRangeOf(int sheet, uint32_t position) {
    // Only a list already built is extended. An unknown list is left for the caller to build
    // whole.
    auto it = _ranges.find(sheet);
    if (it != _ranges.end())
        it->second.push_back(position);
}

}  // namespace tabulix
