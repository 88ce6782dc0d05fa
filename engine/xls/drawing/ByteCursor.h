// ByteCursor: reading the fields of one BIFF record held in memory, each read
// checked against the bytes that remain; and the matching appends. The
// drawing objects read their record whole and take it apart here.
#pragma once

#include "engine/LittleEndian.h"
#include "engine/xlerror.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace tabulix {

class ByteCursor {
public:
    ByteCursor(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    size_t left() const { return _size - _at; }
    size_t position() const { return _at; }

    // The next u16 without consuming it; false when fewer than 2 bytes remain.
    bool peek16(uint16_t& v, size_t offset = 0) const {
        if (left() < offset + 2) return false;
        v = le::load16(_data + _at + offset);
        return true;
    }
    uint16_t u16(const char* message) {
        need(2, message);
        uint16_t v = le::load16(_data + _at);
        _at += 2;
        return v;
    }
    uint32_t u32(const char* message) {
        need(4, message);
        uint32_t v = le::load32(_data + _at);
        _at += 4;
        return v;
    }
    void bytes(std::vector<uint8_t>& out, size_t n, const char* message) {
        need(n, message);
        out.assign(_data + _at, _data + _at + n);
        _at += n;
    }
    void copy(uint8_t* out, size_t n, const char* message) {
        need(n, message);
        std::memcpy(out, _data + _at, n);
        _at += n;
    }
    void need(size_t n, const char* message) const {
        if (left() < n) throw xlerror(message);
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

inline void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, uint16_t(v));
    put16(out, uint16_t(v >> 16));
}
inline void putBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace tabulix
