// Out-of-line parts of the holders: the shared deleter and list copies.
#include "ooxml/runtime/binding.h"

#include <algorithm>
#include <memory>

namespace lmx {

void deleteBindingObject(c_binding* object) { delete object; }

void throw_index_out_of_range() { throw tabulix::xlerror("index is out of range"); }

container_holder::container_holder(const container_holder& other) {
    _items.reserve(other.size());
    try {
        for (std::size_t i = 0; i < other.size(); ++i) push_back(other.raw(i)->clone());
    } catch (...) {
        clear();
        throw;
    }
}

void container_holder::push_back(c_binding* object) {
    std::unique_ptr<c_binding> guard(object);
    _items.push_back(object);
    guard.release();
    _stamp.touch();
}

void container_holder::insert(std::size_t i, c_binding* object) {
    std::unique_ptr<c_binding> guard(object);
    if (i > size()) throw_index_out_of_range();
    if (i == 0 && _front == 0 && size() >= 16) {
        // Room at the front for as many children as there are, so children
        // put first one after another move the others once in a while only.
        const std::size_t room = size();
        _items.insert(_items.begin(), room, nullptr);
        _front = room;
    }
    if (i == 0 && _front > 0)
        _items[--_front] = object;
    else
        _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(_front + i), object);
    guard.release();
    _stamp.touch();
}

void container_holder::insert(std::span<std::pair<std::size_t, std::unique_ptr<c_binding>>> objects) {
    for (std::size_t k = 0; k < objects.size(); ++k)
        if (objects[k].first > size() || (k > 0 && objects[k].first < objects[k - 1].first))
            throw_index_out_of_range();
    if (objects.empty()) return;
    const std::size_t children = _items.size();
    _items.resize(children + objects.size());
    // From the back: each run of children moves up past the objects that
    // go before it, and the objects fill the room left.
    auto from = _items.begin() + static_cast<std::ptrdiff_t>(children);
    auto to = _items.end();
    for (std::size_t k = objects.size(); k-- > 0;) {
        const auto at = _items.begin() + static_cast<std::ptrdiff_t>(_front + objects[k].first);
        to = std::move_backward(at, from, to);
        from = at;
        *--to = objects[k].second.release();
    }
    _stamp.touch();
}

void container_holder::erase(std::size_t i) {
    if (i >= size()) throw_index_out_of_range();
    c_binding* object = _items[_front + i];
    if (i == 0) {
        _items[_front++] = nullptr;
        // Free room past the children's number is given back.
        if (_front > size()) {
            _items.erase(_items.begin(), _items.begin() + static_cast<std::ptrdiff_t>(_front));
            _front = 0;
        }
    } else {
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(_front + i));
    }
    _stamp.touch();
    _deleter(object);
}

void container_holder::erase(std::size_t first, std::size_t last) {
    if (first > last || last > size()) throw_index_out_of_range();
    const auto begin = _items.begin() + static_cast<std::ptrdiff_t>(_front + first);
    const auto end = _items.begin() + static_cast<std::ptrdiff_t>(_front + last);
    for (auto it = begin; it != end; ++it) _deleter(*it);
    _items.erase(begin, end);
    _stamp.touch();
}

void container_holder::clear() {
    for (std::size_t i = _front; i < _items.size(); ++i) _deleter(_items[i]);
    _items.clear();
    _front = 0;
    _stamp.touch();
}

}  // namespace lmx
