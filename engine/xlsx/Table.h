// Table: a table part (list object) of a sheet, kept as read and written back
// unchanged; answers the table's name, range and header and totals rows.
#pragma once

#include "engine/xlsx/XFile.h"
#include "ooxml/sml-table.h"

#include <string>

namespace tabulix {

class Table : public XmlFile<table::c_table> {
public:
    // "data is empty" for no bytes; the reader's text for markup it refuses.
    Table(const void* data, size_t size);
    explicit Table(const std::u16string& path);

    // Empty when the table has no name.
    std::u16string name() const { return _root.get_name(); }
    std::u16string ref() const { return _root.get_ref(); }
    // 1 and 0 when the attributes are absent.
    int headerRowCount() const;
    int totalsRowCount() const;
};

}  // namespace tabulix
