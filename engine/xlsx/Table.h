// Table: a table part (list object) of a sheet, kept as read; answers the
// table's name, range and header and totals rows, keeps its column names in
// step with its header cells, hands out its column formulas for edits, and
// follows bands of rows and columns inserted into or removed from its sheet.
#pragma once

#include "engine/xlsx/AreaShift.h"
#include "engine/xlsx/XFile.h"
#include "ooxml/sml-strict-table.h"
#include "ooxml/sml-table.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulix {

// Root: the bound table root of the edition (table::c_table for transitional
// packages, strict::c_table for strict ones); both lay out the attributes
// read here alike.
template <class Root>
class TableT : public XmlFile<Root> {
public:
    // The longest column name a table holds.
    static constexpr size_t maxColumnName = 255;

    // "data is empty" for no bytes; the reader's text for markup it refuses.
    TableT(const void* data, size_t size) { this->load(data, size); }
    explicit TableT(const std::u16string& path) { this->loadFile(path); }

    // Empty when the table has no name.
    std::u16string name() const { return this->_root.get_name(); }
    std::u16string displayName() const { return this->_root.get_displayName(); }
    unsigned id() const { return this->_root.get_id(); }
    // A copy's own name (also its display name) and id.
    void rename(const std::u16string& name, unsigned id) {
        this->_root.set_name(name);
        this->_root.set_displayName(name);
        this->_root.set_id(id);
    }
    std::u16string ref() const { return this->_root.get_ref(); }
    // 1 and 0 when the attributes are absent.
    int headerRowCount() const;
    int totalsRowCount() const;
    // The table's cells; false when its ref is unreadable (such a table is
    // left as it is by every edit).
    bool area(CellArea& area) const { return readCellArea(this->_root.get_ref(), area); }

    // The name of column `index` (from 0) becomes `wanted`, cut to
    // maxColumnName characters, or "Column1", "Column2", ... for an empty
    // text; a name another column holds (letter case aside) gets the first
    // free number appended ("Amount2"). Returns the name given.
    std::u16string nameColumn(size_t index, std::u16string_view wanted);
    size_t columnCount() const;
    std::u16string columnName(size_t index) const;
    // Hands edit each of the table's own column formulas (calculated columns,
    // totals), which rewrites it and answers true, or answers false.
    void editFormulas(const std::function<bool(std::u16string&)>& edit);

    // Throws when a band of rows (rows true) or columns, first to last,
    // inserted (insert true) or removed, would push the table past the
    // sheet's last row or column, cut its header row, or leave it without a
    // data row or a column.
    void checkBand(bool rows, int first, int last, bool insert) const;
    // The table after such a band, which checkBand let pass: its range, its
    // auto filter and sort state, its totals row count and its columns
    // follow their cells. Columns inserted inside it get new names; their
    // positions (from 0) are returned, their header cells to be written.
    std::vector<size_t> followBand(bool rows, int first, int last, bool insert);

private:
    // The name for column `index` made from `wanted` as nameColumn says.
    std::u16string uniqueColumnName(size_t index, std::u16string_view wanted) const;
    // The table's rows: header, data and totals counts over the area.
    void rowParts(const CellArea& area, int& header, int& totals) const;
    std::u16string describe() const;
};

using Table = TableT<table::c_table>;
using StrictTable = TableT<strict::c_table>;

extern template class TableT<table::c_table>;
extern template class TableT<strict::c_table>;

}  // namespace tabulix
