// Print area and print titles of a sheet over the book's NAME records.
#include "engine/xls/names/PrintNames.h"

#include "engine/LittleEndian.h"
#include "engine/BuiltinNames.h"
#include "engine/formula/RgceRef.h"
#include "engine/xls/names/AreaTokens.h"

#include <span>
#include <string>

namespace tabulix {

namespace {

constexpr size_t unionSize = 26;
constexpr uint8_t ptgMemFunc = 0x29;
constexpr uint8_t ptgUnion = 0x10;
constexpr uint8_t ptgParen = 0x15;
constexpr uint16_t lastRow = 0xFFFF;
constexpr uint16_t lastCol = 0x00FF;

// A 3-D area or cell token in any of its three classes.
bool isArea3d(uint8_t ptg) { return ptg == 0x3B || ptg == 0x5B || ptg == 0x7B; }
bool isRef3d(uint8_t ptg) { return ptg == 0x3A || ptg == 0x5A || ptg == 0x7A; }
bool isMemFunc(uint8_t ptg) { return ptg == 0x29 || ptg == 0x49 || ptg == 0x69; }

struct Area3d {
    PrintSpan rows;
    PrintSpan cols;
    bool allCols() const { return cols.first == 0 && cols.last == lastCol; }
    bool allRows() const { return rows.first == 0 && rows.last == lastRow; }
};

Area3d areaAt(std::span<const uint8_t> f, size_t at) {
    const uint8_t* p = f.data() + at;
    Area3d a;
    a.rows = {le::load16(p + 3), le::load16(p + 5)};
    a.cols = {uint16_t(le::load16(p + 7) & RgceLoc::columnMask), uint16_t(le::load16(p + 9) & RgceLoc::columnMask)};
    return a;
}

// The areas of a formula that is one 3-D area or the union of two.
std::vector<Area3d> areasOf(std::span<const uint8_t> f) {
    if (f.size() == area3dSize && isArea3d(f[0]))
        return {areaAt(f, 0)};
    // The union may stand in parentheses.
    if (f.size() == unionSize + 1 && f[unionSize] == ptgParen)
        f = f.first(unionSize);
    if (f.size() == unionSize && isMemFunc(f[0]) && le::load16(f.data() + 1) == area3dSize * 2 + 1 &&
        isArea3d(f[3]) && isArea3d(f[3 + area3dSize]) && f[unionSize - 1] == ptgUnion)
        return {areaAt(f, 3), areaAt(f, 3 + area3dSize)};
    return {};
}

// The title rows and title columns of a print-titles formula. One area over
// the whole sheet counts as title rows.
struct Titles {
    std::optional<Area3d> rows;
    std::optional<Area3d> cols;
};

Titles titlesOf(std::span<const uint8_t> f) {
    Titles t;
    for (const Area3d& a : areasOf(f)) {
        if (a.allCols() && !t.rows)
            t.rows = a;
        else if (a.allRows() && !t.cols)
            t.cols = a;
    }
    return t;
}

void putArea(std::vector<uint8_t>& f, uint16_t ixti, const Area3d& a) {
    const size_t at = f.size();
    f.resize(at + area3dSize);
    uint8_t* p = f.data() + at;
    p[0] = ptgArea3d;
    le::store16(p + 1, ixti);
    le::store16(p + 3, a.rows.first);
    le::store16(p + 5, a.rows.last);
    le::store16(p + 7, a.cols.first);
    le::store16(p + 9, a.cols.last);
}

}  // namespace

bool PrintNames::isOf(const Lbl& name, char16_t code) const {
    if (name.scope() != _sheet)
        return false;
    std::u16string_view stored = name.storedName();
    if (name.builtin())
        return stored.size() == 1 && stored[0] == code;
    // Some writers store the name as text ("_xlnm.Print_Titles", "Print_Titles") instead.
    return reservedNameCode(stored) == code;
}

Lbl* PrintNames::find(char16_t code) const {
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
    return _names.back();
}

uint16_t PrintNames::ownReference() { return _supBooks.sheetReference({_sheet, _sheet}); }

std::optional<PrintArea> PrintNames::area() const {
    const Lbl* name = find(printAreaCode);
    if (!name)
        return std::nullopt;
    std::span<const uint8_t> f = name->formula();
    if (f.size() == area3dSize && isArea3d(f[0])) {
        Area3d a = areaAt(f, 0);
        return PrintArea{a.rows, a.cols};
    }
    if (f.size() == ref3dSize && isRef3d(f[0])) {
        const uint16_t row = le::load16(f.data() + 3);
        const uint16_t col = uint16_t(le::load16(f.data() + 5) & RgceLoc::columnMask);
        return PrintArea{{row, row}, {col, col}};
    }
    return std::nullopt;
}

void PrintNames::setArea(const PrintArea& area) {
    const uint16_t ixti = ownReference();
    Lbl* name = find(printAreaCode);
    if (!name)
        name = &add(printAreaCode);
    std::vector<uint8_t> f;
    putArea(f, ixti, {area.rows, area.cols});
    name->setFormula(f, _pool);
}

std::optional<PrintSpan> PrintNames::titles(bool rows) const {
    const Lbl* name = find(printTitlesCode);
    if (!name)
        return std::nullopt;
    const Titles t = titlesOf(name->formula());
    if (rows && t.rows)
        return t.rows->rows;
    if (!rows && t.cols)
        return t.cols->cols;
    return std::nullopt;
}

void PrintNames::setTitles(PrintSpan span, bool rows) {
    const uint16_t ixti = ownReference();
    Lbl* name = find(printTitlesCode);
    Titles t;
    if (name)
        t = titlesOf(name->formula());
    else
        name = &add(printTitlesCode);
    std::optional<Area3d>& rowArea = t.rows;
    std::optional<Area3d>& colArea = t.cols;
    if (rows)
        rowArea = Area3d{span, {0, lastCol}};
    else
        colArea = Area3d{{0, lastRow}, span};

    std::vector<uint8_t> f;
    if (rowArea && colArea) {
        f = {ptgMemFunc, uint8_t(area3dSize * 2 + 1), 0};
        putArea(f, ixti, *rowArea);
        putArea(f, ixti, *colArea);
        f.push_back(ptgUnion);
    } else {
        putArea(f, ixti, rowArea ? *rowArea : *colArea);
    }
    name->setFormula(f, _pool);
}

void PrintNames::remove(char16_t code) {
    std::vector<bool> gone;
    gone.reserve(_names.size());
    for (const Lbl& name : _names)
        gone.push_back(isOf(name, code));
    removeNames(_names, gone, _erase);
}

}  // namespace tabulix
