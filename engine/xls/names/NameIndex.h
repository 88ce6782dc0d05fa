// NameIndex: finds a book's NAME records by name, and a sheet's named ranges
// by number, without walking or decoding the whole list.
#pragma once

#include "engine/NoCase.h"
#include "engine/xls/names/Lbl.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tabulix {

// Kept beside the book's NAME list. Whoever changes the list without
// telling the index invalidates it; the next question rebuilds it (also when
// the list's length is not the one the index knows).
class NameIndex {
public:
    void invalidate() { _stale = true; }
    // Brings the index up to date with the list.
    void update(const std::vector<Lbl>& names);

    // The positions, in list order, of the names that may be called this
    // (letter case aside): the display name, and the stored code of a
    // built-in name. Callers compare each candidate themselves.
    std::span<const uint32_t> named(std::u16string_view name) const;

    // The last name of the list was just appended to it. Sheets' lists of
    // named ranges are the caller's to keep.
    void appended(const std::vector<Lbl>& names);

    // The positions of a sheet's named ranges, as the caller made them; null
    // when they are not known.
    const std::vector<uint32_t>* rangesOf(int sheet) const;
    void setRangesOf(int sheet, std::vector<uint32_t> positions);
    // A name just appended is a named range of this sheet alone.
    void appendedRangeOf(int sheet, uint32_t position);
    // The sheets' lists no longer hold.
    void forgetRanges() { _ranges.clear(); }

private:
    void add(const Lbl& name, uint32_t position);

    std::map<std::u16string, std::vector<uint32_t>, NoCaseLess> _byName;
    std::unordered_map<int, std::vector<uint32_t>> _ranges;
    size_t _size = 0;
    bool _stale = true;
};

}  // namespace tabulix
