// Reading and writing of NOTE.
#include "engine/xls/records/Note.h"

#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

#include <algorithm>
#include <vector>

namespace tabulix {

uint64_t Note::read(Xls& xls, uint16_t size, MemoryPool& pool, bool biff5) {
    uint16_t remaining = size;
    uint64_t n = xls.readInt16(rw, remaining);
    n += xls.readInt16(col, remaining);
    if (biff5) {
        uint16_t length = 0;
        n += xls.readInt16(length, remaining);
        // The first record of a long note gives the whole length and holds
        // what fits; NOTE records of row 0xFFFF hold the rest.
        length = std::min(length, remaining);
        if (!canFollow(xls, length)) throwSizeIncorrect("Note");
        std::vector<uint8_t> bytes;
        n += appendCont(xls, bytes, length, remaining);
        text.clear();
        for (uint8_t byte : bytes)
            text.push_back(xls.codePage()[byte]);
        return n + skipRaw(xls, remaining);
    }
    n += xls.readInt16(grbit, remaining);
    n += xls.readInt16(idObj, remaining);
    n += author.read(xls, false, false, pool, remaining);
    // What follows the author is padding; its last byte is kept.
    while (remaining > 0) {
        uint8_t b = 0;
        if (xls.readRaw(&b, 1) != 1) throwSizeIncorrect("Note");
        trailing = b;
        --remaining;
        ++n;
    }
    return n;
}

uint64_t Note::write(Xls& xls) const {
    uint64_t n = xls.writeRecordHeader(id, recordSize(9 + author.size(), "Note"));
    n += xls.writeInt16(rw) + xls.writeInt16(col) + xls.writeInt16(grbit) + xls.writeInt16(idObj);
    return n + author.write(xls) + xls.writeInt8(trailing);
}

}  // namespace tabulix
