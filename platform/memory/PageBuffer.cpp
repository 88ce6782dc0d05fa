// PageBuffer over anonymous mappings.
#include "platform/memory/PageBuffer.h"

#include <new>

#include <cstdint>
#include <cstdlib>
#include <utility>

#include <sys/mman.h>

namespace memory {

namespace {

constexpr size_t hugePage = size_t(2) << 20;

}  // namespace

PageBuffer::PageBuffer(size_t capacity) : _capacity(capacity) {
    if (capacity == 0) return;
    if (capacity < hugePage) {
        _data = static_cast<char*>(std::malloc(capacity));
        if (!_data) throw std::bad_alloc();
        return;
    }
    // Placed on a huge-page boundary and asked to be backed by huge pages:
    // filling it then costs a few faults instead of thousands.
    const size_t rounded = (capacity + hugePage - 1) & ~(hugePage - 1);
    _mapped = rounded + hugePage;
    _mapping = ::mmap(nullptr, _mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (_mapping == MAP_FAILED) {
        _mapping = nullptr;
        _mapped = 0;
        throw std::bad_alloc();
    }
    const uintptr_t start = (reinterpret_cast<uintptr_t>(_mapping) + hugePage - 1) & ~uintptr_t(hugePage - 1);
    ::madvise(reinterpret_cast<void*>(start), rounded, MADV_HUGEPAGE);
    _data = reinterpret_cast<char*>(start);
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : _data(std::exchange(other._data, nullptr)), _size(std::exchange(other._size, 0)),
      _capacity(std::exchange(other._capacity, 0)), _mapping(std::exchange(other._mapping, nullptr)),
      _mapped(std::exchange(other._mapped, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
    if (this != &other) {
        release();
        _data = std::exchange(other._data, nullptr);
        _size = std::exchange(other._size, 0);
        _capacity = std::exchange(other._capacity, 0);
        _mapping = std::exchange(other._mapping, nullptr);
        _mapped = std::exchange(other._mapped, 0);
    }
    return *this;
}

PageBuffer::~PageBuffer() { release(); }

void PageBuffer::release() noexcept {
    if (_mapping)
        ::munmap(_mapping, _mapped);
    else
        std::free(_data);
    _mapping = nullptr;
    _data = nullptr;
    _size = _capacity = _mapped = 0;
}

}  // namespace memory
