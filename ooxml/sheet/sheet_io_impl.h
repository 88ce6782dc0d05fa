// Reading and writing of rows, of the sheet data with its row range and of
// the worksheet content, written once for the classes of either edition.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ooxml/runtime/interpreter.h"
#include "ooxml/sheet/compact_cell_impl.h"

namespace ooxml_cells {

// Cells of the row being read; kept between rows so that each row's list is
// allocated once, at its exact size.
template <class Cell>
std::vector<Cell>& row_scratch() {
    thread_local std::vector<Cell> cells;
    return cells;
}

template <class Row>
lmx::elmx_error read_row(lmx::c_xml_reader& r, Row& row, uint32_t main_ns) {
    using Cell = typename decltype(row.m_c)::value_type;
    if (lmx::elmx_error e = lmx::unmarshal_attributes(r, row, Row::info)) return e;
    std::vector<Cell>& cells = row_scratch<Cell>();
    cells.clear();
    for (;;) {
        lmx::reader_event event{};
        if (lmx::elmx_error e = r.next_content(event)) return e;
        if (event == lmx::EV_TEXT) continue;
        if (event != lmx::EV_ELEMENT) break;
        std::string_view local = r.local_name();
        lmx::elmx_error e;
        if (r.ns_id() == main_ns && local == "c") {
            e = cells.emplace_back().unmarshal(r, local);
        } else if (r.ns_id() == main_ns && local == "extLst") {
            auto& list = row.get_extLst();
            e = list.unmarshal(r, "extLst");
        } else {
            // An element a row does not know is passed over; reading goes on.
            e = r.skip_element();
        }
        if (e) return e;
    }
    row.m_c.reserve(row.m_c.size() + cells.size());
    for (Cell& cell : cells) row.m_c.push_back(std::move(cell));
    cells.clear();
    return lmx::ELMX_OK;
}

template <class Row>
lmx::elmx_error write_row(lmx::c_xml_writer& w, const Row& row, std::string_view qname) {
    if (lmx::elmx_error e = w.start_element(qname)) return e;
    if (lmx::elmx_error e = lmx::marshal_attributes(w, row, Row::info)) return e;
    // Plain cells are made as text and handed to the writer a row at a time.
    thread_local std::string plain;
    plain.clear();
    for (const auto& cell : row.m_c) {
        lmx::elmx_error e = cell.append_plain(plain, w);
        if (e == 1) {
            if (!plain.empty()) w.write_raw(plain);
            plain.clear();
            e = cell.marshal(w, "c");
        }
        if (e) return e;
    }
    if (!plain.empty()) w.write_raw(plain);
    if (const auto* list = row.get_extLst())
        if (lmx::elmx_error e = list->marshal(w, "extLst")) return e;
    return w.end_element();
}

// Rows come one by one into a new row; only those inside the range reach
// the list, the others are dropped. A row without "r" is the row after the
// one before it.
template <class SheetData, class Row>
lmx::elmx_error read_sheet_data(lmx::c_xml_reader& r, SheetData& data, uint32_t main_ns) {
    while (r.next_attribute()) {
    }
    const int64_t first = data.m_first_row, last = data.m_last_row;
    int64_t n = 0;
    std::unique_ptr<Row> row;
    // The rows read and their cells take their memory from one arena, held
    // by them: a few large blocks instead of two allocations a row.
    using Cells = decltype(row->m_c);
    const typename Cells::allocator_type cells(memory::Arena::create());
    const memory::ArenaScope rows(cells.arena());
    for (;;) {
        lmx::reader_event event{};
        if (lmx::elmx_error e = r.next_content(event)) return e;
        if (event == lmx::EV_TEXT) continue;
        if (event != lmx::EV_ELEMENT) break;
        if (r.ns_id() != main_ns || r.local_name() != "row") {
            // Not a row: passed over, and the rows after it are still read.
            if (lmx::elmx_error e = r.skip_element()) return e;
            continue;
        }
        // The text of the rows read so far is no longer needed.
        r.release_read();
        if (row) row->reset();
        else row = std::make_unique<Row>();
        row->m_c = Cells(cells);
        if (lmx::elmx_error e = row->unmarshal(r, "row")) return e;
        if (row->isset_r()) n = static_cast<int64_t>(row->get_r()) - 1;
        if ((first == -1 || first <= n) && (last == -1 || n <= last)) data.m_row.push_back(row.release());
        ++n;
    }
    return lmx::ELMX_OK;
}

// True when object holds a list its class requires (at least one item) with
// no item in it: such a wrapper is not written, since readers refuse it.
inline bool empty_wrapper(lmx::c_binding& object, const lmx::c_class_info& info) {
    for (uint32_t i = 0; i < info.member_count; ++i) {
        const lmx::c_member_info& m = info.members[i];
        bool list = m.kind == lmx::member_kind::child_list || m.kind == lmx::member_kind::choice_list;
        if (list && m.min > 0 && static_cast<lmx::container_holder*>(info.member(object, i).p)->empty()) return true;
    }
    return false;
}

// The worksheet content: known children are read into their members wherever
// they stand (a second one of a single child is passed over); sheetData reads
// its own row range; every other element is kept whole, after the bound child
// it followed. A worksheet without sheetData fails with 21.
template <class Worksheet>
lmx::elmx_error read_worksheet(lmx::c_xml_reader& r, Worksheet& sheet, uint32_t main_ns) {
    const lmx::c_class_info& info = Worksheet::info;
    if (lmx::elmx_error e = lmx::unmarshal_attributes(r, sheet, info)) return e;
    uint32_t anchor = Worksheet::no_anchor;
    std::vector<bool> seen(info.member_count, false);
    for (;;) {
        lmx::reader_event event{};
        if (lmx::elmx_error e = r.next_content(event)) return e;
        if (event == lmx::EV_TEXT) continue;
        if (event != lmx::EV_ELEMENT) break;
        uint32_t index = info.member_count;
        if (r.ns_id() == main_ns) {
            std::string_view local = r.local_name();
            for (uint32_t i = 0; i < info.member_count; ++i) {
                const lmx::c_member_info& m = info.members[i];
                if ((m.kind == lmx::member_kind::child || m.kind == lmx::member_kind::child_list) && local == m.name) {
                    index = i;
                    break;
                }
            }
        }
        lmx::elmx_error e = lmx::ELMX_OK;
        if (index == info.member_count) {
            auto& placed = sheet.m_placed.emplace_back();
            placed.after = anchor;
            e = r.capture_element(placed.xml);
        } else {
            const lmx::c_member_info& m = info.members[index];
            lmx::member_ref ref = info.member(sheet, index);
            if (m.kind == lmx::member_kind::child_list) {
                lmx::c_binding* child = m.cls->create();
                static_cast<lmx::container_holder*>(ref.p)->push_back(child);
                e = lmx::unmarshal_object(r, *child, *m.cls, r.name());
            } else if (seen[index]) {
                e = r.skip_element();
            } else {
                auto& holder = *static_cast<lmx::ptr_holder*>(ref.p);
                if (!holder.raw()) holder.reset(m.cls->create());
                e = lmx::unmarshal_object(r, *holder.raw(), *m.cls, r.name());
            }
            seen[index] = true;
            anchor = index;
        }
        if (e) return e;
    }
    for (uint32_t i = 0; i < info.member_count; ++i) {
        const lmx::c_member_info& m = info.members[i];
        if (m.kind == lmx::member_kind::child && (m.flags & lmx::MF_REQUIRED) && !seen[i]) {
            r.set_program_line(m.line);
            return r.report_error(lmx::ELMX_MANDATORY_ELEMENT_MISSING, m.qname);
        }
    }
    return lmx::ELMX_OK;
}

template <class Worksheet>
lmx::elmx_error write_worksheet(lmx::c_xml_writer& w, const Worksheet& sheet_in, std::string_view qname) {
    auto& sheet = const_cast<Worksheet&>(sheet_in);
    const lmx::c_class_info& info = Worksheet::info;
    bool root = w.depth() == 0;
    if (lmx::elmx_error e = w.start_element(qname)) return e;
    if (root)
        if (lmx::elmx_error e = lmx::marshal_root_declarations(w, sheet, info)) return e;
    if (lmx::elmx_error e = lmx::marshal_attributes(w, sheet, info)) return e;
    auto write_placed = [&](uint32_t after) {
        for (const auto& placed : sheet.m_placed)
            if (placed.after == after)
                if (lmx::elmx_error e = w.write_foreign_element(placed.xml)) return e;
        return lmx::ELMX_OK;
    };
    if (lmx::elmx_error e = write_placed(Worksheet::no_anchor)) return e;
    for (uint32_t i = 0; i < info.member_count; ++i) {
        const lmx::c_member_info& m = info.members[i];
        lmx::member_ref ref = info.member(sheet, i);
        lmx::elmx_error e = lmx::ELMX_OK;
        if (m.kind == lmx::member_kind::child) {
            lmx::c_binding* child = static_cast<lmx::ptr_holder*>(ref.p)->raw();
            if (child && !empty_wrapper(*child, *m.cls)) e = lmx::marshal_object(w, *child, *m.cls, m.qname);
        } else if (m.kind == lmx::member_kind::child_list) {
            auto& list = *static_cast<lmx::container_holder*>(ref.p);
            for (std::size_t k = 0; k < list.size() && !e; ++k)
                if (!empty_wrapper(*list.raw(k), *m.cls)) e = lmx::marshal_object(w, *list.raw(k), *m.cls, m.qname);
        }
        if (e || (e = write_placed(i))) return e;
    }
    return w.end_element();
}

}  // namespace ooxml_cells
