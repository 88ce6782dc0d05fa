// PageBuffer: a buffer of fixed capacity that is never zero-filled: a large
// one in memory pages of its own, mapped as they are first written (on huge
// pages where the system offers them), so that a reader may hand pages it
// has passed back to the system while it reads on; a small one (below 2 MB)
// from the heap.
#pragma once

#include <cstddef>

#include "platform/memory/HugeRoom.h"

namespace memory {

class PageBuffer {
public:
    PageBuffer() = default;
    // Room for capacity bytes (address space only); throws std::bad_alloc when there is none.
    explicit PageBuffer(size_t capacity);
    PageBuffer(PageBuffer&& other) noexcept;
    PageBuffer& operator=(PageBuffer&& other) noexcept;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    ~PageBuffer();

    char* data() { return _data; }
    const char* data() const { return _data; }
    size_t size() const { return _size; }
    size_t capacity() const { return _capacity; }
    bool empty() const { return _size == 0; }
    // The bytes written so far; size <= capacity.
    void setSize(size_t size) { _size = size; }

private:
    void release() noexcept;

    char* _data = nullptr;
    size_t _size = 0;
    size_t _capacity = 0;
    HugeRoom _room;  // the pages of a large buffer
};

}  // namespace memory
