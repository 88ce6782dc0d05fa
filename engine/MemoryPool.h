// MemoryPool: the arena of a binary book. Hands out byte runs and wide-character
// runs from large blocks that never move, and owns a list of small objects; all
// of it is freed together when the pool (and so its book) goes away.
#pragma once

#include "engine/BaseClass.h"
#include "engine/RoomForOne.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tabulix {

class MemoryPool {
public:
    // Units per block: bytes in a byte block, wide characters in a wide block.
    // It is also the largest single request.
    static constexpr uint32_t blockSize = 10'000'000;

    MemoryPool() = default;
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;
    ~MemoryPool() { release(); }

    // n bytes that stay valid and unmoved until the pool is released; null for n == 0.
    // Throws xlerror for n above blockSize and std::bad_alloc when a block cannot be had.
    // The count is checked at full width, so a size computed from file data is
    // never cut down to a smaller request.
    uint8_t* alloc(size_t n) { return take(_byteBlocks, _byteFill, n); }

    // n wide characters, as alloc.
    char16_t* allocWide(size_t n) { return take(_wideBlocks, _wideFill, n); }

    // The pool takes ownership of the object and deletes it when released.
    // A null pointer is ignored.
    void keep(BaseClass* object);

    // Number of blocks opened so far (for callers that report memory use).
    size_t byteBlockCount() const { return _byteBlocks.size(); }
    size_t wideBlockCount() const { return _wideBlocks.size(); }

private:
    template <class T>
    using Blocks = std::vector<std::unique_ptr<T[]>>;

    template <class T>
    static T* take(Blocks<T>& blocks, uint32_t& fill, size_t n);
    [[noreturn]] static void tooLarge();
    void release();

    Blocks<uint8_t> _byteBlocks;
    uint32_t _byteFill = blockSize;  // full, so the first request opens a block
    Blocks<char16_t> _wideBlocks;
    uint32_t _wideFill = blockSize;
    std::vector<BaseClass*> _objects;
};

template <class T>
T* MemoryPool::take(Blocks<T>& blocks, uint32_t& fill, size_t n) {
    if (n > blockSize)
        tooLarge();
    if (n == 0)
        return nullptr;
    if (fill + n > blockSize) {
        // Room in the list first, so a failure leaves the pool as it was.
        reserveOneMore(blocks);
        blocks.push_back(std::unique_ptr<T[]>(new T[blockSize]));
        fill = 0;
    }
    T* p = blocks.back().get() + fill;
    fill += static_cast<uint32_t>(n);
    return p;
}

}  // namespace tabulix
