// Reading and writing of STRING records across CONTINUE records.
#include "engine/xls/formula/StringRecord.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

#include <algorithm>

namespace tabulix {

uint64_t StringRecord::read(Xls& xls, uint16_t size, bool isBiff5, MemoryPool& pool, XLUnicodeString& s) {
    uint16_t remaining = size;
    XLUnicodeString text;
    uint64_t consumed = text.read(xls, isBiff5, false, pool, remaining);
    consumed += skipRaw(xls, remaining);
    s = biff8Form(text);
    return consumed;
}

uint64_t StringRecord::write(Xls& xls, const XLUnicodeString& source) {
    const XLUnicodeString s = biff8Form(source);
    const uint32_t count = s.characters ? s.count : 0;
    const bool wide = (s.flags & fHighByte) != 0;
    const uint32_t width = wide ? 2 : 1;
    constexpr uint32_t limit = Xls::maxRecordData;

    // The count and flags open the STRING record; the characters fill it
    // and every CONTINUE record after it, each of those starting with the
    // flags byte again.
    uint32_t done = std::min(count, (limit - 3) / width);
    uint64_t n = xls.writeRecordHeader(id, uint16_t(3 + done * width));
    n += xls.writeInt16(uint16_t(count)) + xls.writeInt8(s.flags);
    uint8_t buffer[limit];
    auto putCharacters = [&](uint32_t from, uint32_t to) {
        uint32_t used = 0;
        for (uint32_t i = from; i < to; ++i) {
            if (wide)
                le::store16(buffer + used, uint16_t(s.characters[i]));
            else
                buffer[used] = uint8_t(s.characters[i]);
            used += width;
        }
        n += xls.write(buffer, used);
    };
    putCharacters(0, done);
    while (done < count) {
        const uint32_t take = std::min(count - done, (limit - 1) / width);
        n += xls.writeRecordHeader(Xls::CONTINUE, uint16_t(1 + take * width));
        n += xls.writeInt8(uint8_t(s.flags & fHighByte));
        putCharacters(done, done + take);
        done += take;
    }
    return n;
}

}  // namespace tabulix
