// Table: a table part (list object) of a sheet, kept as read and written back
// unchanged; answers the table's name, range and header and totals rows.
#pragma once

#include "engine/xlsx/XFile.h"
#include "ooxml/sml-strict-table.h"
#include "ooxml/sml-table.h"

#include <string>

namespace tabulix {

// Root: the bound table root of the edition (table::c_table for transitional
// packages, strict::c_table for strict ones); both lay out the attributes
// read here alike.
template <class Root>
class TableT : public XmlFile<Root> {
public:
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
};

using Table = TableT<table::c_table>;
using StrictTable = TableT<strict::c_table>;

extern template class TableT<table::c_table>;
extern template class TableT<strict::c_table>;

}  // namespace tabulix
