// Fuzz target: a sequence of structure operations (widths, heights, hidden
// flags, merged areas, groups, clears, copies, inserts and removals) on a
// small sheet with shared formulas, col entries, merged areas and an auto
// filter. After each one the rows and cells stand in ascending order, the col
// entries are sorted and disjoint, every merged area lies on the sheet, the
// auto filter's range and sort lie on it with each filter column inside the
// range, and the saved part reads back. Each operation takes five bytes: what, then four numbers, of which
// the high values reach the sheet's last rows and columns. The auto filter
// and two of its column objects are handed out before the first operation
// and used after every one, whatever the edits took away. The rows, cells and
// saved part are checked while the sheet has few rows: a legal groupRows can
// make a million, and walking and saving them after every operation would
// time out with no fault in the engine.
#include "engine/xlerror.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace tabulix;

namespace {

const char* start =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<cols><col min=\"2\" max=\"4\" width=\"12\" customWidth=\"1\"/><col min=\"7\" max=\"7\" hidden=\"1\"/></cols>"
    "<sheetData>"
    "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B4\" si=\"0\">A1*2</f></c></row>"
    "<row r=\"2\" ht=\"20\" customHeight=\"1\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/></c>"
    "<c r=\"D2\" t=\"inlineStr\"><is><t>text</t></is></c></row>"
    "<row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/></c></row>"
    "<row r=\"4\"><c r=\"B4\"><f t=\"shared\" si=\"0\"/></c><c r=\"E4\"><v>4</v></c></row>"
    "<row r=\"9\" hidden=\"1\"/>"
    "</sheetData>"
    "<autoFilter ref=\"B1:E8\"><filterColumn colId=\"1\"><filters><filter val=\"4\"/></filters></filterColumn>"
    "<filterColumn colId=\"3\"><top10 val=\"2\"/></filterColumn>"
    "<sortState ref=\"B2:E8\"><sortCondition ref=\"C1:C8\"/></sortState></autoFilter>"
    "<mergeCells count=\"2\"><mergeCell ref=\"C6:D7\"/><mergeCell ref=\"F1:F3\"/></mergeCells>"
    "</worksheet>";

int row(uint8_t b) {
    return b < 240 ? b % 24 : 1048575 - (b - 240);
}

int col(uint8_t b) {
    return b < 240 ? b % 12 : 16383 - (b - 240);
}

void check(bool condition) {
    if (!condition) std::abort();
}

// Rows up to which the rows, cells and saved part are checked.
constexpr size_t checkedRows = 4096;

void checkSheet(XMLSheet& sheet) {
    const auto& root = std::as_const(sheet.root());
    const auto* data = root.get_sheetData();
    const bool small = !data || data->size_row() <= checkedRows;
    if (data && small) {
        int64_t previous = -1;
        for (size_t i = 0; i < data->size_row(); ++i) {
            const auto& r = data->get_row(i);
            check(r.isset_r() && int64_t(r.get_r()) - 1 > previous && r.get_r() <= 1048576);
            previous = int64_t(r.get_r()) - 1;
            int last = -1;
            for (const auto& cell : r.m_c) {
                check(cell.has_r() && int64_t(cell.row()) == previous && int(cell.column) > last);
                last = cell.column;
            }
        }
    }
    check(root.size_cols() <= 1);
    unsigned previous = 0;
    for (size_t i = 0; root.size_cols() && i < root.get_cols(0).size_col(); ++i) {
        const auto& e = root.get_cols(0).get_col(i);
        check(e.get_min() > previous && e.get_max() >= e.get_min() && e.get_max() <= 16384);
        previous = e.get_max();
    }
    if (const auto* merges = root.get_mergeCells()) {
        check(merges->size_mergeCell() > 0 && merges->get_count() == merges->size_mergeCell());
        for (size_t i = 0; i < merges->size_mergeCell(); ++i) {
            CellArea area;
            check(readCellArea(merges->get_mergeCell(i).get_ref(), area));
        }
    }
    if (const auto* filter = root.get_autoFilter()) {
        CellArea area;
        check(readCellArea(filter->get_ref(), area));
        for (size_t i = 0; i < filter->size_filterColumn(); ++i)
            check(int64_t(filter->get_filterColumn(i).get_colId()) <= area.colLast - area.colFirst);
        if (const auto* state = filter->get_sortState()) {
            check(readCellArea(state->get_ref(), area));
            check(state->size_sortCondition() > 0);
        }
    }
    if (!small) return;
    std::string saved;
    sheet.save(saved);
    XMLSheet again(saved.data(), saved.size(), -1, -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XMLBook book;
    std::string xml = start;
    XMLSheet sheet(xml.data(), xml.size(), -1, -1);
    sheet.setBook(&book);
    IFormat* format = book.addFormat(nullptr);
    IAutoFilter* filter = sheet.autoFilter();
    IFilterColumn* columns[] = {filter->column(1), filter->column(3)};
    for (size_t at = 0; at + 5 <= size && at < 5 * 48; at += 5) {
        const uint8_t op = data[at], a = data[at + 1], b = data[at + 2], c = data[at + 3], d = data[at + 4];
        IFormat* chosen = a & 1 ? format : nullptr;
        switch (op % 16) {
        case 0: sheet.setCol(col(a), col(b), double(int(c) - 8) / 2, chosen, d & 1); break;
        case 1: sheet.setRow(row(a), double(b) - 2, chosen, c & 1); break;
        case 2: sheet.setColHidden(col(a), b & 1); break;
        case 3: sheet.setRowHidden(row(a), b & 1); break;
        case 4: sheet.setMerge(row(a), row(b), col(c), col(d)); break;
        case 5: sheet.delMerge(row(a), col(b)); break;
        case 6: sheet.delMergeByIndex(a % 4); break;
        case 7: sheet.groupRows(row(a), row(b), c & 1); break;
        case 8: sheet.groupCols(col(a), col(b), c & 1); break;
        case 9: sheet.clear(row(a), row(b), col(c), col(d)); break;
        case 10: sheet.copyCell(row(a), col(b), row(c), col(d)); break;
        case 11: sheet.insertRow(row(a), row(b), true); break;
        case 12: sheet.removeRow(row(a), row(b), true); break;
        case 13: sheet.insertCol(col(a), col(b), true); break;
        case 14: sheet.removeCol(col(a), col(b), true); break;
        default: sheet.setAutoFitArea(row(a), col(b), row(c), col(d)); break;
        }
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 8; ++k) sheet.readFormula(r, k, nullptr);
        int r1, r2, c1, c2;
        filter->getRef(&r1, &r2, &c1, &c2);
        filter->getSortRange(&r1, &r2, &c1, &c2);
        for (IFilterColumn* column : columns) {
            check(column != nullptr);
            column->index();
            column->filterType();
            column->filterSize();
        }
        checkSheet(sheet);
    }
    return 0;
}
