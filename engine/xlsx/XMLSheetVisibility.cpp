// XMLSheetImplT: the book-wide side of hiding a sheet: how many sheets are
// visible, and moving the active tab off a sheet that is no longer shown.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/xlsx/XMLBookImplT.h"

namespace tabulix {

namespace {

// An absent state counts as visible, and any state text other than "visible" counts as not shown.
template <class Entry>
bool isVisible(const Entry& entry) {
    return !entry.isset_state() || entry.get_state() == u"visible";
}

}  // namespace

template <class C, class F>
int XMLSheetImplT<C, F>::visibleSheetCount() const {
    // A book without a sheets element has zero visible sheets.
    const auto* sheets = std::as_const(_book->root()).get_sheets();
    int count = 0;
    if (sheets)
        for (size_t i = 0; i < sheets->size_sheet(); ++i) count += isVisible(sheets->get_sheet(i)) ? 1 : 0;
    return count;
}

// When the active tab is not visible, moves it to the next visible sheet after it, wrapping
// around. Nothing changes when the active sheet is visible or no sheet is visible.
template <class C, class F>
void XMLSheetImplT<C, F>::activateVisibleSheet() {
    auto& workbook = _book->root();
    const auto* sheets = std::as_const(workbook).get_sheets();
    if (!sheets || sheets->size_sheet() == 0) return;
    const size_t count = sheets->size_sheet();
    // A negative active index is treated as 0.
    const size_t active = size_t(std::max(_book->activeSheet(), 0));
    if (active < count && isVisible(sheets->get_sheet(active))) return;
    for (size_t step = 1; step <= count; ++step) {
        // For example, with 4 sheets and active 3, the order tried is 0, 1, 2, then 3 itself.
        const size_t next = (active + step) % count;
        if (!isVisible(sheets->get_sheet(next))) continue;
        auto& views = workbook.get_bookViews();
        if (views.size_workbookView() == 0) views.append_workbookView();
        views.get_workbookView(0).set_activeTab(unsigned(next));
        // The old sheet's tab selection is cleared and the new one's is set, so the selection
        // follows the active tab.
        if (auto* was = dynamic_cast<XMLSheetImplT*>(_book->getSheet(int(active)))) was->setTabSelected(false);
        if (auto* now = dynamic_cast<XMLSheetImplT*>(_book->getSheet(int(next)))) now->setTabSelected(true);
        return;
    }
}

template class XMLSheetImplT<char16_t, excelNormal_tag>;

}  // namespace tabulix
