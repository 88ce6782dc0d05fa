// Helpers of the sheet-structure tests: the col entries, merged areas and
// rows of a sheet as short texts that a case table can compare.
#pragma once

#include "../xlsxcells/SheetTestSupport.h"

#include "engine/CellRef.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace ledgerline::test {

inline std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// An ASCII text as a wide one.
inline std::u16string wide(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// A new format of the book with a bold font.
inline tabulix::IFormat* boldFormat(tabulix::XMLBook& book) {
    tabulix::IFormat* format = book.addFormat(nullptr);
    tabulix::IFont* font = book.addFont(nullptr);
    font->setBold(true);
    format->setFont(font);
    return format;
}

// "min-max" per col entry, with ":w=" width, ":s=" style, ":h" hidden,
// ":l=" outline level and ":c" collapsed when present, entries joined by " ".
inline std::string colsOf(tabulix::XMLSheet& sheet, bool details = true) {
    std::ostringstream out;
    const auto& root = std::as_const(sheet.root());
    for (size_t i = 0; i < root.size_cols(); ++i)
        for (size_t j = 0; j < root.get_cols(i).size_col(); ++j) {
            const auto& e = root.get_cols(i).get_col(j);
            if (out.tellp() > 0) out << ' ';
            out << e.get_min() << '-' << e.get_max();
            if (!details) continue;
            if (e.isset_width()) out << ":w=" << e.get_width();
            if (e.isset_style()) out << ":s=" << e.get_style();
            if (e.isset_hidden() && e.get_hidden()) out << ":h";
            if (e.isset_outlineLevel()) out << ":l=" << int(e.get_outlineLevel());
            if (e.isset_collapsed() && e.get_collapsed()) out << ":c";
        }
    return out.str();
}

// The merged areas' refs joined by " ", then "#" and the count when present.
inline std::string mergesOf(tabulix::XMLSheet& sheet) {
    const auto* merges = std::as_const(sheet.root()).get_mergeCells();
    if (!merges) return "none";
    std::string out;
    for (size_t i = 0; i < merges->size_mergeCell(); ++i) {
        if (i) out += ' ';
        out += narrow(merges->get_mergeCell(i).get_ref());
    }
    if (merges->isset_count()) out += " #" + std::to_string(merges->get_count());
    return out;
}

// Each row element as "r" and its cells' references, e.g. "3[C3 D3]".
inline std::string rowsOf(tabulix::XMLSheet& sheet) {
    std::string out;
    const auto* data = std::as_const(sheet.root()).get_sheetData();
    for (size_t i = 0; data && i < data->size_row(); ++i) {
        const auto& r = data->get_row(i);
        if (!out.empty()) out += ' ';
        out += std::to_string(r.get_r()) + "[";
        for (size_t j = 0; j < r.m_c.size(); ++j) {
            if (j) out += ' ';
            out += narrow(tabulix::makeCellRef(int(r.m_c[j].row()), r.m_c[j].column));
        }
        out += "]";
    }
    return out;
}

}  // namespace ledgerline::test
