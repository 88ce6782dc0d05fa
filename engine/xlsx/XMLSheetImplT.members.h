// XMLSheetImplT: construction, the save of the part, the tab selection, the
// used area's first and last rows and columns.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/CellRef.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <algorithm>

namespace tabulix {

// ---------------------------------------------------------------- life

template <class C, class F>
XMLSheetImplT<C, F>::XMLSheetImplT() {
    initialise();
}

template <class C, class F>
XMLSheetImplT<C, F>::XMLSheetImplT(const XMLSheetImplT& other) : XmlFile<Root>(other) {
    _firstLoadedRow = other._firstLoadedRow;
    _namesSheets = other._namesSheets;
    initialise();
    _book = other._book;
    _position = other._position;
    _text = other._text;
}

template <class C, class F>
XMLSheetImplT<C, F>::XMLSheetImplT(const void* data, size_t size, int firstRow, int lastRow) {
    if (data == nullptr || size == 0) throw xlerror("data is empty");
    lmx::c_error_report report;
    lmx::elmx_error code = this->_root.unmarshal(data, size, firstRow, lastRow, &report);
    loaded(code, report, firstRow);
}

template <class C, class F>
XMLSheetImplT<C, F>::XMLSheetImplT(memory::PageBuffer&& text, int firstRow, int lastRow) {
    memory::PageBuffer spent = std::move(text);
    if (spent.empty()) throw xlerror("data is empty");
    lmx::c_error_report report;
    lmx::elmx_error code = this->_root.unmarshal_spending(spent.data(), spent.size(), firstRow, lastRow, &report);
    loaded(code, report, firstRow);
}

template <class C, class F>
XMLSheetImplT<C, F>::XMLSheetImplT(const std::u16string& path, int firstRow, int lastRow) {
    lmx::c_error_report report;
    lmx::elmx_error code = this->_root.unmarshal(path, firstRow, lastRow, &report);
    loaded(code, report, firstRow);
}

template <class C, class F>
XMLSheetImplT<C, F>::~XMLSheetImplT() = default;

template <class C, class F>
void XMLSheetImplT<C, F>::loaded(lmx::elmx_error code, const lmx::c_error_report& report, int firstRow) {
    if (code != lmx::ELMX_OK) throwBindingError(code, report);
    _firstLoadedRow = std::max(firstRow, 0);
    _namesSheets = true;
    initialise();
}

template <class C, class F>
void XMLSheetImplT<C, F>::initialise() {
    positionAll();
    sortIfDisordered();
    countAllCells();
    rebuildColumnFormats();
}

// Rows and cells read without a reference get their positions, as readers
// count them: a row without r (or with r 0) is the row its first cell's
// reference names, else the row after the one before it (the first loaded
// row for the first); a cell without r is the column after the cell before
// it. Positions past the sheet are refused.
template <class C, class F>
void XMLSheetImplT<C, F>::positionAll() {
    if (!std::as_const(this->_root).get_sheetData()) return;
    auto& data = this->_root.get_sheetData();
    int64_t number = int64_t(_firstLoadedRow) - 1;
    for (size_t i = 0; i < data.size_row(); ++i) {
        Row& row = data.get_row(i);
        if (row.isset_r() && row.get_r() != 0) {
            number = int64_t(row.get_r()) - 1;
        } else {
            auto addressed = std::find_if(row.m_c.begin(), row.m_c.end(), [](const Cell& c) { return c.has_r(); });
            number = addressed == row.m_c.end() ? number + 1 : int64_t(addressed->row());
        }
        if (number > maxRow)
            throw xlerror("row " + std::to_string(number + 1) + " is past the sheet's last row " +
                          std::to_string(openXmlGrid.rows()));
        row.set_r(unsigned(number + 1));
        int64_t col = -1;
        for (Cell& cell : row.m_c) {
            if (cell.has_r()) {
                col = cell.column;
                continue;
            }
            if (++col > maxCol)
                throw xlerror("a cell of row " + std::to_string(number + 1) + " is past the sheet's last column XFD");
            cell.set_position(uint32_t(number), uint16_t(col));
        }
    }
}

// Rows out of order, or cells out of order within a row, are sorted once
// (every row and cell has its position from reading). Each row's cell list is
// cut to its size.
template <class C, class F>
void XMLSheetImplT<C, F>::sortIfDisordered() {
    if (!std::as_const(this->_root).get_sheetData()) return;
    auto& data = this->_root.get_sheetData();
    size_t n = data.size_row();
    bool ordered = true;
    for (size_t i = 1; i < n && ordered; ++i)
        ordered = std::as_const(data).get_row(i - 1).get_r() <= std::as_const(data).get_row(i).get_r();
    if (!ordered) {
        std::vector<Row*> rows;
        rows.reserve(n);
        for (size_t i = 0; i < n; ++i) rows.push_back(new Row(std::as_const(data).get_row(i)));
        std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) { return a->get_r() < b->get_r(); });
        while (data.size_row()) data.erase_row(data.size_row() - 1);
        for (Row* row : rows) data.append_row(row);
    }
    auto byColumn = [](const Cell& a, const Cell& b) { return a.column < b.column; };
    for (size_t i = 0; i < n; ++i) {
        auto& cells = data.get_row(i).m_c;
        // A row read from a file keeps no room for cells it does not have.
        cells.shrink_to_fit();
        if (!std::is_sorted(cells.begin(), cells.end(), byColumn)) std::stable_sort(cells.begin(), cells.end(), byColumn);
    }
}

template <class C, class F>
std::string& XMLSheetImplT<C, F>::message() {
    if (!_book) throw xlerror("sheet is not bound to a book");
    return _book->message();
}

template <class C, class F>
Styles<F>& XMLSheetImplT<C, F>::styles() {
    Styles<F>* styles = _book->styles();
    if (!styles) throw xlerror("formats are not found");
    return *styles;
}

// ---------------------------------------------------------------- part

template <class C, class F>
void XMLSheetImplT<C, F>::save(std::string& dest) {
    auto& data = this->_root.get_sheetData();
    size_t cells = 0;
    for (size_t i = 0; i < data.size_row(); ++i) {
        Row& row = data.get_row(i);
        row.unset_spans();
        // Rows grown cell by cell give back their spare room before the text is made.
        row.m_c.shrink_to_fit();
        cells += row.m_c.size();
    }
    // Room for the text up front (pages never written cost nothing), so that
    // the part's text is not copied at each doubling while the cells are held.
    if (dest.empty()) dest.reserve(cells * 48 + data.size_row() * 64 + 65536);
    if (!this->_root.has_sheetFormatPr()) this->_root.get_sheetFormatPr().set_defaultRowHeight(15.0);
    int r0 = firstRow(), c0 = firstCol(), r1 = lastRow() - 1, c1 = lastCol() - 1;
    std::u16string ref = makeCellRef(r0, c0);
    if (r1 >= 0 && c1 >= 0 && (r1 != r0 || c1 != c0)) {
        ref += u':';
        ref += makeCellRef(r1, c1);
    }
    this->_root.get_dimension().set_ref(ref);
    XmlFile<Root>::save(dest);
}

template <class C, class F>
int XMLSheetImplT<C, F>::index() const {
    if (_book && !_positionAt.current(_book->sheetOrder())) {
        int at = _book->sheetPosition(this, _position);
        if (at >= 0) _position = at;
        _positionAt.follow(_book->sheetOrder());
    }
    return _position;
}

template <class C, class F>
void XMLSheetImplT<C, F>::setIndex(int index) {
    _position = index;
    if (_book) _positionAt.follow(_book->sheetOrder());
    else _positionAt.forget();
}

template <class C, class F>
bool XMLSheetImplT<C, F>::tabSelected() const {
    const auto* views = this->_root.get_sheetViews();
    for (size_t i = 0; views && i < views->size_sheetView(); ++i)
        if (views->get_sheetView(i).get_tabSelected()) return true;
    return false;
}

template <class C, class F>
void XMLSheetImplT<C, F>::setTabSelected(bool selected) {
    guarded(message(), [&] {
        auto& root = this->_root;
        if (selected) {
            _book->sheetTabSelected();
            auto& views = root.get_sheetViews();
            if (views.size_sheetView() == 0) {
                views.append_sheetView();
                views.get_sheetView(0).set_workbookViewId(0);
            }
            views.get_sheetView(0).set_tabSelected(true);
            return;
        }
        if (!std::as_const(root).get_sheetViews()) return;
        auto& views = root.get_sheetViews();
        for (size_t i = 0; i < views.size_sheetView(); ++i)
            if (views.get_sheetView(i).isset_tabSelected()) views.get_sheetView(i).set_tabSelected(false);
    });
}

// ---------------------------------------------------------------- used area

// The used area is that of the sheet's cells, values and blank cells with a
// format alike, as the file's dimension and Excel's used range take it: row
// elements (a height, an outline level), col entries and merged areas
// without cells widen it nowhere. Both engines keep this rule, and it holds
// the same before a save and after the read of it.

template <class C, class F>
void XMLSheetImplT<C, F>::countAllCells() {
    _rowCells.clear();
    _colCells.clear();
    const auto* data = std::as_const(this->_root).get_sheetData();
    for (size_t i = 0; data && i < data->size_row(); ++i) {
        const auto& cells = data->get_row(i).m_c;
        if (cells.empty()) continue;
        _rowCells.add(data->get_row(i).get_r() - 1, int(cells.size()));
        for (const Cell& cell : cells) _colCells.add(cell.column);
    }
}

template <class C, class F>
int XMLSheetImplT<C, F>::firstRow() {
    return int(_rowCells.first());
}

template <class C, class F>
int XMLSheetImplT<C, F>::lastRow() {
    return int(_rowCells.end());
}

template <class C, class F>
int XMLSheetImplT<C, F>::firstCol() {
    return int(_colCells.first());
}

template <class C, class F>
int XMLSheetImplT<C, F>::lastCol() {
    return int(_colCells.end());
}

}  // namespace tabulix
