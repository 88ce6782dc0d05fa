// A class id or GUID as records store it: u32, u16, u16 and 8 bytes.
#pragma once

#include <cstdint>

namespace tabulix {

class Xls;

struct Guid {
    static constexpr uint16_t size = 16;

    // Plain reads of the current record.
    uint64_t read(Xls& xls);
    uint64_t write(Xls& xls) const;

    bool operator==(const Guid&) const = default;

    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

}  // namespace tabulix
