// Arena's blocks (each twice the one before, from 512 bytes to 32 MB, and at
// least as large as the request that needs it), and objects from arenas. The
// small first block keeps a sheet of a few cells small; a large sheet's
// arena reaches its large blocks after a few doublings.
#include "platform/memory/Arena.h"

#include <algorithm>
#include <new>

namespace memory {

void Arena::grow(std::size_t bytes) {
    constexpr std::size_t first = 512, largest = std::size_t(32) << 20;
    const std::size_t next = _blocks.empty() ? first : std::min(_blocks.back().capacity() * 2, largest);
    _blocks.emplace_back(std::max(next, bytes));
    _used = 0;
}

namespace {

thread_local Arena* current = nullptr;

// Ahead of each object: the arena it came from, or null for the heap.
constexpr std::size_t header = alignof(std::max_align_t);

}  // namespace

ArenaScope::ArenaScope(Arena* arena) noexcept : _previous(current) {
    arena->hold();
    current = arena;
}

ArenaScope::~ArenaScope() {
    Arena* arena = current;
    current = _previous;
    arena->drop();
}

void* allocateObject(std::size_t size) {
    Arena* arena = current;
    char* block = static_cast<char*>(arena ? arena->take(size + header, header) : ::operator new(size + header));
    *reinterpret_cast<Arena**>(block) = arena;
    if (arena) arena->hold();
    return block + header;
}

void freeObject(void* object) noexcept {
    if (!object) return;
    char* block = static_cast<char*>(object) - header;
    if (Arena* arena = *reinterpret_cast<Arena**>(block))
        arena->drop();
    else
        ::operator delete(block);
}

}  // namespace memory
