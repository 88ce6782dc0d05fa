// XMLSheetImplT auto filter: handing out the sheet's auto filter, removing it,
// and applying it: the recorded sort reorders the rows of the sort range, the
// hidden sheet-local "_xlnm._FilterDatabase" names the filtered range, and
// each row below the header is hidden when it fails a filter column and
// shown when it passes them all.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/NumberText.h"
#include "engine/RoomForOne.h"
#include "engine/StatusMessage.h"
#include "engine/Wildcard.h"
#include "engine/xlerror.h"
#include "engine/CellRef.h"
#include "engine/xlsx/AreaShift.h"
#include "engine/xlsx/Table.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace tabulix {

// Named rather than unnamed: the sheet's members, which other files share,
// hold these types in their lambdas.
namespace filtering {

constexpr char16_t filterDatabaseName[] = u"_xlnm._FilterDatabase";

// A cell's value as a filter or a sort sees it.
struct CellValue {
    CellType type = TypeEmpty;
    double number = 0;
    std::u16string text;
    bool boolean = false;
    // False for a string cell whose text cannot be read.
    bool readable = true;
};

template <class Sheet>
CellValue valueAt(Sheet& sheet, int row, int col) {
    CellValue value;
    value.type = sheet.cellType(row, col);
    switch (value.type) {
    case TypeNumber: value.number = sheet.readNumber(row, col, nullptr); break;
    case TypeBoolean: value.boolean = sheet.readBool(row, col, nullptr); break;
    case TypeString:
        if (const char16_t* text = sheet.readString(row, col, nullptr))
            value.text = text;
        else
            value.readable = false;
        break;
    default: break;
    }
    return value;
}

// The cell's value is the left operand, the criterion the right one.
template <class T>
bool compareBy(Operator op, const T& cell, const T& criterion) {
    switch (op) {
    case OperatorEqual: return cell == criterion;
    case OperatorGreaterThan: return cell > criterion;
    case OperatorGreaterThanOrEqual: return cell >= criterion;
    case OperatorLessThan: return cell < criterion;
    case OperatorLessThanOrEqual: return cell <= criterion;
    case OperatorNotEqual: return !(cell == criterion);
    }
    return false;
}

bool matchNumber(Operator op, double cell, double criterion) {
    return compareBy(op, cell, criterion);
}

// Texts compare by their 16-bit code units; equal treats a "*" in the
// criterion as any run of characters.
bool matchText(Operator op, std::u16string_view cell, std::u16string_view criterion) {
    if (op == OperatorEqual && criterion.find(u'*') != std::u16string_view::npos)
        return wildcardMatch(cell, criterion);
    return compareBy(op, cell, criterion);
}

bool matchBool(Operator op, bool cell, bool criterion) {
    return compareBy(op, cell, criterion);
}

// A text that reads wholly as a number; the empty text reads as 0 when
// emptyIsZero is set.
bool readsAsNumber(std::u16string_view text, bool emptyIsZero) {
    return (emptyIsZero || !text.empty()) && isNumber(text);
}

// One comparison of a custom filter against a cell's value.
bool customHolds(Operator op, const char16_t* criterion, const CellValue& value) {
    if (!criterion) return false;
    std::u16string_view text = criterion;
    switch (value.type) {
    case TypeNumber:
        return readsAsNumber(text, true) ? matchNumber(op, value.number, wstrToDouble(text)) : op == OperatorNotEqual;
    case TypeString:
        return readsAsNumber(text, true) ? op == OperatorNotEqual : matchText(op, value.text, text);
    case TypeBoolean: return isBool(text) ? matchBool(op, value.boolean, wstrToBool(text)) : op == OperatorNotEqual;
    default: return false;
    }
}

// A value-list criterion against a cell's value: a number only when the
// whole criterion reads as one, a boolean only against "true" or "false".
bool listHolds(const std::u16string& criterion, const CellValue& value) {
    switch (value.type) {
    case TypeNumber: return readsAsNumber(criterion, false) && wstrToDouble(criterion) == value.number;
    case TypeString: return matchText(OperatorEqual, value.text, criterion);
    case TypeBoolean: return isBool(criterion) && wstrToBool(criterion) == value.boolean;
    default: return false;
    }
}

// The place of a value in a sort: numbers, texts, booleans, errors (each
// group reversed, and the groups too, when descending), then empty cells.
int sortGroup(const CellValue& value) {
    switch (value.type) {
    case TypeNumber: return 0;
    case TypeString: return value.readable ? 1 : 4;
    case TypeBoolean: return 2;
    case TypeError: return 3;
    default: return 4;
    }
}

// Negative, 0 or positive as a sorts before, with or after b ascending.
int compareSortValues(const CellValue& a, const CellValue& b) {
    int ga = sortGroup(a), gb = sortGroup(b);
    if (ga != gb) return ga < gb ? -1 : 1;
    switch (ga) {
    case 0: return a.number < b.number ? -1 : b.number < a.number ? 1 : 0;
    case 1: return a.text.compare(b.text);
    case 2: return int(a.boolean) - int(b.boolean);
    default: return 0;
    }
}

// The top or bottom N numbers of a column, visited row by row: a row whose
// number falls out of the kept set is hidden, as are the rows holding a
// number that a better one pushed out.
class TopFilter {
public:
    TopFilter(double n, bool top) : _n(n), _top(top) {}

    // Visits the number of row; the rows to hide are added to hidden.
    void visit(double value, int row, std::vector<int>& hidden) {
        if (_filling) {
            if (_n > double(_kept.size())) {
                _kept.insert(value);
                _rowsByValue[value].push_back(row);
                return;
            }
            _filling = false;
        }
        if (_kept.empty()) {
            hidden.push_back(row);
            return;
        }
        double edge = _top ? *_kept.begin() : *_kept.rbegin();
        if (_top ? value > edge : value < edge) {
            if (_kept.count(edge) == 1) {
                auto& pushedOut = _rowsByValue[edge];
                hidden.insert(hidden.end(), pushedOut.begin(), pushedOut.end());
                _rowsByValue.erase(edge);
            }
            _kept.erase(_kept.find(edge));
            _kept.insert(value);
            _rowsByValue[value].push_back(row);
        } else if (value == edge) {
            _rowsByValue[value].push_back(row);
        } else {
            hidden.push_back(row);
        }
    }

private:
    double _n;
    bool _top;
    bool _filling = true;
    std::multiset<double> _kept;
    std::map<double, std::vector<int>> _rowsByValue;
};

bool onSheet(int row, int col, int maxRow, int maxCol) {
    return row >= 0 && row <= maxRow && col >= 0 && col <= maxCol;
}

}  // namespace filtering

using namespace filtering;

template <class C, class F>
IAutoFilterT<C>* XMLSheetImplT<C, F>::autoFilter() {
    return guarded(message(), static_cast<IAutoFilterT<C>*>(nullptr), [&]() -> IAutoFilterT<C>* {
        if (!_autoFilter) {
            // The element and filterMode are written with the filter's first
            // range: asking for the filter changes nothing in the file.
            using Filter = XMLAutoFilterT<C, F>;
            typename Filter::RefHooks hooks;
            hooks.wanted = [this](int r1, int r2, int c1, int c2) { checkFilterRange(r1, r2, c1, c2); };
            hooks.place = [this]() -> typename Filter::Element& {
                Root& root = this->_root;
                auto& element = root.get_autoFilter();
                if (!root.has_sheetPr()) root.get_sheetPr().set_filterMode(true);
                return element;
            };
            hooks.set = [this] { filterDatabaseFollows(); };
            auto* element = this->_root.has_autoFilter() ? &this->_root.get_autoFilter() : nullptr;
            _autoFilter = std::make_unique<Filter>(element, _book->utf8(), &message(), std::move(hooks));
        }
        return _autoFilter.get();
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::removeFilter() {
    guarded(message(), [&] {
        dropAutoFilter();
        filterDatabaseFollows();
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::filterDatabaseFollows() {
    if (index() < 0) return;
    const auto* element = std::as_const(this->_root).get_autoFilter();
    if (!element) {
        _book->delDefinedName(index(), filterDatabaseName, index());
        return;
    }
    // Corners given the wrong way round still name the range they span.
    if (!element->isset_ref()) return;
    const CellArea a = CellArea::read(element->get_ref());
    if (!a.inside(openXmlGrid)) return;
    defineName(filterDatabaseName, a.rowFirst, a.rowLast, a.colFirst, a.colLast, index(), true);
}

template <class C, class F>
void XMLSheetImplT<C, F>::checkFilterRange(int rowFirst, int rowLast, int colFirst, int colLast) {
    // Both corners lie on the sheet: -1 names no row or column here either.
    checkCell(rowFirst, colFirst);
    checkCell(rowLast, colLast);
    // Corners the wrong way round are refused, as a merged area's are: the
    // filter's columns and sort are told from the first corner.
    if (rowLast < rowFirst) throw xlerror("rowLast must be greater than or equal to rowFirst");
    if (colLast < colFirst) throw xlerror("colLast must be greater than or equal to colFirst");
    // A table filters its own cells: Excel refuses a sheet's filter over one.
    const TableSpot* table = tableMeeting(rowFirst, rowLast, colFirst, colLast);
    if (!table) return;
    StrConv text((u"auto filter would overlap table " + table->part->displayName()).c_str());
    throw xlerror(text.str(true));
}

template <class C, class F>
void XMLSheetImplT<C, F>::dropAutoFilter() {
    // Objects handed out stay until the sheet goes, detached from the element.
    if (_autoFilter) {
        reserveOneMore(_detachedFilters);
        _autoFilter->detach();
        _detachedFilters.push_back(std::move(_autoFilter));
    }
    this->_root.unset_autoFilter();
}

template <class C, class F>
void XMLSheetImplT<C, F>::applyFilter() {
    guarded(message(), [&] {
        if (!_autoFilter) return;
        auto& filter = *_autoFilter;
        int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
        if (filter.getSortRange(&r1, &r2, &c1, &c2)) {
            int columnIndex = 0;
            bool descending = false;
            filter.getSort(&columnIndex, &descending);
            int64_t key = int64_t(c1) + columnIndex;
            // A range off the sheet, without rows, or a key outside it sorts nothing.
            if (onSheet(r1, c1, maxRow, maxCol) && onSheet(r2, c2, maxRow, maxCol) && r1 < r2 && c1 <= c2 &&
                key >= c1 && key <= c2)
                sortRows(r1, r2, c1, c2, int(key), descending);
        }
        if (!filter.getRef(&r1, &r2, &c1, &c2)) return;
        if (!onSheet(r1, c1, maxRow, maxCol) || !onSheet(r2, c2, maxRow, maxCol) || r2 < r1 || c2 < c1)
            throw xlerror("ref has unrecognized format");
        if (index() >= 0) defineName(filterDatabaseName, r1, r2, c1, c2, index(), true);

        // Rows r1 + 1 to r2; a row fails when any evaluated column hides it.
        const int rows = r2 - r1;
        std::vector<char> fails(size_t(rows), 0);
        std::vector<int> hidden;
        for (int i = 0, n = filter.columnSize(); i < n; ++i) {
            IFilterColumnT<C>* column = filter.columnByIndex(i);
            if (!column) continue;
            int64_t col = int64_t(c1) + column->index();
            if (col > c2) continue;
            hidden.clear();
            failingRows(*column, int(col), r1 + 1, r2, hidden);
            for (int r : hidden) fails[size_t(r - r1 - 1)] = 1;
        }
        // The rows that fail are hidden at once: those missing are made in
        // one pass, not one by one in front of the rows after them.
        hidden.clear();
        for (int r = r1 + 1; r <= r2; ++r) {
            if (fails[size_t(r - r1 - 1)])
                hidden.push_back(r);
            else if (Row* row = findRow(r); row && row->isset_hidden() && row->get_hidden())
                row->unset_hidden();
        }
        forRowsToWrite(hidden, [](Row& row) { row.set_hidden(true); });
        recordMessage(message(), "ok");
    });
}

// The rows from rowFirst to rowLast whose cells in col fail the column's
// filter; rows it leaves as they are (errors under a top-N filter, a custom
// filter without a first value, unreadable texts) pass.
template <class C, class F>
void XMLSheetImplT<C, F>::failingRows(IFilterColumnT<C>& column, int col, int rowFirst, int rowLast,
                                      std::vector<int>& hidden) {
    FilterType type = column.filterType();
    if (type == FilterValue) {
        std::vector<std::u16string> criteria;
        for (int j = 0, m = column.filterSize(); j < m; ++j) {
            const C* text = column.filter(j);
            criteria.emplace_back(text ? text : u"");
        }
        for (int r = rowFirst; r <= rowLast; ++r) {
            CellValue value = valueAt(*this, r, col);
            if (!value.readable) continue;
            if (std::none_of(criteria.begin(), criteria.end(),
                             [&](const std::u16string& c) { return listHolds(c, value); }))
                hidden.push_back(r);
        }
    } else if (type == FilterTop10) {
        double n = 0;
        bool top = true, percent = false;
        column.getTop10(&n, &top, &percent);
        if (percent) {
            int count = 0;
            for (int r = rowFirst; r <= rowLast; ++r) {
                CellType t = cellType(r, col);
                count += t == TypeNumber || t == TypeString || t == TypeBoolean;
            }
            n = std::floor(n * 0.01 * count);
            if (n == 0) n = 1;
        }
        TopFilter best(n, top);
        for (int r = rowFirst; r <= rowLast; ++r) {
            CellValue value = valueAt(*this, r, col);
            if (value.type == TypeNumber)
                best.visit(value.number, r, hidden);
            else if (value.type == TypeString ? value.readable : value.type != TypeError)
                hidden.push_back(r);
        }
    } else if (type == FilterCustom) {
        Operator op1 = OperatorEqual, op2 = OperatorEqual;
        const C *value1 = nullptr, *value2 = nullptr;
        bool andOp = false;
        if (!column.getCustomFilter(&op1, &value1, &op2, &value2, &andOp)) return;
        // Copies: the column's texts change with its next read.
        std::u16string first = value1 ? value1 : u"", second = value2 ? value2 : u"";
        const char16_t* a = value1 ? first.c_str() : nullptr;
        const char16_t* b = value2 ? second.c_str() : nullptr;
        bool both = andOp && a && b;
        for (int r = rowFirst; r <= rowLast; ++r) {
            CellValue value = valueAt(*this, r, col);
            if (!value.readable) continue;
            bool holds1 = customHolds(op1, a, value), holds2 = customHolds(op2, b, value);
            if (both ? !(holds1 && holds2) : !(holds1 || holds2)) hidden.push_back(r);
        }
    }
}

// ---------------------------------------------------------------- the sort

template <class C, class F>
void XMLSheetImplT<C, F>::sortRows(int rowFirst, int rowLast, int colFirst, int colLast, int keyCol,
                                   bool descending) {
    if (const auto* merges = std::as_const(this->_root).get_mergeCells())
        for (size_t i = 0; i < merges->size_mergeCell(); ++i) {
            const CellArea m = CellArea::read(merges->get_mergeCell(i).get_ref());
            if (!m.inside(openXmlGrid)) continue;
            bool touches = m.meets(CellArea{rowFirst, colFirst, rowLast, colLast});
            if (touches && (m.rowFirst != m.rowLast || m.colFirst < colFirst || m.colLast > colLast))
                throw xlerror("sort range would cut a merged area apart");
        }
    const size_t n = size_t(rowLast - rowFirst + 1);
    std::vector<CellValue> keys;
    keys.reserve(n);
    for (int r = rowFirst; r <= rowLast; ++r) keys.push_back(valueAt(*this, r, keyCol));
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const CellValue &x = keys[size_t(a)], &y = keys[size_t(b)];
        // Empty keys stay last both ways.
        if (descending && sortGroup(x) != 4 && sortGroup(y) != 4) return compareSortValues(y, x) < 0;
        return compareSortValues(x, y) < 0;
    });
    keys.clear();
    keys.shrink_to_fit();
    bool moved = false;
    for (size_t i = 0; i < n && !moved; ++i) moved = order[i] != int(i);
    if (!moved) return;

    unshareGroupsReordered(rowFirst, rowLast, colFirst, colLast);

    // The cells of the area leave their rows, row by row of the area.
    auto& data = this->_root.get_sheetData();
    std::vector<std::vector<Cell>> taken(n);
    auto byColumn = [](const Cell& cell, int col) { return int(cell.column) < col; };
    size_t first = 0, count = data.size_row();
    for (size_t step = count; step > 0; step /= 2)
        while (first + step <= count && int64_t(std::as_const(data).get_row(first + step - 1).get_r()) - 1 < rowFirst)
            first += step;
    for (size_t i = first; i < count; ++i) {
        Row& row = data.get_row(i);
        int number = int(row.get_r()) - 1;
        if (number > rowLast) break;
        auto& cells = row.m_c;
        auto begin = std::lower_bound(cells.begin(), cells.end(), colFirst, byColumn);
        auto end = std::lower_bound(begin, cells.end(), colLast + 1, byColumn);
        auto& into = taken[size_t(number - rowFirst)];
        into.assign(std::make_move_iterator(begin), std::make_move_iterator(end));
        // Cells change rows, never columns.
        _rowCells.add(uint32_t(number), -int(end - begin));
        cells.erase(begin, end);
    }

    // Rows that receive cells and have no row element get one.
    std::vector<int> receiving;
    for (size_t i = 0; i < n; ++i)
        if (!taken[size_t(order[i])].empty()) receiving.push_back(rowFirst + int(i));
    ensureRows(receiving);

    for (size_t i = first; i < data.size_row(); ++i) {
        Row& row = data.get_row(i);
        int number = int(row.get_r()) - 1;
        if (number > rowLast) break;
        int from = order[size_t(number - rowFirst)];
        auto& cells = taken[size_t(from)];
        if (cells.empty()) continue;
        _rowCells.add(uint32_t(number), int(cells.size()));
        const int dRow = number - (rowFirst + from);
        for (Cell& cell : cells) {
            cell.set_position(uint32_t(number), cell.column);
            if (dRow == 0 || !cell.has_f()) continue;
            // A formula moved with its row keeps reading its row, as a copy
            // would, and an array formula's area moves with it. A reference
            // that would leave the sheet keeps its text.
            auto& f = cell.get_f();
            if (!f.get_value().empty()) {
                try {
                    f.set_value(shiftFormula(f.get_value(), dRow, 0));
                } catch (const xlerror&) {
                }
            }
            if (!f.isset_ref()) continue;
            const CellArea a = CellArea::read(f.get_ref());
            if (a.inside(openXmlGrid) && a.rowFirst + dRow >= 0 && a.rowLast + dRow <= maxRow)
                f.set_ref(CellArea{a.rowFirst + dRow, a.colFirst, a.rowLast + dRow, a.colLast}.text());
        }
        auto at = std::lower_bound(row.m_c.begin(), row.m_c.end(), colFirst, byColumn);
        row.m_c.insert(at, std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()));
        std::vector<Cell>().swap(cells);
    }
    std::vector<int> destination(n);
    for (size_t i = 0; i < n; ++i) destination[size_t(order[i])] = int(i);
    moveRowAnchors(rowFirst, colFirst, colLast, destination);
}

template <class C, class F>
void XMLSheetImplT<C, F>::moveRowAnchors(int rowFirst, int colFirst, int colLast,
                                         const std::vector<int>& destination) {
    // The new text of a reference of one row inside the area whose row
    // moved, or empty; a single cell stays written as one.
    auto moved = [&](const std::u16string& ref) -> std::u16string {
        const CellArea a = CellArea::read(ref);
        if (!a.inside(openXmlGrid) || a.rowFirst != a.rowLast || a.colFirst < colFirst || a.colLast > colLast ||
            a.colFirst > a.colLast)
            return {};
        int64_t i = int64_t(a.rowFirst) - rowFirst;
        if (i < 0 || i >= int64_t(destination.size()) || destination[size_t(i)] == i) return {};
        int row = rowFirst + destination[size_t(i)];
        return ref.find(u':') == std::u16string::npos ? makeCellRef(row, a.colFirst)
                                                       : CellArea{row, a.colFirst, row, a.colLast}.text();
    };
    Root& root = this->_root;
    if (root.has_hyperlinks()) {
        auto& links = root.get_hyperlinks();
        for (size_t i = 0; i < links.size_hyperlink(); ++i) {
            auto& link = links.get_hyperlink(i);
            if (std::u16string ref = moved(link.get_ref()); !ref.empty()) link.set_ref(ref);
        }
    }
    if (root.has_mergeCells()) {
        auto& merges = root.get_mergeCells();
        for (size_t i = 0; i < merges.size_mergeCell(); ++i) {
            auto& merge = merges.get_mergeCell(i);
            if (std::u16string ref = moved(merge.get_ref()); !ref.empty()) merge.set_ref(ref);
        }
        _merges.forget();
    }
}

// ---------------------------------------------------------------- edits

template <class C, class F>
void XMLSheetImplT<C, F>::filterFollowsBand(bool rows, int first, int last, bool insert) {
    Root& root = this->_root;
    if (!root.has_autoFilter()) return;
    std::map<unsigned, int> colIds;
    if (!autoFilterFollowsBand(root.get_autoFilter(), rows, first, last, insert, colIds)) {
        dropAutoFilter();
    } else if (_autoFilter && !colIds.empty()) {
        // The objects handed out for filter columns follow their columns; those
        // of a removed band's columns are detached.
        _autoFilter->columnsRenumbered(colIds);
    }
}

template <class C, class F>
void XMLSheetImplT<C, F>::ensureRows(const std::vector<int>& rows) {
    auto& data = this->_root.get_sheetData();
    std::vector<int> missing;
    for (int row : rows)
        if (!findRow(row)) missing.push_back(row);
    if (missing.empty()) return;
    // The row list is rebuilt once with the new rows in place, rather than
    // each new row shifting all that follow it. Every element is made before
    // any row moves into one, so running out of memory loses nothing.
    std::vector<std::unique_ptr<Row>> all(data.size_row() + missing.size());
    for (auto& row : all) row = std::make_unique<Row>();
    size_t next = 0, at = 0;
    auto addMissing = [&](int64_t below) {
        for (; next < missing.size() && missing[next] < below; ++next) all[at++]->set_r(unsigned(missing[next]) + 1);
    };
    for (size_t i = 0; i < data.size_row(); ++i) {
        Row& row = data.get_row(i);
        addMissing(int64_t(row.get_r()) - 1);
        all[at++]->swap(row);
    }
    addMissing(int64_t(maxRow) + 1);
    data.clear_row();
    for (auto& row : all) data.append_row(row.release());
    _rowHint = -1;
}

}  // namespace tabulix
