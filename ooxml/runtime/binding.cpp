// Out-of-line parts of the holders: the shared deleter and list copies.
#include "ooxml/runtime/binding.h"

#include <memory>

namespace lmx {

void deleteBindingObject(c_binding* object) { delete object; }

void throw_index_out_of_range() { throw tabulix::xlerror("index is out of range"); }

container_holder::container_holder(const container_holder& other) {
    _items.reserve(other._items.size());
    try {
        for (c_binding* item : other._items) push_back(item->clone());
    } catch (...) {
        clear();
        throw;
    }
}

void container_holder::push_back(c_binding* object) {
    std::unique_ptr<c_binding> guard(object);
    _items.push_back(object);
    guard.release();
}

void container_holder::insert(std::size_t i, c_binding* object) {
    std::unique_ptr<c_binding> guard(object);
    if (i > _items.size()) throw_index_out_of_range();
    _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(i), object);
    guard.release();
}

void container_holder::erase(std::size_t i) {
    if (i >= _items.size()) throw_index_out_of_range();
    c_binding* object = _items[i];
    _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i));
    _deleter(object);
}

void container_holder::clear() {
    for (c_binding* item : _items) _deleter(item);
    _items.clear();
}

}  // namespace lmx
