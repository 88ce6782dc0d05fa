// The row-slot cell index of a binary sheet.
#include "engine/xls/sheet/SheetIndex.h"

#include "engine/xlerror.h"
#include "platform/memory/Prefault.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace tabulix {

namespace {

// Block widths of 4k + 2 words, at least 6: a handful of widths, so a block
// given up is soon taken by another row.
uint16_t blockWidth(uint32_t needed) {
    uint32_t width = std::max<uint32_t>(needed, 6);
    width += (2 - width) & 3;
    return uint16_t(std::min<uint32_t>(width, SheetIndex::colCount));
}

// Words of the first chunk and of the largest: the chunks of a sheet double
// from 4 KiB to 1 MiB, each cut into the blocks of many rows.
constexpr uint32_t firstChunkWords = 1024;
constexpr uint32_t largestChunkWords = 262144;
// Words of a chunk backed with pages at once, ahead of the blocks cut.
constexpr uint32_t aheadWords = 16384;

}  // namespace

const SheetIndex::Page SheetIndex::noPage{};

SheetIndex::SheetIndex(const SheetIndex& other) : SheetIndex() {
    for (uint32_t p = 0; p < pageCount; ++p) {
        const Page* from = other._pages.find(p * pageRows);
        if (!from)
            continue;
        Page& to = newPage(uint16_t(p * pageRows));
        to.widths = from->widths;
        to.blocks = from->blocks;
        for (uint32_t at = 0; at < pageRows; ++at) {
            if (const uint32_t* words = from->slots[at]) {
                to.slots[at] = newBlock(to.widths[at]);
                std::memcpy(to.slots[at], words, to.widths[at] * sizeof(uint32_t));
            }
        }
    }
}

void SheetIndex::throwBadCol() {
    throw xlerror("SheetIndex: col can't be more than " + std::to_string(binaryGrid.lastCol));
}

uint32_t* SheetIndex::newBlock(uint16_t width) {
    if (uint32_t* block = _free[width]) {
        std::memcpy(&_free[width], block, sizeof(uint32_t*));
        return block;
    }
    if (_chunkLeft < width) {
        const uint32_t words = _chunkWords ? std::min(_chunkWords * 2, largestChunkWords) : firstChunkWords;
        _chunks.emplace_back(new uint32_t[words]);
        _chunkWords = _chunkLeft = words;
        _chunkBacked = 0;
    }
    uint32_t* const chunk = _chunks.back().get();
    uint32_t* block = chunk + (_chunkWords - _chunkLeft);
    _chunkLeft -= width;
    const uint32_t cut = _chunkWords - _chunkLeft;
    if (cut > _chunkBacked) {
        const uint32_t next = std::min(_chunkWords, cut + aheadWords);
        memory::prefault(chunk + _chunkBacked, (next - _chunkBacked) * sizeof(uint32_t));
        _chunkBacked = next;
    }
    return block;
}

SheetIndex::Page& SheetIndex::newPage(uint16_t row) {
    Page& page = _pages.make(row);
    _lookup[row / pageRows] = &page;
    return page;
}

void SheetIndex::giveUp(uint16_t row) {
    Page* page = _pages.find(row);
    if (!page)
        return;
    const unsigned at = row % pageRows;
    if (uint32_t* block = page->slots[at]) {
        std::memcpy(block, &_free[page->widths[at]], sizeof(uint32_t*));
        _free[page->widths[at]] = block;
        --page->blocks;
    }
    page->slots[at] = nullptr;
    page->widths[at] = 0;
}

uint32_t* SheetIndex::widen(uint16_t row, uint16_t col) {
    Page& page = this->page(row);
    const unsigned at = row % pageRows;
    uint32_t* const block = page.slots[at];
    const uint16_t old = block ? page.widths[at] : 0;
    // A growing row takes half as much again, so a row filled from left to
    // right is copied only a few times. A new row without an announced
    // width is made as wide as the row above it reaches: rows written one
    // after another are mostly alike.
    uint32_t start = 0;
    if (!block)
        start = page.widths[at] ? page.widths[at] : row > 0 ? lastCol(uint16_t(row - 1)) : 0u;
    const uint16_t width = blockWidth(std::max<uint32_t>({col + 1u, old + old / 2u, start}));
    uint32_t* words = newBlock(width);
    if (old)
        std::memcpy(words, block, old * sizeof(uint32_t));
    std::fill(words + old, words + width, 0u);
    giveUp(row);
    page.slots[at] = words;
    page.widths[at] = width;
    ++page.blocks;
    return words;
}

void SheetIndex::expectWidth(uint16_t row, uint16_t cols) {
    Page& page = this->page(row);
    if (!page.slots[row % pageRows])
        page.widths[row % pageRows] = std::min<uint16_t>(cols, colCount);
}

uint32_t SheetIndex::rowAfterGap(uint32_t row) const {
    for (; row < rowCount; row = (row / pageRows + 1) * pageRows) {
        const Page* page = _pages.find(row);
        if (!page || page->blocks == 0)
            continue;
        for (unsigned at = row % pageRows; at < pageRows; ++at)
            if (page->slots[at])
                return row - row % pageRows + at;
    }
    return rowCount;
}

uint32_t SheetIndex::previousRow(uint32_t row) const {
    while (row > 0) {
        const uint32_t start = (row - 1) / pageRows * pageRows;
        if (const Page* page = _pages.find(start); page && page->blocks != 0)
            for (uint32_t r = row; r-- > start;)
                if (page->slots[r - start])
                    return r;
        row = start;
    }
    return rowCount;
}

uint16_t SheetIndex::firstCol(uint16_t row) const {
    std::span<const uint32_t> words = rowWords(row);
    for (size_t col = 0; col < words.size(); ++col)
        if (words[col] != 0)
            return uint16_t(col);
    return 0;
}

uint16_t SheetIndex::lastCol(uint16_t row) const {
    std::span<const uint32_t> words = rowWords(row);
    for (size_t col = words.size(); col > 0; --col)
        if (words[col - 1] != 0)
            return uint16_t(col);
    return 0;
}

void SheetIndex::moveRow(uint16_t from, uint16_t to) {
    if (from == to)
        return;
    giveUp(to);
    Page* source = _pages.find(from);
    uint32_t* const block = source ? std::exchange(source->slots[from % pageRows], nullptr) : nullptr;
    const uint16_t width = source ? std::exchange(source->widths[from % pageRows], uint16_t(0)) : 0;
    if (!block)
        return;
    --source->blocks;
    Page& target = page(to);
    target.slots[to % pageRows] = block;
    target.widths[to % pageRows] = width;
    ++target.blocks;
}

void SheetIndex::dropRow(uint16_t row) { giveUp(row); }

void SheetIndex::compact(uint16_t first, uint16_t last) {
    for (uint32_t row = nextRow(first); row <= last; row = nextRow(row + 1)) {
        // A block stays while any of its words is used.
        if (firstCol(uint16_t(row)) != 0 || lastCol(uint16_t(row)) != 0)
            continue;
        giveUp(uint16_t(row));
    }
}

void SheetIndex::clear() {
    _pages.clear();
    _lookup.fill(&noPage);
    _chunks.clear();
    _chunkWords = _chunkLeft = _chunkBacked = 0;
    _free.fill(nullptr);
}

}  // namespace tabulix
