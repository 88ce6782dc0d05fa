// StampedList: a standard container with the stamp of its content, for the
// indexes kept over it (see ListStamp).
#pragma once

#include "engine/ListStamp.h"

#include <utility>

namespace tabulix {

// What adds, removes or reorders elements moves the stamp on. An element
// changed in place through a reference does not: its writer touches the list
// when the change matters to an index. A copy has a stamp of its own.
template <class Container>
class StampedList {
public:
    using value_type = typename Container::value_type;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;

    const ListStamp& stamp() const { return _stamp; }
    void touch() { _stamp.touch(); }
    const Container& items() const { return _items; }

    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }
    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    value_type& front() { return _items.front(); }
    const value_type& front() const { return _items.front(); }
    value_type& back() { return _items.back(); }
    const value_type& back() const { return _items.back(); }
    value_type& operator[](size_t i) { return _items[i]; }
    const value_type& operator[](size_t i) const { return _items[i]; }

    template <class... Args>
    value_type& emplace_back(Args&&... args) {
        _stamp.touch();
        return _items.emplace_back(std::forward<Args>(args)...);
    }
    void push_back(value_type item) { emplace_back(std::move(item)); }
    iterator erase(const_iterator at) {
        _stamp.touch();
        return _items.erase(at);
    }
    void clear() {
        _stamp.touch();
        _items.clear();
    }
    // The elements, leaving the list empty.
    Container take() {
        _stamp.touch();
        return std::exchange(_items, Container());
    }

private:
    Container _items;
    ListStamp _stamp;
};

}  // namespace tabulix
