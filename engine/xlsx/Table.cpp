// Table: a table part of a sheet and its attributes, in both editions; its
// column names and its place on the sheet under edits of rows and columns.
#include "engine/xlsx/Table.h"

#include "engine/CaseFold.h"
#include "engine/GridLimits.h"
#include "engine/NumberText.h"
#include "engine/StrConv.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

namespace tabulix {

namespace {

// Counts beyond an int (a hostile file) answer the largest int.
int countOf(unsigned value) { return value > unsigned(INT_MAX) ? INT_MAX : int(value); }

// The number of places of first..last inside from..to.
int64_t overlapCount(int64_t first, int64_t last, int64_t from, int64_t to) {
    return std::max<int64_t>(0, std::min(last, to) - std::max(first, from) + 1);
}

// A name cut to the limit without splitting a surrogate pair.
std::u16string cutName(std::u16string_view text, size_t limit) {
    if (text.size() <= limit) return std::u16string(text);
    size_t n = limit;
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
    return std::u16string(text.substr(0, n));
}

}  // namespace

template <class Root>
int TableT<Root>::headerRowCount() const {
    return this->_root.isset_headerRowCount() ? countOf(this->_root.get_headerRowCount()) : 1;
}

template <class Root>
int TableT<Root>::totalsRowCount() const {
    return this->_root.isset_totalsRowCount() ? countOf(this->_root.get_totalsRowCount()) : 0;
}

template <class Root>
size_t TableT<Root>::columnCount() const {
    const auto* columns = this->_root.get_tableColumns();
    return columns ? columns->size_tableColumn() : 0;
}

template <class Root>
std::u16string TableT<Root>::columnName(size_t index) const {
    return index < columnCount() ? this->_root.get_tableColumns()->get_tableColumn(index).get_name()
                                 : std::u16string();
}

template <class Root>
std::u16string TableT<Root>::describe() const {
    std::u16string name = displayName().empty() ? this->name() : displayName();
    return u"table " + name;
}

template <class Root>
std::u16string TableT<Root>::uniqueColumnName(size_t index, std::u16string_view wanted) const {
    std::set<std::u16string, FoldedLess> taken;
    for (size_t i = 0, n = columnCount(); i < n; ++i)
        if (i != index) taken.insert(columnName(i));
    const std::u16string base = wanted.empty() ? std::u16string(u"Column") : cutName(wanted, maxColumnName);
    if (!wanted.empty() && !taken.count(base)) return base;
    // Numbers from 1 for a made name, from 2 for a taken one; at most one
    // more number than there are other columns is tried.
    for (size_t number = wanted.empty() ? 1 : 2;; ++number) {
        const std::u16string digits = intToWstr(int(number));
        std::u16string candidate = cutName(base, maxColumnName - digits.size()) + digits;
        if (!taken.count(candidate)) return candidate;
    }
}

template <class Root>
std::u16string TableT<Root>::nameColumn(size_t index, std::u16string_view wanted) {
    if (index >= columnCount()) throw xlerror("table column is out of range");
    std::u16string name = uniqueColumnName(index, wanted);
    this->_root.get_tableColumns().get_tableColumn(index).set_name(name);
    return name;
}

template <class Root>
void TableT<Root>::editFormulas(const std::function<bool(std::u16string&)>& edit) {
    if (!this->_root.has_tableColumns()) return;
    auto& columns = this->_root.get_tableColumns();
    auto follow = [&](auto& formula) {
        std::u16string text = formula.get_value();
        if (edit(text)) formula.set_value(text);
    };
    for (size_t i = 0; i < columns.size_tableColumn(); ++i) {
        auto& column = columns.get_tableColumn(i);
        if (column.has_calculatedColumnFormula()) follow(column.get_calculatedColumnFormula());
        if (column.has_totalsRowFormula()) follow(column.get_totalsRowFormula());
    }
}

template <class Root>
void TableT<Root>::rowParts(const CellArea& area, int& header, int& totals) const {
    const int64_t rows = int64_t(area.rowLast) - area.rowFirst + 1;
    header = int(std::min<int64_t>(headerRowCount(), rows));
    totals = int(std::min<int64_t>(totalsRowCount(), rows - header));
}

template <class Root>
void TableT<Root>::checkBand(bool rows, int first, int last, bool insert) const {
    CellArea a;
    if (!area(a)) return;
    auto refuse = [&](const char* what) {
        StrConv text((describe() + u" would " + std::u16string(what, what + std::char_traits<char>::length(what)))
                         .c_str());
        throw xlerror(text.str(true));
    };
    const int64_t n = int64_t(last) - first + 1;
    if (insert) {
        const int farEnd = rows ? a.rowLast : a.colLast;
        if (first <= farEnd && farEnd + n > (rows ? openXmlGrid.lastRow : openXmlGrid.lastCol))
            throw xlerror(rows ? openXmlGrid.rowMessage : openXmlGrid.colMessage);
        return;
    }
    // A table keeps its header row (a table without it, or with a data row
    // moved up into it, is one Excel repairs), a data row and a column. An
    // edit that would take any of them is refused whole, before anything
    // changes, also when it takes the whole table: no edit of cells removes
    // a table part.
    if (!rows) {
        if (first <= a.colFirst && last >= a.colLast) refuse("lose all its columns");
        return;
    }
    int header = 0, totals = 0;
    rowParts(a, header, totals);
    if (header > 0 && overlapCount(first, last, a.rowFirst, int64_t(a.rowFirst) + header - 1) > 0)
        refuse("lose its header row");
    const int64_t dataFirst = int64_t(a.rowFirst) + header, dataLast = int64_t(a.rowLast) - totals;
    if (dataFirst <= dataLast && first <= dataFirst && last >= dataLast) refuse("lose its last data row");
}

template <class Root>
std::vector<size_t> TableT<Root>::followBand(bool rows, int first, int last, bool insert) {
    std::vector<size_t> inserted;
    CellArea a;
    if (!area(a)) return inserted;
    Root& root = this->_root;
    const CellArea before = a;
    if (!shiftCellArea(a, rows, first, last, insert)) return inserted;
    root.set_ref(a.text());

    if (rows && !insert) {
        int header = 0, totals = 0;
        rowParts(before, header, totals);
        const int64_t cut = overlapCount(first, last, int64_t(before.rowLast) - totals + 1, before.rowLast);
        if (cut > 0) {
            if (totals - cut > 0) {
                root.set_totalsRowCount(unsigned(totals - cut));
            } else {
                // As Excel writes a table whose totals row was turned off:
                // the columns keep their totals functions for the next one.
                root.unset_totalsRowCount();
                root.set_totalsRowShown(false);
            }
        }
    }
    if (!rows && root.has_tableColumns()) {
        auto& columns = root.get_tableColumns();
        if (insert && first > before.colFirst && first <= before.colLast) {
            // New columns inside the table, with ids after the highest.
            unsigned nextId = 0;
            for (size_t i = 0; i < columns.size_tableColumn(); ++i)
                nextId = std::max(nextId, columns.get_tableColumn(i).get_id());
            const size_t at = size_t(first - before.colFirst);
            for (int64_t i = 0; i < int64_t(last) - first + 1 && at <= columns.size_tableColumn(); ++i) {
                auto* column = new typename std::remove_reference_t<decltype(columns.get_tableColumn(0))>();
                columns.insert_tableColumn(at + size_t(i), column);
                column->set_id(++nextId);
                column->set_name(u" ");  // made unique below, with its neighbours in place
                inserted.push_back(at + size_t(i));
            }
            for (size_t index : inserted) nameColumn(index, u"");
        } else if (!insert) {
            const int64_t from = std::max<int64_t>(first, before.colFirst) - before.colFirst;
            const int64_t to = std::min<int64_t>(last, before.colLast) - before.colFirst;
            for (int64_t i = std::min<int64_t>(to, int64_t(columns.size_tableColumn()) - 1); i >= from; --i)
                columns.erase_tableColumn(size_t(i));
        }
        columns.set_count(unsigned(columns.size_tableColumn()));
    }

    std::map<unsigned, int> colIds;
    if (root.has_autoFilter()) {
        auto& filter = root.get_autoFilter();
        CellArea filtered;
        const bool readable = filter.isset_ref() && readCellArea(filter.get_ref(), filtered);
        if (!autoFilterFollowsBand(filter, rows, first, last, insert, colIds)) {
            root.unset_autoFilter();
        } else if (readable) {
            // The filter spans the header and data rows, also when rows were
            // inserted at the totals row.
            int header = 0, totals = 0;
            rowParts(a, header, totals);
            filtered = a;
            filtered.rowLast = std::max(a.rowFirst, a.rowLast - totals);
            filter.set_ref(filtered.text());
        }
    }
    if (root.has_sortState() && !sortStateFollowsBand(root.get_sortState(), rows, first, last, insert))
        root.unset_sortState();
    return inserted;
}

template class TableT<table::c_table>;
template class TableT<strict::c_table>;

}  // namespace tabulix
