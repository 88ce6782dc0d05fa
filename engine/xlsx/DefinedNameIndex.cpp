// DefinedNameIndex: the lists of positions by sheet, by sheet and name, and by
// name and scope, each kept ascending.
#include "engine/xlsx/DefinedNameIndex.h"

#include "engine/SheetName.h"

#include <algorithm>

namespace tabulix {

namespace {

// The shared empty list that lookups of an absent key return, so every lookup can hand back a
// reference without adding an entry.
const DefinedNameIndex::Positions none;

// A-Z lower-cased, as names are compared.
std::u16string folded(std::u16string_view text) {
    // Only A-Z are folded; every other character is compared as written.
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return out;
}

template <class Map, class Key>
const DefinedNameIndex::Positions& positionsOf(const Map& map, const Key& key) {
    // find rather than operator[], so a const lookup adds no empty list.
    auto it = map.find(key);
    return it == map.end() ? none : it->second;
}

void insertSorted(DefinedNameIndex::Positions& positions, size_t position) {
    // lower_bound keeps the list ascending; a position already present is inserted next to its
    // equal.
    positions.insert(std::lower_bound(positions.begin(), positions.end(), position), position);
}

template <class Map, class Key>
void eraseFrom(Map& map, const Key& key, size_t position) {
    auto it = map.find(key);
    if (it == map.end()) return;
    auto& positions = it->second;
    auto at = std::lower_bound(positions.begin(), positions.end(), position);
    if (at != positions.end() && *at == position) positions.erase(at);
    // A key leaves its map when its list empties, so no map holds an empty list.
    if (positions.empty()) map.erase(it);
}

}  // namespace

void DefinedNameIndex::start() {
    // forget clears every list and the size; setting _built then makes the index describe a list
    // of size zero.
    forget();
    _built = true;
}

void DefinedNameIndex::append(std::u16string_view name, Scope scope, std::u16string_view formula) {
    // The new position is the old size. Each name enters _byScope under its exact name, but enters
    // the sheet lists only when its formula names a sheet. Positions only grow here, so push_back
    // keeps the list ascending.
    size_t position = _size++;
    _byScope[{std::u16string(name), scope}].push_back(position);
    if (auto sheet = sheetNamedBy(formula)) enter(position, name, *sheet);
}

void DefinedNameIndex::rewrite(size_t position, std::u16string_view name, std::u16string_view before,
                               std::u16string_view after) {
    auto was = sheetNamedBy(before), now = sheetNamedBy(after);
    // Only the sheet named first is indexed, so a rewrite that keeps it (or names none both before
    // and after) changes nothing; _byScope is untouched because the name and scope stay. The
    // sheets are compared exactly, so a change in letter case alone moves the name between keys.
    if (was == now) return;
    if (was) leave(position, name, *was);
    if (now) enter(position, name, *now);
}

void DefinedNameIndex::enter(size_t position, std::u16string_view name, std::u16string_view sheet) {
    // _bySheet keys by the sheet text as given; _bySheetAndName pairs it with the folded name, so
    // "Data" and "DATA" as names share one list.
    std::u16string key(sheet);
    insertSorted(_bySheet[key], position);
    insertSorted(_bySheetAndName[{std::move(key), folded(name)}], position);
}

void DefinedNameIndex::leave(size_t position, std::u16string_view name, std::u16string_view sheet) {
    std::u16string key(sheet);
    eraseFrom(_bySheet, key, position);
    eraseFrom(_bySheetAndName, SheetKey{std::move(key), folded(name)}, position);
}

const DefinedNameIndex::Positions& DefinedNameIndex::namingSheet(std::u16string_view sheet) const {
    // The transparent std::less<> lets the view look up the map without building a string.
    return positionsOf(_bySheet, sheet);
}

const DefinedNameIndex::Positions& DefinedNameIndex::namingSheet(std::u16string_view sheet,
                                                                 std::u16string_view name) const {
    return positionsOf(_bySheetAndName, SheetKey{std::u16string(sheet), folded(name)});
}

const DefinedNameIndex::Positions& DefinedNameIndex::withScope(std::u16string_view name, Scope scope) const {
    return positionsOf(_byScope, std::pair<std::u16string, Scope>{std::u16string(name), scope});
}

// Each apostrophe flips quoted, so a doubled apostrophe inside a quoted name flips it twice: in
// "'It''s'!A1" four apostrophes leave quoted false at the "!", giving the sheet "'It''s'"
// unquoted. A formula with no "!" outside apostrophes gives none.
std::optional<std::u16string> sheetNamedBy(std::u16string_view formula) {
    bool quoted = false;
    for (size_t i = 0; i < formula.size(); ++i) {
        if (formula[i] == u'\'') quoted = !quoted;
        else if (formula[i] == u'!' && !quoted) return unquoteSheetName(formula.substr(0, i));
    }
    return std::nullopt;
}

}  // namespace tabulix
