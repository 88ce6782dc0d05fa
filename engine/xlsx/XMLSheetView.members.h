// XMLSheetImplT: how the sheet is shown (gridlines, zoom, frozen panes and
// the selections they keep, the first visible cell, right-to-left) on its
// first sheet view, and the colour of its tab. Getters never add an element.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/CellRef.h"
#include "engine/FrozenPanes.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <cmath>
#include <optional>
#include <vector>

namespace tabulix {

namespace {

// Moves or drops the selections (of cells or of a pivot table) whose panes a
// view frozen above row and left of col no longer has: Excel takes a view
// whose selection names a missing pane for damaged.
template <class At, class Erase>
void keepOnPanes(size_t count, At at, Erase erase, ViewPane active, int row, int col) {
    std::vector<ViewPane> panes;
    panes.reserve(count);
    for (size_t i = 0; i < count; ++i)
        panes.push_back(at(i).isset_pane() ? paneNamed(at(i).get_pane()) : ViewPane::topLeft);
    const std::vector<std::optional<ViewPane>> kept = selectionPanesAfterFreeze(panes, active, row, col);
    for (size_t i = count; i-- > 0;) {
        if (!kept[i])
            erase(i);
        else if (*kept[i] == panes[i])
            continue;
        else if (*kept[i] == ViewPane::topLeft)
            at(i).unset_pane();
        else
            at(i).set_pane(std::u16string(paneName(*kept[i])));
    }
}

// The pane that had the focus before the freeze is active; the view's pane
// element must still be the old one.
template <class View>
void keepSelectionsOnPanes(View& view, ViewPane active, int row, int col) {
    keepOnPanes(
        view.size_selection(), [&](size_t i) -> auto& { return view.get_selection(i); },
        [&](size_t i) { view.erase_selection(i); }, active, row, col);
    keepOnPanes(
        view.size_pivotSelection(), [&](size_t i) -> auto& { return view.get_pivotSelection(i); },
        [&](size_t i) { view.erase_pivotSelection(i); }, active, row, col);
}

// The pane of a view that has the focus: top left without frozen panes.
template <class View>
ViewPane focusedPane(const View& view) {
    const auto* pane = view.get_pane();
    return pane && pane->isset_activePane() ? paneNamed(pane->get_activePane()) : ViewPane::topLeft;
}

}  // namespace

template <class C, class F>
const typename XMLSheetImplT<C, F>::View* XMLSheetImplT<C, F>::firstView() const {
    const auto* views = this->_root.get_sheetViews();
    return views && views->size_sheetView() > 0 ? &views->get_sheetView(0) : nullptr;
}

template <class C, class F>
typename XMLSheetImplT<C, F>::View& XMLSheetImplT<C, F>::firstViewForWrite() {
    auto& views = this->_root.get_sheetViews();
    if (views.size_sheetView() == 0) {
        views.append_sheetView();
        views.get_sheetView(0).set_workbookViewId(0);
    }
    return views.get_sheetView(0);
}

template <class C, class F>
bool XMLSheetImplT<C, F>::displayGridlines() {
    return guarded(message(), [&] {
        const View* view = firstView();
        return !view || !view->isset_showGridLines() || view->get_showGridLines();
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setDisplayGridlines(bool show) {
    guarded(message(), [&] {
        if (!show) {
            firstViewForWrite().set_showGridLines(false);
        } else if (firstView()) {
            firstViewForWrite().unset_showGridLines();
        }
    });
}

template <class C, class F>
int XMLSheetImplT<C, F>::zoom() {
    return guarded(message(), [&] {
        const View* view = firstView();
        return view && view->isset_zoomScale() ? int(view->get_zoomScale()) : 100;
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setZoom(int zoom) {
    guarded(message(), [&] {
        if (zoom < 10 || zoom > 400) throw xlerror("zoom must be in range 10-400");
        View& view = firstViewForWrite();
        view.set_zoomScale(unsigned(zoom));
        view.set_zoomScaleNormal(unsigned(zoom));
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::getTopLeftView(int* row, int* col) {
    guarded(message(), [&] {
        if (row) *row = 0;
        if (col) *col = 0;
        const View* view = firstView();
        if (view && view->isset_topLeftCell()) parseCellRef(view->get_topLeftCell(), row, col);
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setTopLeftView(int row, int col) {
    guarded(message(), [&] {
        checkCell(row, col);
        firstViewForWrite().set_topLeftCell(makeCellRef(row, col));
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::rightToLeft() {
    return guarded(message(), [&] {
        const View* view = firstView();
        return view && view->isset_rightToLeft() && view->get_rightToLeft();
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setRightToLeft(bool rightToLeft) {
    guarded(message(), [&] { firstViewForWrite().set_rightToLeft(rightToLeft); });
}

template <class C, class F>
void XMLSheetImplT<C, F>::split(int row, int col) {
    guarded(message(), [&] {
        checkCell(row, col);
        // A split at the first cell is no split.
        if (row == 0 && col == 0) {
            if (firstView()) {
                View& view = firstViewForWrite();
                const ViewPane active = focusedPane(std::as_const(view));
                view.unset_pane();
                keepSelectionsOnPanes(view, active, 0, 0);
            }
            return;
        }
        View& view = firstViewForWrite();
        const ViewPane active = focusedPane(std::as_const(view));
        view.set_workbookViewId(0);
        auto& pane = view.get_pane();
        pane.set_topLeftCell(makeCellRef(row, col));
        pane.set_activePane(std::u16string(paneName(activePaneOf(row, col))));
        // A split of none is left out, as Excel writes it.
        if (col > 0)
            pane.set_xSplit(double(col));
        else
            pane.unset_xSplit();
        if (row > 0)
            pane.set_ySplit(double(row));
        else
            pane.unset_ySplit();
        pane.set_state(u"frozenSplit");
        keepSelectionsOnPanes(view, active, row, col);
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::splitInfo(int* row, int* col) {
    return guarded(message(), [&] {
        const View* view = firstView();
        const auto* pane = view ? view->get_pane() : nullptr;
        if (!pane) {
            recordMessage(message(), "worksheet is not splitted");
            return false;
        }
        // Values read from a file are cut to the sheet before the truncation.
        auto whole = [](double v, int limit) {
            return std::isnan(v) ? 0 : int(std::trunc(std::clamp(v, 0.0, double(limit))));
        };
        if (row) *row = whole(pane->get_ySplit(), maxRow + 1);
        if (col) *col = whole(pane->get_xSplit(), maxCol + 1);
        return true;
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setTabColor(int red, int green, int blue) {
    guarded(message(), [&] {
        this->_root.get_sheetPr().get_tabColor().set_rgb(
            {0xFF, (unsigned char)red, (unsigned char)green, (unsigned char)blue});
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setTabColor(Color color) {
    guarded(message(), [&] {
        auto& tab = this->_root.get_sheetPr().get_tabColor();
        if (_book->rgbMode()) {
            int red = 0, green = 0, blue = 0;
            _book->colorUnpack(color, &red, &green, &blue);
            tab.set_rgb({0xFF, (unsigned char)red, (unsigned char)green, (unsigned char)blue});
        } else {
            tab.set_indexed(unsigned(color));
        }
    });
}

}  // namespace tabulix
