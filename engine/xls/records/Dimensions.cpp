// Reading and writing of DIMENSIONS.
#include "engine/xls/records/Dimensions.h"

#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

namespace tabulix {

// BIFF5 rows are 16-bit and BIFF8 rows are 32-bit; two 16-bit columns follow in both. After those,
// an optional reserved field and one more dropped 16-bit value may follow. Example: BIFF8 size 14
// reads 12 bytes, then reserved, giving n = 14.
uint64_t Dimensions::read(Xls& xls, uint16_t size) {
    const uint16_t rowBytes = _biff5 ? 4 : 8;
    if (size < rowBytes + 4) throwSizeIncorrect("Dimensions");
    uint64_t n = 0;
    if (_biff5) {
        uint16_t first = 0, last = 0;
        n += xls.readRaw16(first);
        n += xls.readRaw16(last);
        rwMic = first;
        rwMac = last;
    } else {
        n += xls.readRaw32(rwMic);
        n += xls.readRaw32(rwMac);
    }
    n += xls.readRaw16(colMic);
    n += xls.readRaw16(colMac);
    if (n == size) return n;
    if (size - n >= 2) n += xls.readRaw16(reserved);
    if (size - n >= 2) {
        uint16_t dropped = 0;
        n += xls.readRaw16(dropped);
    }
    if (n != size) throwSizeIncorrect("Dimensions");
    return n;
}

// The output is always BIFF8: two 32-bit rows, two columns and reserved, making 4 + 4 + 2 + 2 + 2
// = 14 data bytes.
uint64_t Dimensions::write(Xls& xls) const {
    return xls.writeRecordHeader(id, 14) + xls.writeInt32(rwMic) + xls.writeInt32(rwMac) + xls.writeInt16(colMic) +
           xls.writeInt16(colMac) + xls.writeInt16(reserved);
}

}  // namespace tabulix
