// PlaceFormat: the format a place of a sheet shows, one rule for both engines,
// as Excel has it. A cell shows its own; a place without a cell shows its
// row's format when the row has one of its own, else its column's (the
// sheet's default where the column has none). A write without a format
// leaves a place showing what it showed: a cell keeps its own, and a new one
// takes its row's, else its column's.
#pragma once

#include <cstdint>
#include <optional>

namespace tabulix {

// The XF index the place shows, from its cell's own (when there is a cell),
// its row's (when the row has one) and its column's.
inline uint32_t placeXf(std::optional<uint32_t> cell, std::optional<uint32_t> row, uint32_t column) {
    return cell ? *cell : row ? *row : column;
}

}  // namespace tabulix
