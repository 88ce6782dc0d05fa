// Containers over an arena: storage from its blocks, copies on the heap,
// moves and swaps carrying the arena along, and the arena alive exactly as
// long as a container holds it (the sanitizers see a use after its end or a
// block never given back).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/memory/Arena.h"

namespace {

using Strings = std::vector<std::string, memory::ArenaAllocator<std::string>>;
using Numbers = std::vector<long, memory::ArenaAllocator<long>>;

TEST(Arena, ListsFilledGrownCopiedAndMovedOutliveTheirMaker) {
    std::vector<Strings> rows;
    Numbers big;
    {
        const memory::ArenaAllocator<std::string> arena(memory::Arena::create());
        for (int r = 0; r < 2000; ++r) {
            Strings& row = rows.emplace_back(arena);
            for (int c = 0; c < r % 17; ++c) row.push_back("cell text long enough for the heap " + std::to_string(c));
        }
        // A request larger than any block gets a block of its own.
        big = Numbers(memory::ArenaAllocator<long>(arena));
        big.resize(6u << 20);
        big.back() = 7;
    }
    EXPECT_EQ(rows[16].size(), 16u);
    EXPECT_EQ(rows[1998][8], "cell text long enough for the heap 8");
    EXPECT_EQ(big.back(), 7);

    // A copy lives on the heap and outlives the arena's lists.
    Strings copy = rows[33];
    EXPECT_EQ(copy.get_allocator().arena(), nullptr);
    // Moves and swaps keep the storage and the arena together.
    Strings moved = std::move(rows[50]);
    EXPECT_NE(moved.get_allocator().arena(), nullptr);
    std::swap(copy, rows[16]);
    EXPECT_EQ(rows[16].get_allocator().arena(), nullptr);
    // Growing past the room taken first, and inserting in the middle.
    moved.insert(moved.begin() + 3, "inserted");
    for (int i = 0; i < 100; ++i) moved.push_back("more");
    EXPECT_EQ(moved[3], "inserted");
    EXPECT_EQ(moved.size(), 117u);
    rows.clear();
    big = Numbers();
    // The last holders are copy (now arena-backed) and moved.
    EXPECT_EQ(copy[15], "cell text long enough for the heap 15");
    EXPECT_EQ(moved[116], "more");
}

TEST(Arena, WithoutAnArenaTheHeapServes) {
    Numbers plain;
    for (long i = 0; i < 1000; ++i) plain.push_back(i);
    EXPECT_EQ(plain.get_allocator().arena(), nullptr);
    EXPECT_EQ(plain[999], 999);
}

struct Node {
    static void* operator new(std::size_t size) { return memory::allocateObject(size); }
    static void operator delete(void* node) noexcept { memory::freeObject(node); }
    virtual ~Node() = default;
    std::string text = "a text long enough to live on the heap";
};

TEST(Arena, ObjectsMadeInAScopeOutliveIt) {
    std::vector<std::unique_ptr<Node>> made;
    made.emplace_back(new Node);  // from the heap
    {
        const memory::ArenaAllocator<char> arena(memory::Arena::create());
        const memory::ArenaScope scope(arena.arena());
        for (int i = 0; i < 5000; ++i) made.emplace_back(new Node);
        {
            const memory::ArenaAllocator<char> inner(memory::Arena::create());
            const memory::ArenaScope nested(inner.arena());
            made.emplace_back(new Node);
        }
        made.emplace_back(new Node);
    }
    made.emplace_back(new Node);  // the heap again
    EXPECT_EQ(made[4000]->text, made.back()->text);
    made.erase(made.begin() + 100, made.begin() + 4000);
    EXPECT_EQ(made[200]->text, made.front()->text);
}

}  // namespace
