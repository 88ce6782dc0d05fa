/*
 * Tests MemoryPool, which hands out contiguous runs from byte blocks and from separate char16_t
 * blocks. Block size is counted in units, and a request for more than one block is refused with
 * xlerror. The pool also owns BaseClass objects given to keep and destroys them when the pool is
 * destroyed.
 */
#include "engine/MemoryPool.h"
#include "engine/xlerror.h"

#include <gtest/gtest.h>

#include <cstring>

using tabulix::BaseClass;
using tabulix::MemoryPool;
using tabulix::xlerror;

namespace {

// Fails the test both when the call returns normally and when it throws an xlerror with any other
// text.
void expectTooLarge(auto&& call) {
    try {
        call();
        FAIL() << "no error";
    } catch (const xlerror& e) {
        EXPECT_STREQ(e.what(), "Error allocating, not enough memory.");
    }
}

}  // namespace

TEST(MemoryPool, ZeroBytesGiveNullAndOpenNoBlock) {
    MemoryPool pool;
    EXPECT_EQ(pool.alloc(0), nullptr);
    EXPECT_EQ(pool.allocWide(0), nullptr);
    EXPECT_EQ(pool.byteBlockCount(), 0u);
    EXPECT_EQ(pool.wideBlockCount(), 0u);
}

TEST(MemoryPool, RequestLimitIsOneBlock) {
    MemoryPool pool;
    uint8_t* whole = pool.alloc(MemoryPool::blockSize);
    ASSERT_NE(whole, nullptr);
    whole[0] = 1;
    whole[MemoryPool::blockSize - 1] = 2;
    EXPECT_EQ(pool.byteBlockCount(), 1u);

    expectTooLarge([&] { pool.alloc(MemoryPool::blockSize + 1); });
    expectTooLarge([&] { pool.allocWide(MemoryPool::blockSize + 1); });
    expectTooLarge([&] { pool.alloc(UINT32_MAX); });
    // A 64-bit size whose low 32 bits are 1 must be refused as a whole, not cut down to a 1-byte
    // request that would succeed.
    expectTooLarge([&] { pool.alloc(size_t(1) << 32 | 1); });  // not taken as 1
    EXPECT_EQ(pool.byteBlockCount(), 1u) << "a refused request changes nothing";
    EXPECT_EQ(pool.wideBlockCount(), 0u);

    char16_t* wide = pool.allocWide(MemoryPool::blockSize);
    ASSERT_NE(wide, nullptr);
    wide[MemoryPool::blockSize - 1] = u'x';
}

TEST(MemoryPool, RequestThatDoesNotFitOpensANewBlock) {
    MemoryPool pool;
    // Taking blockSize - 1 leaves one free byte, so the 2-byte request cannot fit and must open a
    // second block.
    uint8_t* first = pool.alloc(MemoryPool::blockSize - 1);
    uint8_t* second = pool.alloc(2);
    EXPECT_EQ(pool.byteBlockCount(), 2u);
    // The second run starts a fresh block rather than straddling the old one.
    EXPECT_FALSE(second >= first && second < first + MemoryPool::blockSize);
    uint8_t* third = pool.alloc(3);
    EXPECT_EQ(third, second + 2) << "runs follow each other inside a block";
    EXPECT_EQ(pool.byteBlockCount(), 2u);
}

TEST(MemoryPool, WideBlocksCountCharactersNotBytes) {
    MemoryPool pool;
    // Wide requests are sized in characters: these two runs share one block, and the single extra
    // character after them opens a second.
    char16_t* a = pool.allocWide(5'000'001);
    char16_t* b = pool.allocWide(4'999'999);
    EXPECT_EQ(pool.wideBlockCount(), 1u);
    EXPECT_EQ(b, a + 5'000'001);
    pool.allocWide(1);
    EXPECT_EQ(pool.wideBlockCount(), 2u);
    EXPECT_EQ(pool.byteBlockCount(), 0u) << "wide and byte blocks are separate";
}

TEST(MemoryPool, EarlierRunsStayPutAndIntact) {
    MemoryPool pool;
    std::vector<std::pair<uint8_t*, uint8_t>> runs;
    for (int i = 0; i < 40; ++i) {
        uint8_t* p = pool.alloc(700'000);
        std::memset(p, i, 700'000);
        runs.emplace_back(p, static_cast<uint8_t>(i));
    }
    // 40 runs at 14 per block split 14 + 14 + 12, so three blocks.
    EXPECT_EQ(pool.byteBlockCount(), 3u);  // 14 runs of 700,000 fit a block
    for (auto [p, v] : runs) {
        EXPECT_EQ(p[0], v);
        EXPECT_EQ(p[699'999], v);
    }
}

namespace {

// Logs its id from the destructor, so the test can see when the pool deletes kept objects and in
// which order.
struct Tracked : BaseClass {
    explicit Tracked(std::vector<int>& log, int id) : log(log), id(id) {}
    ~Tracked() override { log.push_back(id); }
    std::vector<int>& log;
    int id;
};

}  // namespace

TEST(MemoryPool, KeptObjectsDieWithThePoolInOrder) {
    std::vector<int> log;
    {
        MemoryPool pool;
        pool.keep(new Tracked(log, 1));
        // A null pointer is accepted by keep and must not disturb the destruction of the objects
        // around it.
        pool.keep(nullptr);
        pool.keep(new Tracked(log, 2));
        pool.alloc(10);
        EXPECT_TRUE(log.empty()) << "kept objects live as long as the pool";
    }
    // Destruction follows the order the objects were kept in.
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}
