// XMLBookImplT sheets: handing out the worksheets of the package; adding,
// inserting, moving and removing sheet entries with their parts, defined
// names and the active tab; the active sheet and visibility.
#include "engine/xlsx/XMLBookImplT.h"

#include "engine/CaseFold.h"
#include "engine/SheetName.h"
#include "engine/SheetReferences.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/RelationshipTypes.h"
#include "engine/xlsx/Table.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace tabulix {

template <class C, class F>
ISheetT<C>* XMLBookImplT<C, F>::getSheet(int index) {
    return guarded(_message, [&]() -> ISheetT<C>* {
        // Sheets move and get removed without their parts being told, so the book and index are
        // set again on each hand-out rather than trusted from an earlier one.
        if (!_package.workbookRels) throw xlerror("sheet not found");
        auto* sheet = findPart<XMLSheetImplT<C, F>>(sheetPath(index));
        if (!sheet) throw xlerror("sheet not found");
        sheet->setBook(this);
        sheet->setIndex(index);
        return sheet;
    });
}

template <class C, class F>
SheetType XMLBookImplT<C, F>::sheetType(int index) {
    // Every failure, an out-of-range index included, yields SheetTypeUnknown.
    return guarded(_message, SheetTypeUnknown, [&] {
        auto it = _package.parts.find(sheetPath(index));
        if (it == _package.parts.end()) throw xlerror("sheet not found");
        if (dynamic_cast<XMLSheetImplT<C, F>*>(it->second.get())) return SheetTypeSheet;
        if (dynamic_cast<XMLChartSheet*>(it->second.get())) return SheetTypeChart;
        return SheetTypeUnknown;
    });
}

template <class C, class F>
ISheetT<C>* XMLBookImplT<C, F>::addSheet(const C* name, ISheetT<C>* initSheet) {
    // Adding is inserting at the end, so it gets the same checks, name cut, undo and active-tab
    // rules as insertSheet.
    return insertSheet(sheetCount(), name, initSheet);
}

template <class C, class F>
int XMLBookImplT<C, F>::sheetPosition(const XFile* part, int hint) const {
    const auto* sheets = std::as_const(_package.root).get_sheets();
    // The map from parts to positions is rebuilt only when the sheet order has changed since it
    // was last built.
    if (!_positionsAt.current(sheetOrder())) {
        // A sheet that kept its place is found without a walk.
        if (_package.workbookRels && sheets && hint >= 0 && size_t(hint) < sheets->size_sheet())
            if (auto it = _package.parts.find(sheetPath(hint)); it != _package.parts.end() && it->second.get() == part)
                return hint;
        // The rebuild maps each entry's resolved part to its position; entries whose path is empty
        // or not registered are skipped and so are never found.
        _positions.clear();
        for (size_t i = 0; _package.workbookRels && sheets && i < sheets->size_sheet(); ++i) {
            std::u16string path = sheetPath(int(i));
            auto it = path.empty() ? _package.parts.end() : _package.parts.find(path);
            if (it != _package.parts.end()) _positions.emplace(it->second.get(), int(i));
        }
        _positionsAt.follow(sheetOrder());
    }
    auto it = _positions.find(part);
    // A part not on the sheet list, such as a sheet of another book, yields -1.
    return it == _positions.end() ? -1 : it->second;
}

template <class C, class F>
SheetDirectory& XMLBookImplT<C, F>::sheetDirectory() {
    SheetDirectory& directory = _package.sheetDirectory;
    const auto* sheets = std::as_const(_package.root).get_sheets();
    Relationships* rels = _package.workbookRels;
    // The cached names, ids and worksheet targets are reused while both the sheet order and the
    // relationships order match what they were built from.
    if (directory.current(sheetOrder(), relationshipsOrder())) return directory;
    directory.start();
    for (size_t i = 0; sheets && i < sheets->size_sheet(); ++i)
        directory.addEntry(sheets->get_sheet(i).get_name(), sheets->get_sheet(i).get_sheetId());
    // Every worksheet relationship's target is listed, walking targetByType then nextTarget until
    // an empty target ends the list.
    if (rels)
        for (std::u16string t = rels->targetByType(F::rel.worksheet); !t.empty(); t = rels->nextTarget())
            directory.addTarget(t);
    directory.followEntries(sheetOrder());
    directory.followRelationships(relationshipsOrder());
    return directory;
}

template <class C, class F>
bool XMLBookImplT<C, F>::sheetNameTaken(const std::u16string& name, int index) {
    // The sheet at index does not count against itself, so e.g. renaming sheet 2 "Sales" to
    // "SALES" finds a count of 1, drops it to 0 and is allowed; index -1 counts every sheet.
    size_t count = sheetDirectory().nameCount(name);
    const auto* sheets = std::as_const(_package.root).get_sheets();
    if (count > 0 && index >= 0 && sheets && size_t(index) < sheets->size_sheet() &&
        equalFolded(sheets->get_sheet(size_t(index)).get_name(), name))
        --count;
    return count > 0;
}

template <class C, class F>
int XMLBookImplT<C, F>::sheetNamed(std::u16string_view name) const {
    const auto* sheets = std::as_const(_package.root).get_sheets();
    // Names compare case-folded, and the first match wins; no sheet list or no match gives -1.
    for (size_t i = 0; sheets && i < sheets->size_sheet(); ++i)
        if (equalFolded(sheets->get_sheet(i).get_name(), name)) return int(i);
    return -1;
}

template <class C, class F>
std::u16string XMLBookImplT<C, F>::makeSheetPath() {
    if (!_package.workbookRels) throw xlerror("makeSheetPath error: workbook relationships are not found");
    // A part of that name registered without a worksheet relationship is not
    // overwritten, and a stray relationships part of that name is not taken
    // over.
    for (uint64_t next = sheetDirectory().nextPartNumber();; ++next) {
        // Numbers are tried upward from the directory's suggestion, e.g. 3 then 4 when sheet3.xml
        // or its relationships part is already registered.
        std::u16string path = besideWorkbook(u"worksheets/sheet" + decimalText(next) + u".xml");
        if (!_package.parts.count(path) && !_package.parts.count(relsPartName(path))) return path;
    }
}

template <class C, class F>
unsigned XMLBookImplT<C, F>::nextSheetId() {
    // The directory counts ids in 64 bits, but an entry stores an unsigned sheetId, so a next id
    // past the 32-bit range is refused.
    uint64_t v = sheetDirectory().nextId();
    if (v > 0xFFFFFFFFu) throw xlerror("sheet ids are exhausted");
    return unsigned(v);
}

template <class C, class F>
XMLBookImplT<C, F>::SheetInsertion::SheetInsertion(XMLBookImplT& book)
    : _book(book), _outer(book._newParts), _pictures(book._package.pictures.size()) {
    // While this object lives, the book's _newParts points at its own list, which the destructor
    // reads as the parts to drop; the outer list is kept so nested insertions restore it.
    _book._newParts = &_parts;
}

template <class C, class F>
XMLBookImplT<C, F>::SheetInsertion::~SheetInsertion() {
    // _newParts is restored first, on success as well as failure.
    _book._newParts = _outer;
    if (_done) return;
    Package& package = _book._package;
    try {
        // index and relationshipId stay empty until the entry and the relationship exist, so
        // undoing removes only what was really added; parts go in reverse order of registration,
        // each with its content type override.
        if (index >= 0) package.root.get_sheets().erase_sheet(size_t(index));
        if (!relationshipId.empty()) package.workbookRels->remove(relationshipId);
        if (package.pictures.size() > _pictures)
            package.pictures.erase(package.pictures.begin() + std::ptrdiff_t(_pictures), package.pictures.end());
        for (auto name = _parts.rbegin(); name != _parts.rend(); ++name) {
            package.parts.erase(*name);
            package.contentTypes->removeOverride(*name, true);
        }
    } catch (...) {
        // Undoing only removes; what it cannot undo stays as it is.
    }
}

template <class C, class F>
ISheetT<C>* XMLBookImplT<C, F>::insertSheet(int index, const C* name, ISheetT<C>* initSheet) {
    return guarded(_message, [&]() -> ISheetT<C>* {
        auto& sheets = _package.root.get_sheets();
        // index may equal the sheet count, which appends.
        if (index < 0 || size_t(index) > sheets.size_sheet()) throw xlerror("index is out of range");
        if (!name) throw xlerror("sheet name can't be 0");
        std::u16string text = name;
        // cut records whether the name was shortened, which only changes the final message to a
        // warning; the uniqueness and validity checks see the shortened name.
        bool cut = cutSheetName(text);
        if (sheetNameTaken(text, -1)) throw xlerror("book already contains such sheet name");
        checkSheetName(text);

        XMLSheetImplT<C, F>* source = nullptr;
        int sourceIndex = -1;
        if (initSheet) {
            source = dynamic_cast<XMLSheetImplT<C, F>*>(initSheet);
            // The source's own index serves as a hint; a sheet of another flavour fails the cast
            // and one that is not on this book's list gets -1, and both are refused.
            sourceIndex = source ? sheetPosition(source, source->index()) : -1;
            if (sourceIndex < 0) throw xlerror("initial sheet belongs to another book");
        }
        // Everything the book needs is checked before it changes.
        if (!_package.workbookRels) throw xlerror("makeSheetPath error: workbook relationships are not found");
        if (!_package.contentTypes) throw xlerror("workbook content types are not found");
        // The part name and the sheet id are obtained before anything changes, as either may
        // throw.
        std::u16string path = makeSheetPath();
        unsigned sheetId = nextSheetId();
        // The directory follows the insertion when it stands for the book as
        // it is now (the relationship is added as the entry is made).
        SheetDirectory& directory = _package.sheetDirectory;
        // Whether the directory follows is decided before any change: a stale directory is left
        // alone and rebuilt on its next use.
        const bool follow = directory.current(sheetOrder(), relationshipsOrder());
        // The source's path is taken now, before the insertion can shift its index.
        std::u16string sourcePath = source ? sheetPath(sourceIndex) : std::u16string();
        auto sheet = source ? std::make_unique<XMLSheetImplT<C, F>>(*source) : std::make_unique<XMLSheetImplT<C, F>>();
        XMLSheetImplT<C, F>* made = sheet.get();
        // The entry is built detached and owned by a unique_ptr, so a throw before it is inserted
        // leaves the sheet list untouched and frees it.
        auto entry = std::make_unique<typename std::remove_reference_t<decltype(sheets.get_sheet(0))>>();
        entry->set_name(text);
        entry->set_sheetId(sheetId);

        // The sheet comes whole with its parts, or the book stays as it was.
        SheetInsertion undo(*this);
        setPart(std::move(sheet), path);
        _package.contentTypes->setOverride(path, contentType::worksheet);
        // The target is relative to the workbook part, as the workbook's relationships expect.
        const std::u16string target = relativeTarget(partPath(this), path);
        entry->set_id(_package.workbookRels->add(F::rel.worksheet, target, false));
        // Recording the id lets the undo remove the relationship if a later step throws.
        undo.relationshipId = entry->get_id();
        if (follow) {
            directory.addTarget(target);
            directory.followRelationships(relationshipsOrder());
        }
        // The copy's formulas name its own tables, not the source's.
        const TableRenames copiedTables = source ? copySheetParts(path, sourcePath) : TableRenames();
        if (!copiedTables.empty())
            made->editSheetReferences([&](std::u16string& formula) { return renameTables(formula, copiedTables); });

        // The defined names the copy gets, made before the book changes.
        using DefinedName = std::remove_cvref_t<decltype(_package.root.get_definedNames().get_definedName(0))>;
        std::vector<std::unique_ptr<DefinedName>> copiedNames;
        if (source && _package.root.has_definedNames()) {
            const auto& names = _package.root.get_definedNames();
            std::u16string sourceName = sheets.get_sheet(size_t(sourceIndex)).get_name();
            for (size_t i = 0; i < names.size_definedName(); ++i) {
                const auto& n = names.get_definedName(i);
                // Only names scoped to the source sheet are copied, each re-scoped to the new
                // index before the list changes.
                if (!n.isset_localSheetId() || n.get_localSheetId() != unsigned(sourceIndex)) continue;
                auto copy = std::make_unique<DefinedName>(n);
                copy->set_localSheetId(unsigned(index));
                std::u16string formula = copy->get_value();
                const bool sheetRenamed = renameSheetReferences(formula, sourceName, text);
                // Both renames always run; the value is written back only when one of them changed
                // the formula.
                if (renameTables(formula, copiedTables) || sheetRenamed) copy->set_value(formula);
                copiedNames.push_back(std::move(copy));
            }
        }

        // The list takes ownership of the entry; the undo learns its index only once it is really
        // there.
        sheets.insert_sheet(size_t(index), entry.release());
        undo.index = index;
        if (follow) {
            directory.addEntry(text, sheetId);
            directory.followEntries(sheetOrder());
        }
        made->setBook(this);
        made->setIndex(index);
        made->setTabSelected(false);

        int count = int(sheets.size_sheet());
        if (count == 1) {
            setActiveTab(0);
        } else if (index <= activeSheet()) {
            setActiveTab(std::min(activeSheet() + 1, count - 1));
        }

        if (_package.root.has_definedNames()) {
            auto& names = _package.root.get_definedNames();
            for (size_t i = 0; i < names.size_definedName(); ++i) {
                auto& n = names.get_definedName(i);
                // Names scoped at or after the insertion point shift by one, e.g. scope 1 with an
                // insertion at 1 becomes 2; the copies are appended only after this, so their new
                // scope is not shifted again.
                if (n.isset_localSheetId() && n.get_localSheetId() >= unsigned(index))
                    n.set_localSheetId(n.get_localSheetId() + 1);
            }
            for (auto& copy : copiedNames) names.append_definedName(copy.release());
        }
        // From here the undo leaves the book as it is.
        undo.done();
        recordMessage(_message, cut ? "warning: sheet's name is cut to 31 characters" : "ok");
        return made;
    });
}

template <class C, class F>
bool XMLBookImplT<C, F>::moveSheet(int srcIndex, int dstIndex) {
    return guarded(_message, [&] {
        int n = sheetCount();
        if (srcIndex < 0 || srcIndex >= n) throw xlerror("srcIndex is out of range");
        if (dstIndex < 0 || dstIndex > n) throw xlerror("dstIndex is out of range");
        // dstIndex is the position the sheet goes before, in 0..n, so a dstIndex equal to srcIndex
        // or to srcIndex + 1 would leave the order unchanged.
        if (srcIndex == dstIndex) throw xlerror("there is no sense: srcIndex is equal to dstIndex");
        if (srcIndex == dstIndex - 1) throw xlerror("there is no sense: srcIndex is equal to dstIndex - 1");
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) order[size_t(i)] = i;
        int moved = order[size_t(srcIndex)];
        order.erase(order.begin() + srcIndex);
        order.insert(order.begin() + (dstIndex < srcIndex ? dstIndex : dstIndex - 1), moved);
        std::vector<unsigned> newPosition(static_cast<size_t>(n));
        // newPosition maps each old index to its new one, e.g. n 4, src 0, dst 3: order becomes 1,
        // 2, 0, 3, so sheet 0 goes to 2 and sheets 1 and 2 move to 0 and 1.
        for (int i = 0; i < n; ++i) newPosition[size_t(order[size_t(i)])] = unsigned(i);
        int active = activeSheet();

        auto& sheets = _package.root.get_sheets();
        auto entry = std::make_unique<std::remove_cvref_t<decltype(sheets.get_sheet(0))>>(sheets.get_sheet(size_t(srcIndex)));
        int shift = dstIndex < srcIndex ? 1 : 0;
        // The directory holds no order: it stays through the move.
        SheetDirectory& directory = _package.sheetDirectory;
        const bool follow = directory.current(sheetOrder(), relationshipsOrder());
        sheets.insert_sheet(size_t(dstIndex), entry.release());
        // The copy goes in first; when it lands before the original, the original moves one place
        // on, e.g. src 3, dst 1: the original is now at 4 and is erased there.
        sheets.erase_sheet(size_t(srcIndex + shift));
        if (follow) directory.followEntries(sheetOrder());

        // Names scoped to a sheet the book does not have are left as they are.
        if (_package.root.has_definedNames()) {
            auto& names = _package.root.get_definedNames();
            for (size_t i = 0; i < names.size_definedName(); ++i) {
                auto& name = names.get_definedName(i);
                // Names scoped to an existing sheet are remapped through newPosition, which also
                // keeps the active tab on the same sheet.
                if (name.isset_localSheetId() && name.get_localSheetId() < unsigned(n))
                    name.set_localSheetId(newPosition[name.get_localSheetId()]);
            }
        }
        if (active >= 0 && active < n) setActiveTab(int(newPosition[size_t(active)]));
        recordMessage(_message, "ok");
        return true;
    });
}

template <class C, class F>
bool XMLBookImplT<C, F>::delSheet(int index) {
    return guarded(_message, [&] {
        int n = sheetCount();
        if (index < 0 || index >= n) throw xlerror("index is out of range");
        if (n == 1) throw xlerror("can't remove the last sheet in workbook");
        // Counting stops at 2, which is enough to tell whether another visible sheet would remain
        // after a visible one goes.
        if (sheetState(index) == SheetStateVisible && visibleSheetCount(2) <= 1)
            throw xlerror("a workbook must contain at least one visible worksheet");
        if (!_package.contentTypes) throw xlerror("workbook content types are not found");
        auto& sheets = _package.root.get_sheets();
        std::u16string rId = sheets.get_sheet(size_t(index)).get_id();
        std::u16string path = sheetPath(index);
        auto part = _package.parts.find(path);
        if (part == _package.parts.end()) throw xlerror("sheet not found");
        std::u16string registered = part->first;
        std::u16string sheetName = sheets.get_sheet(size_t(index)).get_name();
        int active = activeSheet();
        // The parts reachable from the sheet are listed before anything is removed, so that those
        // no other part reaches can be dropped afterwards.
        auto reached = partsReachedFrom(registered);
        // The tables among them, which go with the sheet unless another part
        // still reaches them.
        std::vector<std::pair<std::u16string, std::u16string>> tables;
        for (const auto& reachedPath : reached)
            if (const auto* table = findPart<typename F::TablePart>(reachedPath))
                tables.emplace_back(reachedPath, table->displayName());
        // The directory follows the removal when it stands for the book as it
        // is now and the entry's relationship is a worksheet's of its own id.
        Relationships& rels = *_package.workbookRels;
        SheetDirectory& directory = _package.sheetDirectory;
        // Everything the directory and the removal need is read while the entry and its
        // relationship still exist.
        const bool follow = directory.current(sheetOrder(), relationshipsOrder());
        const uint64_t sheetId = sheets.get_sheet(size_t(index)).get_sheetId();
        const std::u16string target = rels.target(rId);
        const bool worksheetTarget = rels.typeOf(rId) == F::rel.worksheet;

        // The sheets beside it, which 3-D spans that began or ended on it
        // close in on.
        const auto neighbour = [&](int at) {
            // Outside the list the neighbour is an empty name, e.g. removing the first sheet gives
            // no sheet before it.
            return at >= 0 && at < n ? sheets.get_sheet(size_t(at)).get_name() : std::u16string();
        };
        const std::u16string before = neighbour(index - 1), after = neighbour(index + 1);
        if (_package.root.has_definedNames()) {
            auto& names = _package.root.get_definedNames();
            // i is not advanced after an erase, as the next name then sits at i; names scoped
            // after the removed sheet move down by one.
            for (size_t i = 0; i < names.size_definedName();) {
                auto& name = names.get_definedName(i);
                bool scoped = name.isset_localSheetId() && name.get_localSheetId() == unsigned(index);
                if (scoped || refersToSheet(name.get_value(), sheetName)) {
                    names.erase_definedName(i);
                    continue;
                }
                if (name.isset_localSheetId() && name.get_localSheetId() > unsigned(index))
                    name.set_localSheetId(name.get_localSheetId() - 1);
                ++i;
            }
        }
        _package.parts.erase(relsPartName(registered));
        _package.contentTypes->removeOverride(relsPartName(registered), true);
        sheets.erase_sheet(size_t(index));
        if (follow) {
            directory.removeEntry(sheetName, sheetId);
            directory.followEntries(sheetOrder());
        }
        _package.contentTypes->removeOverride(registered, true);
        rels.remove(rId);
        // The directory forgets the target only once no relationship of that id remains and it was
        // a worksheet relationship.
        if (follow && rels.target(rId).empty()) {
            if (worksheetTarget) directory.removeTarget(target);
            directory.followRelationships(relationshipsOrder());
        }
        _package.parts.erase(part);
        dropUnreachableParts(reached);
        // The other sheets' formulas, and the names', read "#REF!" where they
        // named the sheet or one of its tables, once it is gone: a failure
        // before leaves them as they were.
        TableNames removedTables;
        for (const auto& [tablePath, tableName] : tables)
            if (!_package.parts.count(tablePath)) removedTables.insert(tableName);
        editNameFormulas([&](std::u16string& formula) { return removeTableReferences(formula, removedTables); });
        editSheetReferences([&](std::u16string& formula) {
            const bool tableGone = removeTableReferences(formula, removedTables);
            return removeSheetReferences(formula, sheetName, before, after) || tableGone;
        });

        // The active sheet stays the same sheet; when it was the removed one,
        // the visible sheet that takes its place (or the one before) does.
        int count = n - 1;
        // The active sheet keeps its place: e.g. active 3 with sheet 1 removed becomes 2, and
        // removing the active last sheet falls back to the one before.
        int next = std::clamp(active > index ? active - 1 : active, 0, count - 1);
        // A hidden replacement is passed over for the next visible sheet, walking forward and
        // wrapping.
        if (active == index && sheetState(next) != SheetStateVisible) next = nextVisibleSheet(next);
        setActiveTab(next);
        // A view's first shown tab stays on its sheet, and on the list.
        if (_package.root.has_bookViews()) {
            auto& views = _package.root.get_bookViews();
            for (size_t v = 0; v < views.size_workbookView(); ++v) {
                auto& view = views.get_workbookView(v);
                if (!view.isset_firstSheet()) continue;
                unsigned first = view.get_firstSheet();
                if (unsigned(index) < first) --first;
                // A view's first tab moves down with its sheet and is held within the shorter
                // list.
                view.set_firstSheet(std::min(first, unsigned(count - 1)));
            }
        }
        recordMessage(_message, "ok");
        return true;
    });
}

// ---------------------------------------------------------------- active sheet and visibility

template <class C, class F>
int XMLBookImplT<C, F>::activeSheet() {
    // A book with no view reports sheet 0 as active.
    const auto* views = std::as_const(_package.root).get_bookViews();
    if (!views || views->size_workbookView() == 0) return 0;
    return int(views->get_workbookView(0).get_activeTab());
}

template <class C, class F>
void XMLBookImplT<C, F>::setActiveTab(int index) {
    auto& views = _package.root.get_bookViews();
    if (views.size_workbookView() == 0) views.append_workbookView();
    views.get_workbookView(0).set_activeTab(unsigned(index));
    // Clearing every sheet's tab selection costs a walk over all sheets, so it is done once per
    // package, after which tabsCleared skips it.
    if (_package.tabsCleared) return;
    for (int i = 0, n = sheetCount(); i < n; ++i)
        if (auto* sheet = findPart<XMLSheetImplT<C, F>>(sheetPath(i))) {
            sheet->setBook(this);
            sheet->setTabSelected(false);
        }
    _package.tabsCleared = true;
}

template <class C, class F>
void XMLBookImplT<C, F>::setActiveSheet(int index) {
    guarded(_message, [&] {
        // The range check comes first, as sheetState throws for an index out of range.
        if (index < 0 || index >= sheetCount()) throw xlerror("index is out of range");
        // Excel opens a book on its active sheet: a hidden one is never shown.
        if (sheetState(index) != SheetStateVisible) throw xlerror("a hidden sheet can't be active");
        setActiveTab(index);
    });
}

template <class C, class F>
SheetState XMLBookImplT<C, F>::sheetState(int index) const {
    const auto* sheets = std::as_const(_package.root).get_sheets();
    if (index < 0 || !sheets || size_t(index) >= sheets->size_sheet()) throw xlerror("index is out of range");
    const auto& entry = sheets->get_sheet(size_t(index));
    // An entry without a state, or with an unrecognised one, counts as visible.
    if (!entry.isset_state()) return SheetStateVisible;
    if (entry.get_state() == u"hidden") return SheetStateHidden;
    if (entry.get_state() == u"veryHidden") return SheetStateVeryHidden;
    return SheetStateVisible;
}

template <class C, class F>
void XMLBookImplT<C, F>::setSheetState(int index, SheetState state) {
    sheetState(index);  // the range check
    // state indexes this table directly, so SheetStateVisible, SheetStateHidden and
    // SheetStateVeryHidden must stand at 0, 1 and 2.
    static const char16_t* const texts[] = {u"visible", u"hidden", u"veryHidden"};
    _package.root.get_sheets().get_sheet(size_t(index)).set_state(texts[state]);
}

template <class C, class F>
int XMLBookImplT<C, F>::visibleSheetCount(int enough) const {
    const auto* sheets = std::as_const(_package.root).get_sheets();
    int count = 0;
    // Counting stops once enough is reached; only an absent state or the text "visible" counts.
    for (size_t i = 0; sheets && i < sheets->size_sheet() && count < enough; ++i) {
        const auto& entry = sheets->get_sheet(i);
        if (!entry.isset_state() || entry.get_state() == u"visible") ++count;
    }
    return count;
}

template <class C, class F>
int XMLBookImplT<C, F>::nextVisibleSheet(int index) {
    int n = sheetCount();
    if (index < 0 || index >= n) return index;
    // The walk starts after index and wraps, e.g. n 4 and index 2 try 3, 0 and 1, skipping entries
    // with no worksheet part and hidden ones; index itself comes back when none qualifies or when
    // it is out of range.
    for (int j = (index + 1) % n; j != index; j = (j + 1) % n)
        if (findPart<XMLSheetImplT<C, F>>(sheetPath(j)) && sheetState(j) == SheetStateVisible) return j;
    return index;
}

template <class C, class F>
void XMLBookImplT<C, F>::activateVisibleSheet() {
    int active = activeSheet();
    // An active sheet that is out of range or already visible is left alone; otherwise the next
    // visible sheet takes over, if there is one.
    if (active < 0 || active >= sheetCount() || sheetState(active) == SheetStateVisible) return;
    int next = nextVisibleSheet(active);
    if (next != active) setActiveTab(next);
}

}  // namespace tabulix
