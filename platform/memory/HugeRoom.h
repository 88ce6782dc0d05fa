// HugeRoom: the room of one large, growing array, in its own anonymous
// mapping at a 2 MiB boundary that asks the system for huge pages. A large
// table written record by record then costs a page fault every 2 MiB rather
// than every 4 KiB (on a virtual machine each fault can cost tens of
// microseconds), and growing moves the mapping's pages without copying them.
// Where huge pages are not available the room works the same with small ones.
#pragma once

#include <cstddef>
#include <utility>

namespace memory {

class HugeRoom {
public:
    static constexpr size_t granule = size_t(2) << 20;

    HugeRoom() = default;
    HugeRoom(const HugeRoom&) = delete;
    HugeRoom& operator=(const HugeRoom&) = delete;
    HugeRoom(HugeRoom&& other) noexcept { swap(other); }
    HugeRoom& operator=(HugeRoom&& other) noexcept {
        swap(other);
        return *this;
    }
    ~HugeRoom();

    void swap(HugeRoom& other) noexcept {
        std::swap(_data, other._data);
        std::swap(_size, other._size);
    }

    void* data() const { return _data; }
    size_t size() const { return _size; }

    // At least n bytes of room (a whole number of granules), the bytes held
    // kept; new room reads as zero. Throws std::bad_alloc when the system
    // refuses, leaving the room as it was.
    void grow(size_t n);
    // Gives the pages from byte `from` on back to the system (they read as
    // zero when next touched); the room keeps its size.
    void discardFrom(size_t from) noexcept;
    // Gives the room back.
    void release() noexcept;

private:
    void* _data = nullptr;
    size_t _size = 0;
};

}  // namespace memory
