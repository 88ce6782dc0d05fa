// OwnedList: objects a book owns in numbered order (its cell formats, its
// fonts), which also tells an object's number from its address.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tabulix {

// Key is the type callers hold the objects by: numbers are looked up by
// that pointer, which is never dereferenced.
template <class T, class Key>
class OwnedList {
public:
    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    const std::unique_ptr<T>& operator[](size_t i) const { return _items[i]; }
    const std::unique_ptr<T>& back() const { return _items.back(); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

    void push_back(std::unique_ptr<T> item) {
        const Key* key = item.get();
        _items.push_back(std::move(item));
        try {
            _numbers.emplace(key, _items.size() - 1);
        } catch (...) {
            _items.pop_back();
            throw;
        }
    }
    void clear() {
        _items.clear();
        _numbers.clear();
    }

    // The number of the object at this address; -1 when the list holds none there.
    ptrdiff_t find(const Key* object) const {
        auto it = _numbers.find(object);
        return it == _numbers.end() ? -1 : ptrdiff_t(it->second);
    }

private:
    std::vector<std::unique_ptr<T>> _items;
    std::unordered_map<const Key*, size_t> _numbers;
};

}  // namespace tabulix
