// PLS: the printer's device settings of a sheet, kept as bytes. The data may
// be longer than one record and then continues in CONTINUE records.
#pragma once

#include <cstdint>
#include <vector>

namespace tabulix {

class Xls;

class Pls {
public:
    static constexpr uint16_t id = 0x004D;

    // Reads the record and every CONTINUE record that follows it; returns the
    // data bytes consumed (CONTINUE headers not counted).
    uint64_t read(Xls& xls, uint16_t size);
    // Writes PLS and as many CONTINUE records as the data needs; returns the
    // bytes written, headers included.
    uint64_t write(Xls& xls) const;

    uint16_t wEnv = 0;
    std::vector<uint8_t> data;  // the device settings after wEnv
};

}  // namespace tabulix
