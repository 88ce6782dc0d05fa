// AreaTokens: the 3-D cell and area tokens (of the reference class) that the
// book's own names are built from, and their sizes in a name's formula.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tabulix {

constexpr uint8_t ptgRef3d = 0x3A;
constexpr uint8_t ptgArea3d = 0x3B;
constexpr size_t ref3dSize = 7;    // id, ixti, row, column
constexpr size_t area3dSize = 11;  // id, ixti, first and last row, first and last column

}  // namespace tabulix
