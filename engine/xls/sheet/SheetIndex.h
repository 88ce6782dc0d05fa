// SheetIndex: the cell index of a binary sheet. A fixed table of 65,536 row
// slots; a row that holds anything has a block of 256 cell words, one per
// column. A cell word says whether the cell holds a value, which of the
// sheet's record vectors holds it (the kind) and where in that vector.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace tabulix {

// Which record vector of the sheet holds a cell's value.
enum class CellKind : uint8_t {
    None = 0,
    Rk = 1,
    Number = 2,
    LabelSst = 3,
    Blank = 4,
    BoolErr = 5,
    Formula = 6,
    Label = 7,
};

// The 32-bit cell word: bit 0 present, bits 1-3 the kind, bits 4-31 the
// position of the cell's record in the vector of its kind.
namespace cellword {
constexpr uint32_t maxIndex = (1u << 28) - 1;

constexpr uint32_t make(CellKind kind, uint32_t index) { return (index << 4) | (uint32_t(kind) << 1) | 1; }
constexpr bool present(uint32_t word) { return (word & 1) != 0; }
// None for a word without a value.
constexpr CellKind kind(uint32_t word) { return present(word) ? CellKind((word >> 1) & 7) : CellKind::None; }
constexpr uint32_t index(uint32_t word) { return word >> 4; }
}  // namespace cellword

class SheetIndex {
public:
    static constexpr uint32_t rowCount = 65536;
    static constexpr uint32_t colCount = 256;
    using Block = std::array<uint32_t, colCount>;

    SheetIndex();
    // New blocks with the same words.
    SheetIndex(const SheetIndex& other);
    SheetIndex& operator=(const SheetIndex&) = delete;
    ~SheetIndex() = default;

    // The word of a cell; 0 when its row has no block. A column of 256 or
    // more throws "SheetIndex: col can't be more than 255".
    uint32_t cell(uint16_t row, uint16_t col) const;
    // The word itself, for reading or writing; the row gets its block first.
    uint32_t& cellRef(uint16_t row, uint16_t col);

    bool hasRow(uint16_t row) const { return _slots[row] != nullptr; }
    // The row's block, or null.
    const Block* rowBlock(uint16_t row) const { return _slots[row].get(); }
    // The lowest column whose word is not 0, and one past the highest; both
    // 0 for a row without a block or without words.
    uint16_t firstCol(uint16_t row) const;
    uint16_t lastCol(uint16_t row) const;
    // Number of rows that have a block.
    uint32_t blockCount() const;

    // Frees the blocks whose words are all 0.
    void compact();
    // Frees every block.
    void clear();

private:
    static void checkCol(uint16_t col);

    std::unique_ptr<std::unique_ptr<Block>[]> _slots;
};

}  // namespace tabulix
