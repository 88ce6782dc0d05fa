// The hand-written parts of the strict worksheet binding: its compact cell
// (the shared template over the strict classes) and the io hooks of its rows,
// sheet data and worksheet.
#include "ooxml/sheet/sheet_io_impl.h"
#include "ooxml/sml-strict-sheet3.h"

template class ooxml_cells::basic_cell<strict::cell_traits>;

namespace strict {
#include "ooxml/sheet/sheet_io_hooks.inc"
}  // namespace strict
