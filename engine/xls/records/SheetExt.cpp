// Reading and writing of SHEETEXT and its tab colour.
#include "engine/xls/records/SheetExt.h"

#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

#include <bit>

namespace tabulix {

uint64_t SheetExtOptional::read(Xls& xls) {
    uint64_t tint = 0;
    uint64_t n = xls.readRaw32(flags);
    n += xls.readRaw32(color.xclrType);
    n += xls.readRaw32(color.color);
    n += xls.readRaw64(tint);
    // The tint is read as raw 64 bits and reinterpreted, so the stored bit pattern of the double
    // is kept exactly.
    color.numTint = std::bit_cast<double>(tint);
    return n;
}

uint64_t SheetExtOptional::write(Xls& xls) const {
    return xls.writeInt32(flags) + xls.writeInt32(color.xclrType) + xls.writeInt32(color.color) +
           xls.writeDouble(color.numTint);
}

void SheetExtOptional::setColor(uint8_t red, uint8_t green, uint8_t blue) {
    flags = 127;
    color.xclrType = CFColor::rgb;
    // Red goes in the low byte and 0xFF in the high byte; stored little endian, this gives red,
    // green, blue, alpha in file order. For example, (0x12, 0x34, 0x56) gives 0xFF563412.
    color.color = uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16 | 0xFF000000u;
    color.numTint = 0.0;
}

uint64_t SheetExt::read(Xls& xls, uint16_t size) {
    uint16_t remaining = size;
    uint64_t n = 0;
    // Each part is read only while the record has room for it, so a short
    // record is reported instead of reading into the next one.
    if (remaining >= FrtHeader::size + 8) {
        n += header.read(xls, remaining);
        n += xls.readInt32(cb, remaining);
        n += xls.readInt32(flags, remaining);
        // Only a cb of exactly 40 brings the optional part. With any other cb, n must already
        // equal size, so a longer record fails below.
        if (cb == withOptional) {
            if (remaining < SheetExtOptional::size) throwSizeIncorrect("SheetExt");
            n += optional.read(xls);
        }
    }
    // n is 0 when the record is too short for the header, cb and flags, because then nothing is
    // read.
    if (n == 0 || n != size) throwSizeIncorrect("SheetExt");
    return n;
}

uint64_t SheetExt::write(Xls& xls) const {
    if (cb == 0) return 0;
    const bool full = cb == withOptional;
    // A data size of 40 is the 20-byte record plus the 20-byte optional part.
    uint64_t n = xls.writeRecordHeader(id, full ? 40 : 20);
    n += header.write(xls) + xls.writeInt32(cb) + xls.writeInt32(flags);
    if (full) n += optional.write(xls);
    return n;
}

void SheetExt::setTabColor(uint32_t paletteIndex) {
    // Only bits 0-6 are kept, so an index above 127 wraps; for example, 130 becomes 2. A cb of 20
    // makes write emit the record without the optional part.
    flags = paletteIndex & 0x7F;
    cb = 20;
}

void SheetExt::setTabColor(uint8_t red, uint8_t green, uint8_t blue, uint32_t paletteIndex) {
    flags = paletteIndex & 0x7F;
    optional.setColor(red, green, blue);
    cb = withOptional;
}

}  // namespace tabulix
