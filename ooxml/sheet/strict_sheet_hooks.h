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

class c_CT_CellFormula;
class c_CT_Cell_Worker_f;
class c_CT_Rst;

struct cell_traits {
    using formula = c_CT_Cell_Worker_f;
    using formula_base = c_CT_CellFormula;
    using rich = c_CT_Rst;
    static constexpr uint32_t main_ns = 1000;
};

// The compact cell of the strict worksheet.
using c_CT_Cell = ooxml_cells::basic_cell<cell_traits>;

#include "ooxml/sheet/sheet_hook_decls.inc"

}  // namespace strict

extern template class ooxml_cells::basic_cell<strict::cell_traits>;
