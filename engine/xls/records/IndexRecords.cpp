// Reading and writing of INDEX and DBCELL.
#include "engine/xls/records/IndexRecords.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

#include <vector>

namespace tabulix {

// Index reads its fixed part, then as many 4-byte DBCELL offsets as the rest of the record holds,
// and skips any tail shorter than one offset. It always writes the BIFF8 form, with 32-bit row
// bounds. DBCell reads its first-row offset and then 2-byte offsets through the CONTINUE-aware
// reads. Index checks only its fixed part against the size, while DBCell checks the whole record.
uint64_t Index::read(Xls& xls, uint16_t size, bool biff5) {
    // The fixed part comes first; a record shorter than it is refused rather
    // than letting the offset count wrap around.
    const uint16_t fixed = biff5 ? 12 : 16;
    if (size < fixed) throwSizeIncorrect("Index");
    uint64_t n = xls.readRaw32(reserved);
    if (biff5) {
        uint16_t dropped = 0;
        n += xls.readRaw16(dropped);
        n += xls.readRaw16(dropped);
    } else {
        n += xls.readRaw32(rwMic);
        n += xls.readRaw32(rwMac);
    }
    n += xls.readRaw32(ibXF);
    if (n != fixed) throwSizeIncorrect("Index");
    std::vector<uint8_t> bytes;
    // A tail that does not fill a whole offset is skipped on return: a 23-byte BIFF8 record gives
    // (23 - 16) / 4 = 1 offset and 3 skipped bytes.
    const uint16_t count = uint16_t((size - fixed) / 4);
    // appendRaw stops at the end of the stream, so a truncated file returns fewer bytes than asked
    // and is refused here.
    if (appendRaw(xls, bytes, uint64_t(count) * 4) != uint64_t(count) * 4) throwSizeIncorrect("Index");
    dbCellOffsets.resize(count);
    for (uint16_t i = 0; i < count; ++i) dbCellOffsets[i] = le::load32(bytes.data() + 4 * i);
    return n + bytes.size() + skipRaw(xls, (size - fixed) % 4);
}

uint64_t Index::write(Xls& xls) const {
    // A record read in the BIFF5 form is written with whatever rwMic and rwMac the object holds,
    // since that read does not set them.
    uint64_t n = xls.writeRecordHeader(id, recordSize(16 + 4 * dbCellOffsets.size(), "Index"));
    for (uint32_t v : {reserved, rwMic, rwMac, ibXF}) n += xls.writeInt32(v);
    for (uint32_t v : dbCellOffsets) n += xls.writeInt32(v);
    return n;
}

uint64_t DBCell::read(Xls& xls, uint16_t size) {
    // An odd size cannot be the 4-byte dbRtrw plus whole 2-byte offsets; a size of 10 gives (10 -
    // 4) / 2 = 3 offsets.
    if (size < 4 || size % 2) throwSizeIncorrect("DBCell");
    uint16_t remaining = size;
    uint64_t n = xls.readInt32(dbRtrw, remaining);
    offsets.assign((size - 4) / 2, 0);
    for (uint16_t& v : offsets) n += xls.readInt16(v, remaining);
    if (n != size) throwSizeIncorrect("DBCell");
    return n;
}

}  // namespace tabulix
