// HugeRoom: rooms grow keeping their bytes, and a thread's next room starts in
// the one it gave back last, when that one was small enough to keep and is
// large enough for the request; other threads never see it.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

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
    // Every byte of the grown room can be written.
    std::memset(room.data(), 'b', room.size());
}

TEST(HugeRoom, TheNextRoomOfAThreadStartsInTheOneItGaveBack) {
    void* given = nullptr;
    size_t givenSize = 0;
    {
        HugeRoom room;
        room.grow(2 * HugeRoom::granule);
        given = room.data();
        givenSize = room.size();
    }
    // Smaller requests take it; it is the thread's only spare.
    HugeRoom next;
    next.grow(1);
    EXPECT_EQ(next.data(), given);
    EXPECT_EQ(next.size(), givenSize);
    std::memset(next.data(), 'c', next.size());
    HugeRoom other;
    other.grow(1);
    EXPECT_NE(other.data(), given);

    // Another thread maps its own.
    next.release();
    void* seen = nullptr;
    std::thread([&] {
        HugeRoom room;
        room.grow(1);
        seen = room.data();
    }).join();
    EXPECT_NE(seen, given);

    // A larger request, and a room above the limit, are not served from it.
    HugeRoom larger;
    larger.grow(givenSize + 1);
    EXPECT_NE(larger.data(), given);
    HugeRoom first;
    first.grow(1);
    EXPECT_EQ(first.data(), given);
    first.release();
    {
        HugeRoom big;
        big.grow(HugeRoom::spareLimit + 1);
    }
    HugeRoom after;
    after.grow(1);
    EXPECT_EQ(after.data(), given);
}

}  // namespace
