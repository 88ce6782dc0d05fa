// ByteStream: the bytes of a parsed expression read from the front, with the
// little-endian numbers its tokens hold. Every read checks what is left first.
#pragma once

#include "engine/LittleEndian.h"
#include "engine/xlerror.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tabulix {

class ByteStream {
public:
    explicit ByteStream(std::span<const uint8_t> bytes) : _bytes(bytes) {}

    bool empty() const { return _pos == _bytes.size(); }
    size_t left() const { return _bytes.size() - _pos; }

    uint8_t popInt8() {
        need(1, "ByteStream::popInt8() error");
        return _bytes[_pos++];
    }
    uint16_t popInt16() {
        need(2, "ByteStream::popInt16() error");
        uint16_t v = le::load16(_bytes.data() + _pos);
        _pos += 2;
        return v;
    }
    uint32_t popInt32() {
        need(4, "ByteStream::popInt32() error");
        uint32_t v = le::load32(_bytes.data() + _pos);
        _pos += 4;
        return v;
    }
    double popDouble() {
        need(8, "ByteStream::popDouble() error");
        double v = std::bit_cast<double>(le::load64(_bytes.data() + _pos));
        _pos += 8;
        return v;
    }
    // The next n bytes, taken off the stream.
    std::span<const uint8_t> popBytes(size_t n, const char* message) {
        need(n, message);
        std::span<const uint8_t> s = _bytes.subspan(_pos, n);
        _pos += n;
        return s;
    }
    // Throws xlerror(message) unless n more bytes are left.
    void need(size_t n, const char* message) const {
        if (left() < n) throw xlerror(message);
    }

private:
    std::span<const uint8_t> _bytes;
    size_t _pos = 0;
};

}  // namespace tabulix
