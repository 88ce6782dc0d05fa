// Reading and writing of NOTE.
#include "engine/xls/records/Note.h"

#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

namespace tabulix {

uint64_t Note::read(Xls& xls, uint16_t size, MemoryPool& pool, bool biff5) {
    uint16_t remaining = size;
    uint64_t n = xls.readInt16(rw, remaining);
    n += xls.readInt16(col, remaining);
    if (biff5) {
        uint16_t length = 0;
        n += xls.readInt16(length, remaining);
        if (!canFollow(xls, length)) throwSizeIncorrect("Note");
        text.clear();
        n += appendCont(xls, text, length, remaining);
        text.push_back(0);
        return n;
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
