// AreaList: the areas of a defined name's formula that is one 3-D area or
// cell of the book, or a union of them: bare (area, area, PtgUnion), in
// parentheses, or behind a PtgMemFunc as Excel writes print titles of rows
// and columns. Named ranges, the print area and the print titles are read
// from it and written back through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tabulix {

// One 3-D area (PtgArea3d) or cell (PtgRef3d) token of any class: where it
// stands in the formula, its EXTERNSHEET entry and its cells, the columns
// without their relative-reference bits.
struct AreaToken {
    size_t at = 0;
    bool area = true;
    uint16_t ixti = 0;
    uint16_t rowFirst = 0;
    uint16_t rowLast = 0;
    uint16_t colFirst = 0;
    uint16_t colLast = 0;
};

// The areas in formula order; none for any other formula.
std::optional<std::vector<AreaToken>> areaList(std::span<const uint8_t> formula);

// The token of one area as it stands in formula (at token.at), or as a new
// area token of the reference class when it stands in none (an empty
// formula), with the token's rows and columns; column words keep their
// relative-reference bits.
std::vector<uint8_t> areaTokenBytes(std::span<const uint8_t> formula, const AreaToken& token);

// A formula of the areas: the one token alone, or the union of them behind
// a PtgMemFunc, as Excel writes it.
std::vector<uint8_t> areaListFormula(const std::vector<std::vector<uint8_t>>& tokens);

}  // namespace tabulix
