// SheetImplT: how the sheet shows: frozen panes, gridlines, zoom, the first
// visible cell, direction, visibility and the tab colour.
#include "engine/xls/sheet/SheetImplT.h"

#include "engine/FrozenPanes.h"
#include "engine/StatusMessage.h"
#include "engine/xls/BookImplT.h"
#include "engine/xlerror.h"

namespace tabulix {

namespace {

// Bit of the WINDOW2 grbit word that shows gridlines; setDisplayGridlines sets or clears only this
// bit and leaves every other bit of grbit as it was.
constexpr uint16_t fDspGrid = 0x0002;
// Inclusive zoom bounds in percent; setZoom throws for anything outside them before the SCL record
// changes.
constexpr int minZoom = 10;
constexpr int maxZoom = 400;

}  // namespace

template <class C>
void SheetImplT<C>::split(int row, int col) {
    // Row and column are checked before any state changes. keepSelectionsOnPanes runs while _pane
    // still holds the old split, so it reads the old active pane. The split position goes into
    // both x/y and rwTop/colLeft: a split at row 3, column 2 gives y = rwTop = 3 and x = colLeft =
    // 2.
    guarded(message(), [&] {
        checkRowCol(row, col);
        keepSelectionsOnPanes(row, col);
        // A split at the first cell is no split.
        if (row == 0 && col == 0) {
            _pane.absent = 1;
            _window2.setFrozen(false);
            return;
        }
        _pane.absent = 0;
        _pane.x = uint16_t(col);
        _pane.y = uint16_t(row);
        _pane.rwTop = uint16_t(row);
        _pane.colLeft = uint16_t(col);
        _pane.reserved = 0;
        // The active pane for the new split comes from activePaneOf and is kept as one byte in
        // pnnAcct, which keepSelectionsOnPanes reads on the next split.
        _pane.pnnAcct = uint8_t(activePaneOf(row, col));
        _window2.setFrozen(true);
    });
}

template <class C>
void SheetImplT<C>::keepSelectionsOnPanes(int row, int col) {
    // Excel takes a SELECTION of a pane the view lacks for damage.
    std::vector<ViewPane> panes;
    panes.reserve(_selections.size());
    for (const Selection& selection : _selections)
        panes.push_back(ViewPane(selection.pnn & 3));
    // With no pane present, every selection is matched against the top-left pane as the active
    // one; otherwise the low two bits of pnnAcct give it, as the low two bits of pnn do for each
    // selection.
    const ViewPane active = _pane.absent ? ViewPane::topLeft : ViewPane(_pane.pnnAcct & 3);
    const std::vector<std::optional<ViewPane>> kept = selectionPanesAfterFreeze(panes, active, row, col);
    // Walking from the back means an erase never shifts the selections still to be visited, so
    // kept[i] always matches _selections[i].
    for (size_t i = kept.size(); i-- > 0;) {
        if (kept[i])
            _selections[i].pnn = uint8_t(*kept[i]);
        else
            _selections.erase(_selections.begin() + ptrdiff_t(i));
    }
}

template <class C>
bool SheetImplT<C>::splitInfo(int* row, int* col) {
    // Reports y as the row and x as the column; a null pointer skips that output. With no pane
    // present, the throw is left to guarded.
    return guarded(message(), [&] {
        if (_pane.absent)
            throw xlerror("worksheet is not splitted");
        if (row)
            *row = _pane.y;
        if (col)
            *col = _pane.x;
        return true;
    });
}

template <class C>
bool SheetImplT<C>::displayGridlines() {
    return (_window2.grbit & fDspGrid) != 0;
}

template <class C>
void SheetImplT<C>::setDisplayGridlines(bool show) {
    _window2.grbit = uint16_t(show ? _window2.grbit | fDspGrid : _window2.grbit & ~fDspGrid);
}

template <class C>
int SheetImplT<C>::zoom() {
    return _scl.zoom();
}

template <class C>
void SheetImplT<C>::setZoom(int zoom) {
    guarded(message(), [&] {
        if (zoom < minZoom || zoom > maxZoom)
            throw xlerror("zoom must be in range 10-400");
        _scl.setZoom(uint16_t(zoom));
    });
}

template <class C>
void SheetImplT<C>::getTopLeftView(int* row, int* col) {
    // Always records "ok"; the values are the WINDOW2 fields that setTopLeftView writes after
    // checkRowCol.
    recordMessage(message(), "ok");
    if (row)
        *row = _window2.rwTop;
    if (col)
        *col = _window2.colLeft;
}

template <class C>
void SheetImplT<C>::setTopLeftView(int row, int col) {
    guarded(message(), [&] {
        checkRowCol(row, col);
        _window2.rwTop = uint16_t(row);
        _window2.colLeft = uint16_t(col);
    });
}

template <class C>
bool SheetImplT<C>::rightToLeft() {
    recordMessage(message(), "ok");
    return _window2.rightToLeft();
}

template <class C>
void SheetImplT<C>::setRightToLeft(bool rightToLeft) {
    recordMessage(message(), "ok");
    _window2.setRightToLeft(rightToLeft);
}

template <class C>
SheetState SheetImplT<C>::hidden() {
    return guarded(message(), SheetStateVisible, [&] {
        const int sheet = sheetPosition();
        if (sheet < 0)
            throw xlerror("sheet is not found");
        // The state is the low two bits of the book's bound-sheet entry for this sheet;
        // SheetStateVisible is the fallback handed to guarded.
        return SheetState(_book->boundSheets()[size_t(sheet)].state & 3);
    });
}

template <class C>
bool SheetImplT<C>::setHidden(SheetState state) {
    return guarded(message(), [&] {
        if (state < SheetStateVisible || state > SheetStateVeryHidden)
            throw xlerror("invalid sheet state");
        const int sheet = sheetPosition();
        if (sheet < 0)
            throw xlerror("sheet is not found");
        const auto& sheets = _book->boundSheets();
        // Only a change away from visible is checked; it is refused when visibleSheetCount(2)
        // reports fewer than two sheets.
        if ((sheets[size_t(sheet)].state & 3) == 0 && state != SheetStateVisible && _book->visibleSheetCount(2) < 2)
            throw xlerror("a workbook must contain at least one visible worksheet");
        _book->setSheetState(sheet, uint8_t(state));
        recordMessage(message(), "ok");
        return true;
    });
}

template <class C>
void SheetImplT<C>::setTabColor(int red, int green, int blue) {
    recordMessage(message(), "ok");
    // The casts keep the low 8 bits, so 300 becomes 44; the palette's nearest index is stored
    // beside the RGB value.
    const uint8_t r = uint8_t(red), g = uint8_t(green), b = uint8_t(blue);
    _sheetExt.setTabColor(r, g, b, uint32_t(_book->palette().nearest(r, g, b)));
}

template <class C>
void SheetImplT<C>::setTabColor(Color color) {
    recordMessage(message(), "ok");
    // The colour is stored as given, with no palette lookup.
    _sheetExt.setTabColor(uint32_t(color));
}

}  // namespace tabulix
