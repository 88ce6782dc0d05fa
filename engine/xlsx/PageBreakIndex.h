// PageBreakIndex: the first break of each id in a worksheet's list of page
// breaks, so that setting a break finds its twin without a walk.
#pragma once

#include "engine/ListStamp.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace tabulix {

template <class List>
class PageBreakIndex {
public:
    using Break = std::remove_reference_t<decltype(std::declval<List&>().get_brk(0))>;

    // The first break of the list with the id, null for none.
    Break* find(List& list, unsigned id) {
        sync(list);
        auto found = _ids.find(id);
        return found == _ids.end() ? nullptr : found->second.first;
    }

    // A new break with the id at the end of the list.
    Break& append(List& list, unsigned id) {
        sync(list);
        list.append_brk();
        Break& made = list.back_brk();
        made.set_id(id);
        ++_ids.try_emplace(id, Entry{&made, 0}).first->second.count;
        _built.follow(list.stamp_brk());
        return made;
    }

    // Deletes the first break with the id; false when there is none.
    bool remove(List& list, unsigned id) {
        Break* first = find(list, id);
        if (!first) return false;
        size_t at = 0;
        while (&list.get_brk(at) != first) ++at;
        list.delete_brk(at);
        auto entry = _ids.find(id);
        if (--entry->second.count == 0) {
            _ids.erase(entry);
        } else {
            // A later twin, as files may hold, becomes the first.
            for (size_t i = at;; ++i) {
                Break& next = list.get_brk(i);
                if (next.isset_id() && next.get_id() == id) {
                    entry->second.first = &next;
                    break;
                }
            }
        }
        _built.follow(list.stamp_brk());
        return true;
    }

private:
    // Made again when the list is another one or changed behind the index.
    void sync(List& list) {
        if (_built.current(list.stamp_brk())) return;
        _ids.clear();
        for (size_t i = 0; i < list.size_brk(); ++i) {
            Break& b = list.get_brk(i);
            if (b.isset_id()) ++_ids.try_emplace(b.get_id(), Entry{&b, 0}).first->second.count;
        }
        _built.follow(list.stamp_brk());
    }

    // The first break of an id and how many the list holds.
    struct Entry {
        Break* first;
        unsigned count;
    };

    IndexStamp _built;
    std::unordered_map<unsigned, Entry> _ids;
};

}  // namespace tabulix
