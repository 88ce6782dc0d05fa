// HugeRoom: a room grows a granule at a time, keeping the bytes it holds, and
// every byte of the grown room can be written.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/memory/HugeRoom.h"

namespace {

using memory::HugeRoom;

TEST(HugeRoom, GrowingKeepsTheBytesHeld) {
    HugeRoom room;
    room.grow(1);
    ASSERT_NE(room.data(), nullptr);
    EXPECT_EQ(room.size(), HugeRoom::granule);
    std::memset(room.data(), 'a', room.size());
    room.grow(3 * HugeRoom::granule + 1);
    EXPECT_EQ(room.size(), 4 * HugeRoom::granule);
    const char* bytes = static_cast<const char*>(room.data());
    EXPECT_EQ(bytes[0], 'a');
    EXPECT_EQ(bytes[HugeRoom::granule - 1], 'a');
    // New room reads as zero.
    EXPECT_EQ(bytes[HugeRoom::granule], 0);
    EXPECT_EQ(bytes[room.size() - 1], 0);
    std::memset(room.data(), 'b', room.size());
    room.release();
    EXPECT_EQ(room.data(), nullptr);
}

}  // namespace
