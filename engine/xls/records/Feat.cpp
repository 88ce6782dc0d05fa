// Reading and writing of FEAT and its ranges.
#include "engine/xls/records/Feat.h"

#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xlerror.h"

namespace tabulix {

// fixedSize 27 = FrtHeader 12 + isf 2 + reserved1 1 + reserved2 4 + cref 2 + cbFeatData 4 +
// reserved3 2. Every field read is charged to remaining, so the record may span CONTINUE records.
uint64_t Feat::read(Xls& xls) {
    const uint16_t size = expectRecord(xls, id, "Feat");
    if (size < fixedSize) throwSizeIncorrect("Feat");
    uint16_t remaining = size;
    uint64_t n = header.read(xls, remaining);
    n += xls.readInt16(isf, remaining);
    n += xls.readWithContinueRecords(&reserved1, 1, remaining);
    n += xls.readInt32(reserved2, remaining);
    n += xls.readInt16(cref, remaining);
    n += xls.readInt32(cbFeatData, remaining);
    n += xls.readInt16(reserved3, remaining);
    // The product is taken in 32 bits so cref × 8 cannot wrap. Example: cref 3 needs 27 + 24 = 51
    // bytes; a size of 55 leaves 4 bytes of feature data.
    const uint32_t expected = fixedSize + uint32_t(cref) * Ref8::size;
    if (size < expected) throwSizeIncorrect("Feat");
    ranges.assign(cref, Ref8());
    for (Ref8& r : ranges) n += r.read(xls, remaining);
    data.clear();
    n += appendCont(xls, data, size - expected, remaining);
    return 4 + n;
}

// The fields go out in the order read uses. cref is written as stored, and addRange keeps it equal
// to ranges.size().
uint64_t Feat::write(Xls& xls) const {
    const size_t size = fixedSize + Ref8::size * ranges.size() + data.size();
    uint64_t n = xls.writeRecordHeader(id, recordSize(size, "Feat")) + header.write(xls);
    n += xls.writeInt16(isf) + xls.writeInt8(reserved1) + xls.writeInt32(reserved2);
    n += xls.writeInt16(cref) + xls.writeInt32(cbFeatData) + xls.writeInt16(reserved3);
    for (const Ref8& r : ranges) n += r.write(xls);
    return n + xls.write(data.data(), data.size());
}

// For an ignored-error feature, resize(4) makes sure featureFlags has a byte to read. Bytes past 4
// are dropped, and missing ones are zero-filled.
void Feat::setIsf(uint16_t value) {
    isf = value;
    if (isf == isfFormulaErrors) {
        cbFeatData = 4;
        data.resize(4);
    }
}

// A range whose corners both lie in an existing range is skipped. The size test runs before the
// append. Example: with 4 data bytes and k ranges after the append, 27 + 8k + 4 must not exceed
// Xls::maxRecordData.
bool Feat::addRange(uint16_t firstRow, uint16_t firstCol, uint16_t lastRow, uint16_t lastCol) {
    for (const Ref8& r : ranges)
        if (r.contains(firstRow, firstCol, lastRow, lastCol)) return false;
    // The record must stay within one record's data.
    if (fixedSize + Ref8::size * (ranges.size() + 1) + data.size() > Xls::maxRecordData)
        throw xlerror("Feat: too many ranges");
    ranges.emplace_back(firstRow, firstCol, lastRow, lastCol);
    cref = uint16_t(ranges.size());
    return true;
}

uint8_t Feat::featureFlags() const { return isf == isfFormulaErrors && data.size() >= 4 ? data[0] : 0; }

// This does nothing for any other isf. Empty data first gets 4 zero bytes, so data[0] exists.
void Feat::setFeatureFlags(uint8_t flags) {
    if (isf != isfFormulaErrors) return;
    if (data.empty()) {
        cbFeatData = 4;
        data.assign(4, 0);
    }
    data[0] = flags;
}

}  // namespace tabulix
