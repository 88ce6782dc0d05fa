// Reading and writing of the margin and SETUP records.
#include "engine/xls/records/PageSetupRecords.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

#include <bit>

namespace tabulix {

namespace {

// Margins and SETUP have fixed sizes. Each read refuses any other size or a short read, decodes
// little-endian fields and returns exactly the record size. Each write emits a header with that
// size and then the fields in the same order. Doubles are rebuilt from their 64-bit little-endian
// bit pattern.
double loadDouble(const uint8_t* p) { return std::bit_cast<double>(le::load64(p)); }

}  // namespace

uint64_t Margin::read(Xls& xls, uint16_t size) {
    uint64_t bits = 0;
    if (size != 8 || xls.readRaw64(bits) != 8) throwSizeIncorrect("Margin");
    _value = std::bit_cast<double>(bits);
    return 8;
}

uint64_t Margin::write(Xls& xls) const { return xls.writeRecordHeader(_id, 8) + xls.writeDouble(_value); }

uint64_t Setup::read(Xls& xls, uint16_t size) {
    // Layout: eight u16 fields in bytes 0 to 15, the header and footer margins as doubles at 16
    // and 24, and iCopies at 32, for 34 bytes in all.
    uint8_t b[dataSize];
    if (size != dataSize || xls.readRaw(b, dataSize) != dataSize) throwSizeIncorrect("Setup");
    iPaperSize = le::load16(b);
    iScale = le::load16(b + 2);
    iPageStart = le::load16(b + 4);
    iFitWidth = le::load16(b + 6);
    iFitHeight = le::load16(b + 8);
    flags = le::load16(b + 10);
    iRes = le::load16(b + 12);
    iVRes = le::load16(b + 14);
    numHdr = loadDouble(b + 16);
    numFtr = loadDouble(b + 24);
    iCopies = le::load16(b + 32);
    return dataSize;
}

uint64_t Setup::write(Xls& xls) const {
    uint64_t n = xls.writeRecordHeader(id, dataSize);
    for (uint16_t v : {iPaperSize, iScale, iPageStart, iFitWidth, iFitHeight, flags, iRes, iVRes})
        n += xls.writeInt16(v);
    n += xls.writeDouble(numHdr);
    n += xls.writeDouble(numFtr);
    return n + xls.writeInt16(iCopies);
}

}  // namespace tabulix
