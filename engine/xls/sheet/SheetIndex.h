// SheetIndex: the cell index of a binary sheet. The 65,536 row slots come in
// pages of 256 rows, a page made when a row of it first gets a block (or a
// width to start with), so a sheet pays for the stretches of rows it uses and
// a walk over the rows skips the stretches without a page (the pages come
// in groups, see RowPages). A row that holds
// anything has a block of cell words, one per column from column 0, as wide
// as the row's highest column needs (it grows when a cell further right
// arrives). A cell word says whether the cell holds a
// value, which of the sheet's record vectors holds it (the kind) and where in
// that vector. Blocks are cut from large chunks the index holds; a block
// given up (its row widened, dropped or compacted) waits on the list of its
// width for the next block of that width, and the chunks go with clear() or
// the index. A sheet written cell by cell spends more on the first touch of
// its index's pages than on anything it does with them, so a chunk's pages
// are backed 64 KiB at a time ahead of the blocks cut from it.
#pragma once

#include "engine/GridLimits.h"
#include "engine/xls/sheet/RowPages.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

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
    static constexpr uint32_t rowCount = binaryGrid.rows();
    static constexpr uint32_t colCount = binaryGrid.cols();

    SheetIndex() { _lookup.fill(&noPage); }
    // New blocks with the same words.
    SheetIndex(const SheetIndex& other);
    SheetIndex& operator=(const SheetIndex&) = delete;
    ~SheetIndex() = default;

    // The word of a cell; 0 when its row has no block or the block does not
    // reach the column. A column of 256 or more throws
    // "SheetIndex: col can't be more than 255".
    uint32_t cell(uint16_t row, uint16_t col) const {
        checkCol(col);
        const Page& page = *_lookup[row / pageRows];
        const unsigned at = row % pageRows;
        const uint32_t* words = page.slots[at];
        return words && col < page.widths[at] ? words[col] : 0;
    }
    // The word itself, for reading or writing; the row gets (or widens) its
    // block first. The reference lasts until the next cellRef into the row.
    uint32_t& cellRef(uint16_t row, uint16_t col) {
        if (uint32_t* word = existingRef(row, col))
            return *word;
        return widen(row, col)[col];
    }
    // The word itself where the row's block reaches the column, else null
    // (nothing is made); it lasts as a cellRef() reference does.
    uint32_t* existingRef(uint16_t row, uint16_t col) {
        checkCol(col);
        // A row of noPage has no words, so nothing is written through it.
        const Page& page = *_lookup[row / pageRows];
        const unsigned at = row % pageRows;
        uint32_t* words = page.slots[at];
        return words && col < page.widths[at] ? words + col : nullptr;
    }
    // A row without a block gets one at least `cols` columns wide when its
    // first cell arrives (a loader knows each row's width from its ROW record).
    void expectWidth(uint16_t row, uint16_t cols);

    bool hasRow(uint16_t row) const { return _lookup[row / pageRows]->slots[row % pageRows] != nullptr; }
    // The first row from `row` on that has a block; rowCount when none has.
    uint32_t nextRow(uint32_t row) const {
        // Rows with cells mostly follow one another.
        return row < rowCount && hasRow(uint16_t(row)) ? row : rowAfterGap(row);
    }
    // The last row before `row` that has a block; rowCount when none has.
    uint32_t previousRow(uint32_t row) const;
    // The row's words from column 0; empty for a row without a block.
    std::span<const uint32_t> rowWords(uint16_t row) const {
        const Page& page = *_lookup[row / pageRows];
        const unsigned at = row % pageRows;
        return page.slots[at] ? std::span<const uint32_t>(page.slots[at], page.widths[at])
                              : std::span<const uint32_t>();
    }
    // The lowest column whose word is not 0, and one past the highest; both
    // 0 for a row without a block or without words.
    uint16_t firstCol(uint16_t row) const;
    uint16_t lastCol(uint16_t row) const;

    // Gives row `to` the block of row `from` (whose slot empties); the
    // target row must have no block.
    void moveRow(uint16_t from, uint16_t to);
    // Gives up the row's block.
    void dropRow(uint16_t row);

    // Gives up the blocks of rows first..last whose words are all 0.
    void compact(uint16_t first, uint16_t last);
    // Frees every block and chunk.
    void clear();

    // "SheetIndex: col can't be more than 255": a cell past the last column.
    [[noreturn]] static void throwBadCol();

private:
    static void checkCol(uint16_t col) {
        if (col >= colCount)
            throwBadCol();
    }
    uint32_t* widen(uint16_t row, uint16_t col);
    uint32_t rowAfterGap(uint32_t row) const;
    // A block of `width` words, their values unset.
    uint32_t* newBlock(uint16_t width);
    // The row's block goes on the list of its width; the row has none after.
    void giveUp(uint16_t row);

    // The slots of 256 rows: each row's block and its width; for a row
    // without a block, the width its block will start with (0: as its first
    // cell needs).
    static constexpr uint32_t pageRows = rowPageRows;
    struct Page {
        std::array<uint32_t*, pageRows> slots{};
        std::array<uint16_t, pageRows> widths{};
        // Rows of the page that have a block: walks skip pages left empty.
        uint32_t blocks = 0;
    };
    static constexpr uint32_t pageCount = rowCount / pageRows;
    Page& page(uint16_t row) {
        Page* page = _pages.find(row);
        return page ? *page : newPage(row);
    }
    // Gives the row's page of rows its own page.
    Page& newPage(uint16_t row);
    // The page of rows that have none yet, never written.
    static const Page noPage;

    // Row pages of the largest group (160 KiB).
    static constexpr uint32_t largestGroup = 64;

    RowPages<Page> _pages{largestGroup};
    // Each page of rows, or noPage: a read finds a row's slot without a test.
    std::array<const Page*, pageCount> _lookup;
    std::vector<std::unique_ptr<uint32_t[]>> _chunks;
    // Words of the last chunk, and those not cut into blocks yet.
    uint32_t _chunkWords = 0;
    uint32_t _chunkLeft = 0;
    // Words of the last chunk backed with pages.
    uint32_t _chunkBacked = 0;
    // The first block given up, by width; each holds the next one's address
    // in its first words.
    std::array<uint32_t*, colCount + 1> _free{};
};

}  // namespace tabulix
