// Style: the STYLE and STYLEEXT records.
#include "engine/xls/Style.h"

#include "engine/xls/Xls.h"

#include <string>
#include "engine/xlerror.h"

namespace tabulix {

uint64_t Style::read(Xls& xls, uint16_t size, bool biff5) {
    uint16_t remaining = size;
    uint64_t done = xls.readInt16(ixfe, remaining);
    auto bytes = [&](void* to, uint32_t n) {
        if (n > remaining || xls.readRaw(to, n) != n)
            throw xlerror("Style size is incorrect");
        remaining = uint16_t(remaining - n);
        done += n;
    };
    name.clear();
    if (isBuiltIn()) {
        bytes(&istyBuiltIn, 1);
        bytes(&iLevel, 1);
    } else {
        // XLUnicodeString: count (u16, or u8 in BIFF5), flags byte (BIFF8), characters.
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
            if (count > 0 || remaining > 0)
                bytes(&flags, 1);
        }
        bool wide = (flags & 1) != 0;
        nameWide = wide;
        uint32_t n = wide ? 2u * count : count;
        std::vector<uint8_t> raw(n <= remaining ? n : 0);
        bytes(raw.data(), n);
        name.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            name[i] = wide ? char16_t(raw[2 * i] | raw[2 * i + 1] << 8) : char16_t(raw[i]);
    }
    if (remaining == 1) {
        uint8_t pad;
        bytes(&pad, 1);
    }
    if (remaining != 0)
        throw xlerror("Style size is incorrect");
    if (xls.peekRecordId() == extId)
        readStyleExt(xls);
    return done;
}

void Style::readStyleExt(Xls& xls) {
    uint16_t header[2];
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
        uint16_t size = uint16_t(2 + 3 + (nameWide ? 2 : 1) * name.size());
        xls.writeRecordHeader(id, size);
        xls.writeInt16(ixfe);
        xls.writeInt16(uint16_t(name.size()));
        xls.writeInt8(nameWide ? 1 : 0);
        if (nameWide) {
            xls.writeStringWithoutNull(name);
        } else {
            std::string narrow(name.begin(), name.end());  // read 8-bit: U+0000 to U+00FF only
            xls.write(narrow.data(), narrow.size());
        }
        written = 4u + size;
    }
    if (hasStyleExt) {
        written += 4 + xls.writeRecord(extId, styleExt.data(), uint32_t(styleExt.size()));
    }
    return written;
}

}  // namespace tabulix
