// DIMENSIONS: the used range of a sheet, half-open (rwMac and colMac are one
// past the last row and column); empty when rwMic equals rwMac.
#pragma once

#include <cstdint>

namespace tabulix {

class Xls;

class Dimensions {
public:
    static constexpr uint16_t id = 0x0200;

    explicit Dimensions(bool biff5 = false) : _biff5(biff5) {}

    // Accepts 12, 14 or 16 bytes (8, 10 or 12 in BIFF5).
    uint64_t read(Xls& xls, uint16_t size);
    // Always the BIFF8 form of 14 bytes.
    uint64_t write(Xls& xls) const;

    // Grows the range to hold the cell, or the row (a range whose end does
    // not lie past its start is empty, and becomes that cell or row).
    void grow(uint16_t row, uint16_t col) {
        growRow(row);
        if (colMac <= colMic || col < colMic) colMic = col;
        if (colMac <= colMic || col >= colMac) colMac = uint16_t(col + 1);
    }
    void growRow(uint16_t row) {
        if (rwMac <= rwMic || row < rwMic) rwMic = row;
        if (rwMac <= rwMic || row >= rwMac) rwMac = uint32_t(row) + 1;
    }

    uint32_t rwMic = 0;
    uint32_t rwMac = 0;
    uint16_t colMic = 0;
    uint16_t colMac = 0;
    uint16_t reserved = 0;

private:
    uint8_t _biff5;
};

}  // namespace tabulix
