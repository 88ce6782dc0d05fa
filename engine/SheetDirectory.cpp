// SheetDirectory: the names, sheet ids and worksheet part numbers of a book's
// sheet entries, counted so that each can be taken away again.
#include "engine/SheetDirectory.h"

namespace tabulix {

namespace {

// Lowers the count of key and drops the key at zero, so the maps hold only keys still in use; a
// missing key is ignored.
template <class Map, class Key>
void take(Map& counts, const Key& key) {
    auto it = counts.find(key);
    if (it != counts.end() && --it->second == 0) counts.erase(it);
}

template <class Map>
uint64_t oneAfterHighest(const Map& counts) {
    // The map is ordered, so rbegin holds the highest key; gaps are not reused: ids 1 and 3 give
    // 4, and an empty map gives 1.
    return counts.empty() ? 1 : counts.rbegin()->first + 1;
}

}  // namespace

void SheetDirectory::start() {
    _entries.forget();
    _relationships.forget();
    _names.clear();
    _ids.clear();
    _partNumbers.clear();
}

void SheetDirectory::addEntry(std::u16string_view name, uint64_t id) {
    // Names are counted rather than stored once, so duplicates show in nameCount, and removing one
    // copy keeps the others.
    ++_names[std::u16string(name)];
    ++_ids[id];
}

void SheetDirectory::removeEntry(std::u16string_view name, uint64_t id) {
    take(_names, name);
    take(_ids, id);
}

void SheetDirectory::rename(std::u16string_view from, std::u16string_view to) {
    // A from that was never counted is ignored, but to is counted anyway.
    take(_names, from);
    ++_names[std::u16string(to)];
}

void SheetDirectory::addTarget(std::u16string_view target) {
    // A target without a part number is not counted.
    if (auto number = sheetPartNumber(target)) ++_partNumbers[*number];
}

void SheetDirectory::removeTarget(std::u16string_view target) {
    if (auto number = sheetPartNumber(target)) take(_partNumbers, *number);
}

size_t SheetDirectory::nameCount(std::u16string_view name) const {
    auto it = _names.find(name);
    return it == _names.end() ? 0 : it->second;
}

uint64_t SheetDirectory::nextId() const { return oneAfterHighest(_ids); }

uint64_t SheetDirectory::nextPartNumber() const { return oneAfterHighest(_partNumbers); }

std::optional<uint64_t> sheetPartNumber(std::u16string_view target) {
    if (target.size() <= 4) return std::nullopt;
    // The last four units, such as ".xml", are dropped without being checked.
    target.remove_suffix(4);
    size_t digits = target.size();
    while (digits > 0 && target[digits - 1] >= u'0' && target[digits - 1] <= u'9') --digits;
    // "sheet.xml" has no digits and gives nothing; more than nine digits are refused, so the
    // number stays below 10^9.
    if (digits == target.size() || target.size() - digits > 9) return std::nullopt;
    uint64_t v = 0;
    // "worksheets/sheet12.xml" gives 12.
    for (size_t i = digits; i < target.size(); ++i) v = v * 10 + unsigned(target[i] - u'0');
    return v;
}

}  // namespace tabulix
