// PageBuffer: the heap for a small buffer, a HugeRoom for a large one.
#include "platform/memory/PageBuffer.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace memory {

// Capacities of 2 MiB or more go into a HugeRoom and smaller ones come from malloc. _capacity
// keeps the requested count while the room is rounded up to whole granules: asking for 3 MiB gives
// a 4 MiB room, but capacity() still reports 3 MiB. A capacity of zero allocates nothing and
// leaves _data null.
PageBuffer::PageBuffer(size_t capacity) : _capacity(capacity) {
    if (capacity == 0) return;
    if (capacity >= HugeRoom::granule) {
        _room.grow(capacity);
        _data = static_cast<char*>(_room.data());
        return;
    }
    // malloc leaves the bytes unset, as the large path does. A failure throws std::bad_alloc, just
    // as HugeRoom::grow does.
    _data = static_cast<char*>(std::malloc(capacity));
    if (!_data) throw std::bad_alloc();
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : _data(std::exchange(other._data, nullptr)), _size(std::exchange(other._size, 0)),
      _capacity(std::exchange(other._capacity, 0)), _room(std::move(other._room)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
    if (this != &other) {
        // The old storage is freed before the other buffer's is taken over. Because release has
        // just emptied this room, the swapping HugeRoom move leaves the source with no room.
        release();
        _data = std::exchange(other._data, nullptr);
        _size = std::exchange(other._size, 0);
        _capacity = std::exchange(other._capacity, 0);
        _room = std::move(other._room);
    }
    return *this;
}

PageBuffer::~PageBuffer() { release(); }

void PageBuffer::release() noexcept {
    // A null room means the bytes came from the heap, or that there are none (free of null does
    // nothing). A large buffer's pages are given back by the room's own release instead.
    if (!_room.data()) std::free(_data);
    _room.release();
    _data = nullptr;
    _size = _capacity = 0;
}

}  // namespace memory
