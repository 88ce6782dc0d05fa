// Reading and writing of the BOF, INTERFACEHDR and protection records.
#include "engine/xls/BiffRecords.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xlerror.h"

#include <string>

namespace tabulix {

// Restores the values a new book writes: a workbook globals BOF of version 0x0600 with fixed
// build, year and flag words; the constructor calls this, so a fresh Bof holds them before any
// read.
void Bof::reset() {
    vers = 0x0600;
    dt = globals;
    rupBuild = 0x209A;
    rupYear = 0x07CD;
    bfh = 0x0000C0C9;
    sfo = 0x00000306;
}

// Fields that the record does not reach keep their current values. With size 8, four 16-bit fields
// are read and field32(bfh) returns false, so 8 is returned. With size 16 all six are read. Size
// 18 or 3 throws: the first ends with bytes left over, the second cuts dt short.
uint64_t Bof::read(Xls& xls, uint16_t size) {
    // Fields are read in order until the record is used up: older writers
    // stop after rupYear (8 bytes, the BIFF5 form) or earlier.
    uint64_t done = 0;
    auto field16 = [&](uint16_t& v) {
        if (done == size) return false;
        if (done + 2 > size || xls.readRaw16(v) != 2) throw xlerror("Bof size is incorrect");
        done += 2;
        return true;
    };
    auto field32 = [&](uint32_t& v) {
        if (done == size) return false;
        if (done + 4 > size || xls.readRaw32(v) != 4) throw xlerror("Bof size is incorrect");
        done += 4;
        return true;
    };
    if (field16(vers) && field16(dt) && field16(rupBuild) && field16(rupYear) && field32(bfh) && field32(sfo) &&
        done != size)
        throw xlerror("Bof size is incorrect");
    return done;
}

// Always writes the full 16-byte form whatever size was read, so 4 header bytes plus 16 data bytes
// make 20.
uint64_t Bof::write(Xls& xls) const {
    xls.writeRecordHeader(id, 16);
    xls.writeInt16(vers);
    xls.writeInt16(dt);
    xls.writeInt16(rupBuild);
    xls.writeInt16(rupYear);
    xls.writeInt32(bfh);
    xls.writeInt32(sfo);
    return 20;
}

// An empty INTERFACEHDR is accepted and keeps the code page already held; any size but 0 or 2
// throws.
uint64_t InterfaceHdr::read(Xls& xls, uint16_t size) {
    if (size == 0) return 0;
    if (size != 2 || xls.readRaw16(codePage) != 2) throw xlerror("InterfaceHdr size is incorrect");
    return 2;
}

uint64_t InterfaceHdr::write(Xls& xls) const {
    xls.writeRecordHeader(id, 2);
    xls.writeInt16(codePage);
    return 6;
}

// readFixed is given _name for its message, and the two bytes are taken as a little-endian u16; n
// is what readFixed reports as consumed.
uint64_t FlagRecord::read(Xls& xls, uint16_t size) {
    uint8_t b[2];
    uint64_t n = readFixed(xls, size, b, 2, _name);
    _value = le::load16(b);
    return n;
}

uint64_t FlagRecord::write(Xls& xls) const {
    xls.writeRecordHeader(_id, 2);
    xls.writeInt16(_value);
    return 6;
}

}  // namespace tabulix
