// Reading and writing of a GUID.
#include "engine/xls/records/Guid.h"

#include "engine/xls/Xls.h"

namespace tabulix {

// These are raw reads not charged to any counter. A full read returns 4 + 2 + 2 + 8 = 16, which
// callers compare with Guid::size.
uint64_t Guid::read(Xls& xls) {
    uint64_t n = xls.readRaw32(data1);
    n += xls.readRaw16(data2);
    n += xls.readRaw16(data3);
    return n + xls.readRaw(data4, sizeof data4);
}

uint64_t Guid::write(Xls& xls) const {
    return xls.writeInt32(data1) + xls.writeInt16(data2) + xls.writeInt16(data3) + xls.write(data4, sizeof data4);
}

}  // namespace tabulix
