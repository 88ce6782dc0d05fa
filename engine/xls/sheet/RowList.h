// RowList: the ROW entries of a binary sheet, with an index from a row
// number to the row's first entry, so a row's entry is found without a
// search. The index comes in pages of 256 rows (RowPages), made when a row
// of the page first gets an entry. A file may hold more than one entry
// for a row; the first one counts, and the list links a row's entries for
// the few readers that look past the first. The list also counts
// its entries by outline level, so the sheet's highest level is known
// without a walk. Entries stand in the order they were made, except that
// edits of a band of rows cost the entries of the band: an entry taken out
// leaves its place to the last one (the order matters only between entries
// of one row, and then the whole list is edited in order).
#pragma once

#include "engine/GridLimits.h"
#include "engine/xls/records/RowColRecords.h"
#include "engine/xls/sheet/RowPages.h"
#include "platform/memory/Prefault.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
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

    // Entries may be changed through the iterators, their row numbers and
    // outline levels not (setOutlineLevel).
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
    // visit(entry) for each entry of the row in list order, until visit
    // answers true; that entry, or null.
    template <class Visit>
    Row* findEntry(uint16_t row, Visit visit) {
        for (uint32_t at = position(row); at; at = _links.empty() ? 0 : _links[at - 1].next)
            if (visit(_entries[at - 1]))
                return &_entries[at - 1];
        return nullptr;
    }
    // The first entry of the row with a format of its own, or null.
    const Row* formatted(uint16_t row) const {
        return const_cast<RowList*>(this)->findEntry(row, [](const Row& entry) { return entry.hasFormat(); });
    }

    // Appends an entry, which may be one of the list's own; references to
    // entries last until the next append.
    Row& push_back(const Row& entry) {
        const uint16_t row = entry.rw;
        const uint8_t level = entry.outlineLevel();
        _entries.push_back(entry);
        ++_levels[level];
        index(row, _entries.size() - 1);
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
        _pages.clear();
        _links.clear();
        _repeated = false;
        _levels.fill(0);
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
    // Drops the entries of rows first..last that pass the test.
    template <class Test>
    void eraseIn(uint16_t first, uint16_t last, Test test) {
        if (_repeated) {
            eraseIf([&](const Row& r) { return r.rw >= first && r.rw <= last && test(r); });
            return;
        }
        std::vector<uint32_t> gone;
        takeSlots(first, last, [&](uint32_t at) {
            if (!test(_entries[at]))
                return false;
            gone.push_back(at);
            return true;
        });
        takeOut(gone);
    }
    // Moves the entries of rows from `first` on to the rows `map` gives,
    // dropping those it gives a negative row.
    template <class Map>
    void moveFrom(uint16_t first, Map map) {
        if (_repeated) {
            std::vector<Row> kept;
            kept.reserve(_entries.size());
            for (Row r : _entries) {
                const int to = r.rw >= first ? map(r.rw) : int(r.rw);
                if (to < 0)
                    continue;
                r.rw = uint16_t(to);
                kept.push_back(r);
            }
            assign(std::move(kept));
            return;
        }
        std::vector<uint32_t> from;
        takeSlots(first, uint16_t(rowCount - 1), [&](uint32_t at) {
            from.push_back(at);
            return true;
        });
        std::vector<Row> moved;
        moved.reserve(from.size());
        for (const uint32_t i : from) {
            Row r = _entries[i];
            const int to = map(r.rw);
            if (to < 0)
                continue;
            r.rw = uint16_t(to);
            moved.push_back(r);
        }
        takeOut(from);
        for (const Row& r : moved)
            push_back(r);
    }
    // Sets an entry's outline level; the entry is one of this list's.
    void setOutlineLevel(Row& entry, uint8_t level) {
        --_levels[entry.outlineLevel()];
        entry.setOutlineLevel(level);
        ++_levels[entry.outlineLevel()];
    }
    // The highest outline level of an entry; 0 without grouped rows.
    unsigned highestOutlineLevel() const {
        for (size_t level = _levels.size(); level-- > 1;)
            if (_levels[level] != 0)
                return unsigned(level);
        return 0;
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
    static constexpr uint32_t rowCount = binaryGrid.rows();
    static constexpr uint32_t pageRows = rowPageRows;
    // Each row's position + 1 of its first entry (0: none), and how many
    // rows of the page have one, so a walk skips pages left empty.
    struct Page {
        std::array<uint32_t, pageRows> at{};
        uint32_t used = 0;
    };

    // Calls take with the place of the first entry of each row first..last
    // that has one; the row's slot empties where take returns true.
    template <class Take>
    void takeSlots(uint16_t first, uint16_t last, Take take) {
        for (uint32_t p = first / pageRows; p <= uint32_t(last) / pageRows; ++p) {
            Page* page = _pages.find(p * pageRows);
            if (!page || page->used == 0)
                continue;
            const uint32_t from = std::max<uint32_t>(first, p * pageRows) - p * pageRows;
            const uint32_t to = std::min<uint32_t>(last, p * pageRows + pageRows - 1) - p * pageRows;
            for (uint32_t r = from; r <= to; ++r)
                if (page->at[r] && take(page->at[r] - 1)) {
                    page->at[r] = 0;
                    --page->used;
                }
        }
    }
    // Takes out the entries at these places, whose slots are already
    // cleared; the last entries move into the places left.
    void takeOut(std::vector<uint32_t>& places) {
        std::sort(places.begin(), places.end(), std::greater<>());
        for (const uint32_t at : places) {
            --_levels[_entries[at].outlineLevel()];
            // Every place above this one is taken out already: the last
            // entry is one that stays.
            if (at + 1 != _entries.size()) {
                _entries[at] = _entries.back();
                _pages.find(_entries[at].rw)->at[_entries[at].rw % pageRows] = at + 1;
            }
            _entries.pop_back();
        }
    }

    // The position + 1 of the row's first entry; 0 when it has none.
    uint32_t position(uint16_t row) const {
        const Page* page = _pages.find(row);
        return page ? page->at[row % pageRows] : 0;
    }
    // Files the entry at this place, the list's last, under its row: as the
    // row's first entry, or linked after its others.
    void index(uint16_t row, size_t place) {
        Page& page = _pages.make(row);
        uint32_t& at = page.at[row % pageRows];
        if (!at) {
            at = uint32_t(place + 1);
            ++page.used;
            if (_repeated) [[unlikely]]
                _links.resize(_entries.size());
            return;
        }
        link(at, place);
    }
    // Links the entry at this place after the other entries of its row,
    // whose first stands at first (position + 1).
    [[gnu::noinline]] void link(uint32_t first, size_t place) {
        _repeated = true;
        _links.resize(_entries.size());
        Link& head = _links[first - 1];
        _links[(head.last ? head.last : first) - 1].next = uint32_t(place + 1);
        head.last = uint32_t(place + 1);
    }
    void reindex() {
        _pages.forEachPage([](Page& page) { page = Page(); });
        _links.clear();
        _repeated = false;
        _levels.fill(0);
        for (size_t i = 0; i < _entries.size(); ++i) {
            ++_levels[_entries[i].outlineLevel()];
            index(_entries[i].rw, i);
        }
    }

    std::vector<Row> _entries;
    // Up to 64 KiB a group.
    RowPages<Page> _pages{64};
    // Some row has more than one entry.
    bool _repeated = false;
    // Only while some row has more than one entry, one for each entry: the
    // next entry of its row and, at a row's first entry, the row's last one
    // (positions + 1, 0: none).
    struct Link {
        uint32_t next = 0;
        uint32_t last = 0;
    };
    std::vector<Link> _links;
    // Entries by outline level.
    std::array<uint32_t, 8> _levels{};
};

}  // namespace tabulix
