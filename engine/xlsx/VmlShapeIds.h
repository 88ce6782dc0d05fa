// VmlShapeIds: the shape id blocks of a VML drawing part, read and given new
// numbers. Excel gives each VML part of a book blocks of 1,024 shape ids of
// its own (block b holds ids b x 1024 to b x 1024 + 1023), lists a part's
// blocks in its o:idmap and names each shape "_x0000_s" and its id; a book
// where two parts share a block opens with a repair prompt.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tabulix {

// The highest block the drawing lists in its idmap or holds a shape id of;
// 0 when it names none.
uint32_t highestVmlBlock(std::string_view vml);

// Old block to new.
using VmlBlockMoves = std::map<uint64_t, uint32_t>;

// The drawing with each block it names moved to a new one from next on, in
// the order of the old numbers: its shape ids follow and its idmap lists the
// new blocks. next ends past the last block taken; moves gets the blocks
// moved. "too many drawings" when the shape ids would leave 31 bits.
std::string renumberVmlBlocks(std::string_view vml, uint32_t& next, VmlBlockMoves& moves);

// A shape id (as a sheet's controls and embedded objects name their VML
// shapes) after the moves; an id of a block that did not move stays.
uint32_t movedShapeId(uint32_t id, const VmlBlockMoves& moves);

// Markup with the values of its shapeId attributes moved.
std::string moveShapeIdAttributes(std::string_view markup, const VmlBlockMoves& moves);

}  // namespace tabulix
