// The headers that begin future records: FrtHeader (12 bytes: rt, grbitFrt,
// 8 reserved bytes), FrtRefHeader (rt, grbitFrt and a Ref8 range) and
// FrtHeaderOld (rt, grbitFrt; CONTINUEFRT). All read CONTINUE-aware.
#pragma once

#include "engine/xls/records/CellRange.h"

#include <cstdint>

namespace tabulix {

class Xls;

struct FrtHeader {
    static constexpr uint16_t size = 12;

    FrtHeader() = default;
    explicit FrtHeader(uint16_t recordId) : rt(recordId) {}

    uint64_t read(Xls& xls, uint16_t& remaining);
    uint64_t write(Xls& xls) const;

    uint16_t rt = 0;
    uint16_t grbitFrt = 0;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
};

struct FrtRefHeader {
    static constexpr uint16_t size = 12;

    uint64_t read(Xls& xls, uint16_t& remaining);
    uint64_t write(Xls& xls) const;

    uint16_t rt = 0;
    uint16_t grbitFrt = 0;
    Ref8 ref8;
};

struct FrtHeaderOld {
    static constexpr uint16_t size = 4;

    uint64_t read(Xls& xls, uint16_t& remaining);
    uint64_t write(Xls& xls) const;

    uint16_t rt = 0;
    uint16_t grbitFrt = 0;
};

}  // namespace tabulix
