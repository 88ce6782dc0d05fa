// XMLSheetImplT: the sheet's named ranges, print area and print titles, all
// defined names of the workbook part whose formula names this sheet.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/BuiltinNames.h"
#include "engine/CaseFold.h"
#include "engine/CellArea.h"
#include "engine/CellRef.h"
#include "engine/PrintTitleArea.h"
#include "engine/SheetName.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tabulix {

namespace {

// The two built-in names this file reads and writes, in their stored spelling. Print titles are
// looked up by this exact spelling in the book's defined-name index.
constexpr std::u16string_view printAreaName = u"_xlnm.Print_Area";
constexpr std::u16string_view printTitlesName = u"_xlnm.Print_Titles";

// The position of the first `mark` outside apostrophes, or npos.
size_t findOutsideQuotes(std::u16string_view text, char16_t mark) {
    // Each apostrophe flips the quoted state. A doubled apostrophe inside a quoted sheet name
    // flips it twice, so the text stays quoted. Example: in 'A!B'!C1 the "!" at position 2 is
    // skipped, and the one at position 5 is returned.
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\'') quoted = !quoted;
        else if (text[i] == mark && !quoted) return i;
    }
    return std::u16string_view::npos;
}

// The areas of a formula split at its commas outside apostrophes.
std::vector<std::u16string_view> splitAreas(std::u16string_view text) {
    std::vector<std::u16string_view> areas;
    for (;;) {
        size_t comma = findOutsideQuotes(text, u',');
        // With no comma left, substr(0, npos) takes the rest of the text as the last area.
        areas.push_back(text.substr(0, comma));
        if (comma == std::u16string_view::npos) return areas;
        // Drops the area and its comma so the next search starts after them.
        text.remove_prefix(comma + 1);
    }
}

// Example: 'My Sheet'!$A$1:$B$2 gives $A$1:$B$2. An area with no unquoted "!" gives an empty
// range, which titleKind then rejects.
std::u16string_view areaRange(std::u16string_view area) {
    size_t bang = findOutsideQuotes(area, u'!');
    return bang == std::u16string_view::npos ? std::u16string_view() : area.substr(bang + 1);
}

// The corners of a range; whole columns span every row and whole rows every column.
void readRange(std::u16string_view range, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    // A plain find is enough here: the sheet part, the only place a quoted colon could appear, is
    // already cut off by areaRange.
    size_t colon = range.find(u':');
    parseCellRef(range.substr(0, colon), rowFirst, colFirst);
    if (colon != std::u16string_view::npos) {
        parseCellRef(range.substr(colon + 1), rowLast, colLast);
        // When both row ends read as -1, as for a whole-column range like $A:$B, they become 0 and
        // openXmlGrid.lastRow. The pair is touched only when both of its pointers are given, so
        // printRepeatRows can pass null columns.
        if (rowFirst && rowLast && *rowFirst == -1 && *rowLast == -1) *rowFirst = 0, *rowLast = openXmlGrid.lastRow;
        if (colFirst && colLast && *colFirst == -1 && *colLast == -1) *colFirst = 0, *colLast = openXmlGrid.lastCol;
    } else {
        // A single reference is one cell, so its first corner is copied into the last.
        if (rowFirst && rowLast) *rowLast = *rowFirst;
        if (colFirst && colLast) *colLast = *colFirst;
    }
}

// What an area of print titles holds, told by the cells it spans whichever
// form it is written in ($1:$2 and $A$1:$XFD$2 are title rows).
enum class TitleKind { none, rows, cols };
// Example: S!$1:$2 widens to every column and is judged by isTitleRowsArea. Any fully read area
// that isTitleRowsArea does not accept counts as columns.
TitleKind titleKind(std::u16string_view area) {
    CellArea a;
    readRange(areaRange(area), &a.rowFirst, &a.rowLast, &a.colFirst, &a.colLast);
    // An area with any corner left negative, such as one without a sheet prefix or a lone
    // whole-row reference, is none, and findPrintTitles ignores it.
    if (a.rowFirst < 0 || a.rowLast < 0 || a.colFirst < 0 || a.colLast < 0) return TitleKind::none;
    return isTitleRowsArea(a, openXmlGrid) ? TitleKind::rows : TitleKind::cols;
}

// A row or column pair of a named range: both -1 (the whole other dimension)
// or both on the sheet.
void checkPair(int first, int last, int limit, const char* message) {
    // One end -1 and the other set fails. Example: (-1, 5) throws, while (-1, -1) and (0, limit)
    // pass. A reversed pair is not rejected here; defineName puts it in order later.
    if (first == -1 && last == -1) return;
    if (first < 0 || first > limit || last < 0 || last > limit) throw xlerror(message);
}

}  // namespace

template <class C, class F>
const std::u16string* XMLSheetImplT<C, F>::ownName() const {
    // Null when the workbook part has no sheets element or this sheet's index falls outside it.
    const auto* sheets = std::as_const(_book->root()).get_sheets();
    if (!sheets || index() < 0 || size_t(index()) >= sheets->size_sheet()) return nullptr;
    return &sheets->get_sheet(size_t(index())).get_name();
}

template <class C, class F>
bool XMLSheetImplT<C, F>::scopeFits(bool hasLocal, unsigned local, int scopeId, bool anyScope) const {
    // scopeId -2 means this sheet's own scope, or any scope when anyScope is set. -1 means
    // workbook scope, that is, an entry with no localSheetId. Any other value is a sheet index.
    // Example: for the sheet at index 2 with anyScope false, an entry with localSheetId 2 fits and
    // a workbook entry does not.
    if (scopeId == -2) return anyScope || (hasLocal && int64_t(local) == index());
    if (scopeId == -1) return !hasLocal;
    return hasLocal && int64_t(local) == scopeId;
}

template <class C, class F>
bool XMLSheetImplT<C, F>::readFirstArea(std::u16string_view formula, int* rowFirst, int* rowLast, int* colFirst,
                                        int* colLast) {
    // front() always exists because splitAreas returns at least one area. The return tells the
    // caller that later areas were left unread.
    std::vector<std::u16string_view> areas = splitAreas(formula);
    readRange(areaRange(areas.front()), rowFirst, rowLast, colFirst, colLast);
    return areas.size() > 1;
}

template <class C, class F>
bool XMLSheetImplT<C, F>::getNamedRange(const C* name, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                                        int scopeId, bool* hidden) {
    return guarded(message(), [&] {
        const std::u16string_view wanted = name ? name : u"";
        const std::u16string* own = ownName();
        const auto* names = std::as_const(_book->root()).get_definedNames();
        if (own && names) {
            // The first candidate of that name that fits the scope and whose formula refers to
            // this sheet, letter case aside, wins. getNamedRange passes anyScope true, so scopeId
            // -2 accepts a name of any scope that points here.
            for (uint32_t i : _book->definedNameIndex().named(wanted)) {
                const auto& entry = names->get_definedName(i);
                // Entries whose formula names no sheet are skipped.
                const std::optional<std::u16string> sheet = sheetNamedBy(entry.get_value());
                if (!scopeFits(entry.isset_localSheetId(), entry.get_localSheetId(), scopeId, true) || !sheet ||
                    !equalFolded(*sheet, *own))
                    continue;
                // Outputs are written only on a match; on failure the caller's values are left
                // untouched.
                if (hidden) *hidden = entry.get_hidden();
                if (readFirstArea(entry.get_value(), rowFirst, rowLast, colFirst, colLast))
                    recordMessage(message(), "warning: some parts were skipped");
                return true;
            }
        }
        recordMessage(message(), "named range is not found");
        return false;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setNamedRange(const C* name, int rowFirst, int rowLast, int colFirst, int colLast,
                                        int scopeId, bool hidden) {
    return guarded(message(), [&] {
        const std::u16string_view wanted = name ? name : u"";
        // Emptiness, including a null name, is rejected before the name's spelling and scope are
        // checked.
        if (wanted.empty()) throw xlerror("named range name can't be empty");
        checkDefinedName(wanted);
        // A scope names this sheet's book: the workbook or one of its sheets.
        if (scopeId < -2 || scopeId >= _book->sheetCount()) throw xlerror("scope is out of range");
        checkBuiltinNameScope(wanted, scopeId, index());
        defineName(wanted, rowFirst, rowLast, colFirst, colLast, scopeId, hidden);
        return true;
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::defineName(std::u16string_view name, int rowFirst, int rowLast, int colFirst, int colLast,
                                     int scopeId, bool hidden) {
    // Both pairs are checked against maxRow and maxCol before anything in the book is touched.
    checkPair(rowFirst, rowLast, maxRow, openXmlGrid.rowMessage);
    checkPair(colFirst, colLast, maxCol, openXmlGrid.colMessage);
    // Both pairs at -1 would name neither rows nor columns.
    if (rowFirst == -1 && colFirst == -1) throw xlerror(openXmlGrid.rowMessage);
    const std::u16string* own = ownName();
    if (!own) throw xlerror("sheet doen't have relationship with book");
    // A built-in name given by its plain spelling is stored as the built-in.
    const std::u16string wanted = openXmlDefinedName(name);
    // Refused when a table already uses the name.
    _book->checkNoTableNamed(wanted);
    // Corners given the wrong way round name the same cells, kept in order.
    CellArea area = CellArea{rowFirst, colFirst, rowLast, colLast}.inOrder();
    // An area across every column is written as whole rows ($1:$2), one down
    // every row as whole columns ($A:$B), as Excel writes them.
    if (area.rowFirst >= 0 && area.colFirst == 0 && area.colLast == maxCol) area.colFirst = area.colLast = -1;
    else if (area.colFirst >= 0 && area.rowFirst == 0 && area.rowLast == maxRow) area.rowFirst = area.rowLast = -1;
    // The first corner is written, then a colon and the second corner when the area is more than
    // one cell.
    std::u16string formula = quoteSheetName(*own) + u"!" + makeCellRef(area.rowFirst, area.colFirst, false, false);
    // A whole row or column always gets both ends. readRange widens -1 ends only for a two-part
    // range, so this is what lets it read back across the sheet.
    if (area.rowFirst != area.rowLast || area.colFirst != area.colLast || area.rowFirst == -1 || area.colFirst == -1) {
        formula += u':';
        formula += makeCellRef(area.rowLast, area.colLast, false, false);
    }
    // The name of this name and scope (letter case aside), wherever it
    // referred, is rewritten, else one is appended.
    auto& names = _book->root().get_definedNames();
    DefinedNameIndex<std::u16string>& lookup = _book->definedNameIndex();
    // Scope -2 is stored as this sheet's index, so the duplicate search below compares stored
    // values. Workbook-scope entries compare as -1.
    const int64_t scope = scopeId == -2 ? index() : scopeId;
    const auto& same = lookup.named(wanted);
    const auto found = std::find_if(same.begin(), same.end(), [&](uint32_t i) {
        const auto& entry = std::as_const(names).get_definedName(i);
        return (entry.isset_localSheetId() ? int64_t(entry.get_localSheetId()) : -1) == scope;
    });
    const bool append = found == same.end();
    // A new entry goes at the end of the list; otherwise the matching entry is overwritten in
    // place.
    const uint32_t at = uint32_t(append ? names.size_definedName() : *found);
    if (append) names.append_definedName();
    auto& entry = names.get_definedName(at);
    // The old formula is kept before set_value so the index can be re-filed from old to new. A new
    // entry has an empty old formula.
    const std::u16string before = append ? std::u16string() : entry.get_value();
    entry.set_name(wanted);
    // Workbook scope removes localSheetId rather than storing -1.
    if (scopeId == -1) entry.unset_localSheetId();
    else entry.set_localSheetId(unsigned(scope));
    entry.set_value(formula);
    // false removes the hidden attribute instead of writing false.
    if (hidden) entry.set_hidden(true);
    else entry.unset_hidden();
    // A new entry must enter the index before refileDefinedName can move it.
    if (append) lookup.append(at, wanted);
    refileDefinedName(lookup, at, before, formula);
    // Brings the index in step with the list's stamp after this edit.
    lookup.follow(names.stamp_definedName());
}

template <class C, class F>
bool XMLSheetImplT<C, F>::delNamedRange(const C* name, int scopeId) {
    return guarded(message(), [&] {
        // The book does the search and removal for this sheet, the name and the scope. A null name
        // is sent as empty.
        if (_book->delDefinedName(index(), name ? name : u"", scopeId)) return true;
        recordMessage(message(), "named range not found");
        return false;
    });
}

template <class C, class F>
int XMLSheetImplT<C, F>::namedRangeSize() {
    // -1 on an exception; 0 when the sheet has no entry in the workbook's sheets.
    return guarded(message(), -1, [&] {
        const std::u16string* own = ownName();
        return own ? int(_book->definedNameIndex().rangesOr(*own).size()) : 0;
    });
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::namedRange(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                                         int* scopeId, bool* hidden) {
    // Indexes into the same list namedRangeSize counts, so valid indexes run from 0 to that size
    // minus one.
    return guarded(message(), [&]() -> const C* {
        const std::u16string* own = ownName();
        const auto* names = std::as_const(_book->root()).get_definedNames();
        if (own && names) {
            const auto& naming = _book->definedNameIndex().rangesOr(*own);
            if (index >= 0 && size_t(index) < naming.size()) {
                const auto& entry = names->get_definedName(naming[size_t(index)]);
                const C* text = returnText(entry.get_name());
                if (readFirstArea(entry.get_value(), rowFirst, rowLast, colFirst, colLast))
                    recordMessage(message(), "warning: some parts were skipped");
                // Workbook scope is reported as -1.
                if (scopeId) *scopeId = entry.isset_localSheetId() ? int(entry.get_localSheetId()) : -1;
                if (hidden) *hidden = entry.get_hidden();
                return text;
            }
        }
        recordMessage(message(), "index is out of range");
        return nullptr;
    });
}

// ---------------------------------------------------------------- print area and titles

template <class C, class F>
typename XMLSheetImplT<C, F>::PrintTitles XMLSheetImplT<C, F>::findPrintTitles() const {
    PrintTitles found;
    const auto* names = std::as_const(_book->root()).get_definedNames();
    if (!names) return found;
    // Only entries scoped to this sheet count; workbook-scope print titles are ignored.
    for (uint32_t i : _book->definedNameIndex().named(printTitlesName)) {
        const auto& entry = names->get_definedName(i);
        if (!entry.isset_localSheetId() || int64_t(entry.get_localSheetId()) != index()) continue;
        // Each area is told by its references, whichever order it was written in.
        found.index = int(i);
        for (std::u16string_view area : splitAreas(entry.get_value())) {
            const TitleKind kind = titleKind(area);
            if (kind != TitleKind::none) (kind == TitleKind::rows ? found.rows : found.cols) = std::u16string(area);
        }
        // The search stops at the first entry that gives rows. Until then a later entry can
        // replace the cols and the index.
        if (!found.rows.empty()) break;
    }
    return found;
}

template <class C, class F>
void XMLSheetImplT<C, F>::setRepeat(bool rows, int first, int last) {
    // Both ends are checked against the same limit before ordering, so a reversed pair such as (5,
    // 2) passes and becomes (2, 5).
    const int limit = rows ? maxRow : maxCol;
    if (first < 0 || first > limit || last < 0 || last > limit)
        throw xlerror(rows ? openXmlGrid.rowMessage : openXmlGrid.colMessage);
    // Ends given the wrong way round name the same lines, kept in order.
    if (last < first) std::swap(first, last);
    const std::u16string* own = ownName();
    if (!own) throw xlerror("sheet doen't have relationship with book");
    // Builds a row-only or column-only reference, so the area spans the whole other dimension.
    auto ref = [rows](int at) { return rows ? makeCellRef(at, -1, false, false) : makeCellRef(-1, at, false, false); };
    std::u16string area = quoteSheetName(*own);
    area += u'!';
    area += ref(first);
    area += u':';
    area += ref(last);

    // The existing titles are read first, so setting rows keeps the columns and vice versa.
    PrintTitles titles = findPrintTitles();
    (rows ? titles.rows : titles.cols) = area;
    // Called before the list is edited, because the entry is written here without going through
    // refileDefinedName.
    _book->definedNamesRewritten();
    auto& names = _book->root().get_definedNames();
    // Reuses the entry findPrintTitles found, else appends one.
    size_t at = titles.index >= 0 ? size_t(titles.index) : names.size_definedName();
    if (titles.index < 0) names.append_definedName();
    auto& entry = names.get_definedName(at);
    entry.set_name(std::u16string(printTitlesName));
    entry.set_localSheetId(unsigned(index()));
    // Rows come first, then columns, joined by a comma. Example: rows S!$1:$2 and no cols give
    // just S!$1:$2.
    std::u16string formula = titles.rows;
    if (!titles.cols.empty()) formula += (formula.empty() ? u"" : u",") + titles.cols;
    entry.set_value(formula);
}

template <class C, class F>
bool XMLSheetImplT<C, F>::printRepeatRows(int* rowFirst, int* rowLast) {
    return guarded(message(), [&] {
        PrintTitles titles = findPrintTitles();
        if (titles.rows.empty()) {
            recordMessage(message(), "not found");
            return false;
        }
        // Column pointers are null, so readRange fills only the rows.
        readRange(areaRange(titles.rows), rowFirst, rowLast, nullptr, nullptr);
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::printRepeatCols(int* colFirst, int* colLast) {
    return guarded(message(), [&] {
        PrintTitles titles = findPrintTitles();
        if (titles.cols.empty()) {
            recordMessage(message(), "print repeat columns are not found");
            return false;
        }
        readRange(areaRange(titles.cols), nullptr, nullptr, colFirst, colLast);
        return true;
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPrintRepeatRows(int rowFirst, int rowLast) {
    guarded(message(), [&] { setRepeat(true, rowFirst, rowLast); });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPrintRepeatCols(int colFirst, int colLast) {
    guarded(message(), [&] { setRepeat(false, colFirst, colLast); });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::printArea(int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    // Passing this sheet's index instead of -2 limits the search to a print area scoped to this
    // sheet. Its formula must also refer to this sheet.
    return getNamedRange(printAreaName.data(), rowFirst, rowLast, colFirst, colLast, index(), nullptr);
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPrintArea(int rowFirst, int rowLast, int colFirst, int colLast) {
    // Scope -2 stores the print area under this sheet's index. Corners go through the same checks
    // and whole-row or whole-column forms as setNamedRange.
    guarded(message(), [&] { defineName(printAreaName, rowFirst, rowLast, colFirst, colLast, -2, false); });
}

template <class C, class F>
void XMLSheetImplT<C, F>::clearPrintRepeats() {
    // Scope -2 targets only this sheet's print titles.
    guarded(message(), [&] { _book->delDefinedName(index(), std::u16string(printTitlesName), -2); });
}

template <class C, class F>
void XMLSheetImplT<C, F>::clearPrintArea() {
    guarded(message(), [&] { _book->delDefinedName(index(), std::u16string(printAreaName), -2); });
}

}  // namespace tabulix
