// Reading and writing of ROW and COLINFO.
#include "engine/xls/records/RowColRecords.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

namespace tabulix {

// ROW must hold exactly 16 data bytes. Any other size, or a short read at the stream's end, throws
// before any field changes.
uint64_t Row::read(Xls& xls, uint16_t size) {
    uint8_t b[16];
    if (size != 16 || xls.readRaw(b, 16) != 16) throwSizeIncorrect("Row");
    // The eight fields in file order, each a u16 at offset 2*i. For example, grbit is fields[6]
    // and is loaded from b+12.
    uint16_t* fields[] = {&rw, &colMic, &colMac, &miyRw, &reserved1, &unused1, &grbit, &flags2};
    for (int i = 0; i < 8; ++i) *fields[i] = le::load16(b + 2 * i);
    return 16;
}

uint64_t Row::write(Xls& xls) const {
    uint8_t b[recordBytes];
    store(b);
    return xls.write(b, sizeof b);
}

uint64_t ColInfo::read(Xls& xls, uint16_t size) {
    // A record without its five fields would leave the stream inside the
    // next record.
    if (size < 10) throwSizeIncorrect("ColInfo");
    uint8_t b[12] = {};
    uint64_t n = readLenient(xls, size, b, 12);
    // readLenient counts skipped extra bytes too, so n falls short of size only when the stream
    // ends inside the record.
    if (n != size) throwSizeIncorrect("ColInfo");
    colFirst = le::load16(b);
    colLast = le::load16(b + 2);
    coldx = le::load16(b + 4);
    ixfe = le::load16(b + 6);
    flags = le::load16(b + 8);
    // A record of 11 bytes carries a one-byte reserved. In a record of 10, b[10] and b[11] stay 0
    // from the initializer, so reserved reads as 0.
    reserved = size == 11 ? b[10] : le::load16(b + 10);
    return n;
}

uint64_t ColInfo::write(Xls& xls) const {
    // Always written as 12 data bytes with a two-byte reserved, whatever size was read.
    uint64_t n = xls.writeRecordHeader(id, 12);
    for (uint16_t v : {colFirst, colLast, coldx, ixfe, flags, reserved}) n += xls.writeInt16(v);
    return n;
}

}  // namespace tabulix
