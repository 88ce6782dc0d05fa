// Reading and writing of the worksheet settings records.
#include "engine/xls/records/SheetSettings.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

#include <bit>

namespace tabulix {

uint64_t WordRecord::read(Xls& xls, uint16_t size) {
    uint8_t b[2];
    // readFixed takes the first two bytes and skips any more. Fewer than two throws with the
    // subclass's name, passed in through _name.
    uint64_t n = readFixed(xls, size, b, 2, _name);
    value = le::load16(b);
    return n;
}

uint64_t WordRecord::write(Xls& xls) const { return xls.writeRecordHeader(_id, 2) + xls.writeInt16(value); }

uint64_t CalcMode::read(Xls& xls, uint16_t size) {
    uint8_t b[2];
    uint64_t n = readLenient(xls, size, b, 2);
    // Rebuilt by hand as a signed 16-bit value. readLenient zero-fills, so a one-byte record gives
    // just b[0], and 0xFFFF becomes -1.
    fAutoRecalc = int16_t(b[0] | b[1] << 8);
    return n;
}

uint64_t CalcMode::write(Xls& xls) const {
    return xls.writeRecordHeader(id, 2) + xls.writeInt16(uint16_t(fAutoRecalc));
}

uint64_t CalcDelta::read(Xls& xls, uint16_t size) {
    uint8_t b[8];
    uint64_t n = readFixed(xls, size, b, 8, "CalcDelta");
    // bit_cast keeps the stored bits of the double unchanged.
    numDelta = std::bit_cast<double>(le::load64(b));
    return n;
}

uint64_t CalcDelta::write(Xls& xls) const { return xls.writeRecordHeader(id, 8) + xls.writeDouble(numDelta); }

uint64_t DefColWidth::read(Xls& xls, uint16_t size) {
    uint16_t dropped = 0;
    // Only 2 or 4 bytes are accepted. For 4, the second u16 goes into dropped and is discarded, so
    // write emits 2 bytes.
    if ((size != 2 && size != 4) || xls.readRaw16(cchdefColWidth) != 2 || (size == 4 && xls.readRaw16(dropped) != 2))
        throwSizeIncorrect("DefColWidth");
    // Returns size rather than a sum of reads; this is reached only when each read succeeded, so
    // the two agree.
    return size;
}

uint64_t DefColWidth::write(Xls& xls) const { return xls.writeRecordHeader(id, 2) + xls.writeInt16(cchdefColWidth); }

uint64_t DefaultRowHeight::read(Xls& xls, uint16_t size) {
    uint8_t b[4];
    uint64_t n = readFixed(xls, size, b, 4, "DefaultRowHeight");
    flags = le::load16(b);
    miyRw = le::load16(b + 2);
    return n;
}

uint64_t DefaultRowHeight::write(Xls& xls) const {
    return xls.writeRecordHeader(id, 4) + xls.writeInt16(flags) + xls.writeInt16(miyRw);
}

uint64_t Guts::read(Xls& xls, uint16_t size) {
    uint8_t b[8];
    uint64_t n = readFixed(xls, size, b, 8, "Guts");
    dxRwGut = le::load16(b), dyColGut = le::load16(b + 2);
    iLevelRwMac = le::load16(b + 4), iLevelColMac = le::load16(b + 6);
    return n;
}

uint64_t Guts::write(Xls& xls) const {
    return xls.writeRecordHeader(id, 8) + xls.writeInt16(dxRwGut) + xls.writeInt16(dyColGut) +
           xls.writeInt16(iLevelRwMac) + xls.writeInt16(iLevelColMac);
}

uint64_t StandardWidth::read(Xls& xls, uint16_t size) {
    uint8_t b[2];
    uint64_t n = readLenient(xls, size, b, 2);
    // readLenient zero-fills, so a one-byte record gives only the low byte of the width.
    width = uint16_t(b[0] | b[1] << 8);
    // Reading clears absent, so the record is written back even when its width equals the default
    // 0xFFFF.
    absent = 0;
    return n;
}

uint64_t StandardWidth::write(Xls& xls) const {
    // While absent is set, nothing is written and 0 is returned.
    if (absent) return 0;
    return xls.writeRecordHeader(id, 2) + xls.writeInt16(width);
}

}  // namespace tabulix
