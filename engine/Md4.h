// Md4: the MD4 message digest (RFC 1320), which the OfficeArt blip store uses
// to identify pictures. Our own, as common crypto libraries no longer offer it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tabulix {

class Md4 {
public:
    using Digest = std::array<uint8_t, 16>;

    Md4();

    // Adds bytes to the message.
    void update(const void* data, std::size_t size);

    // Pads the message and returns its digest; the object starts a new message.
    Digest finish();

    // The digest of one buffer.
    static Digest digest(const void* data, std::size_t size);

private:
    void reset();
    void transform(const uint8_t* block);

    std::array<uint32_t, 4> _state;
    std::array<uint8_t, 64> _buffer;
    uint64_t _length;  // bytes of the message so far
};

}  // namespace tabulix
