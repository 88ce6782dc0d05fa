// The hand-written parts of the transitional worksheet binding: the compact
// cell held by its rows, and the reading and writing of rows, of the sheet
// data with its row range and of the worksheet content. The generated units
// sml-sheet2 and sml-sheet3 include this header and name these functions as
// the io hooks of their classes.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "ooxml/runtime/descriptor.h"
#include "ooxml/sheet/compact_cell.h"

namespace sheet {

// A cell type outside the seven texts is read as no type.
inline constexpr bool cell_type_checked = false;

#include "ooxml/sheet/sheet_hook_decls.inc"

}  // namespace sheet

extern template class ooxml_cells::basic_cell<sheet::cell_traits>;
