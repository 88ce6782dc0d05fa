// Reading and writing of the RefU and Ref8 cell ranges.
#include "engine/xls/records/CellRange.h"

#include "engine/xls/Xls.h"

namespace tabulix {

// The reads are plain, with no remaining counter; a full read returns 2 + 2 + 1 + 1 = 6, so
// callers can compare the result with RefU::size.
uint64_t RefU::read(Xls& xls) {
    uint64_t n = xls.readRaw16(rwFirst);
    n += xls.readRaw16(rwLast);
    n += xls.readRaw(&colFirst, 1);
    n += xls.readRaw(&colLast, 1);
    return n;
}

uint64_t RefU::write(Xls& xls) const {
    return xls.writeInt16(rwFirst) + xls.writeInt16(rwLast) + xls.writeInt8(colFirst) + xls.writeInt8(colLast);
}

// Each field read is charged to the caller's remaining counter, so the range may run into the next
// CONTINUE record. A full read returns 8, which is Ref8::size.
uint64_t Ref8::read(Xls& xls, uint16_t& remaining) {
    uint64_t n = xls.readInt16(rwFirst, remaining);
    n += xls.readInt16(rwLast, remaining);
    n += xls.readInt16(colFirst, remaining);
    n += xls.readInt16(colLast, remaining);
    return n;
}

uint64_t Ref8::write(Xls& xls) const {
    return xls.writeInt16(rwFirst) + xls.writeInt16(rwLast) + xls.writeInt16(colFirst) + xls.writeInt16(colLast);
}

// Both corners are tested, and a range is a rectangle, so both corners inside means the whole
// query lies inside. Example: the range holds rows 2–5 and columns 1–3; the query (3,1,5,2) is
// true, and (3,1,6,2) is false because row 6 > 5.
bool Ref8::contains(uint16_t r1, uint16_t c1, uint16_t r2, uint16_t c2) const {
    auto rowIn = [&](uint16_t r) { return r >= rwFirst && r <= rwLast; };
    auto colIn = [&](uint16_t c) { return c >= colFirst && c <= colLast; };
    return rowIn(r1) && rowIn(r2) && colIn(c1) && colIn(c2);
}

}  // namespace tabulix
