// PageBuffer: small ones from the heap, large ones mapped on their own, both
// writable over their whole capacity, moved without copying, and given back.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "platform/memory/PageBuffer.h"

namespace {

TEST(PageBuffer, SmallAndLargeBuffersHoldWhatIsWritten) {
    for (size_t capacity : {size_t(0), size_t(1), size_t(4096), size_t(2) << 20, (size_t(5) << 20) + 3}) {
        SCOPED_TRACE(capacity);
        memory::PageBuffer buffer(capacity);
        EXPECT_EQ(buffer.capacity(), capacity);
        EXPECT_TRUE(buffer.empty());
        if (capacity == 0) continue;
        std::memset(buffer.data(), 'x', capacity);
        buffer.setSize(capacity);
        memory::PageBuffer moved(std::move(buffer));
        EXPECT_EQ(buffer.data(), nullptr);
        EXPECT_EQ(moved.size(), capacity);
        EXPECT_EQ(moved.data()[capacity - 1], 'x');
        memory::PageBuffer assigned;
        assigned = std::move(moved);
        EXPECT_EQ(assigned.data()[0], 'x');
    }
}

}  // namespace
