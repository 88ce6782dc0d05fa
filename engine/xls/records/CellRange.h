// The cell ranges that records embed: RefU (6 bytes, u8 columns; SELECTION,
// SHRFMLA) and Ref8 (8 bytes, u16 columns; MERGECELLS, PHONETICINFO, HLINK
// and the future records).
#pragma once

#include <cstdint>

namespace tabulix {

class Xls;

struct RefU {
    static constexpr uint16_t size = 6;

    // Plain reads: a RefU never spans a CONTINUE record.
    uint64_t read(Xls& xls);
    uint64_t write(Xls& xls) const;

    bool operator==(const RefU&) const = default;

    uint16_t rwFirst = 0;
    uint16_t rwLast = 0;
    uint8_t colFirst = 0;
    uint8_t colLast = 0;
};

struct Ref8 {
    static constexpr uint16_t size = 8;

    Ref8() = default;
    Ref8(uint16_t firstRow, uint16_t firstCol, uint16_t lastRow, uint16_t lastCol)
        : rwFirst(firstRow), rwLast(lastRow), colFirst(firstCol), colLast(lastCol) {}

    // CONTINUE-aware, with the caller's remaining counter.
    uint64_t read(Xls& xls, uint16_t& remaining);
    uint64_t write(Xls& xls) const;

    // True when rows r1 and r2 and columns c1 and c2 all lie inside.
    bool contains(uint16_t r1, uint16_t c1, uint16_t r2, uint16_t c2) const;

    bool operator==(const Ref8&) const = default;

    uint16_t rwFirst = 0;
    uint16_t rwLast = 0;
    uint16_t colFirst = 0;
    uint16_t colLast = 0;
};

}  // namespace tabulix
