// put: an answer given through an out pointer the caller may leave null.
#pragma once

namespace tabulix {

inline void put(int* out, int value) {
    if (out)
        *out = value;
}

}  // namespace tabulix
