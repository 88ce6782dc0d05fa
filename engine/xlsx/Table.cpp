// Table: a table part of a sheet and its attributes, in both editions.
#include "engine/xlsx/Table.h"

#include <climits>

namespace tabulix {

namespace {

// Counts beyond an int (a hostile file) answer the largest int.
int countOf(unsigned value) { return value > unsigned(INT_MAX) ? INT_MAX : int(value); }

}  // namespace

template <class Root>
int TableT<Root>::headerRowCount() const {
    return this->_root.isset_headerRowCount() ? countOf(this->_root.get_headerRowCount()) : 1;
}

template <class Root>
int TableT<Root>::totalsRowCount() const {
    return this->_root.isset_totalsRowCount() ? countOf(this->_root.get_totalsRowCount()) : 0;
}

template class TableT<table::c_table>;
template class TableT<strict::c_table>;

}  // namespace tabulix
