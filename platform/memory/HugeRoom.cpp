// HugeRoom: aligned anonymous mappings advised for huge pages, grown by mremap.
#include "platform/memory/HugeRoom.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace memory {

namespace {

// An inaccessible stretch of address space of `size` bytes at a granule
// boundary; null when the system refuses.
void* reserveAligned(size_t size) {
    const size_t padded = size + HugeRoom::granule;
    void* raw = mmap(nullptr, padded, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const uintptr_t start = uintptr_t(raw);
    const uintptr_t aligned = (start + HugeRoom::granule - 1) & ~uintptr_t(HugeRoom::granule - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (start + padded > aligned + size)
        munmap(reinterpret_cast<void*>(aligned + size), start + padded - (aligned + size));
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

HugeRoom::~HugeRoom() { release(); }

void HugeRoom::release() noexcept {
    if (_data)
        munmap(_data, _size);
    _data = nullptr;
    _size = 0;
}

void HugeRoom::discardFrom(size_t from) noexcept {
    constexpr size_t page = 4096;
    from = (from + page - 1) & ~(page - 1);
    if (from < _size)
        madvise(static_cast<char*>(_data) + from, _size - from, MADV_DONTNEED);
}

void HugeRoom::grow(size_t n) {
    if (n <= _size)
        return;
    if (n > SIZE_MAX / 2)
        throw std::bad_alloc();
    const size_t size = (n + granule - 1) & ~(granule - 1);
    void* at = reserveAligned(size);
    if (!at)
        throw std::bad_alloc();
    // The reservation is replaced by the room: the held pages move there.
    void* room = _data ? mremap(_data, _size, size, MREMAP_MAYMOVE | MREMAP_FIXED, at)
                       : mmap(at, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (room == MAP_FAILED) {
        munmap(at, size);
        throw std::bad_alloc();
    }
#ifdef MADV_HUGEPAGE
    madvise(room, size, MADV_HUGEPAGE);
#endif
    _data = room;
    _size = size;
}

}  // namespace memory
