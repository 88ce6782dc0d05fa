// PageGroups: the pages of a row index (256 rows each) handed out from groups
// made together. The groups double from one page, so a small sheet holds one
// page and a large one makes its pages a few times instead of one by one;
// each group's memory is backed in one request before its pages are
// written, as a fault a page costs more than the page. Pages live until
// clear() or the groups go.
#pragma once

#include "platform/memory/Prefault.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace tabulix {

template <class Page>
class PageGroups {
    static_assert(std::is_trivially_destructible_v<Page>);

public:
    // At most `most` pages are ever asked for; no group holds more than `largest`.
    PageGroups(uint32_t most, uint32_t largest) : _most(most), _largest(largest) {}
    PageGroups(const PageGroups&) = delete;
    PageGroups& operator=(const PageGroups&) = delete;

    // A page value-initialized.
    Page* take() {
        if (_left == 0)
            addGroup();
        ++_taken;
        return _groups.back().get() + (_size - _left--);
    }
    void clear() {
        _groups.clear();
        _size = _left = _taken = 0;
    }

private:
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };

    void addGroup() {
        const uint32_t pages =
            std::max<uint32_t>(1, std::min({_size ? _size * 2 : 1, _largest, _most > _taken ? _most - _taken : 0}));
        std::unique_ptr<Page[], Free> group(static_cast<Page*>(std::malloc(pages * sizeof(Page))));
        if (!group)
            throw std::bad_alloc();
        memory::prefault(group.get(), pages * sizeof(Page));
        std::uninitialized_value_construct_n(group.get(), pages);
        _groups.push_back(std::move(group));
        _size = _left = pages;
    }

    uint32_t _most;
    uint32_t _largest;
    std::vector<std::unique_ptr<Page[], Free>> _groups;
    // Pages of the last group, and those not handed out yet.
    uint32_t _size = 0;
    uint32_t _left = 0;
    uint32_t _taken = 0;
};

}  // namespace tabulix
