// XMLSheetImplT tables: the sheet's table parts listed with their names,
// ranges and header and totals rows; header cells kept in step with their
// columns' names, and tables following inserted and removed rows and columns.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/CellRef.h"
#include "engine/NumberText.h"
#include "engine/StatusMessage.h"
#include "engine/XmlEscape.h"
#include "engine/formula/NumberLiteral.h"
#include "engine/xlerror.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/SharedStrings.h"
#include "engine/xlsx/StructuredReferences.h"
#include "engine/xlsx/Table.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <climits>
#include <utility>

namespace tabulix {

// Reports the count attribute when present, held at INT_MAX, and otherwise the number of listed
// table parts.
template <class C, class F>
int XMLSheetImplT<C, F>::tableSize() {
    return guarded(message(), [&]() -> int {
        const auto* parts = std::as_const(this->_root).get_tableParts();
        if (!parts) return 0;
        if (parts->isset_count()) return parts->get_count() > unsigned(INT_MAX) ? INT_MAX : int(parts->get_count());
        return int(parts->size_tablePart());
    });
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                                    int* headerRowCount, int* totalsRowCount) {
    return guarded(message(), [&]() -> const C* {
        const auto* parts = std::as_const(this->_root).get_tableParts();
        // Indices run over the listed parts only; the count attribute plays no part here.
        if (!parts || index < 0 || size_t(index) >= parts->size_tablePart())
            throw xlerror("index is out of range");
        const std::u16string& id = parts->get_tablePart(size_t(index)).get_id();
        std::u16string path = _book->partPath(this);
        Relationships* rels = path.empty() ? nullptr : _book->relationshipsOf(this);
        if (!rels) throw xlerror("sheet relationships is not found");
        std::u16string target = rels->target(id);
        const auto* table = target.empty() ? nullptr
                                           : _book->template findPart<typename F::TablePart>(
                                                 resolveRelationshipTarget(path, target));
        if (!table) throw xlerror("table is not found");

        // Without a colon, the last row and column repeat the first, so a one-cell table reports
        // equal ends.
        std::u16string ref = table->ref();
        size_t colon = ref.find(u':');
        int r1 = -1, c1 = -1;
        parseCellRef(std::u16string_view(ref).substr(0, colon), &r1, &c1);
        int r2 = r1, c2 = c1;
        if (colon != std::u16string::npos) parseCellRef(std::u16string_view(ref).substr(colon + 1), &r2, &c2);
        if (rowFirst) *rowFirst = r1;
        if (colFirst) *colFirst = c1;
        if (rowLast) *rowLast = r2;
        if (colLast) *colLast = c2;
        if (headerRowCount) *headerRowCount = table->headerRowCount();
        if (totalsRowCount) *totalsRowCount = table->totalsRowCount();
        return returnText(table->name());
    });
}

// Collects each listed table part that resolves through the sheet's relationships, in list order.
// Ids with no target or no table part are skipped, and a sheet without relationships gives an
// empty list.
template <class C, class F>
std::vector<typename F::TablePart*> XMLSheetImplT<C, F>::tableParts() {
    std::vector<typename F::TablePart*> found;
    const auto* parts = std::as_const(this->_root).get_tableParts();
    if (!parts || parts->size_tablePart() == 0) return found;
    const std::u16string path = _book->partPath(this);
    Relationships* rels = path.empty() ? nullptr : _book->relationshipsOf(this);
    for (size_t i = 0; rels && i < parts->size_tablePart(); ++i) {
        const std::u16string target = rels->target(parts->get_tablePart(i).get_id());
        if (auto* part = target.empty() ? nullptr
                                        : _book->template findPart<typename F::TablePart>(
                                              resolveRelationshipTarget(path, target)))
            found.push_back(part);
    }
    return found;
}

template <class C, class F>
const std::vector<typename XMLSheetImplT<C, F>::TableSpot>& XMLSheetImplT<C, F>::tableSpots() {
    const auto* parts = std::as_const(this->_root).get_tableParts();
    // The cached spots are reused while the stamp of the tablePart list is current. A sheet
    // without the list is compared against absentList().
    const ListStamp& list = parts ? parts->stamp_tablePart() : absentList();
    if (_tableSpotsOf.current(list)) return _tableSpots;
    std::vector<TableSpot> spots;
    for (auto* part : tableParts()) {
        TableSpot spot;
        // Tables whose area can't be read are left out of the spots.
        if (!part->area(spot.area)) continue;
        spot.part = part;
        // Only a table with header rows gets a header row, which is its first row.
        if (part->headerRowCount() > 0) spot.headerRow = spot.area.rowFirst;
        spots.push_back(spot);
    }
    // The cache is replaced, and the stamp recorded, only after the whole list is built.
    _tableSpots.swap(spots);
    _tableSpotsOf.follow(list);
    return _tableSpots;
}

// Returns the first table whose header row is this row and whose columns include col.
template <class C, class F>
const typename XMLSheetImplT<C, F>::TableSpot* XMLSheetImplT<C, F>::tableHeaderAt(int row, int col) {
    if (!std::as_const(this->_root).get_tableParts()) return nullptr;
    for (const TableSpot& spot : tableSpots())
        if (spot.headerRow == row && col >= spot.area.colFirst && col <= spot.area.colLast) return &spot;
    return nullptr;
}

template <class C, class F>
const typename XMLSheetImplT<C, F>::TableSpot* XMLSheetImplT<C, F>::tableMeeting(int rowFirst, int rowLast,
                                                                               int colFirst, int colLast) {
    if (!std::as_const(this->_root).get_tableParts()) return nullptr;
    for (const TableSpot& spot : tableSpots()) {
        const CellArea& a = spot.area;
        if (a.rowFirst <= rowLast && a.rowLast >= rowFirst && a.colFirst <= colLast && a.colLast >= colFirst)
            return &spot;
    }
    return nullptr;
}

template <class C, class F>
void XMLSheetImplT<C, F>::refuseHeaderFormula(int row, int col) {
    if (tableHeaderAt(row, col)) throw xlerror("a table's header cell can't hold a formula");
}

// Gives the text a header cell shows, which is used as its column's name; a null cell gives empty
// text.
template <class C, class F>
std::u16string XMLSheetImplT<C, F>::headerText(const Cell* cell) {
    if (!cell) return {};
    switch (cell->type_code()) {
    case ooxml_cells::T_S: {
        auto* strings = _book->existingSharedStrings();
        if (!strings || !cell->isset_v()) return {};
        int index = strToInt(cell->get_v_utf8());
        // A negative shared-string index gives empty text.
        if (index < 0) return {};
        return unescapeXString(strings->sharedString(unsigned(index)));
    }
    case ooxml_cells::T_INLINESTR: return unescapeXString(inlineText(*cell));
    case ooxml_cells::T_STR: return unescapeXString(cell->get_v());
    // Any non-zero value reads TRUE, and a missing value reads FALSE.
    case ooxml_cells::T_B: return cell->isset_v() && wstrToInt(cell->get_v()) != 0 ? u"TRUE" : u"FALSE";
    case ooxml_cells::T_NONE:
    // Untyped and numeric cells are formatted through numberText; a missing value gives empty
    // text.
    case ooxml_cells::T_N: return cell->isset_v() ? numberText(strToDouble(cell->get_v_utf8())) : std::u16string();
    default: return cell->isset_v() ? cell->get_v() : std::u16string();
    }
}

template <class C, class F>
void XMLSheetImplT<C, F>::headerCellWritten(int row, int col) {
    const TableSpot* spot = tableHeaderAt(row, col);
    // A table listing fewer columns than it spans is left as read.
    if (!spot || size_t(col - spot->area.colFirst) >= spot->part->columnCount()) return;
    const Cell* cell = findCell(row, col);
    const std::u16string text = headerText(cell);
    const size_t index = size_t(col - spot->area.colFirst);
    const std::u16string before = spot->part->columnName(index);
    // The part names the column from the text and returns the name it kept, which may differ from
    // the text. A changed name is carried into formulas before the cell is touched.
    const std::u16string name = spot->part->nameColumn(index, text);
    if (name != before) columnRenamed(*spot, before, name);
    // A plain shared-text cell that already shows the kept name needs no write. Anything else,
    // such as a formula, another type or text the part changed, is rewritten to the name.
    if (cell && cell->type_code() == ooxml_cells::T_S && !cell->has_f() && text == name) return;
    // The cell holds its column's name as a shared text, keeping its style.
    auto* strings = _book->sharedStrings();
    if (!strings) throw xlerror("sharedStrings not found");
    // The index returned for the name becomes the cell's value.
    const std::u16string stringIndex = intToWstr(int(strings->addSharedString(name)));
    Cell& written = cellForWrite(row, col, -1, true);
    written.set_t(u"s");
    written.set_v(stringIndex);
}

template <class C, class F>
void XMLSheetImplT<C, F>::columnRenamed(const TableSpot& spot, std::u16string_view from, std::u16string_view to) {
    // Structured references to the table's display name are renamed from the old column name to
    // the new one, in defined names and in references across the book.
    const std::u16string table = spot.part->displayName();
    const auto rename = [&](std::u16string& formula) { return renameTableColumn(formula, table, from, to); };
    _book->editNameFormulas(rename);
    _book->editSheetReferences(rename);
}

template <class C, class F>
void XMLSheetImplT<C, F>::headerCellsWritten(int rowFirst, int rowLast, int colFirst, int colLast) {
    if (!std::as_const(this->_root).get_tableParts()) return;
    // A copy: naming a column does not move a table, but the list is the sheet's.
    const std::vector<TableSpot> spots = tableSpots();
    for (const TableSpot& spot : spots) {
        // Only tables whose header row lies within the written rows are visited, and within each
        // only the columns inside the written columns.
        if (spot.headerRow < rowFirst || spot.headerRow > rowLast) continue;
        for (int col = std::max(colFirst, spot.area.colFirst); col <= std::min(colLast, spot.area.colLast); ++col)
            headerCellWritten(spot.headerRow, col);
    }
}

template <class C, class F>
void XMLSheetImplT<C, F>::tablesFollowBand(bool rows, int first, int last, bool insert, bool apply) {
    if (!std::as_const(this->_root).get_tableParts()) return;
    const std::vector<TableSpot> spots = tableSpots();
    // Without apply, each part only checks the band.
    if (!apply) {
        for (const TableSpot& spot : spots) spot.part->checkBand(rows, first, last, insert);
        return;
    }
    // The tables' areas change in their parts, which the list does not see.
    _tableSpotsOf.forget();
    // Every table is in its new place before a header cell is written.
    std::vector<std::pair<const TableSpot*, std::vector<size_t>>> named;
    for (const TableSpot& spot : spots)
        if (std::vector<size_t> inserted = spot.part->followBand(rows, first, last, insert);
            !inserted.empty() && spot.headerRow >= 0)
            named.emplace_back(&spot, std::move(inserted));
    for (const auto& [spot, inserted] : named) {
        CellArea moved;
        // The area is read again after the move, so the new header cells are written at the
        // table's new place. The spot pointers refer to the local copy, which outlives the loop.
        spot->part->area(moved);
        for (size_t index : inserted) headerCellWritten(moved.rowFirst, moved.colFirst + int(index));
    }
}

}  // namespace tabulix
