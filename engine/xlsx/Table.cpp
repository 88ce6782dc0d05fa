// Table: a table part of a sheet and its attributes.
#include "engine/xlsx/Table.h"

#include <climits>

namespace tabulix {

Table::Table(const void* data, size_t size) { load(data, size); }

Table::Table(const std::u16string& path) { loadFile(path); }

namespace {

// Counts beyond an int (a hostile file) answer the largest int.
int countOf(unsigned value) { return value > unsigned(INT_MAX) ? INT_MAX : int(value); }

}  // namespace

int Table::headerRowCount() const { return _root.isset_headerRowCount() ? countOf(_root.get_headerRowCount()) : 1; }

int Table::totalsRowCount() const { return _root.isset_totalsRowCount() ? countOf(_root.get_totalsRowCount()) : 0; }

}  // namespace tabulix
