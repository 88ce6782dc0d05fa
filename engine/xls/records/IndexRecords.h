// INDEX and DBCELL: the row-block index of a worksheet. INDEX is written
// with the sheet; DBCELL records are only read (the writer drops them).
#pragma once

#include <cstdint>
#include <vector>

namespace tabulix {

class Xls;

class Index {
public:
    static constexpr uint16_t id = 0x020B;

    // biff5: rwMic and rwMac are u16 in the file and are dropped.
    uint64_t read(Xls& xls, uint16_t size, bool biff5 = false);
    uint64_t write(Xls& xls) const;

    uint32_t reserved = 0;
    uint32_t rwMic = 0;
    uint32_t rwMac = 3;
    uint32_t ibXF = 0;
    std::vector<uint32_t> dbCellOffsets;
};

class DBCell {
public:
    static constexpr uint16_t id = 0x00D7;

    // CONTINUE-aware.
    uint64_t read(Xls& xls, uint16_t size);

    uint32_t dbRtrw = 0;
    std::vector<uint16_t> offsets;
};

}  // namespace tabulix
