// Records that are a list of Ref8 ranges: MERGECELLS (merged areas) and
// PHONETICINFO (the phonetic settings of a sheet and where they apply).
#pragma once

#include "engine/xls/records/CellRange.h"

#include <cstdint>
#include <vector>

namespace tabulix {

class Xls;

class MergeCells {
public:
    static constexpr uint16_t id = 0x00E5;

    // CONTINUE-aware.
    uint64_t read(Xls& xls, uint16_t size);
    // The count written is the number of ranges held.
    uint64_t write(Xls& xls) const;

    std::vector<Ref8> ranges;
};

class PhoneticInfo {
public:
    static constexpr uint16_t id = 0x00EF;

    // CONTINUE-aware.
    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    uint16_t ifnt = 0;
    uint16_t phs = 0x0037;
    uint16_t cref = 0;
    std::vector<Ref8> ranges;
};

}  // namespace tabulix
