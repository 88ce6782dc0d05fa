// XMLBookImplT defined names: a sheet's rename carried into the names that
// refer to it, the removal of a sheet's names by name and scope, and the
// index of the names.
#include "engine/xlsx/XMLBookImplT.h"

#include "engine/SheetReferences.h"
#include "engine/xlerror.h"

namespace tabulix {

// Renames the sheet at index and carries the rename into every defined name's formula. The old
// name is copied before anything changes, so the formulas are matched against it, and the entry
// itself takes the new name only at the end.
template <class C, class F>
void XMLBookImplT<C, F>::renameSheet(int index, const std::u16string& name) {
    sheetState(index);  // the range check
    auto& entry = _package.root.get_sheets().get_sheet(size_t(index));
    std::u16string old = entry.get_name();
    SheetDirectory& directory = _package.sheetDirectory;
    // The directory is renamed only while describes() holds for the current sheet count and
    // relationship count (0 when there is no relationships part); otherwise it is left as it is.
    if (directory.describes(size_t(sheetCount()), _package.workbookRels ? size_t(_package.workbookRels->size()) : 0))
        directory.rename(old, name);
    if (_package.root.has_definedNames()) {
        auto& names = _package.root.get_definedNames();
        for (size_t i = 0; i < names.size_definedName(); ++i) {
            auto& n = names.get_definedName(i);
            std::u16string formula = n.get_value();
            if (renameSheetReferences(formula, old, name)) n.set_value(formula);
        }
        // Called whenever the book has defined names, even when no formula changed.
        definedNamesChanged();
    }
    entry.set_name(name);
}

// Removes every name called name whose formula refers to the sheet at sheetIndex. Scope -2 takes
// any scope, -1 only workbook-level names, and 0 or more only names local to that sheet position.
// Returns false when there are no names or sheetIndex is out of range.
template <class C, class F>
bool XMLBookImplT<C, F>::delDefinedName(int sheetIndex, const std::u16string& name, int scope) {
    if (!_package.root.has_definedNames() || sheetIndex < 0 || sheetIndex >= sheetCount()) return false;
    std::u16string sheetName = _package.root.get_sheets().get_sheet(size_t(sheetIndex)).get_name();
    auto& names = _package.root.get_definedNames();
    bool removed = false;
    for (size_t i = 0; i < names.size_definedName();) {
        const auto& n = names.get_definedName(i);
        bool inScope = scope == -2 || (scope == -1 && !n.isset_localSheetId()) ||
                       (scope >= 0 && n.isset_localSheetId() && n.get_localSheetId() == unsigned(scope));
        if (inScope && n.get_name() == name && refersToSheet(n.get_value(), sheetName)) {
            names.erase_definedName(i);
            definedNamesChanged();
            removed = true;
        } else {
            // i advances only past a kept name, because an erase shifts the next name into
            // position i.
            ++i;
        }
    }
    return removed;
}

// The index is reused while describes() holds for the current count. Otherwise it is rebuilt in
// list order, and a workbook-level name is filed under scope -1.
template <class C, class F>
DefinedNameIndex& XMLBookImplT<C, F>::definedNameIndex() {
    DefinedNameIndex& index = _package.nameIndex;
    const auto* names = std::as_const(_package.root).get_definedNames();
    const size_t size = names ? names->size_definedName() : 0;
    if (index.describes(size)) return index;
    index.start();
    for (size_t i = 0; i < size; ++i) {
        const auto& n = names->get_definedName(i);
        index.append(n.get_name(), n.isset_localSheetId() ? DefinedNameIndex::Scope(n.get_localSheetId()) : -1,
                     n.get_value());
    }
    return index;
}

}  // namespace tabulix
