// reserveOneMore: room in a vector for one more element, taken before a change
// that must not fail halfway. The room grows by half at a time, so N additions
// cost O(N) copies in all, where reserving size() + 1 copies on every call.
#pragma once

namespace tabulix {

template <class Vector>
void reserveOneMore(Vector& v) {
    if (v.size() == v.capacity())
        v.reserve(v.size() + v.size() / 2 + 8);
}

}  // namespace tabulix
