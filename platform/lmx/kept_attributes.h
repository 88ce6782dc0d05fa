// kept_attributes: the attributes an object keeps from a read without knowing
// them, in document order. Objects that kept the same ones share one list
// (every row of a sheet Excel wrote carries the same x14ac:dyDescent), which
// is copied only when one of them changes it. The handle is one pointer; an
// object that keeps none holds null.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/lmx/foreign.h"

namespace lmx {

class kept_attributes {
public:
    using value_type = c_foreign_xml;
    using const_iterator = std::vector<c_foreign_xml>::const_iterator;

    kept_attributes() = default;
    // A list of its own holding items.
    explicit kept_attributes(std::vector<c_foreign_xml> items) : _block(new block{{1}, std::move(items)}) {}
    kept_attributes(const kept_attributes& other) noexcept : _block(other._block) {
        // Relaxed: a new holder only needs the count to include it.
        if (_block) _block->holders.fetch_add(1, std::memory_order_relaxed);
    }
    kept_attributes(kept_attributes&& other) noexcept : _block(std::exchange(other._block, nullptr)) {}
    kept_attributes& operator=(kept_attributes other) noexcept {
        swap(other);
        return *this;
    }
    ~kept_attributes() { release(); }

    void swap(kept_attributes& other) noexcept { std::swap(_block, other._block); }

    bool empty() const { return !_block || _block->items.empty(); }
    std::size_t size() const { return _block ? _block->items.size() : 0; }
    const_iterator begin() const { return _block ? _block->items.cbegin() : const_iterator(); }
    const_iterator end() const { return _block ? _block->items.cend() : const_iterator(); }
    const c_foreign_xml& operator[](std::size_t i) const { return _block->items[i]; }
    const c_foreign_xml& back() const { return _block->items.back(); }

    // Changes copy a shared list first.
    void push_back(c_foreign_xml item) { own().push_back(std::move(item)); }
    c_foreign_xml& emplace_back() { return own().emplace_back(); }
    void clear() noexcept { release(); }

    // Whether both hold the same list (a cheap test before comparing items).
    bool shares(const kept_attributes& other) const { return _block == other._block; }
    bool operator==(const kept_attributes& other) const {
        return shares(other) || std::equal(begin(), end(), other.begin(), other.end());
    }

private:
    struct block {
        std::atomic<uint32_t> holders;
        std::vector<c_foreign_xml> items;
    };

    void release() noexcept {
        // The last holder sees every change the others made before letting go.
        if (_block && _block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete _block;
        _block = nullptr;
    }
    std::vector<c_foreign_xml>& own() {
        if (!_block) {
            _block = new block{{1}, {}};
        } else if (_block->holders.load(std::memory_order_acquire) != 1) {
            kept_attributes copy(_block->items);
            swap(copy);
        }
        return _block->items;
    }

    block* _block = nullptr;
};

}  // namespace lmx
