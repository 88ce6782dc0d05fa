// Fuzz target: worksheet bytes read into a sheet of a new book, its auto
// filter with every filter column the file holds read through the engine's
// objects, the filter applied (sort, hiding) when its range is small, columns
// and rows inserted and removed under it, a sort set and applied again, the
// filter removed, then the part's save. The objects handed out before the
// edits are used after each of them, whatever the edits took away.
#include "engine/xlerror.h"
#include "fuzz/support/SheetFromBytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

using namespace tabulix;

namespace {

// Applies the filter when its range and its sort range span few rows, so
// that one input stays quick.
void applySmall(XMLSheet& sheet, IAutoFilter& filter) {
    int r1 = 0, r2 = 0, s1 = 0, s2 = 0;
    bool ranged = filter.getRef(&r1, &r2, nullptr, nullptr);
    bool sorted = filter.getSortRange(&s1, &s2, nullptr, nullptr);
    if ((!ranged || int64_t(r2) - r1 < 2000) && (!sorted || int64_t(s2) - s1 < 2000)) sheet.applyFilter();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XMLBook book;
    auto sheet = ledgerline::fuzz::sheetFromBytes(data, size, book);
    if (!sheet) return 0;
    IAutoFilter* filter = sheet->autoFilter();
    if (!filter) return 0;
    int a = 0, b = 0, c = 0, d = 0;
    bool descending = false;
    filter->getRef(&a, &b, &c, &d);
    filter->getSortRange(&a, &b, &c, &d);
    filter->getSort(&a, &descending);
    const auto* element = std::as_const(sheet->root()).get_autoFilter();
    for (size_t i = 0; element && i < std::min<size_t>(element->size_filterColumn(), 64); ++i) {
        IFilterColumn* column = filter->column(int(element->get_filterColumn(i).get_colId()));
        if (!column) continue;
        column->filterType();
        for (int j = 0; j < std::min(column->filterSize(), 64); ++j) column->filter(j);
        double n = 0;
        bool top = false, percent = false, andOp = false;
        column->getTop10(&n, &top, &percent);
        Operator op1 = OperatorEqual, op2 = OperatorEqual;
        const char16_t *v1 = nullptr, *v2 = nullptr;
        column->getCustomFilter(&op1, &v1, &op2, &v2, &andOp);
    }
    for (int i = 0; i < std::min(filter->columnSize(), 64); ++i) filter->columnByIndex(i)->index();
    applySmall(*sheet, *filter);
    // Edits that move the filter, or take it away with its objects; the
    // objects held from before answer after each one; then the filter as
    // the edits left it.
    IAutoFilter* held = filter;
    IFilterColumn* heldColumn = held->columnByIndex(0);
    auto useHeld = [&] {
        held->getRef(&a, &b, &c, &d);
        held->getSort(&a, &descending);
        held->columnSize();
        if (heldColumn) {
            heldColumn->filterType();
            heldColumn->index();
            heldColumn->filter(0);
            heldColumn->addFilter(u"x");
        }
    };
    sheet->insertCol(1, 2, true);
    useHeld();
    sheet->removeRow(1, 1, true);
    useHeld();
    sheet->removeCol(0, 0, true);
    useHeld();
    filter = sheet->autoFilter();
    if (!filter) return 0;
    for (int i = 0; i < std::min(filter->columnSize(), 64); ++i) filter->columnByIndex(i)->index();
    if (filter->setSort(0, true)) applySmall(*sheet, *filter);
    sheet->removeFilter();
    useHeld();
    std::string out;
    try {
        sheet->save(out);
    } catch (const xlerror&) {
    }
    return 0;
}
