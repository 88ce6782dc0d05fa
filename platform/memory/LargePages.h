// adviseLargePages: asks for a large table that is about to be filled whole
// to be backed by huge pages, so that filling it takes one page fault per
// 2 MiB instead of one per 4 KiB. Only a hint: where the system has no
// transparent huge pages it does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace memory {

template <class T>
void adviseLargePages(const std::vector<T>& table) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The whole pages inside the table's storage; a huge page needs 2 MiB.
    constexpr uintptr_t page = 4096, huge = uintptr_t(2) << 20;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(table.data()) + page - 1) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(table.data() + table.capacity()) & ~(page - 1);
    if (end > first && end - first >= huge)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)table;
#endif
}

}  // namespace memory
