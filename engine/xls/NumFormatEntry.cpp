// NumFormatEntry: the FORMAT record.
#include "engine/xls/NumFormatEntry.h"

#include "engine/xls/Xls.h"

#include <string>
#include "engine/xlerror.h"

#include <vector>

namespace tabulix {

uint64_t NumFormatEntry::read(Xls& xls, uint16_t size, bool biff5) {
    uint16_t remaining = size;
    auto bytes = [&](void* to, uint32_t n) {
        if (n > remaining || xls.readRaw(to, n) != n)
            throw xlerror("Format size is incorrect");
        remaining = uint16_t(remaining - n);
    };
    uint8_t head[2];
    bytes(head, 2);
    ifmt = uint16_t(head[0] | head[1] << 8);
    uint16_t count = 0;
    uint8_t flags = 0;
    if (biff5) {
        uint8_t c8 = 0;
        bytes(&c8, 1);
        count = c8;
    } else {
        uint8_t c16[2];
        bytes(c16, 2);
        count = uint16_t(c16[0] | c16[1] << 8);
        if (remaining > 0)
            bytes(&flags, 1);
    }
    wide = (flags & 1) != 0;
    uint32_t n = wide ? 2u * count : count;
    if (n > remaining)
        throw xlerror("Format size is incorrect");
    std::vector<uint8_t> raw(n);
    bytes(raw.data(), n);
    text.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        text[i] = wide ? char16_t(raw[2 * i] | raw[2 * i + 1] << 8) : char16_t(raw[i]);
    // Anything after the text is dropped.
    std::vector<uint8_t> rest(remaining);
    bytes(rest.data(), remaining);
    return size;
}

uint64_t NumFormatEntry::write(Xls& xls) const {
    uint16_t size = uint16_t(5 + (wide ? 2 : 1) * text.size());
    xls.writeRecordHeader(id, size);
    xls.writeInt16(ifmt);
    xls.writeInt16(uint16_t(text.size()));
    xls.writeInt8(wide ? 1 : 0);
    if (wide) {
        xls.writeStringWithoutNull(text);
    } else {
        std::string narrow(text.begin(), text.end());  // read 8-bit: U+0000 to U+00FF only
        xls.write(narrow.data(), narrow.size());
    }
    return 4u + size;
}

}  // namespace tabulix
