// XMLBookImplT defined names: a sheet's rename carried into the names and
// the formulas that refer to it, the removal of a sheet's names by name and
// scope, the index of the names with the sheets their formulas name, the
// sheets the built-in names of a loaded file belong to, and the tables'
// names that defined names may not take.
#include "engine/xlsx/XMLBookImplT.h"

#include "engine/BuiltinNames.h"
#include "engine/CaseFold.h"
#include "engine/SheetName.h"
#include "engine/SheetReferences.h"
#include "engine/xlerror.h"
#include "engine/xlsx/Table.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace tabulix {

// Renames the sheet in the directory, in the defined names' formulas and in the formulas of the
// sheets on the naming list. The entry takes the new name last, because both edits match on old.
template <class C, class F>
void XMLBookImplT<C, F>::renameSheet(int index, const std::u16string& name) {
    sheetState(index);  // the range check
    auto& entry = _package.root.get_sheets().get_sheet(size_t(index));
    std::u16string old = entry.get_name();
    SheetDirectory& directory = _package.sheetDirectory;
    if (directory.current(sheetOrder(), relationshipsOrder())) directory.rename(old, name);
    editNameFormulas([&](std::u16string& formula) { return renameSheetReferences(formula, old, name); });
    editSheetReferences([&](std::u16string& formula) { return renameSheetReferences(formula, old, name); });
    entry.set_name(name);
}

// Applies edit to each name's formula and writes back only those it reports as changed. Whether
// the index is current is decided once, before any formula changes the list.
template <class C, class F>
void XMLBookImplT<C, F>::editNameFormulas(const std::function<bool(std::u16string&)>& edit) {
    if (!_package.root.has_definedNames()) return;
    // The formulas are rewritten in place: the index, when it stands for the
    // list, refiles each.
    auto& names = _package.root.get_definedNames();
    const bool refile = _package.nameIndex.current(names.stamp_definedName());
    for (size_t i = 0; i < names.size_definedName(); ++i) {
        auto& n = names.get_definedName(i);
        std::u16string formula = n.get_value();
        if (!edit(formula)) continue;
        // The index is refiled before set_value, because refiling needs the old formula to find
        // where the position was filed.
        if (refile) refileDefinedName(_package.nameIndex, uint32_t(i), n.get_value(), formula);
        n.set_value(formula);
    }
}

// A path stays on the naming list only while it finds a sheet part whose own edit returns true.
// Otherwise it is erased, and the iterator that erase returns continues the walk.
template <class C, class F>
void XMLBookImplT<C, F>::editSheetReferences(const std::function<bool(std::u16string&)>& edit) {
    // One pass over the cells of each sheet on the list.
    auto& naming = _package.namingSheets;
    for (auto at = naming.begin(); at != naming.end();) {
        auto* sheet = findPart<XMLSheetImplT<C, F>>(*at);
        if (sheet) sheet->setBook(this);  // its tables are found through the book
        at = sheet && sheet->editSheetReferences(edit) ? std::next(at) : naming.erase(at);
    }
}

// Like the scan over the whole list, but the candidates come from the index's positions for name.
// Positions are erased from the highest down, so the ones still waiting keep their meaning. For
// example, with positions {2, 5}, erasing 2 first would move 5 to 4.
template <class C, class F>
bool XMLBookImplT<C, F>::delDefinedName(int sheetIndex, const std::u16string& name, int scope) {
    if (!_package.root.has_definedNames() || sheetIndex < 0 || sheetIndex >= sheetCount()) return false;
    const std::u16string& sheetName = _package.root.get_sheets().get_sheet(size_t(sheetIndex)).get_name();
    auto& names = _package.root.get_definedNames();
    std::vector<uint32_t> gone;
    for (uint32_t i : definedNameIndex().named(name)) {
        const auto& n = names.get_definedName(i);
        bool inScope = scope == -2 || (scope == -1 && !n.isset_localSheetId()) ||
                       (scope >= 0 && n.isset_localSheetId() && n.get_localSheetId() == unsigned(scope));
        if (inScope && refersToSheet(n.get_value(), sheetName)) gone.push_back(i);
    }
    for (auto at = gone.rbegin(); at != gone.rend(); ++at) names.erase_definedName(*at);
    return !gone.empty();
}

// Runs during a load, right after the workbook part is read. Each workbook-level name with a
// reserved code becomes local to the sheet its formula names. The name is dropped when that sheet
// is not in the book, or when the sheet already has that code. For example, two loose names with
// the same code that both point at the sheet at position 1: the first takes scope 1, and the
// second finds (code, 1) taken and is erased.
template <class C, class F>
void XMLBookImplT<C, F>::scopeBuiltinNames() {
    if (!_package.root.has_definedNames()) return;
    auto& names = _package.root.get_definedNames();
    auto codeOf = [&](size_t i) { return reservedNameCode(std::as_const(names).get_definedName(i).get_name()); };
    std::vector<size_t> loose;
    for (size_t i = 0; i < names.size_definedName(); ++i)
        if (!std::as_const(names).get_definedName(i).isset_localSheetId() && codeOf(i)) loose.push_back(i);
    if (loose.empty()) return;
    // FoldedLess matches a formula's sheet name to a sheet whatever its letter case. Where two
    // sheet names fold equal, emplace keeps the first position.
    std::map<std::u16string, unsigned, FoldedLess> positions;
    const auto& sheets = std::as_const(_package.root).get_sheets();
    for (size_t s = 0; sheets && s < sheets->size_sheet(); ++s)
        positions.emplace(sheets->get_sheet(s).get_name(), unsigned(s));
    // The sheets that have each built-in name already.
    std::set<std::pair<char16_t, unsigned>> taken;
    for (size_t i = 0; i < names.size_definedName(); ++i) {
        const auto& n = std::as_const(names).get_definedName(i);
        if (n.isset_localSheetId())
            if (std::optional<char16_t> code = codeOf(i)) taken.emplace(*code, n.get_localSheetId());
    }
    std::vector<size_t> gone;
    for (size_t i : loose) {
        auto& n = names.get_definedName(i);
        const std::optional<std::u16string> sheet = sheetNamedBy(n.get_value());
        const auto at = sheet ? positions.find(*sheet) : positions.end();
        // A failed emplace means the sheet has this code already, whether from a scoped name or
        // from an earlier loose one.
        if (at == positions.end() || !taken.emplace(*codeOf(i), at->second).second) gone.push_back(i);
        else n.set_localSheetId(at->second);
    }
    for (auto at = gone.rbegin(); at != gone.rend(); ++at) names.erase_definedName(*at);
    definedNamesRewritten();
}

// The index is rebuilt only when its stamp differs from the list's stamp. With no defined names
// the absent list's stamp is used and the index stays empty. Each position is filed under its
// name, then, through an empty "before", under the sheet its formula names. follow() records the
// stamp last.
template <class C, class F>
DefinedNameIndex<std::u16string>& XMLBookImplT<C, F>::definedNameIndex() {
    DefinedNameIndex<std::u16string>& index = _package.nameIndex;
    const auto* names = std::as_const(_package.root).get_definedNames();
    const ListStamp& list = names ? names->stamp_definedName() : absentList();
    if (index.current(list)) return index;
    index.start();
    for (size_t i = 0; names && i < names->size_definedName(); ++i) {
        const auto& n = names->get_definedName(i);
        index.append(uint32_t(i), n.get_name());
        refileDefinedName(index, uint32_t(i), {}, n.get_value());
    }
    index.follow(list);
    return index;
}

// The cache of table names is rebuilt only when the count of parts added or the number of parts
// differs from the recorded pair. Both each table's name and its display name are taken.
template <class C, class F>
void XMLBookImplT<C, F>::checkNoTableNamed(std::u16string_view name) {
    const std::pair<uint64_t, size_t> registry{_package.partsAdded, _package.parts.size()};
    if (_package.tableNamesAt != registry) {
        _package.tableNames.clear();
        for (const auto& [path, part] : _package.parts)
            if (auto* table = dynamic_cast<const typename F::TablePart*>(part.get())) {
                _package.tableNames.insert(table->name());
                _package.tableNames.insert(table->displayName());
            }
        _package.tableNamesAt = registry;
    }
    tabulix::checkNoTableNamed(_package.tableNames, name);
}

// Returns the unquoted text before the first '!' that lies outside single quotes, or nullopt when
// there is none. For example, in "'My!Sheet'!$A$1" the '!' at 3 is quoted and skipped, and the one
// at 10 gives "'My!Sheet'". A doubled quote toggles twice and stays quoted.
std::optional<std::u16string> sheetNamedBy(std::u16string_view formula) {
    bool quoted = false;
    for (size_t i = 0; i < formula.size(); ++i) {
        if (formula[i] == u'\'') quoted = !quoted;
        else if (formula[i] == u'!' && !quoted) return unquoteSheetName(formula.substr(0, i));
    }
    return std::nullopt;
}

// Moves position from the sheet the old formula named to the sheet the new one names. When both
// name the same sheet (exact match), or neither names one, nothing changes. An empty before only
// enters the position.
void refileDefinedName(DefinedNameIndex<std::u16string>& index, uint32_t position, std::u16string_view before,
                       std::u16string_view after) {
    auto was = sheetNamedBy(before), now = sheetNamedBy(after);
    if (was == now) return;
    if (was) index.leave(*was, position);
    if (now) index.enter(*now, position);
}

}  // namespace tabulix
