// Reading and writing of the future-record headers.
#include "engine/xls/records/FrtHeaders.h"

#include "engine/xls/Xls.h"

namespace tabulix {

// 2 + 2 + 4 + 4 = 12 bytes, equal to FrtHeader::size. Each read is charged to the caller's
// remaining counter.
uint64_t FrtHeader::read(Xls& xls, uint16_t& remaining) {
    uint64_t n = xls.readInt16(rt, remaining);
    n += xls.readInt16(grbitFrt, remaining);
    n += xls.readInt32(reserved1, remaining);
    n += xls.readInt32(reserved2, remaining);
    return n;
}

uint64_t FrtHeader::write(Xls& xls) const {
    return xls.writeInt16(rt) + xls.writeInt16(grbitFrt) + xls.writeInt32(reserved1) + xls.writeInt32(reserved2);
}

// Same 12 bytes as FrtHeader, with the Ref8 range (2 + 2 + 8) in place of the reserved fields.
uint64_t FrtRefHeader::read(Xls& xls, uint16_t& remaining) {
    uint64_t n = xls.readInt16(rt, remaining);
    n += xls.readInt16(grbitFrt, remaining);
    return n + ref8.read(xls, remaining);
}

uint64_t FrtRefHeader::write(Xls& xls) const { return xls.writeInt16(rt) + xls.writeInt16(grbitFrt) + ref8.write(xls); }

// Only rt and grbitFrt, 4 bytes, equal to FrtHeaderOld::size.
uint64_t FrtHeaderOld::read(Xls& xls, uint16_t& remaining) {
    uint64_t n = xls.readInt16(rt, remaining);
    return n + xls.readInt16(grbitFrt, remaining);
}

uint64_t FrtHeaderOld::write(Xls& xls) const { return xls.writeInt16(rt) + xls.writeInt16(grbitFrt); }

}  // namespace tabulix
