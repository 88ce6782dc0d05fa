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

class c_CT_CellFormula;
class c_CT_Cell_Worker_f;
class c_CT_Rst;

struct cell_traits {
    using formula = c_CT_Cell_Worker_f;
    using formula_base = c_CT_CellFormula;
    using rich = c_CT_Rst;
    static constexpr uint32_t main_ns = 1000;
};

// The compact cell of the transitional worksheet.
using c_CT_Cell = ooxml_cells::basic_cell<cell_traits>;

lmx::elmx_error row_read(lmx::c_xml_reader& reader, lmx::c_binding& object, std::string_view name);
lmx::elmx_error row_write(lmx::c_xml_writer& writer, const lmx::c_binding& object, std::string_view qname);
lmx::elmx_error sheetData_read(lmx::c_xml_reader& reader, lmx::c_binding& object, std::string_view name);
lmx::elmx_error sheetData_write(lmx::c_xml_writer& writer, const lmx::c_binding& object, std::string_view qname);
lmx::elmx_error worksheet_read(lmx::c_xml_reader& reader, lmx::c_binding& object, std::string_view name);
lmx::elmx_error worksheet_write(lmx::c_xml_writer& writer, const lmx::c_binding& object, std::string_view qname);

}  // namespace sheet

extern template class ooxml_cells::basic_cell<sheet::cell_traits>;
