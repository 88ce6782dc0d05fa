// Prefault: backs a range of memory that is about to be written with pages in
// one request to the system, instead of one page fault per page on first
// touch (on a virtual machine a fault can cost tens of microseconds, more
// than writing the page). Only a hint: the contents stay as they are, and
// where the system cannot do it the pages come on first touch as usual.
#pragma once

#include <cstddef>

namespace memory {

// The pages that hold any of [data, data + size), which must lie inside one
// allocation (so every such page is mapped).
void prefault(void* data, size_t size) noexcept;

}  // namespace memory
