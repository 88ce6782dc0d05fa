// CellTable: the records of one kind of plain cell record (RK, NUMBER,
// LABELSST, BLANK, BOOLERR) of a binary sheet, in the order they arrived. A
// growable array of bytes-copyable records. For a sheet written cell by cell
// the pages of its tables are most of the cost of keeping its cells, so a
// small table grows with realloc and has its room backed with pages a block
// ahead of the records written into it, and one of 2 MiB and more lives in a
// HugeRoom: neither copies its records when it grows.
#pragma once

#include "platform/memory/HugeRoom.h"
#include "platform/memory/Prefault.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace tabulix {

template <class Record>
class CellTable {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_trivially_destructible_v<Record>);

public:
    using value_type = Record;

    CellTable() = default;
    CellTable(const CellTable& other) {
        reserve(other._size);
        if (other._size)
            std::memcpy(static_cast<void*>(_data), other._data, other._size * sizeof(Record));
        _size = other._size;
        _ready = std::max(_ready, _size);
    }
    CellTable(CellTable&& other) noexcept { swap(other); }
    CellTable& operator=(CellTable other) noexcept {
        swap(other);
        return *this;
    }
    ~CellTable() {
        if (!_room.data())
            std::free(_data);
    }

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    size_t capacity() const { return _capacity; }

    Record& operator[](size_t i) { return _data[i]; }
    const Record& operator[](size_t i) const { return _data[i]; }
    Record& back() { return _data[_size - 1]; }
    const Record& back() const { return _data[_size - 1]; }
    Record* begin() { return _data; }
    Record* end() { return _data + _size; }
    const Record* begin() const { return _data; }
    const Record* end() const { return _data + _size; }

    // Keeps the room, as a vector does.
    void clear() { _size = 0; }
    // Throws std::bad_alloc when the room cannot be had; the table is unchanged then.
    void reserve(size_t n) {
        if (n > _capacity)
            reallocate(n);
    }
    // Gives a large table's unused room back to the system: a huge page
    // holds its last records and may hold up to 2 MiB of room beyond them.
    void trim() noexcept {
        if (_room.data()) {
            _room.discardFrom(_size * sizeof(Record));
            _ready = std::min(_ready, _size);
        }
    }
    void push_back(const Record& record) {
        const Record copy = record;  // the record may lie in the table itself
        if (_size == _ready)
            makeReady();
        ::new (static_cast<void*>(_data + _size)) Record(copy);
        ++_size;
    }

private:
    // Bytes of a small table's room backed at once ahead of the records.
    static constexpr size_t aheadBytes = size_t(64) << 10;

    void swap(CellTable& other) noexcept {
        std::swap(_data, other._data);
        std::swap(_size, other._size);
        std::swap(_capacity, other._capacity);
        std::swap(_ready, other._ready);
        _room.swap(other._room);
    }

    // Room for the next record, backed with pages: once in many records, so
    // kept out of push_back's way. A full table has no record backed ahead.
    [[gnu::noinline]] void makeReady() {
        if (_size == _capacity)
            reallocate(_capacity < 16 ? 16 : _capacity * 2);
        backAhead();
    }

    void backAhead() {
        const size_t next = std::min(_capacity, _ready + (aheadBytes + sizeof(Record) - 1) / sizeof(Record));
        if (!_room.data())
            memory::prefault(_data + _ready, (next - _ready) * sizeof(Record));
        _ready = next;
    }

    void reallocate(size_t n) {
        if (n > size_t(-1) / 2 / sizeof(Record))
            throw std::bad_alloc();
        const size_t bytes = n * sizeof(Record);
        if (_room.data() || bytes >= memory::HugeRoom::granule) {
            const bool moving = !_room.data();
            _room.grow(bytes);
            if (moving && _data) {
                std::memcpy(_room.data(), static_cast<void*>(_data), _size * sizeof(Record));
                std::free(_data);
            }
            _data = static_cast<Record*>(_room.data());
            _capacity = _room.size() / sizeof(Record);
            return;
        }
        void* grown = std::realloc(static_cast<void*>(_data), bytes);
        if (!grown)
            throw std::bad_alloc();
        _data = static_cast<Record*>(grown);
        _capacity = n;
    }

    Record* _data = nullptr;
    size_t _size = 0;
    size_t _capacity = 0;
    // Records [0, _ready) of the room have been backed (or written);
    // _size <= _ready <= _capacity.
    size_t _ready = 0;
    // A large table's room; _data points into it.
    memory::HugeRoom _room;
};

}  // namespace tabulix
