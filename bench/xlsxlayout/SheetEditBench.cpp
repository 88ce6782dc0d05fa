// Structure edits on the W1 sheet of an .xlsx book (100,000 x 10: even
// columns numbers, odd ones shared texts): insertRow and removeRow at row 0,
// and clear of the 1,000 x 1,000 area at the top left. Each edit runs on a
// freshly written sheet; the fastest of three runs is shown.
//   xlsx_layout_bench
#include "W1Sheet.h"

using namespace tabulix;
using namespace ledgerline::bench;

int main() {
    measureOnW1("insertRow(0, 0) on W1", [](ISheet* s) { return s->insertRow(0, 0, true); });
    measureOnW1("removeRow(0, 0) on W1", [](ISheet* s) { return s->removeRow(0, 0, true); });
    measureOnW1("clear(0, 999, 0, 999) on W1", [](ISheet* s) { return s->clear(0, 999, 0, 999); });
    return 0;
}
