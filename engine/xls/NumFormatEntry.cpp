// NumFormatEntry: the FORMAT record.
#include "engine/xls/NumFormatEntry.h"

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <string>

namespace tabulix {

NumFormatEntry::NumFormatEntry(uint16_t identifier, std::u16string_view t, MemoryPool& pool) : ifmt(identifier) {
    // A string_view need not end in 0, so c_str supplies the terminator that the copy into the
    // pool takes its end from.
    std::u16string copy(t);  // with its terminating 0
    text.assign(copy.c_str(), pool);
}

uint64_t NumFormatEntry::read(Xls& xls, uint16_t size, bool biff5, MemoryPool& pool) {
    uint16_t remaining = size;
    // A record shorter than the 2-byte identifier is rejected, and remaining then counts what is
    // left for the text.
    if (size < 2 || xls.readRaw16(ifmt) != 2)
        throw xlerror("Format size is incorrect");
    remaining = uint16_t(remaining - 2);
    text.read(xls, biff5, biff5, pool, remaining);
    // Written back in the BIFF8 form.
    text.noFlags = text.shortCount = 0;
    // Anything after the text is dropped.
    uint8_t rest[256];
    while (remaining > 0) {
        // The skip reads at most 256 bytes at a time, so 300 leftover bytes go as 256 and then 44.
        uint16_t n = std::min<uint16_t>(remaining, sizeof rest);
        if (xls.readRaw(rest, n) != n)
            throw xlerror("Format size is incorrect");
        remaining = uint16_t(remaining - n);
    }
    return size;
}

uint64_t NumFormatEntry::write(Xls& xls) const {
    // The record body is the identifier plus the text in its BIFF8 form, and the return value adds
    // the 4-byte header.
    uint16_t size = uint16_t(2 + text.size());
    xls.writeRecordHeader(id, size);
    xls.writeInt16(ifmt);
    text.write(xls);
    return 4u + size;
}

}  // namespace tabulix
