// XMLSheetImplT edits of cells as a whole: clearing an area, copying a cell,
// and inserting or removing bands of rows and columns with their cells, row
// elements, col entries, merged areas, shared-formula groups, tables, the auto
// filter and, on request, the book's defined names. An edit that would push anything past the last
// row or column is refused before anything changes.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/CellRef.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/DefinedNameShift.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <algorithm>
#include <map>
#include <set>

namespace tabulix {

namespace {

enum Fate : unsigned { Stays = 1, Moves = 2, Goes = 4 };

const char* rowLimit = openXmlGrid.rowMessage;
const char* colLimit = openXmlGrid.colMessage;

template <class Formula>
bool isSharedFormula(const Formula& f) {
    return f.isset_t() && f.get_t() == u"shared" && f.isset_si();
}

// The number of a row element (every row has one from reading on).
template <class Row>
int64_t rowNumber(const Row& row) {
    return int64_t(row.get_r()) - 1;
}

// Whether a row element holds nothing but its number: no cells and none of
// the row's own settings.
template <class Row>
bool rowSaysNothing(const Row& row) {
    return row.m_c.empty() && !row.isset_s() && !row.get_customFormat() && !row.isset_ht() && !row.get_hidden() &&
           !row.get_customHeight() && row.get_outlineLevel() == 0 && !row.get_collapsed() && !row.get_thickTop() &&
           !row.get_thickBot() && !row.get_ph() && !row.has_extLst();
}

// The columns of the cells a clear takes: listed one by one while they are
// fewer than the area's columns, tallied over those columns from then on, so
// that counting them off costs the cells and never more than the area's width.
class ClearedColumns {
public:
    ClearedColumns(int colFrom, int colTo) : _from(colFrom), _width(colTo < colFrom ? 0 : size_t(colTo - colFrom + 1)) {}
    void add(int col) {
        if (!_tally.empty()) {
            ++_tally[size_t(col - _from)];
            return;
        }
        _listed.push_back(col);
        if (_listed.size() < _width) return;
        _tally.assign(_width, 0);
        for (int listed : _listed) ++_tally[size_t(listed - _from)];
        _listed.clear();
    }
    template <class Counts>
    void countOff(Counts& counts) const {
        for (int col : _listed) counts.add(uint32_t(col), -1);
        for (size_t k = 0; k < _tally.size(); ++k)
            if (_tally[k]) counts.add(uint32_t(_from) + uint32_t(k), -_tally[k]);
    }

private:
    int _from;
    size_t _width;
    std::vector<int> _listed, _tally;
};

}  // namespace

// ---------------------------------------------------------------- shared groups

namespace {

// The index of the first row element whose number is at least row.
template <class Data>
size_t firstRowFrom(const Data& data, int64_t row) {
    size_t i = 0, n = data.size_row();
    for (size_t step = n; step > 0; step /= 2)
        while (i + step <= n && rowNumber(data.get_row(i + step - 1)) < row) i += step;
    return i;
}

}  // namespace

template <class C, class F>
template <class Skip>
void XMLSheetImplT<C, F>::makeGroupsPlain(const std::set<unsigned>& groups, Skip skip) {
    // Texts are read before any cell changes, so every member still finds its master.
    std::vector<std::pair<Cell*, std::u16string>> plain;
    for (unsigned si : groups) {
        for (Cell* cell : groupMembers(si)) {
            const auto& f = *cell->formula();
            int row = int(cell->row()), col = cell->column;
            if (!isSharedFormula(f) || skip(row, col)) continue;
            std::u16string text;
            try {
                text = f.get_value().empty() ? sharedFormulaText(row, col, si) : f.get_value();
            } catch (const xlerror&) {
                text = u"#REF!";
            }
            plain.emplace_back(cell, std::move(text));
        }
    }
    // A master known of these groups stays as a hint, which its next use
    // checks: a group made plain has no master left to find.
    for (auto& [cell, text] : plain) {
        typename Cell::formula_type formula;
        formula.set_value(text);
        cell->get_f() = std::move(formula);
    }
}

template <class C, class F>
template <class Visit>
void XMLSheetImplT<C, F>::forCellsIn(int rowFirst, int rowLast, int colFirst, int colLast, Visit visit) {
    auto& data = this->_root.get_sheetData();
    for (size_t i = firstRowFrom(std::as_const(data), rowFirst);
         i < data.size_row() && rowNumber(std::as_const(data).get_row(i)) <= rowLast; ++i) {
        auto& cells = data.get_row(i).m_c;
        auto from = std::lower_bound(cells.begin(), cells.end(), colFirst,
                                     [](const Cell& c, int col) { return c.column < col; });
        for (; from != cells.end() && from->column <= colLast; ++from) visit(*from);
    }
}

template <class C, class F>
void XMLSheetImplT<C, F>::restyleCellsIn(int rowFirst, int rowLast, int colFirst, int colLast, uint32_t xf) {
    forCellsIn(rowFirst, rowLast, colFirst, colLast, [&](Cell& cell) { cell.set_s(xf); });
}

template <class C, class F>
void XMLSheetImplT<C, F>::unshareGroupsReordered(int rowFirst, int rowLast, int colFirst, int colLast) {
    // Every group with a cell in the area is broken: its cells become plain
    // formulas, those of the area too.
    std::set<unsigned> touched, cut;
    forCellsIn(rowFirst, rowLast, colFirst, colLast, [&](const Cell& cell) {
        if (!cell.has_f() || !cell.formula()->isset_si()) return;
        touched.insert(cell.formula()->get_si());
        if (isSharedFormula(*cell.formula())) cut.insert(cell.formula()->get_si());
    });
    if (touched.empty()) return;
    makeGroupsPlain(cut, [](int, int) { return false; });
    // The area's cells move: the groups are listed again when next needed.
    _groupPlaces.touch();
}

template <class C, class F>
void XMLSheetImplT<C, F>::unshareGroupsAcrossBand(bool rows, int first, int last, bool insert) {
    const int n = last - first + 1;
    // Only cells from the band on move or go: rows from first on, or in
    // every row the cells from column first on.
    auto along = [&](int row, int col) { return rows ? row : col; };
    auto goes = [&](int row, int col) { return !insert && along(row, col) >= first && along(row, col) <= last; };
    std::set<unsigned> touched;
    std::map<unsigned, unsigned> fates;
    std::vector<Cell*> moving;
    auto visit = [&](Cell& cell) {
        if (!cell.has_f() || !cell.formula()->isset_si()) return;
        const unsigned si = cell.formula()->get_si();
        touched.insert(si);
        if (!isSharedFormula(*cell.formula())) return;
        const bool gone = goes(int(cell.row()), cell.column);
        fates[si] |= gone ? Goes : Moves;
        if (!gone) moving.push_back(&cell);
    };
    if (rows)
        forCellsIn(first, maxRow + 1, 0, maxCol, visit);
    else
        forCellsIn(0, maxRow + 1, first, maxCol, visit);
    if (touched.empty()) return;
    // A group with a cell before the band stays in part.
    std::set<unsigned> cut;
    for (auto& [si, fate] : fates) {
        for (const Cell* cell : groupMembers(si))
            if (along(int(cell->row()), cell->column) < first && isSharedFormula(*cell->formula())) {
                fate |= Stays;
                break;
            }
        if (fate != Moves) cut.insert(si);
    }
    // A group that moves whole keeps its members; its area moves with it.
    const int dRow = rows ? (insert ? n : -n) : 0, dCol = rows ? 0 : (insert ? n : -n);
    for (Cell* cell : moving) {
        const auto& f = *cell->formula();
        if (fates[f.get_si()] != Moves || !f.isset_ref() || f.get_value().empty()) continue;
        const CellArea a = CellArea::read(f.get_ref());
        if (a.inside(openXmlGrid) && a.rowLast + dRow <= maxRow && a.colLast + dCol <= maxCol &&
            a.rowFirst + dRow >= 0 && a.colFirst + dCol >= 0)
            cell->get_f().set_ref(
                CellArea{a.rowFirst + dRow, a.colFirst + dCol, a.rowLast + dRow, a.colLast + dCol}.text());
    }
    makeGroupsPlain(cut, goes);
    // The cells move with the band; the groups' places follow them.
    const bool follow = _sharedGroups.current(_groupPlaces);
    _groupPlaces.touch();
    if (follow) {
        for (unsigned si : touched) _sharedGroups.followBand(si, rows, first, last, insert);
        _sharedGroups.follow(_groupPlaces);
    }
}

template <class C, class F>
void XMLSheetImplT<C, F>::unshareGroupsCleared(int rowFirst, int rowLast, int colFirst, int colLast) {
    // The groups losing a cell, from the area's cells alone.
    std::set<unsigned> cut;
    forCellsIn(rowFirst, rowLast, colFirst, colLast, [&](const Cell& cell) {
        if (cell.has_f() && isSharedFormula(*cell.formula())) cut.insert(cell.formula()->get_si());
    });
    if (cut.empty()) return;
    makeGroupsPlain(cut, [&](int row, int col) {
        return row >= rowFirst && row <= rowLast && col >= colFirst && col <= colLast;
    });
}

// ---------------------------------------------------------------- clear

template <class C, class F>
bool XMLSheetImplT<C, F>::clear(int rowFirst, int rowLast, int colFirst, int colLast) {
    return guarded(message(), [&] {
        if (rowLast < rowFirst) throw xlerror("rowLast must be greater than or equal to rowFirst");
        if (colLast < colFirst) throw xlerror("colLast must be greater than or equal to colFirst");
        auto& data = this->_root.get_sheetData();
        const bool wholeSheet = rowFirst <= 0 && rowLast >= maxRow && colFirst <= 0 && colLast >= maxCol;
        if (wholeSheet)
            _groupPlaces.touch();
        else
            unshareGroupsCleared(rowFirst, rowLast, colFirst, colLast);
        // Only the row elements of the area and their cells inside it are
        // visited; the columns of the cells that go are counted off at the end.
        ClearedColumns gone(std::max(colFirst, 0), std::min(colLast, int(maxCol)));
        size_t i = firstRowFrom(std::as_const(data), rowFirst);
        const size_t begin = i;
        for (; i < data.size_row() && rowNumber(std::as_const(data).get_row(i)) <= rowLast; ++i) {
            auto& cells = data.get_row(i).m_c;
            if (wholeSheet) {
                cells.clear();
                continue;
            }
            auto from = std::lower_bound(cells.begin(), cells.end(), colFirst,
                                         [](const Cell& c, int col) { return c.column < col; });
            auto to = std::upper_bound(from, cells.end(), colLast,
                                       [](int col, const Cell& c) { return col < c.column; });
            for (auto cell = from; cell != to; ++cell) gone.add(cell->column);
            _rowCells.add(uint32_t(rowNumber(std::as_const(data).get_row(i))), -int(to - from));
            cells.erase(from, to);
        }
        if (wholeSheet) {
            _rowCells.clear();
            _colCells.clear();
        }
        gone.countOff(_colCells);
        // Row elements left without cells go unless they carry the row's own
        // height, format, hidden flag or outline level: the kept ones close
        // up in order and the rest go at once.
        size_t kept = begin;
        for (size_t j = begin; j < i; ++j) {
            if (!rowSaysNothing(std::as_const(data).get_row(j))) {
                if (kept != j) data.get_row(kept).swap(data.get_row(j));
                ++kept;
            }
        }
        if (kept == 0)
            for (; i > 0; --i) data.erase_row(0);  // taking from the front moves no other row
        else
            data.m_row.erase(kept, i);
        dropMergesMeeting(rowFirst, rowLast, colFirst, colLast);
        _rowHint = -1;
        // Cleared header cells get generated names, as Excel gives them.
        headerCellsWritten(rowFirst, rowLast, colFirst, colLast);
        return true;
    });
}

// ---------------------------------------------------------------- copy

template <class C, class F>
bool XMLSheetImplT<C, F>::copyCell(int rowSrc, int colSrc, int rowDst, int colDst) {
    return guarded(message(), [&] {
        checkCell(rowSrc, colSrc);
        checkCell(rowDst, colDst);
        if (rowSrc == rowDst && colSrc == colDst) return true;
        const Cell* source = findCell(rowSrc, colSrc);
        // Nothing copied onto nothing leaves no cell behind.
        if (!source && !findCell(rowDst, colDst)) return true;
        const CellContent content = source && source->has_f() ? CellContent::Formula : CellContent::Value;
        writeCell(rowDst, colDst, content, [&]() -> Cell& {
            std::unique_ptr<Cell> copy;
            if (source) {
                copy = std::make_unique<Cell>(*source);
                // A member of a shared group lands outside its group: it keeps the
                // text it reads there as a formula of its own.
                if (copy->has_f() && isSharedFormula(*copy->formula())) {
                    const auto& f = *copy->formula();
                    std::u16string text =
                        f.get_value().empty() ? sharedFormulaText(rowDst, colDst, f.get_si()) : f.get_value();
                    typename Cell::formula_type formula;
                    formula.set_value(text);
                    copy->get_f() = std::move(formula);
                }
            }
            Cell& destination = cellForWrite(rowDst, colDst, -1, true);
            if (copy) {
                destination = std::move(*copy);
                destination.set_position(uint32_t(rowDst), uint16_t(colDst));
                // A formula that names a group without being shared still counts as its member.
                if (destination.has_f() && destination.formula()->isset_si()) {
                    const bool follow = _sharedGroups.current(_groupPlaces);
                    _groupPlaces.touch();
                    if (follow) {
                        _sharedGroups.add(destination.formula()->get_si(), rowDst, colDst);
                        _sharedGroups.follow(_groupPlaces);
                    }
                }
            }
            return destination;
        });
        return true;
    });
}

// ---------------------------------------------------------------- insert

template <class C, class F>
bool XMLSheetImplT<C, F>::insertRow(int rowFirst, int rowLast, bool updateNamedRanges) {
    return guarded(message(), [&] {
        if (rowLast < rowFirst) throw xlerror("rowLast must be greater than or equal to rowFirst");
        if (rowFirst < 0 || rowLast > maxRow) throw xlerror(rowLimit);
        const int n = rowLast - rowFirst + 1;
        auto& data = this->_root.get_sheetData();
        for (size_t i = data.size_row(); i-- > 0;) {
            const Row& r = std::as_const(data).get_row(i);
            if (rowNumber(r) < rowFirst) break;
            if (!r.m_c.empty() && rowNumber(r) + n > maxRow) throw xlerror(rowLimit);
        }
        openMergedBand(true, rowFirst, rowLast, false);
        tablesFollowBand(true, rowFirst, rowLast, true, false);
        unshareGroupsAcrossBand(true, rowFirst, rowLast, true);
        for (size_t i = data.size_row(); i-- > 0;) {
            Row& r = data.get_row(i);
            int64_t number = rowNumber(r);
            if (number < rowFirst) break;
            if (number + n > maxRow) {
                data.erase_row(i);  // an empty row element pushed off the sheet
                continue;
            }
            r.set_r(unsigned(number + n + 1));
            for (Cell& cell : r.m_c) cell.set_position(uint32_t(number + n), cell.column);
        }
        _rowCells.shift(uint32_t(rowFirst), n);
        openMergedBand(true, rowFirst, rowLast, true);
        tablesFollowBand(true, rowFirst, rowLast, true, true);
        const bool filtered = this->_root.has_autoFilter();
        filterFollowsBand(true, rowFirst, rowLast, true);
        if (updateNamedRanges) shiftNames(rowFirst, rowLast, true, true);
        if (filtered) filterDatabaseFollows();
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::insertCol(int colFirst, int colLast, bool updateNamedRanges) {
    return guarded(message(), [&] {
        if (colLast < colFirst) throw xlerror("colLast must be greater than or equal to colFirst");
        if (colFirst < 0 || colLast > maxCol) throw xlerror(colLimit);
        const int n = colLast - colFirst + 1;
        auto& data = this->_root.get_sheetData();
        for (size_t i = 0; i < data.size_row(); ++i) {
            const auto& cells = std::as_const(data).get_row(i).m_c;
            if (!cells.empty() && cells.back().column >= colFirst && cells.back().column + n > maxCol)
                throw xlerror(colLimit);
        }
        openMergedBand(false, colFirst, colLast, false);
        tablesFollowBand(false, colFirst, colLast, true, false);
        unshareGroupsAcrossBand(false, colFirst, colLast, true);
        for (size_t i = 0; i < data.size_row(); ++i) {
            Row& r = data.get_row(i);
            for (size_t j = r.m_c.size(); j-- > 0;) {
                Cell& cell = r.m_c[j];
                if (cell.column < colFirst) break;
                cell.set_position(cell.row(), uint16_t(cell.column + n));
            }
        }
        _colCells.shift(uint32_t(colFirst), n);
        openMergedBand(false, colFirst, colLast, true);
        Root& root = this->_root;
        // Column entries: those behind the band move, one across it is split
        // around it, and what is pushed past the last column is cut or dropped.
        normalizeCols();
        if (root.size_cols() > 0) {
            auto& cols = root.get_cols(0);
            const unsigned first = unsigned(colFirst) + 1, last = unsigned(colLast) + 1, width = unsigned(n);
            for (size_t i = 0; i < cols.size_col();) {
                ColEntry& e = cols.get_col(i);
                unsigned min = e.get_min(), max = e.get_max();
                if (min >= first) {
                    if (min + width > unsigned(openXmlGrid.cols())) {
                        cols.erase_col(i);
                        continue;
                    }
                    e.set_min(min + width);
                    e.set_max(std::min(max + width, unsigned(openXmlGrid.cols())));
                } else if (max >= first) {
                    e.set_max(first - 1);
                    if (last + 1 <= unsigned(openXmlGrid.cols())) {
                        auto* rest = new ColEntry(e);
                        rest->set_min(last + 1);
                        rest->set_max(std::min(max + width, unsigned(openXmlGrid.cols())));
                        cols.insert_col(++i, rest);
                    }
                }
                ++i;
            }
            if (cols.size_col() == 0) root.clear_cols();
        }
        rebuildColumnFormats();
        tablesFollowBand(false, colFirst, colLast, true, true);
        const bool filtered = this->_root.has_autoFilter();
        filterFollowsBand(false, colFirst, colLast, true);
        if (updateNamedRanges) shiftNames(colFirst, colLast, false, true);
        if (filtered) filterDatabaseFollows();
        return true;
    });
}

// ---------------------------------------------------------------- remove


template <class C, class F>
bool XMLSheetImplT<C, F>::removeRow(int rowFirst, int rowLast, bool updateNamedRanges) {
    return guarded(message(), [&] {
        if (rowLast < rowFirst) throw xlerror("rowLast must be greater than or equal to rowFirst");
        if (rowFirst < 0 || rowLast > maxRow) throw xlerror(rowLimit);
        const int n = rowLast - rowFirst + 1;
        tablesFollowBand(true, rowFirst, rowLast, false, false);
        unshareGroupsAcrossBand(true, rowFirst, rowLast, false);
        // Rows before the band stay as they are; the band's go in one step.
        auto& data = this->_root.get_sheetData();
        const size_t begin = firstRowFrom(std::as_const(data), rowFirst);
        const size_t end = firstRowFrom(std::as_const(data), int64_t(rowLast) + 1);
        for (size_t i = begin; i < end; ++i)
            for (const Cell& cell : std::as_const(data).get_row(i).m_c) countCell(int(cell.row()), cell.column, -1);
        _rowCells.shift(uint32_t(rowLast) + 1, -n);
        data.m_row.erase(begin, end);
        for (size_t i = begin; i < data.size_row(); ++i) {
            Row& r = data.get_row(i);
            const int64_t number = rowNumber(r);
            r.set_r(unsigned(number - n + 1));
            for (Cell& cell : r.m_c) cell.set_position(uint32_t(number - n), cell.column);
        }
        cutMergedBand(true, rowFirst, rowLast);
        tablesFollowBand(true, rowFirst, rowLast, false, true);
        const bool filtered = this->_root.has_autoFilter();
        filterFollowsBand(true, rowFirst, rowLast, false);
        if (updateNamedRanges) shiftNames(rowFirst, rowLast, true, false);
        if (filtered) filterDatabaseFollows();
        _rowHint = -1;
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::removeCol(int colFirst, int colLast, bool updateNamedRanges) {
    return guarded(message(), [&] {
        if (colLast < colFirst) throw xlerror("colLast must be greater than or equal to colFirst");
        if (colFirst < 0 || colLast > maxCol) throw xlerror(colLimit);
        const int n = colLast - colFirst + 1;
        tablesFollowBand(false, colFirst, colLast, false, false);
        unshareGroupsAcrossBand(false, colFirst, colLast, false);
        Root& root = this->_root;
        normalizeCols();
        if (root.size_cols() > 0) {
            auto& cols = root.get_cols(0);
            for (size_t i = 0; i < cols.size_col();) {
                ColEntry& e = cols.get_col(i);
                int64_t first = e.get_min(), last = e.get_max();
                if (!shiftSpan(first, last, int64_t(colFirst) + 1, int64_t(colLast) + 1, false, maxCol + 1)) {
                    cols.erase_col(i);
                    continue;
                }
                e.set_min(unsigned(first));
                e.set_max(unsigned(last));
                ++i;
            }
            if (cols.size_col() == 0) root.clear_cols();
        }
        auto& data = this->_root.get_sheetData();
        for (size_t i = 0; i < data.size_row(); ++i) {
            auto& cells = data.get_row(i).m_c;
            auto from = std::lower_bound(cells.begin(), cells.end(), colFirst,
                                         [](const Cell& c, int col) { return c.column < col; });
            auto to = std::upper_bound(from, cells.end(), colLast,
                                       [](int col, const Cell& c) { return col < c.column; });
            _rowCells.add(uint32_t(rowNumber(std::as_const(data).get_row(i))), -int(to - from));
            auto rest = cells.erase(from, to);
            for (; rest != cells.end(); ++rest) rest->set_position(rest->row(), uint16_t(rest->column - n));
        }
        for (int col = colFirst; col <= colLast; ++col) _colCells.set(uint32_t(col), 0);
        _colCells.shift(uint32_t(colLast) + 1, -n);
        cutMergedBand(false, colFirst, colLast);
        rebuildColumnFormats();
        tablesFollowBand(false, colFirst, colLast, false, true);
        const bool filtered = this->_root.has_autoFilter();
        filterFollowsBand(false, colFirst, colLast, false);
        if (updateNamedRanges) shiftNames(colFirst, colLast, false, false);
        if (filtered) filterDatabaseFollows();
        return true;
    });
}

// ---------------------------------------------------------------- names

template <class C, class F>
void XMLSheetImplT<C, F>::shiftNames(int first, int last, bool rows, bool insert) {
    auto& workbook = _book->root();
    if (!workbook.has_definedNames() || !workbook.has_sheets()) return;
    const auto& sheets = std::as_const(workbook).get_sheets();
    if (index() < 0 || size_t(index()) >= sheets->size_sheet()) return;
    shiftDefinedNames(workbook.get_definedNames(), sheets->get_sheet(size_t(index())).get_name(), first, last, rows,
                      insert);
    _book->definedNamesRewritten();
}

}  // namespace tabulix
