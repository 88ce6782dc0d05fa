// RowPages: the page table of a row index of a binary sheet: the 65,536 rows
// in pages of 256, a page made when a row of it is first filed. Pages are
// handed out from groups made together. The groups double from one page, so
// a small sheet holds one page and a large one makes its pages a few times
// instead of one by one; each group's memory is backed in one request before
// its pages are written, as a fault a page costs more than the page. Pages
// live until clear() or the table goes.
#pragma once

#include "engine/GridLimits.h"
#include "platform/memory/Prefault.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace tabulix {

// Rows a page.
inline constexpr uint32_t rowPageRows = 256;

template <class Page>
class RowPages {
    static_assert(std::is_trivially_destructible_v<Page>);

public:
    static constexpr uint32_t pageRows = rowPageRows;
    static constexpr uint32_t pageCount = binaryGrid.rows() / pageRows;

    // No group holds more than `largest` pages.
    explicit RowPages(uint32_t largest) : _largest(largest) {}
    RowPages(const RowPages&) = delete;
    RowPages& operator=(const RowPages&) = delete;

    // The row's page; null while no row of it was filed.
    Page* find(uint32_t row) const { return _pages[row / pageRows]; }
    // The row's page, made value-initialized when it has none.
    Page& make(uint32_t row) {
        Page*& page = _pages[row / pageRows];
        if (!page)
            page = take();
        return *page;
    }
    // Calls visit(page) for each page made.
    template <class Visit>
    void forEachPage(Visit visit) {
        for (Page* page : _pages)
            if (page)
                visit(*page);
    }
    void clear() {
        _pages.fill(nullptr);
        _groups.clear();
        _size = _left = _taken = 0;
    }

private:
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };

    Page* take() {
        if (_left == 0)
            addGroup();
        ++_taken;
        return _groups.back().get() + (_size - _left--);
    }
    void addGroup() {
        const uint32_t pages =
            std::max<uint32_t>(1, std::min({_size ? _size * 2 : 1, _largest, pageCount > _taken ? pageCount - _taken : 0}));
        std::unique_ptr<Page[], Free> group(static_cast<Page*>(std::malloc(pages * sizeof(Page))));
        if (!group)
            throw std::bad_alloc();
        memory::prefault(group.get(), pages * sizeof(Page));
        std::uninitialized_value_construct_n(group.get(), pages);
        _groups.push_back(std::move(group));
        _size = _left = pages;
    }

    std::array<Page*, pageCount> _pages{};
    uint32_t _largest;
    std::vector<std::unique_ptr<Page[], Free>> _groups;
    // Pages of the last group, and those not handed out yet.
    uint32_t _size = 0;
    uint32_t _left = 0;
    uint32_t _taken = 0;
};

}  // namespace tabulix
