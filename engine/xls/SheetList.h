// SheetList: a book's sheets in tab order. Inserting or removing a sheet
// moves the entries on the shorter side of it only (at the front or the back
// it moves none), and every sheet knows its own place without a walk: it keeps
// a slot, its position plus the list's offset, and a change renumbers the
// slots on the side that moved, or shifts the offset for the whole list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

namespace tabulix {

// Sheet has int64_t listSlot() const and setListSlot(int64_t).
template <class Sheet>
class SheetList {
public:
    using Entry = std::unique_ptr<Sheet>;

    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const Entry& operator[](size_t i) const { return _entries[i]; }
    const Entry& back() const { return _entries.back(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

    // The sheet's position in the list; -1 when the list does not hold it.
    int position(const Sheet* sheet) const {
        const int64_t at = sheet->listSlot() - _offset;
        return at >= 0 && uint64_t(at) < _entries.size() && _entries[size_t(at)].get() == sheet ? int(at) : -1;
    }

    // Puts the sheet at position at (0 to size()); a failure changes nothing.
    void insert(size_t at, Entry sheet) {
        Sheet* placed = sheet.get();
        _entries.insert(_entries.begin() + ptrdiff_t(at), std::move(sheet));
        shifted(at + 1, _entries.size(), 1);
        placed->setListSlot(_offset + int64_t(at));
    }
    void push_back(Entry sheet) { insert(_entries.size(), std::move(sheet)); }

    // Takes the sheet at position at out of the list.
    Entry erase(size_t at) {
        Entry taken = std::move(_entries[at]);
        _entries.erase(_entries.begin() + ptrdiff_t(at));
        shifted(at, _entries.size(), -1);
        return taken;
    }

    // Moves the sheet at from to the place before the one at before (both
    // positions before the move, before up to size()); a failure changes
    // nothing.
    void move(size_t from, size_t before) {
        // The room first, as only that can fail; a null entry until the sheet moves in.
        _entries.emplace(_entries.begin() + ptrdiff_t(before));
        const size_t was = from < before ? from : from + 1;
        std::swap(_entries[before], _entries[was]);
        _entries.erase(_entries.begin() + ptrdiff_t(was));
        const size_t to = from < before ? before - 1 : before;
        if (from < to)
            shifted(from, to, -1);
        else
            shifted(to + 1, from + 1, 1);
        _entries[to]->setListSlot(_offset + int64_t(to));
    }

    void clear() {
        _entries.clear();
        _offset = 0;
    }

private:
    // The sheets from first to last (exclusive) moved by step places, the
    // others kept theirs: renumbers whichever side is shorter.
    void shifted(size_t first, size_t last, int step) {
        if (last - first <= _entries.size() / 2) {
            renumber(first, last);
        } else {
            _offset -= step;
            renumber(0, first);
            renumber(last, _entries.size());
        }
    }
    void renumber(size_t first, size_t last) {
        for (size_t i = first; i < last; ++i)
            _entries[i]->setListSlot(_offset + int64_t(i));
    }

    std::deque<Entry> _entries;
    int64_t _offset = 0;
};

}  // namespace tabulix
