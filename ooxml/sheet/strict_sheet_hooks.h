// The hand-written parts of the strict worksheet binding: the compact cell
// (the template the transitional worksheet uses, over the strict classes) and
// the io hooks of rows, sheet data and worksheet. The generated units
// sml-strict-sheet2 and sml-strict-sheet3 include this header.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "ooxml/runtime/descriptor.h"
#include "ooxml/sheet/compact_cell.h"

namespace strict {

// A cell type outside the seven texts is refused (38).
inline constexpr bool cell_type_checked = true;

#include "ooxml/sheet/sheet_hook_decls.inc"

}  // namespace strict

extern template class ooxml_cells::basic_cell<strict::cell_traits>;
