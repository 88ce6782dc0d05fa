// FEAT: a shared feature of a sheet over a list of ranges. The engine uses
// it for ignored-error ranges (isf 3), whose feature data starts with the
// flags of the errors to ignore.
#pragma once

#include "engine/xls/records/FrtHeaders.h"

#include <cstdint>
#include <vector>

namespace tabulix {

class Xls;

class Feat {
public:
    static constexpr uint16_t id = 0x0868;
    static constexpr uint16_t fixedSize = 27;
    static constexpr uint16_t isfFormulaErrors = 3;

    Feat() : header(id) {}

    // Reads the record, header included; returns the bytes consumed with it.
    uint64_t read(Xls& xls);
    uint64_t write(Xls& xls) const;

    void setIsf(uint16_t value);
    // Appends the range unless one of the ranges already contains it; true
    // when it was appended. A range that would not fit the record fails.
    bool addRange(uint16_t firstRow, uint16_t firstCol, uint16_t lastRow, uint16_t lastCol);
    // The first data byte of an ignored-error feature, else 0.
    uint8_t featureFlags() const;
    // Only for an ignored-error feature.
    void setFeatureFlags(uint8_t flags);

    FrtHeader header;
    uint16_t isf = 0;
    uint8_t reserved1 = 0;
    uint32_t reserved2 = 0;
    uint16_t cref = 0;
    uint32_t cbFeatData = 0;
    uint16_t reserved3 = 0;
    std::vector<Ref8> ranges;
    std::vector<uint8_t> data;
};

}  // namespace tabulix
