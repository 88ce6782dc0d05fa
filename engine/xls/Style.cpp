// Style: the STYLE and STYLEEXT records.
#include "engine/xls/Style.h"

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

namespace tabulix {

uint64_t Style::read(Xls& xls, uint16_t size, bool biff5, MemoryPool& pool) {
    uint16_t remaining = size;
    // done counts every byte taken from the record, starting with ixfe; remaining holds what is
    // left of size, so each later read is bounded by it.
    uint64_t done = xls.readInt16(ixfe, remaining);
    auto bytes = [&](void* to, uint32_t n) {
        if (n > remaining || xls.readRaw(to, n) != n)
            throw xlerror("Style size is incorrect");
        remaining = uint16_t(remaining - n);
        done += n;
    };
    // Cleared first so a built-in style keeps no name from an earlier read.
    name = XLUnicodeString{};
    if (isBuiltIn()) {
        bytes(&istyBuiltIn, 1);
        bytes(&iLevel, 1);
    } else {
        done += name.read(xls, biff5, biff5, pool, remaining);
        // Written back in the BIFF8 form.
        name.noFlags = name.shortCount = 0;
    }
    // One leftover byte is taken as padding; any other leftover count fails the size check below.
    if (remaining == 1) {
        uint8_t pad;
        bytes(&pad, 1);
    }
    if (remaining != 0)
        throw xlerror("Style size is incorrect");
    // Only a STYLEEXT directly next is taken, and its bytes are not added to done.
    if (xls.peekRecordId() == extId)
        readStyleExt(xls);
    return done;
}

void Style::readStyleExt(Xls& xls) {
    uint16_t header[2];
    // The record header is read here and the id checked again before header[1] bytes are copied as
    // they stand.
    if (xls.readRaw16(header[0]) != 2 || xls.readRaw16(header[1]) != 2 || header[0] != extId)
        throw xlerror("StyleExt: unexpected record");
    styleExt.assign(header[1], 0);
    if (xls.readRaw(styleExt.data(), header[1]) != header[1])
        throw xlerror("StyleExt: unexpected record");
    hasStyleExt = true;
}

uint64_t Style::write(Xls& xls) const {
    uint64_t written = 0;
    if (isBuiltIn()) {
        xls.writeRecordHeader(id, 4);
        xls.writeInt16(ixfe);
        xls.writeInt8(istyBuiltIn);
        xls.writeInt8(iLevel);
        written = 8;
    } else {
        // The record holds the 2-byte ixfe and the name in its own form; written adds the 4-byte
        // header, as the built-in case does (4 + 4 = 8).
        uint16_t size = uint16_t(2 + name.size());
        xls.writeRecordHeader(id, size);
        xls.writeInt16(ixfe);
        name.write(xls);
        written = 4u + size;
    }
    // 4 is added for the STYLEEXT header, as for the STYLE record above.
    if (hasStyleExt)
        written += 4 + xls.writeRecord(extId, styleExt.data(), uint32_t(styleExt.size()));
    return written;
}

}  // namespace tabulix
