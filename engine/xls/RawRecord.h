// RawRecord: a BIFF record kept as its id and data bytes, for records the
// book or a sheet does not interpret but must write back unchanged.
#pragma once

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <cstdint>
#include <vector>

namespace tabulix {

struct RawRecord {
    uint16_t id = 0;
    std::vector<uint8_t> data;

    // Reads `size` data bytes of the record whose header was just read.
    void read(Xls& xls, uint16_t size) {
        data.resize(size);
        if (size && xls.readRaw(data.data(), size) != size)
            throw xlerror("read error: record is truncated");
    }
    void write(Xls& xls) const { xls.writeRecord(id, data.data(), uint32_t(data.size())); }
};

}  // namespace tabulix
