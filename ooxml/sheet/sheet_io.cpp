// The hand-written parts of the transitional worksheet binding: its compact
// cell and the io hooks of its rows, sheet data and worksheet.
#include "ooxml/sheet/sheet_io_impl.h"
#include "ooxml/sml-sheet3.h"

template class ooxml_cells::basic_cell<sheet::cell_traits>;

namespace sheet {

lmx::elmx_error row_read(lmx::c_xml_reader& reader, lmx::c_binding& object, std::string_view) {
    return ooxml_cells::read_row(reader, static_cast<c_CT_Row&>(object), cell_traits::main_ns);
}

lmx::elmx_error row_write(lmx::c_xml_writer& writer, const lmx::c_binding& object, std::string_view qname) {
    return ooxml_cells::write_row(writer, static_cast<const c_CT_Row&>(object), qname);
}

lmx::elmx_error sheetData_read(lmx::c_xml_reader& reader, lmx::c_binding& object, std::string_view) {
    return ooxml_cells::read_sheet_data<c_CT_SheetData, c_CT_Row>(reader, static_cast<c_CT_SheetData&>(object),
                                                                   cell_traits::main_ns);
}

lmx::elmx_error sheetData_write(lmx::c_xml_writer& writer, const lmx::c_binding& object, std::string_view qname) {
    if (lmx::elmx_error e = writer.start_element(qname)) return e;
    if (lmx::elmx_error e = lmx::marshal_child_elements(writer, object, c_CT_SheetData::info)) return e;
    return writer.end_element();
}

lmx::elmx_error worksheet_read(lmx::c_xml_reader& reader, lmx::c_binding& object, std::string_view) {
    return ooxml_cells::read_worksheet(reader, static_cast<c_CT_Worksheet&>(object), cell_traits::main_ns);
}

lmx::elmx_error worksheet_write(lmx::c_xml_writer& writer, const lmx::c_binding& object, std::string_view qname) {
    return ooxml_cells::write_worksheet(writer, static_cast<const c_CT_Worksheet&>(object), qname);
}

}  // namespace sheet
