// The named ranges of a sheet: NAME records whose formula is one 3-D area or
// cell (ptgArea3d, ptgRef3d) of the book itself that covers the sheet, or a
// union of such areas whose first covers it (see AreaList.h). What
// the binary sheet's named-range operations do to the book's NAME list and
// EXTERNSHEET table; rows and columns are checked by the sheet beforehand.
//
// Scopes: -2 any, -1 the whole book, k the sheet at position k.
#pragma once

#include "engine/DefinedNameIndex.h"
#include "engine/ListStamp.h"
#include "engine/MemoryPool.h"
#include "engine/xls/names/Lbl.h"
#include "engine/xls/names/NameRenumbering.h"
#include "engine/xls/names/SupBook.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulix {

// The index of a book's NAME list: names by display name (a built-in name by
// its plain spelling), and the named ranges of each sheet by its position,
// filed when the sheet's are first asked for.
using NameIndex = DefinedNameIndex<int>;
// Builds the index again when it does not stand for the list of that stamp.
void indexNames(NameIndex& index, const std::vector<Lbl>& names, const ListStamp& stamp);
// Appends the name to the list; an index that stood for the list files it
// and follows (the sheets' lists of named ranges are the caller's to keep).
void appendName(std::vector<Lbl>& names, ListStamp& stamp, NameIndex& index, const Lbl& name);

struct NamedRange {
    uint16_t rowFirst = 0;
    uint16_t rowLast = 0;
    uint16_t colFirst = 0;  // plain columns, without the relative-reference bits
    uint16_t colLast = 0;
    int scope = -1;         // -1 the whole book, else the sheet's position
    bool hidden = false;
    bool partial = false;   // the first of several areas
    size_t index = 0;       // position in the book's NAME list
};

class NamedRanges {
public:
    // Names leave the list through erase (by default taken out of the list
    // alone; a book renumbers its formulas as well).
    // Names are found through the index, which the changes made here keep;
    // they change the list's stamp.
    NamedRanges(std::vector<Lbl>& names, ListStamp& stamp, NameIndex& index, SupBooks& supBooks, MemoryPool& pool,
                int sheet, NameEraser erase = {})
        : _names(names), _stamp(stamp), _index(index), _supBooks(supBooks), _pool(pool), _sheet(sheet),
          _erase(std::move(erase)) {
        indexNames(_index, _names, _stamp);
    }

    // The first named range of the sheet whose display name is the name
    // (sameDefinedName: letter case aside, in every script, a built-in name
    // in either spelling) and that matches the scope.
    std::optional<NamedRange> find(std::u16string_view name, int scope) const;

    // Points a name at the area of this sheet: with scope -2 the first name
    // of the name (sameDefinedName) that is a named range of the sheet, in
    // any scope; else, and failing that, the book's one name of the name in
    // the scope (this sheet's own for -2), wherever it referred; else a new
    // name in that scope, a built-in one for a reserved built-in name's
    // spelling. Throws
    // xlerror "space symbol isn't allowed" for a name with a blank, "name is
    // too long" above 255 characters.
    void set(std::u16string_view name, uint16_t rowFirst, uint16_t rowLast, uint16_t colFirst, uint16_t colLast,
             int scope, bool hidden);

    // Removes every named range of the sheet with this name (sameDefinedName)
    // in the scope; false when none.
    bool remove(std::u16string_view name, int scope);

    // Rows (or columns) first to last were inserted or removed on the sheet:
    // the areas of the sheet in the names' formulas move with their cells; an
    // area whose cells were all removed leaves its union, and a name left
    // with none is removed. Areas over every row (column) stay.
    void shift(uint16_t first, uint16_t last, bool rows, bool insert);

    size_t size() const;
    // The index-th named range of the sheet and its display name.
    std::optional<NamedRange> at(size_t index, std::u16string* name) const;

private:
    std::optional<NamedRange> rangeOf(size_t index) const;
    bool inScope(const Lbl& name, int scope) const;
    // The list positions of the sheet's named ranges.
    const std::vector<uint32_t>& ranges() const;

    std::vector<Lbl>& _names;
    ListStamp& _stamp;
    NameIndex& _index;
    SupBooks& _supBooks;
    MemoryPool& _pool;
    const int _sheet;
    NameEraser _erase;
};

}  // namespace tabulix
