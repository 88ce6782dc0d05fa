// ListStamp and IndexStamp: how an index tells whether it still stands for
// the list it was built over, the one rule every index of the engine keeps.
#pragma once

#include <atomic>
#include <cstdint>

namespace tabulix {

// The stamp of a list's content. It changes with every change of the list
// (touch), and no two contents ever share one: a copy of a list, a list moved
// from or made again at the same address, gets a stamp no list had before.
// Stamps are numbered only when asked for, so a change costs a store.
class ListStamp {
public:
    ListStamp() = default;
    ListStamp(const ListStamp&) noexcept {}
    ListStamp& operator=(const ListStamp&) noexcept {
        touch();
        return *this;
    }
    void touch() noexcept { _value = 0; }
    uint64_t value() const noexcept {
        if (_value == 0) _value = counter.fetch_add(1, std::memory_order_relaxed) + 1;
        return _value;
    }

private:
    static inline std::atomic<uint64_t> counter{0};
    mutable uint64_t _value = 0;
};

// What an index keeps of the list it stands for. An index is current while
// its stamp is its list's: the owner builds it again before a question when
// it is not. A writer that changes the list and the index in step marks the
// index current again (follow); any other change leaves it behind by itself.
// A copy of an index stands for the list it was copied with only once it
// follows that list: it starts behind.
class IndexStamp {
public:
    IndexStamp() = default;
    IndexStamp(const IndexStamp&) noexcept {}
    IndexStamp& operator=(const IndexStamp&) noexcept {
        _at = 0;
        return *this;
    }
    bool current(const ListStamp& list) const noexcept { return _at == list.value(); }
    void follow(const ListStamp& list) noexcept { _at = list.value(); }
    void forget() noexcept { _at = 0; }

private:
    uint64_t _at = 0;
};

// The stamp of a list that is not there (an optional list left out): it never
// changes, so an index built over no list stands until a list comes, which
// has a stamp of its own.
inline const ListStamp& absentList() noexcept {
    static const struct Absent {
        Absent() { stamp.value(); }
        ListStamp stamp;
    } absent;
    return absent.stamp;
}

}  // namespace tabulix
