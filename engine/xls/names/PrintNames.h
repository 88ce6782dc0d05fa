// The print area and print titles of a sheet: the built-in NAME records with
// the codes 6 and 7 scoped to the sheet. The area is one 3-D area; the titles
// are rows (an area over every column), columns (an area over every row), or
// both as a union of two such areas (see PrintTitleArea.h for areas that
// other writers make).
#pragma once

#include "engine/MemoryPool.h"
#include "engine/xls/names/Lbl.h"
#include "engine/xls/names/NameRenumbering.h"
#include "engine/xls/names/SupBook.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tabulix {

struct PrintSpan {
    uint16_t first = 0;
    uint16_t last = 0;
};

struct PrintArea {
    PrintSpan rows;
    PrintSpan cols;
    bool partial = false;  // the first of several areas
};

class PrintNames {
public:
    static constexpr char16_t printAreaCode = 6;
    static constexpr char16_t printTitlesCode = 7;

    // Names leave the list through erase (by default taken out of the list
    // alone; a book renumbers its formulas as well).
    PrintNames(std::vector<Lbl>& names, SupBooks& supBooks, MemoryPool& pool, int sheet, NameEraser erase = {})
        : _names(names), _supBooks(supBooks), _pool(pool), _sheet(sheet), _erase(std::move(erase)) {}

    // The area of the sheet's print-area name when its formula is one 3-D
    // area or cell, or the first of a union of them (partial).
    std::optional<PrintArea> area() const;
    // Gives the sheet's print-area name (added when missing) the area as its
    // whole formula, whatever formula it had.
    void setArea(const PrintArea& area);

    // Title rows or columns of the sheet's print-titles name.
    std::optional<PrintSpan> titleRows() const { return titles(true); }
    std::optional<PrintSpan> titleCols() const { return titles(false); }
    // Sets the title rows (or columns) and keeps the other titles when the
    // name's formula holds them in a form known here; a name with another
    // formula gets the new titles alone. One name per sheet either way.
    void setTitleRows(PrintSpan rows) { setTitles(rows, true); }
    void setTitleCols(PrintSpan cols) { setTitles(cols, false); }

    // Removes every name of the code scoped to the sheet, spelled out or not.
    void remove(char16_t code);

private:
    // The first built-in name of the code scoped to the sheet, else the
    // first such name spelled out as text, or null.
    Lbl* find(char16_t code) const;
    // A built-in name of the code scoped to the sheet, or such a name spelled
    // out as text ("_xlnm.Print_Area" or "Print_Area", see BuiltinNames.h).
    bool isOf(const Lbl& name, char16_t code) const;
    std::optional<PrintSpan> titles(bool rows) const;
    void setTitles(PrintSpan span, bool rows);
    // A new built-in name of the code scoped to the sheet.
    Lbl& add(char16_t code);
    uint16_t ownReference();

    std::vector<Lbl>& _names;
    SupBooks& _supBooks;
    MemoryPool& _pool;
    const int _sheet;
    NameEraser _erase;
};

}  // namespace tabulix
