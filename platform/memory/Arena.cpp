// Arena's blocks: each twice the one before, from 16 KB to 32 MB, and at
// least as large as the request that needs it.
#include "platform/memory/Arena.h"

#include <algorithm>

namespace memory {

void Arena::grow(std::size_t bytes) {
    constexpr std::size_t first = std::size_t(16) << 10, largest = std::size_t(32) << 20;
    const std::size_t next = _blocks.empty() ? first : std::min(_blocks.back().capacity() * 2, largest);
    _blocks.emplace_back(std::max(next, bytes));
    _used = 0;
}

}  // namespace memory
