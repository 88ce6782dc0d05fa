// Reading and writing of MERGECELLS and PHONETICINFO.
#include "engine/xls/records/RangeListRecords.h"

#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

namespace tabulix {

// MERGECELLS and PHONETICINFO each read a count and then that many Ref8 ranges through the
// CONTINUE-aware reads. Each writes its fixed fields and the ranges in one record, which
// recordSize refuses when it is too long. MergeCells writes the number of ranges it holds as its
// count. PhoneticInfo writes its stored cref.
uint64_t MergeCells::read(Xls& xls, uint16_t size) {
    if (size < 2) throwSizeIncorrect("MergeCells");
    uint16_t remaining = size;
    uint16_t count = 0;
    uint64_t n = xls.readInt16(count, remaining);
    // The count is checked against the bytes left in the stream before ranges is sized, so a count
    // larger than the file can hold throws instead of allocating.
    if (!canFollow(xls, uint64_t(count) * Ref8::size)) throwSizeIncorrect("MergeCells");
    ranges.assign(count, Ref8());
    for (Ref8& r : ranges) n += r.read(xls, remaining);
    return n;
}

uint64_t MergeCells::write(Xls& xls) const {
    uint64_t n = xls.writeRecordHeader(id, recordSize(2 + Ref8::size * ranges.size(), "MergeCells"));
    n += xls.writeInt16(uint16_t(ranges.size()));
    for (const Ref8& r : ranges) n += r.write(xls);
    return n;
}

uint64_t PhoneticInfo::read(Xls& xls, uint16_t size) {
    if (size < 6) throwSizeIncorrect("PhoneticInfo");
    uint16_t remaining = size;
    uint64_t n = xls.readInt16(ifnt, remaining);
    n += xls.readInt16(phs, remaining);
    n += xls.readInt16(cref, remaining);
    // The size must match exactly: 6 fixed bytes plus cref ranges, so a cref of 2 needs 6 + 2 *
    // Ref8::size bytes.
    if (size - 6u != uint32_t(cref) * Ref8::size) throwSizeIncorrect("PhoneticInfo");
    ranges.assign(cref, Ref8());
    for (Ref8& r : ranges) n += r.read(xls, remaining);
    return n;
}

uint64_t PhoneticInfo::write(Xls& xls) const {
    uint64_t n = xls.writeRecordHeader(id, recordSize(6 + Ref8::size * ranges.size(), "PhoneticInfo"));
    n += xls.writeInt16(ifnt) + xls.writeInt16(phs) + xls.writeInt16(cref);
    for (const Ref8& r : ranges) n += r.write(xls);
    return n;
}

}  // namespace tabulix
