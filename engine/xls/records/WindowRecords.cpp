// Reading and writing of WINDOW2, SCL, PANE and SELECTION.
#include "engine/xls/records/WindowRecords.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

namespace tabulix {

// The size is checked before any field is read: 10 bytes pass in either format and 18 only outside
// BIFF5, so a BIFF5 record of 18 bytes or a BIFF8 record of 14 bytes throws.
uint64_t Window2::read(Xls& xls, uint16_t size) {
    if (size != 10 && (_biff5 || size != 18)) throwSizeIncorrect("Window2");
    uint64_t n = xls.readRaw16(grbit);
    n += xls.readRaw16(rwTop);
    n += xls.readRaw16(colLeft);
    // BIFF5 keeps four bytes after colLeft that are read and dropped, so icvHdr, reserved and the
    // scale fields keep the values they already had.
    if (_biff5) {
        uint32_t dropped = 0;
        n += xls.readRaw32(dropped);
    } else {
        n += xls.readRaw16(icvHdr);
        n += xls.readRaw16(reserved);
        if (size > 10)
            for (uint16_t* v : {&wScaleSLV, &wScaleNormal, &unused, &reserved2}) n += xls.readRaw16(*v);
    }
    // readRaw16 and readRaw32 return the bytes they got, so a short read leaves n below size and
    // fails here.
    if (n != size) throwSizeIncorrect("Window2");
    return n;
}

uint64_t Window2::write(Xls& xls) const {
    // The 18-byte form with all nine fields is written whatever form was read, and the header's
    // bytes count in the returned total.
    uint64_t n = xls.writeRecordHeader(id, 18);
    for (uint16_t v : {grbit, rwTop, colLeft, icvHdr, reserved, wScaleSLV, wScaleNormal, unused, reserved2})
        n += xls.writeInt16(v);
    return n;
}

uint64_t Scl::read(Xls& xls, uint16_t size) {
    // A failing readRaw16 returns fewer than 2 bytes and is reported as a size error; when size is
    // not 4, short-circuiting reads nothing.
    if (size != 4 || xls.readRaw16(nscl) != 2 || xls.readRaw16(dscl) != 2) throwSizeIncorrect("Scl");
    return 4;
}

uint64_t Scl::write(Xls& xls) const {
    return xls.writeRecordHeader(id, 4) + xls.writeInt16(nscl) + xls.writeInt16(dscl);
}

int Scl::zoom() const {
    // Both fields are read as signed values: nscl 3 with dscl 2 gives 150, and a dscl of 0, or one
    // above 0x7FFF that turns negative, gives 0.
    const int denominator = int16_t(dscl);
    return denominator < 1 ? 0 : int16_t(nscl) * 100 / denominator;
}

uint64_t Pane::read(Xls& xls, uint16_t size) {
    uint8_t b[10];
    uint64_t n = readLenient(xls, size, b, sizeof b);
    x = le::load16(b);
    y = le::load16(b + 2);
    rwTop = le::load16(b + 4);
    colLeft = le::load16(b + 6);
    pnnAcct = b[8];
    reserved = b[9];
    // Clearing absent after a read makes write emit the record again.
    absent = 0;
    return n;
}

uint64_t Pane::write(Xls& xls) const {
    // A pane that was neither read nor set writes nothing and adds 0 bytes.
    if (absent) return 0;
    return xls.writeRecordHeader(id, 10) + xls.writeInt16(x) + xls.writeInt16(y) + xls.writeInt16(rwTop) +
           xls.writeInt16(colLeft) + xls.writeInt8(pnnAcct) + xls.writeInt8(reserved);
}

uint64_t Selection::read(Xls& xls, uint16_t size) {
    // fixedSize counts pnn's one byte and the four 16-bit fields, 9 bytes in all.
    if (size < fixedSize) throwSizeIncorrect("Selection");
    uint64_t n = xls.readRaw(&pnn, 1);
    for (uint16_t* v : {&rwAct, &colAct, &irefAct, &cref}) n += xls.readRaw16(*v);
    // The ranges must lie inside the record.
    if (fixedSize + uint32_t(cref) * RefU::size > size) throwSizeIncorrect("Selection");
    // The single default range is replaced by cref fresh ranges before they are read.
    ranges.assign(cref, RefU());
    for (RefU& r : ranges) n += r.read(xls);
    // Bytes after the ranges are skipped: with cref 0 and size 12, n is 9 and 3 bytes are skipped.
    n += skipRaw(xls, size - n);
    if (n != size) throwSizeIncorrect("Selection");
    return n;
}

uint64_t Selection::write(Xls& xls) const {
    // The declared size follows ranges.size(), while the cref written below is the stored field.
    uint64_t n = xls.writeRecordHeader(id, recordSize(fixedSize + RefU::size * ranges.size(), "Selection"));
    n += xls.writeInt8(pnn);
    for (uint16_t v : {rwAct, colAct, irefAct, cref}) n += xls.writeInt16(v);
    for (const RefU& r : ranges) n += r.write(xls);
    return n;
}

}  // namespace tabulix
