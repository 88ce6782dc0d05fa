// Print area and print titles of a sheet over the book's NAME records.
#include "engine/xls/names/PrintNames.h"

#include "engine/BuiltinNames.h"
#include "engine/CellArea.h"
#include "engine/GridLimits.h"
#include "engine/PrintTitleArea.h"
#include "engine/xls/names/AreaList.h"

#include <string>

namespace tabulix {

namespace {

// The binary grid's last row and column, used to write title areas that span the whole sheet.
constexpr uint16_t lastRow = uint16_t(binaryGrid.lastRow);
constexpr uint16_t lastCol = uint16_t(binaryGrid.lastCol);

// The title rows and title columns of a print-titles formula: the first area
// of each kind (see PrintTitleArea.h).
struct Titles {
    std::optional<AreaToken> rows;
    std::optional<AreaToken> cols;
};

// Each area is classed as title rows or title columns by its shape. Only the first of each kind is
// kept, and a formula that does not decode as an area list gives neither.
Titles titlesOf(std::span<const uint8_t> f) {
    Titles t;
    std::optional<std::vector<AreaToken>> areas = areaList(f);
    if (!areas) return t;
    for (const AreaToken& a : *areas) {
        const CellArea cells{a.rowFirst, a.colFirst, a.rowLast, a.colLast};
        std::optional<AreaToken>& kind = isTitleRowsArea(cells, binaryGrid) ? t.rows : t.cols;
        if (!kind) kind = a;
    }
    return t;
}

AreaToken newArea(uint16_t ixti, PrintSpan rows, PrintSpan cols) {
    return {.ixti = ixti, .rowFirst = rows.first, .rowLast = rows.last, .colFirst = cols.first, .colLast = cols.last};
}

}  // namespace

bool PrintNames::isOf(const Lbl& name, char16_t code) const {
    // Only a name scoped to this very sheet counts, so a book-wide print name never matches.
    if (name.scope() != _sheet)
        return false;
    std::u16string_view stored = name.storedName();
    if (name.builtin())
        return stored.size() == 1 && stored[0] == code;
    // Some writers store the name as text ("_xlnm.Print_Titles", "Print_Titles") instead.
    return reservedNameCode(stored) == code;
}

Lbl* PrintNames::find(char16_t code) const {
    // Built-in records are searched before text-spelled ones, so a built-in record wins even when
    // it comes later in the list.
    for (Lbl& name : _names)
        if (name.builtin() && isOf(name, code))
            return &name;
    for (Lbl& name : _names)
        if (!name.builtin() && isOf(name, code))
            return &name;
    return nullptr;
}

Lbl& PrintNames::add(char16_t code) {
    Lbl name;
    name.grbit = Lbl::fBuiltin;
    name.setName(std::u16string(1, code), _pool);
    name.itab = uint16_t(_sheet + 1);
    _names.push_back(name);
    // The returned reference points into _names and lasts only until the list grows again.
    return _names.back();
}

uint16_t PrintNames::ownReference() { return _supBooks.sheetReference({_sheet, _sheet}); }

std::optional<PrintArea> PrintNames::area() const {
    const Lbl* name = find(printAreaCode);
    if (!name)
        return std::nullopt;
    std::optional<std::vector<AreaToken>> areas = areaList(name->formula());
    if (!areas)
        return std::nullopt;
    // Only the first area is reported; the flag tells whether the formula held more.
    const AreaToken& a = areas->front();
    return PrintArea{{a.rowFirst, a.rowLast}, {a.colFirst, a.colLast}, areas->size() > 1};
}

void PrintNames::setArea(const PrintArea& area) {
    const uint16_t ixti = ownReference();
    Lbl* name = find(printAreaCode);
    if (!name)
        name = &add(printAreaCode);
    // The whole formula is replaced by one area, so any further areas of an older union are
    // dropped.
    name->setFormula(areaTokenBytes({}, newArea(ixti, area.rows, area.cols)), _pool);
}

std::optional<PrintSpan> PrintNames::titles(bool rows) const {
    const Lbl* name = find(printTitlesCode);
    if (!name)
        return std::nullopt;
    const Titles t = titlesOf(name->formula());
    if (rows && t.rows)
        return PrintSpan{t.rows->rowFirst, t.rows->rowLast};
    if (!rows && t.cols)
        return PrintSpan{t.cols->colFirst, t.cols->colLast};
    return std::nullopt;
}

// Only one kind of title is set; the other kind is kept from the old formula. Example: old rows
// 0..1 and new columns 0..0 give two areas, rows 0..1 over every column, then every row over
// column 0.
void PrintNames::setTitles(PrintSpan span, bool rows) {
    const uint16_t ixti = ownReference();
    Lbl* name = find(printTitlesCode);
    Titles t;
    if (name)
        t = titlesOf(name->formula());
    else
        name = &add(printTitlesCode);
    // The titles kept are written again as whole rows or columns of this sheet.
    std::optional<AreaToken> rowArea, colArea;
    if (rows)
        rowArea = newArea(ixti, span, {0, lastCol});
    else if (t.rows)
        rowArea = newArea(ixti, {t.rows->rowFirst, t.rows->rowLast}, {0, lastCol});
    if (!rows)
        colArea = newArea(ixti, {0, lastRow}, span);
    else if (t.cols)
        colArea = newArea(ixti, {0, lastRow}, {t.cols->colFirst, t.cols->colLast});

    // Rows are written before columns.
    std::vector<std::vector<uint8_t>> tokens;
    if (rowArea)
        tokens.push_back(areaTokenBytes({}, *rowArea));
    if (colArea)
        tokens.push_back(areaTokenBytes({}, *colArea));
    name->setFormula(areaListFormula(tokens), _pool);
}

void PrintNames::remove(char16_t code) {
    std::vector<bool> gone;
    gone.reserve(_names.size());
    // Every name of this sheet with the code, built-in or spelled as text, is marked. removeNames
    // does nothing when none is marked.
    for (const Lbl& name : _names)
        gone.push_back(isOf(name, code));
    removeNames(_names, gone, _erase);
}

}  // namespace tabulix
