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

template <class T>
T* zeroed(size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (!p)
        throw std::bad_alloc();
    return static_cast<T*>(p);
}

}  // namespace

SheetIndex::SheetIndex() : _slots(zeroed<uint32_t*>(rowCount)), _widths(zeroed<uint16_t>(rowCount)) {}

SheetIndex::SheetIndex(const SheetIndex& other) : SheetIndex() {
    for (uint32_t row = 0; row < rowCount; ++row) {
        _widths[row] = other._widths[row];
        if (const uint32_t* words = other._slots[row]) {
            _slots[row] = newBlock(_widths[row]);
            std::memcpy(_slots[row], words, _widths[row] * sizeof(uint32_t));
        }
    }
}

void SheetIndex::throwBadCol() { throw xlerror("SheetIndex: col can't be more than 255"); }

uint32_t* SheetIndex::newBlock(uint16_t width) {
    if (uint32_t* block = _free[width]) {
        std::memcpy(&_free[width], block, sizeof block);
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

void SheetIndex::giveUp(uint16_t row) {
    if (uint32_t* block = _slots[row]) {
        std::memcpy(block, &_free[_widths[row]], sizeof block);
        _free[_widths[row]] = block;
    }
    _slots[row] = nullptr;
    _widths[row] = 0;
}

void SheetIndex::backStretch(uint16_t row) {
    const uint32_t stretch = row / stretchRows;
    _backed.set(stretch);
    memory::prefault(_slots.get() + stretch * stretchRows, stretchRows * sizeof(uint32_t*));
    memory::prefault(_widths.get() + stretch * stretchRows, stretchRows * sizeof(uint16_t));
}

uint32_t* SheetIndex::widen(uint16_t row, uint16_t col) {
    if (!_backed[row / stretchRows])
        backStretch(row);
    uint32_t* const block = _slots[row];
    const uint16_t old = block ? _widths[row] : 0;
    // A growing row takes half as much again, so a row filled from left to
    // right is copied only a few times. A new row without an announced
    // width is made as wide as the row above it reaches: rows written one
    // after another are mostly alike.
    uint32_t start = 0;
    if (!block)
        start = _widths[row] ? _widths[row] : row > 0 ? lastCol(uint16_t(row - 1)) : 0u;
    const uint16_t width = blockWidth(std::max<uint32_t>({col + 1u, old + old / 2u, start}));
    uint32_t* words = newBlock(width);
    if (old)
        std::memcpy(words, block, old * sizeof(uint32_t));
    std::fill(words + old, words + width, 0u);
    giveUp(row);
    _slots[row] = words;
    _widths[row] = width;
    return words;
}

void SheetIndex::expectWidth(uint16_t row, uint16_t cols) {
    if (!_slots[row])
        _widths[row] = std::min<uint16_t>(cols, colCount);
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

uint32_t SheetIndex::blockCount() const {
    uint32_t n = 0;
    for (uint32_t row = 0; row < rowCount; ++row)
        n += _slots[row] != nullptr;
    return n;
}

void SheetIndex::moveRow(uint16_t from, uint16_t to) {
    if (from == to)
        return;
    giveUp(to);
    _slots[to] = std::exchange(_slots[from], nullptr);
    _widths[to] = _slots[to] ? _widths[from] : 0;
    _widths[from] = 0;
}

void SheetIndex::dropRow(uint16_t row) { giveUp(row); }

void SheetIndex::compact() {
    for (uint32_t row = 0; row < rowCount; ++row) {
        if (!_slots[row])
            continue;
        // A block stays while any of its words is used.
        if (firstCol(uint16_t(row)) != 0 || lastCol(uint16_t(row)) != 0)
            continue;
        giveUp(uint16_t(row));
    }
}

void SheetIndex::clear() {
    std::fill(_slots.get(), _slots.get() + rowCount, nullptr);
    std::fill(_widths.get(), _widths.get() + rowCount, uint16_t(0));
    _chunks.clear();
    _chunkWords = _chunkLeft = _chunkBacked = 0;
    _free.fill(nullptr);
}

}  // namespace tabulix
