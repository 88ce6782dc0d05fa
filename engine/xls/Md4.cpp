// Md4: RFC 1320, three rounds over 64-byte blocks.
#include "engine/xls/Md4.h"

#include "engine/xls/LittleEndian.h"

#include <cstring>

namespace tabulix {

namespace {

// The shifts passed here run from 3 to 19, so neither shift reaches 32.
constexpr uint32_t rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

void block(uint32_t state[4], const uint8_t* p) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = le::load32(p + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    auto f = [](uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); };
    auto g = [](uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (x & z) | (y & z); };
    auto h = [](uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; };

    static constexpr int s1[4] = {3, 7, 11, 19};
    for (int i = 0; i < 16; ++i) {
        uint32_t t = rotl(a + f(b, c, d) + x[i], s1[i % 4]);
        // The registers swap roles after each step rather than being named per step. Sixteen steps
        // are four full turns, so a, b, c and d are back in place when a round ends.
        a = d, d = c, c = b, b = t;
    }
    static constexpr int s2[4] = {3, 5, 9, 13};
    for (int i = 0; i < 16; ++i) {
        int k = (i % 4) * 4 + i / 4;  // 0, 4, 8, 12, 1, 5, ...
        uint32_t t = rotl(a + g(b, c, d) + x[k] + 0x5A827999u, s2[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    static constexpr int s3[4] = {3, 9, 11, 15};
    // Word indices run in 4-bit reversed order, so 1 becomes 8, 2 becomes 4 and 3 becomes 12.
    static constexpr int order3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int i = 0; i < 16; ++i) {
        uint32_t t = rotl(a + h(b, c, d) + x[order3[i]] + 0x6ED9EBA1u, s3[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    state[0] += a, state[1] += b, state[2] += c, state[3] += d;
}

}  // namespace

Md4Digest md4(const void* data, size_t n) {
    uint32_t state[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    const auto* p = static_cast<const uint8_t*>(data);
    // Whole 64-byte blocks are hashed straight from the input, and only the remainder is copied.
    size_t whole = n / 64 * 64;
    for (size_t i = 0; i < whole; i += 64)
        block(state, p + i);

    // The tail, the 0x80 byte, zeros and the bit count in one or two blocks.
    uint8_t tail[128] = {};
    size_t rest = n - whole;
    if (rest)
        std::memcpy(tail, p + whole, rest);
    tail[rest] = 0x80;
    // Padding needs the 0x80 byte plus 8 length bytes. A rest of 36 fits one block with the length
    // at 56, while a rest of 60 needs two blocks with the length at 120.
    size_t tailSize = rest < 56 ? 64 : 128;
    le::store64(tail + tailSize - 8, uint64_t(n) * 8);
    for (size_t i = 0; i < tailSize; i += 64)
        block(state, tail + i);

    Md4Digest digest;
    for (int i = 0; i < 4; ++i)
        le::store32(digest.data() + 4 * i, state[i]);
    return digest;
}

}  // namespace tabulix
