// Prefaulting through madvise(MADV_POPULATE_WRITE), where the system has it.
#include "platform/memory/Prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace memory {

void prefault(void* data, size_t size) noexcept {
#ifdef MADV_POPULATE_WRITE
    // The system page size is read once, on the first call.
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    if (size == 0)
        return;
    // The range is widened to whole pages. With 4096-byte pages, data at 0x1010 and size 0x2000
    // give 0x1000 to 0x4000, which is three pages.
    const uintptr_t from = uintptr_t(data) & ~(page - 1);
    const uintptr_t to = (uintptr_t(data) + size + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)data, (void)size;
#endif
}

}  // namespace memory
