// MD4 as RFC 1320 describes it: 64-byte blocks in three rounds of sixteen steps.
#include "engine/Md4.h"

#include <algorithm>
#include <cstring>

namespace tabulix {
namespace {

// Every shift used here is between 3 and 19, so neither shift reaches 32 bits.
uint32_t rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }
// f picks each bit from y or z by the matching bit of x; g is the bitwise majority of its three
// inputs; h is their parity.
uint32_t f(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
uint32_t g(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (x & z) | (y & z); }
uint32_t h(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }

uint32_t loadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

Md4::Md4() { reset(); }

void Md4::reset() {
    _state = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    _length = 0;
}

void Md4::transform(const uint8_t* block) {
    uint32_t x[16];
    // The block's sixteen words are read little-endian.
    for (int i = 0; i < 16; ++i) x[i] = loadLe32(block + 4 * i);
    uint32_t a = _state[0], b = _state[1], c = _state[2], d = _state[3];

    static constexpr int shifts1[4] = {3, 7, 11, 19};
    for (int i = 0; i < 16; ++i) {
        uint32_t t = rotl(a + f(b, c, d) + x[i], shifts1[i % 4]);
        // The four registers rotate, so each step's result becomes b while the old a, b and c move
        // to d, c and b's former place.
        a = d, d = c, c = b, b = t;
    }
    static constexpr int shifts2[4] = {3, 5, 9, 13};
    for (int i = 0; i < 16; ++i) {
        // The message words are taken column-wise: 0, 4, 8, 12, 1, 5 and so on; for example i = 1
        // gives index 4.
        uint32_t t = rotl(a + g(b, c, d) + x[(i % 4) * 4 + i / 4] + 0x5A827999, shifts2[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    static constexpr int shifts3[4] = {3, 9, 11, 15};
    static constexpr int order3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int i = 0; i < 16; ++i) {
        uint32_t t = rotl(a + h(b, c, d) + x[order3[i]] + 0x6ED9EBA1, shifts3[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    // The round results are added into the chaining state rather than replacing it.
    _state[0] += a, _state[1] += b, _state[2] += c, _state[3] += d;
}

void Md4::update(const void* data, std::size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // used is the number of bytes already waiting in _buffer from earlier calls.
    std::size_t used = _length % 64;
    _length += size;
    if (used) {
        std::size_t take = std::min<std::size_t>(64 - used, size);
        std::memcpy(_buffer.data() + used, bytes, take);
        bytes += take, size -= take;
        // The block is still short of 64 bytes, so its bytes wait for the next call.
        if (used + take < 64) return;
        transform(_buffer.data());
    }
    // Whole blocks are hashed straight from the input, and the remainder waits in _buffer.
    for (; size >= 64; bytes += 64, size -= 64) transform(bytes);
    if (size) std::memcpy(_buffer.data(), bytes, size);
}

Md4::Digest Md4::finish() {
    // The bit length is taken before the padding passes through update and raises _length.
    const uint64_t bits = _length * 8;
    uint8_t padding[72] = {0x80};
    std::size_t used = _length % 64;
    // Pads to 56 bytes past a block boundary, leaving room for the length: 10 bytes used gives 46
    // bytes of padding, while 60 bytes used gives 60 bytes and spills into a second block.
    std::size_t padLength = (used < 56 ? 56 : 120) - used;
    update(padding, padLength);
    uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    update(lengthBytes, 8);

    Digest digest;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(_state[i] >> (8 * j));
    // The state is reset, so the object can hash a new message without further setup.
    reset();
    return digest;
}

Md4::Digest Md4::digest(const void* data, std::size_t size) {
    Md4 md4;
    md4.update(data, size);
    return md4.finish();
}

}  // namespace tabulix
