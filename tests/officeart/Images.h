// Image files for the picture tests: PNG, JPEG (JFIF, JFIF with Exif, Exif
// alone, progressive), GIF and BMP written by PIL at test time, and metafile
// and bitmap headers built by hand.
#pragma once

#include "tests/officeart/OfficeArtTestUtil.h"
#include "tests/support/TestSupport.h"

#include <map>
#include <string>

namespace ledgerline::test::officeart {

// name -> bytes of images 37 x 23 pixels made by PIL; empty when PIL failed.
inline std::map<std::string, std::string> pilImages() {
    const auto dir = scratchDir();
    const char* script = R"(
import sys
from PIL import Image
out = sys.argv[1]
img = Image.new('RGB', (37, 23), (200, 30, 40))
img.save(out + '/png', 'PNG')
img.save(out + '/jfif', 'JPEG')
exif = Image.Exif()
exif[0x010F] = 'Ledgerline'
img.save(out + '/jfif-exif', 'JPEG', exif=exif.tobytes())
d = open(out + '/jfif-exif', 'rb').read()
app0 = 2 + 2 + (d[4] << 8 | d[5])
open(out + '/exif', 'wb').write(d[:2] + d[app0:])
img.save(out + '/progressive', 'JPEG', progressive=True)
img.save(out + '/gif', 'GIF')
img.save(out + '/bmp', 'BMP')
)";
    auto result = runPython(script, {dir.string()});
    std::map<std::string, std::string> images;
    if (result.status != 0) return images;
    for (const char* name : {"png", "jfif", "jfif-exif", "exif", "progressive", "gif", "bmp"})
        images[name] = readFile(dir / name);
    return images;
}

// A placeable metafile of `size` bytes: the 22-byte key header, then a
// metafile header and filler.
inline std::string placeableWmf(size_t size) {
    std::string key = u32(0x9AC6CDD7) + u16(0) + u16(0) + u16(0) + u16(1440) + u16(720) + u16(1440) + u32(0) + u16(0);
    std::string body = u16(1) + u16(9) + u16(0x300) + u32(uint32_t((size - 22) / 2)) + u16(0) + u32(3) + u16(0);
    body.resize(size - 22, '\x03');
    return key + body;
}

// A metafile without the placeable header.
inline std::string plainWmf() {
    std::string body = u16(1) + u16(9) + u16(0x300) + u32(20) + u16(0) + u32(3) + u16(0);
    body.resize(40, '\0');
    return body;
}

// An enhanced metafile header with bounds (0, 0, right, bottom).
inline std::string emf(int32_t right, int32_t bottom) {
    std::string h = u32(1) + u32(108) + u32(0) + u32(0) + u32(uint32_t(right)) + u32(uint32_t(bottom));
    h += u32(0) + u32(0) + u32(2000) + u32(1000) + " EMF";
    h.resize(108, '\0');
    return h;
}

// A DIB with a 40-byte information header (height negative: top-down).
inline std::string dib(int32_t width, int32_t height) {
    std::string h = u32(40) + u32(uint32_t(width)) + u32(uint32_t(height)) + u16(1) + u16(24) + u32(0);
    h.resize(40, '\0');
    return h + std::string(size_t(4 * ((3 * width + 3) / 4) * (height < 0 ? -height : height)), '\x7F');
}

// A DIB with the 12-byte core header of 16-bit sizes.
inline std::string coreDib(uint16_t width, uint16_t height) {
    return u32(12) + u16(width) + u16(height) + u16(1) + u16(24) + std::string(size_t(4 * width * height), '\x10');
}

}  // namespace ledgerline::test::officeart
