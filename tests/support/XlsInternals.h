// XlsInternals: what tests and fuzzers of the binary engine look at behind
// the interface: a sheet's MERGECELLS groups, COLINFO entries, column
// formats and SELECTION records, and the first tab of a book's tab bar.
#pragma once

#include "engine/xls/BookImplT.h"
#include "engine/xls/sheet/SheetImplT.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tabulix {

struct XlsInternals {
    static const std::vector<MergeCells>& mergeCells(const SheetImpl& sheet) { return sheet._mergeCells; }
    // The groups to change. The sheet indexes them again at its next question
    // about merged areas: the changes come before that.
    static std::vector<MergeCells>& changeMergeCells(SheetImpl& sheet) {
        sheet._mergeStamp.touch();
        return sheet._mergeCells;
    }
    static std::vector<ColInfo>& colInfos(SheetImpl& sheet) { return sheet._colInfos; }
    static std::array<int32_t, 257>& colXf(SheetImpl& sheet) { return sheet._colXf; }
    // The SELECTION records, one per pane at most, as read.
    static std::vector<Selection>& selections(SheetImpl& sheet) { return sheet._selections; }
    static uint16_t firstTab(const BookImpl& book) { return book._window1.itabFirst; }
};

}  // namespace tabulix
