// InlineBuffer: a growable array that keeps its first N elements inside the
// object and moves to the heap only for longer contents, so that the short
// texts of ordinary calls (names, parameters, messages) need no allocation.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>

namespace ledgerline::host {

template <typename T, std::size_t N>
class InlineBuffer {
public:
    InlineBuffer() = default;
    InlineBuffer(const InlineBuffer&) = delete;
    InlineBuffer& operator=(const InlineBuffer&) = delete;

    void push_back(T value) {
        if (_size == _capacity) grow(_capacity * 2);
        data()[_size++] = value;
    }
    void append(const T* values, std::size_t count) {
        reserve(_size + count);
        std::copy_n(values, count, data() + _size);
        _size += count;
    }
    // Makes room for at least `count` elements in total.
    void reserve(std::size_t count) {
        if (count > _capacity) grow(std::max(count, _capacity * 2));
    }
    // Sets the size; the caller has written the elements (after reserve).
    void resize(std::size_t count) {
        reserve(count);
        _size = count;
    }

    T* data() { return _heap ? _heap.get() : _inline; }
    const T* data() const { return _heap ? _heap.get() : _inline; }
    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    bool onHeap() const { return _heap != nullptr; }
    std::basic_string_view<T> view() const { return {data(), _size}; }

private:
    void grow(std::size_t capacity) {
        auto bigger = std::make_unique<T[]>(capacity);
        std::copy_n(data(), _size, bigger.get());
        _heap = std::move(bigger);
        _capacity = capacity;
    }

    T _inline[N];
    std::unique_ptr<T[]> _heap;
    std::size_t _size = 0;
    std::size_t _capacity = N;
};

}  // namespace ledgerline::host
