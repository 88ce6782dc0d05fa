// SheetImplT: how the sheet prints: page breaks, scaling and fitting,
// orientation, paper, header and footer, centring, margins, printed gridlines
// and headings, print titles and the print area.
#include "engine/xls/sheet/SheetImplT.h"

#include "engine/CellArea.h"
#include "engine/ExcelLimits.h"
#include "engine/FiniteNumber.h"
#include "engine/OutParam.h"
#include "engine/StatusMessage.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/names/PrintNames.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <utility>

namespace tabulix {

namespace {

// Inclusive bounds that setPrintZoom accepts.
constexpr int minPrintZoom = 10;
constexpr int maxPrintZoom = 400;
// WSBOOL: fit the print to pages.
constexpr uint16_t fFitToPage = 0x0100;

// Gives the row or column that the break at position `index` stands before. Breaks keep list
// order, and setBreak adds new ones at the end. The getters pass -1 to guarded along with this
// call.
int breakAt(const PageBreaks& list, int index) {
    if (index < 0 || size_t(index) >= list.breaks.size())
        throw xlerror("index is out of range");
    return list.breaks[size_t(index)].index;
}

// Adds (on) or removes (off) the break before `at`, spanning first to last.
// Setting a break that is there already leaves it as it is.
bool setBreak(PageBreaks& list, uint16_t at, bool on, uint16_t last) {
    // A linear search by position, so duplicate breaks are never created. Setting a break that
    // exists returns true without touching it.
    auto found = std::find_if(list.breaks.begin(), list.breaks.end(),
                              [at](const PageBreak& b) { return b.index == at; });
    if (found != list.breaks.end()) {
        if (!on)
            list.breaks.erase(found);
        return true;
    }
    // Removing a break that is not there is an error, not a quiet no-op.
    if (!on)
        throw xlerror("pagebreak not found");
    // checkNewPageBreak is given the count before the append, so it decides on the limit.
    checkNewPageBreak(list.breaks.size());
    // The new break spans from 0 to `last`: maxCol for a horizontal break and maxRow for a
    // vertical one.
    list.breaks.emplace_back(at, 0, last);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- page breaks

template <class C>
int SheetImplT<C>::getHorzPageBreak(int index) {
    return guarded(message(), -1, [&] { return breakAt(_horzPageBreaks, index); });
}

template <class C>
int SheetImplT<C>::getHorzPageBreakSize() {
    return guarded(message(), -1, [&] { return int(_horzPageBreaks.breaks.size()); });
}

template <class C>
int SheetImplT<C>::getVertPageBreak(int index) {
    return guarded(message(), -1, [&] { return breakAt(_vertPageBreaks, index); });
}

template <class C>
int SheetImplT<C>::getVertPageBreakSize() {
    return guarded(message(), -1, [&] { return int(_vertPageBreaks.breaks.size()); });
}

template <class C>
bool SheetImplT<C>::setHorzPageBreak(int row, bool pageBreak) {
    return guarded(message(), [&] {
        // Only the row is under test here; the column passed is 0.
        checkRowCol(row, 0);
        return setBreak(_horzPageBreaks, uint16_t(row), pageBreak, maxCol);
    });
}

template <class C>
bool SheetImplT<C>::setVertPageBreak(int col, bool pageBreak) {
    return guarded(message(), [&] {
        checkRowCol(0, col);
        return setBreak(_vertPageBreaks, uint16_t(col), pageBreak, maxRow);
    });
}

// ---------------------------------------------------------------- scaling, paper

template <class C>
bool SheetImplT<C>::printGridlines() {
    // Only bit 0 of the record is read.
    return (_printGrid.value & 1) != 0;
}

template <class C>
void SheetImplT<C>::setPrintGridlines(bool print) {
    // The whole value is written, so any other bits are cleared.
    _printGrid.value = print ? 1 : 0;
}

template <class C>
int SheetImplT<C>::printZoom() {
    return _pageSetup.printZoom();
}

template <class C>
void SheetImplT<C>::setPrintZoom(int zoom) {
    guarded(message(), [&] {
        if (zoom < minPrintZoom || zoom > maxPrintZoom)
            throw xlerror("print zoom must be in range 10-400");
        _pageSetup.setPrintZoom(uint16_t(zoom));
        // A zoom turns fit-to-page off and setPrintFit turns it on, so the fFitToPage bit decides
        // which of the two applies.
        _wsBool.value = uint16_t(_wsBool.value & ~fFitToPage);
    });
}

template <class C>
bool SheetImplT<C>::getPrintFit(int* wPages, int* hPages) {
    // The page counts are reported even when fitting is off; the returned bool says whether they
    // are in use.
    put(wPages, int(_pageSetup.fitWidth()));
    put(hPages, int(_pageSetup.fitHeight()));
    return (_wsBool.value & fFitToPage) != 0;
}

template <class C>
void SheetImplT<C>::setPrintFit(int wPages, int hPages) {
    guarded(message(), [&] {
        // 0 pages: as many as the print needs in that direction.
        if (wPages < 0 || wPages > 0x7FFF || hPages < 0 || hPages > 0x7FFF)
            throw xlerror("number of pages must be in range 0-32767");
        _pageSetup.setFitWidth(uint16_t(wPages));
        _pageSetup.setFitHeight(uint16_t(hPages));
        _wsBool.value = uint16_t(_wsBool.value | fFitToPage);
    });
}

template <class C>
bool SheetImplT<C>::landscape() {
    return _pageSetup.landscape();
}

template <class C>
void SheetImplT<C>::setLandscape(bool landscape) {
    _pageSetup.setLandscape(landscape);
}

template <class C>
Paper SheetImplT<C>::paper() {
    // The stored number is cast as it is, with no check that it names a known Paper.
    return Paper(_pageSetup.paper());
}

template <class C>
void SheetImplT<C>::setPaper(Paper paper) {
    _pageSetup.setPaper(uint16_t(paper));
}

// ---------------------------------------------------------------- header, footer

template <class C>
const C* SheetImplT<C>::header() {
    return _pageSetup.headerText();
}

template <class C>
bool SheetImplT<C>::setHeader(const C* header, double margin) {
    return guarded(message(), [&] {
        checkMargin(margin);
        // A null header keeps the current text and changes only the margin.
        _pageSetup.setHeader(header ? header : _pageSetup.headerText(), margin);
        return true;
    });
}

template <class C>
double SheetImplT<C>::headerMargin() {
    return _pageSetup.headerMargin();
}

template <class C>
const C* SheetImplT<C>::footer() {
    return _pageSetup.footerText();
}

template <class C>
bool SheetImplT<C>::setFooter(const C* footer, double margin) {
    return guarded(message(), [&] {
        checkMargin(margin);
        // A null footer keeps the current text and changes only the margin.
        _pageSetup.setFooter(footer ? footer : _pageSetup.footerText(), margin);
        return true;
    });
}

template <class C>
double SheetImplT<C>::footerMargin() {
    return _pageSetup.footerMargin();
}

// ---------------------------------------------------------------- centring, margins, headings

template <class C>
bool SheetImplT<C>::hCenter() {
    return _pageSetup.hCenter();
}

template <class C>
void SheetImplT<C>::setHCenter(bool hCenter) {
    _pageSetup.setHCenter(hCenter);
}

template <class C>
bool SheetImplT<C>::vCenter() {
    return _pageSetup.vCenter();
}

template <class C>
void SheetImplT<C>::setVCenter(bool vCenter) {
    _pageSetup.setVCenter(vCenter);
}

template <class C>
double SheetImplT<C>::marginLeft() {
    return _pageSetup.leftMargin();
}

template <class C>
void SheetImplT<C>::setMarginLeft(double margin) {
    guarded(message(), [&] {
        // checkMargin runs before the store, so a refused margin leaves the old one in place.
        checkMargin(margin);
        _pageSetup.setLeftMargin(margin);
    });
}

template <class C>
double SheetImplT<C>::marginRight() {
    return _pageSetup.rightMargin();
}

template <class C>
void SheetImplT<C>::setMarginRight(double margin) {
    guarded(message(), [&] {
        checkMargin(margin);
        _pageSetup.setRightMargin(margin);
    });
}

template <class C>
double SheetImplT<C>::marginTop() {
    return _pageSetup.topMargin();
}

template <class C>
void SheetImplT<C>::setMarginTop(double margin) {
    guarded(message(), [&] {
        checkMargin(margin);
        _pageSetup.setTopMargin(margin);
    });
}

template <class C>
double SheetImplT<C>::marginBottom() {
    return _pageSetup.bottomMargin();
}

template <class C>
void SheetImplT<C>::setMarginBottom(double margin) {
    guarded(message(), [&] {
        checkMargin(margin);
        _pageSetup.setBottomMargin(margin);
    });
}

template <class C>
bool SheetImplT<C>::printRowCol() {
    return _printRowCol.value != 0;
}

template <class C>
void SheetImplT<C>::setPrintRowCol(bool print) {
    _printRowCol.value = print ? 1 : 0;
}

// ---------------------------------------------------------------- print titles, print area

template <class C>
PrintNames SheetImplT<C>::printNames() {
    // A new PrintNames is built on each call over the book's names for this sheet's position. A
    // sheet with no position gets an error instead.
    const int sheet = sheetPosition();
    if (sheet < 0)
        throw xlerror("sheet is not found");
    return PrintNames(_book->names(), _book->supBooks(), _book->memoryPool(), sheet, _book->nameEraser());
}

template <class C>
bool SheetImplT<C>::printRepeatRows(int* rowFirst, int* rowLast) {
    return guarded(message(), [&] {
        std::optional<PrintSpan> rows = printNames().titleRows();
        // With no print-titles rows, the call fails and the out-pointers are left untouched.
        if (!rows)
            throw xlerror("not found");
        put(rowFirst, int(rows->first));
        put(rowLast, int(rows->last));
        return true;
    });
}

template <class C>
void SheetImplT<C>::setPrintRepeatRows(int rowFirst, int rowLast) {
    guarded(message(), [&] {
        // The unsigned cast catches negative rows as well as rows above maxRow.
        if (unsigned(rowFirst) > unsigned(maxRow))
            throw xlerror(rangeMessage("firstRow", maxRow));
        if (unsigned(rowLast) > unsigned(maxRow))
            throw xlerror(rangeMessage("lastRow", maxRow));
        // Reversed bounds are accepted: setPrintRepeatRows(9, 2) stores rows 2-9.
        if (rowFirst > rowLast)
            std::swap(rowFirst, rowLast);
        printNames().setTitleRows({uint16_t(rowFirst), uint16_t(rowLast)});
    });
}

template <class C>
bool SheetImplT<C>::printRepeatCols(int* colFirst, int* colLast) {
    return guarded(message(), [&] {
        std::optional<PrintSpan> cols = printNames().titleCols();
        if (!cols)
            throw xlerror("not found");
        put(colFirst, int(cols->first));
        put(colLast, int(cols->last));
        return true;
    });
}

template <class C>
void SheetImplT<C>::setPrintRepeatCols(int colFirst, int colLast) {
    guarded(message(), [&] {
        if (colFirst < 0 || colFirst > maxCol)
            throw xlerror(rangeMessage("firstCol", maxCol));
        if (colLast < 0 || colLast > maxCol)
            throw xlerror(rangeMessage("lastCol", maxCol));
        // Reversed bounds are accepted: setPrintRepeatCols(7, 3) stores columns 3-7.
        if (colFirst > colLast)
            std::swap(colFirst, colLast);
        printNames().setTitleCols({uint16_t(colFirst), uint16_t(colLast)});
    });
}

template <class C>
bool SheetImplT<C>::printArea(int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return guarded(message(), [&] {
        std::optional<PrintArea> area = printNames().area();
        if (!area)
            throw xlerror("not found");
        // A partly skipped area still succeeds: the warning is recorded and the bounds are
        // returned.
        if (area->partial)
            recordMessage(message(), "warning: some parts were skipped");
        put(rowFirst, int(area->rows.first));
        put(rowLast, int(area->rows.last));
        put(colFirst, int(area->cols.first));
        put(colLast, int(area->cols.last));
        return true;
    });
}

template <class C>
void SheetImplT<C>::setPrintArea(int rowFirst, int rowLast, int colFirst, int colLast) {
    guarded(message(), [&] {
        // Both corners are checked before the bounds are ordered and stored.
        checkRowCol(rowFirst, colFirst);
        checkRowCol(rowLast, colLast);
        const CellArea area = CellArea{rowFirst, colFirst, rowLast, colLast}.inOrder();
        printNames().setArea({{uint16_t(area.rowFirst), uint16_t(area.rowLast)},
                              {uint16_t(area.colFirst), uint16_t(area.colLast)}});
    });
}

template <class C>
void SheetImplT<C>::clearPrintRepeats() {
    // The print-titles name is removed, which clears the repeated rows and columns together.
    guarded(message(), [&] { printNames().remove(PrintNames::printTitlesCode); });
}

template <class C>
void SheetImplT<C>::clearPrintArea() {
    // Removes the print-area name of this sheet.
    guarded(message(), [&] { printNames().remove(PrintNames::printAreaCode); });
}

}  // namespace tabulix
