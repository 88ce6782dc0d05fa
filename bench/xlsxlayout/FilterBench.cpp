// applyFilter on the W1 sheet of an .xlsx book, its auto filter over all
// 100,000 rows: a value list with a wildcard on a text column together with
// a descending sort on a number column (every row moves), a sort by the text
// column alone, and the value list alone. Each runs on a freshly written
// sheet; the fastest of three runs is shown.
//   xlsx_filter_bench
#include "W1Sheet.h"

using namespace tabulix;
using namespace ledgerline::bench;

namespace {

// The auto filter over the whole of W1, its first row the header.
IAutoFilter* filterAll(ISheet* sheet) {
    IAutoFilter* filter = sheet->autoFilter();
    filter->setRef(0, w1Rows - 1, 0, w1Cols - 1);
    return filter;
}

}  // namespace

int main() {
    measureOnW1("applyFilter: values text1* + sort desc", [](ISheet* s) {
        IAutoFilter* filter = filterAll(s);
        filter->column(1)->addFilter(u"text1*");
        filter->setSort(0, true);
        s->applyFilter();
        // Row 1 now holds the last row, whose text999 the list hides.
        return s->readNumber(1, 0, nullptr) == (w1Rows - 1) * 10.0 + 0.5 && s->rowHidden(1);
    });
    measureOnW1("applyFilter: sort by text column", [](ISheet* s) {
        filterAll(s)->setSort(1, false);
        s->applyFilter();
        return s->cellType(1, 1) == TypeString;
    });
    measureOnW1("applyFilter: values text1* only", [](ISheet* s) {
        filterAll(s)->column(1)->addFilter(u"text1*");
        s->applyFilter();
        return !s->rowHidden(1) && s->rowHidden(2);
    });
    return 0;
}
