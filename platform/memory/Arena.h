// Arena: memory handed out in order from growing blocks (the large ones on
// huge pages where the system offers them) and given back all at once, when
// the last holder lets go. ArenaAllocator lets a standard container take its
// storage from one; the container then holds the arena alive. Space a
// container gives back is not reused: an arena suits data filled once and
// mostly kept, such as the cells of a sheet being read. Holders count is not
// atomic: an arena and its containers are used by one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/memory/PageBuffer.h"

namespace memory {

class Arena {
public:
    // A new arena, held by nobody yet: it is handed to an allocator at once.
    static Arena* create() { return new Arena(); }
    void hold() noexcept { ++_holders; }
    void drop() noexcept {
        if (--_holders == 0) delete this;
    }
    // bytes of fresh memory aligned to align (at most alignof(std::max_align_t)).
    void* take(std::size_t bytes, std::size_t align) {
        std::size_t at = (_used + align - 1) & ~(align - 1);
        if (_blocks.empty() || at + bytes > _blocks.back().capacity()) {
            grow(bytes);
            at = 0;
        }
        _used = at + bytes;
        return _blocks.back().data() + at;
    }

private:
    Arena() = default;
    ~Arena() = default;
    void grow(std::size_t bytes);

    std::vector<PageBuffer> _blocks;
    std::size_t _used = 0;  // of the last block
    std::size_t _holders = 0;
};

// Makes an arena the one objects of classes that allocate through
// allocateObject take their memory from, on this thread, while it lasts.
class ArenaScope {
public:
    explicit ArenaScope(Arena* arena) noexcept;
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;
    ~ArenaScope();

private:
    Arena* _previous;
};

// The operator new and delete of such classes: memory from the arena of the
// innermost ArenaScope, or from the heap outside one; each object remembers
// which, and holds its arena while it lives.
void* allocateObject(std::size_t size);
void freeObject(void* object) noexcept;

template <class T>
class ArenaAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using propagate_on_container_copy_assignment = std::false_type;
    using is_always_equal = std::false_type;

    // Without an arena: the ordinary heap.
    ArenaAllocator() noexcept = default;
    explicit ArenaAllocator(Arena* arena) noexcept : _arena(arena) {
        if (_arena) _arena->hold();
    }
    ArenaAllocator(const ArenaAllocator& other) noexcept : ArenaAllocator(other._arena) {}
    // A moved-from allocator is left on the heap; moves (and so swaps) hand
    // the hold on the arena over without counting.
    ArenaAllocator(ArenaAllocator&& other) noexcept : _arena(std::exchange(other._arena, nullptr)) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) noexcept : ArenaAllocator(other.arena()) {}
    ArenaAllocator& operator=(const ArenaAllocator& other) noexcept {
        ArenaAllocator copy(other);
        std::swap(_arena, copy._arena);
        return *this;
    }
    ArenaAllocator& operator=(ArenaAllocator&& other) noexcept {
        std::swap(_arena, other._arena);
        return *this;
    }
    ~ArenaAllocator() {
        if (_arena) _arena->drop();
    }

    Arena* arena() const noexcept { return _arena; }
    // A copied container takes its storage from the heap.
    ArenaAllocator select_on_container_copy_construction() const noexcept { return {}; }

    T* allocate(std::size_t n) {
        if (!_arena) return std::allocator<T>().allocate(n);
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(_arena->take(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (!_arena) std::allocator<T>().deallocate(p, n);
    }

    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const noexcept {
        return _arena == other.arena();
    }

private:
    Arena* _arena = nullptr;
};

}  // namespace memory
