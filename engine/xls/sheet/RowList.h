// RowList: the ROW entries of a binary sheet in the order they were made,
// with an index from a row number to the row's first entry, so a row's entry
// is found without a search. The index comes in pages of 256 rows, made when
// a row of the page first gets an entry (from PageGroups). A file may hold more than one entry
// for a row; the first one counts, and the list remembers that it has such
// rows for the few readers that look past the first.
#pragma once

#include "engine/xls/records/RowColRecords.h"
#include "engine/xls/sheet/PageGroups.h"
#include "platform/memory/Prefault.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tabulix {

class RowList {
public:
    using value_type = Row;
    using iterator = std::vector<Row>::iterator;
    using const_iterator = std::vector<Row>::const_iterator;

    RowList() = default;
    RowList(const RowList& other) : _entries(other._entries) { reindex(); }
    RowList& operator=(const RowList& other) {
        if (this != &other)
            assign(std::vector<Row>(other._entries));
        return *this;
    }

    // Entries may be changed through the iterators, their row numbers not.
    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    Row& operator[](size_t i) { return _entries[i]; }
    const std::vector<Row>& entries() const { return _entries; }
    // True when some row has more than one entry.
    bool repeated() const { return _repeated; }

    // The row's first entry, or null.
    Row* find(uint16_t row) {
        const uint32_t at = position(row);
        return at ? &_entries[at - 1] : nullptr;
    }
    const Row* find(uint16_t row) const { return const_cast<RowList*>(this)->find(row); }
    // The first entry of the row that passes the test, or null.
    template <class Test>
    const Row* findIf(uint16_t row, Test test) const {
        if (!_repeated) {
            const Row* first = find(row);
            return first && test(*first) ? first : nullptr;
        }
        for (const Row& entry : _entries)
            if (entry.rw == row && test(entry))
                return &entry;
        return nullptr;
    }

    // Appends an entry; references to entries last until the next append.
    Row& push_back(const Row& entry) {
        _entries.push_back(entry);
        uint32_t& at = slot(entry.rw);
        if (at)
            _repeated = true;
        else
            at = uint32_t(_entries.size());
        return _entries.back();
    }
    void reserve(size_t n) { _entries.reserve(n); }
    // Room for n more entries, its pages backed at once.
    void reserveMore(size_t n) {
        _entries.reserve(_entries.size() + n);
        memory::prefault(_entries.data() + _entries.size(), n * sizeof(Row));
    }
    void clear() {
        _entries.clear();
        _pages.fill(nullptr);
        _pageGroups.clear();
        _repeated = false;
    }
    // Replaces the entries, e.g. with the entries of an edit.
    void assign(std::vector<Row> entries) {
        _entries = std::move(entries);
        reindex();
    }
    template <class Test>
    void eraseIf(Test test) {
        if (std::erase_if(_entries, test) != 0)
            reindex();
    }
    // Orders the entries by row, entries of the same row as they were.
    void sortByRow() {
        const auto byRow = [](const Row& a, const Row& b) { return a.rw < b.rw; };
        if (std::is_sorted(_entries.begin(), _entries.end(), byRow))
            return;
        std::stable_sort(_entries.begin(), _entries.end(), byRow);
        reindex();
    }

private:
    static constexpr uint32_t pageRows = 256;
    using Page = std::array<uint32_t, pageRows>;

    // The position + 1 of the row's first entry; 0 when it has none.
    uint32_t position(uint16_t row) const {
        const Page* page = _pages[row / pageRows];
        return page ? (*page)[row % pageRows] : 0;
    }
    uint32_t& slot(uint16_t row) {
        Page*& page = _pages[row / pageRows];
        if (!page)
            page = _pageGroups.take();
        return (*page)[row % pageRows];
    }
    void reindex() {
        for (Page* page : _pages)
            if (page)
                page->fill(0);
        _repeated = false;
        for (size_t i = 0; i < _entries.size(); ++i) {
            uint32_t& at = slot(_entries[i].rw);
            if (at)
                _repeated = true;
            else
                at = uint32_t(i + 1);
        }
    }

    std::vector<Row> _entries;
    static constexpr uint32_t pageCount = 65536 / pageRows;
    std::array<Page*, pageCount> _pages{};
    // Up to 64 KiB a group.
    PageGroups<Page> _pageGroups{pageCount, 64};
    // Some row has more than one entry.
    bool _repeated = false;
};

}  // namespace tabulix
