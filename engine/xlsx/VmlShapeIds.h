// VmlShapeIds: the shape id blocks of a VML drawing part, read and given new
// numbers. Excel gives each VML part of a book blocks of 1,024 shape ids of
// its own (block b holds ids b x 1024 to b x 1024 + 1023), lists a part's
// blocks in its o:idmap and names each shape "_x0000_s" and its id; a book
// where two parts share a block opens with a repair prompt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulix {

// The highest block the drawing lists in its idmap or holds a shape id of;
// 0 when it names none.
uint32_t highestVmlBlock(std::string_view vml);

// The drawing with each block it names moved to a new one from next on, in
// the order of the old numbers: its shape ids follow and its idmap lists the
// new blocks. next ends past the last block taken. "too many drawings" when
// the shape ids would leave 31 bits.
std::string renumberVmlBlocks(std::string_view vml, uint32_t& next);

}  // namespace tabulix
