// The hand-written parts of the transitional worksheet binding: its compact
// cell and the io hooks of its rows, sheet data and worksheet.
#include "ooxml/sheet/sheet_io_impl.h"
#include "ooxml/sml-sheet3.h"

template class ooxml_cells::basic_cell<sheet::cell_traits>;

namespace sheet {
#include "ooxml/sheet/sheet_io_hooks.inc"
}  // namespace sheet
