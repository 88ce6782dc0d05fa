// Blips: built from image bytes, read (their data may run on into further
// CONTINUE or MSODRAWINGGROUP records) and written with the data filling each
// record to its last byte.
#include "engine/xls/officeart/OfficeArtBlip.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tabulix {

namespace {

// Only the JPEG kind has a second record type with its own instance pair; the first three kinds
// are metafiles, whose blips carry the 34-byte metafile header in place of the one tag byte.
constexpr OfficeArtBlipKind emfKind{"OfficeArtBlipEMF", 0xF01A, 0xF01A, 0x3D4, 0x3D5, 0x3D4, 0x3D5, true, 2, PictureTypeEmf};
constexpr OfficeArtBlipKind wmfKind{"OfficeArtBlipWMF", 0xF01B, 0xF01B, 0x216, 0x217, 0x216, 0x217, true, 3, PictureTypeWmf};
constexpr OfficeArtBlipKind pictKind{"OfficeArtBlipPICT", 0xF01C, 0xF01C, 0x542, 0x543, 0x542, 0x543, true, 4, PictureTypePict};
constexpr OfficeArtBlipKind jpegKind{"OfficeArtBlipJPEG", 0xF01D, 0xF02A, 0x46A, 0x46B, 0x6E2, 0x6E3, false, 5, PictureTypeJpeg};
constexpr OfficeArtBlipKind pngKind{"OfficeArtBlipPNG", 0xF01E, 0xF01E, 0x6E0, 0x6E1, 0x6E0, 0x6E1, false, 6, PictureTypePng};
constexpr OfficeArtBlipKind dibKind{"OfficeArtBlipDIB", 0xF01F, 0xF01F, 0x7A8, 0x7A9, 0x7A8, 0x7A9, false, 7, PictureTypeDib};
constexpr OfficeArtBlipKind tiffKind{"OfficeArtBlipTIFF", 0xF029, 0xF029, 0x6E4, 0x6E5, 0x6E4, 0x6E5, false, 17, PictureTypeTiff};

// fromImage and setImage take these first four bytes as the mark of a placeable metafile; setImage
// drops such a file's 22-byte header.
constexpr uint8_t placeableKey[4] = {0xD7, 0xCD, 0xC6, 0x9A};
constexpr size_t placeableHeaderSize = 22;
constexpr size_t bitmapFileHeaderSize = 14;

// Big-endian reads, used for the PNG header and for JPEG segment lengths; nonNegative turns a
// negative i32 size into 0.
uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t nonNegative(int32_t v) { return v < 0 ? 0 : uint32_t(v); }

}  // namespace

// ---------------------------------------------------------------- kinds

std::unique_ptr<OfficeArtBlip> OfficeArtBlip::forRecordType(uint16_t recType) {
    switch (recType) {
    case 0xF01A: return std::make_unique<OfficeArtBlipEMF>();
    case 0xF01B: return std::make_unique<OfficeArtBlipWMF>();
    case 0xF01C: return std::make_unique<OfficeArtBlipPICT>();
    case 0xF01D:
    case 0xF02A: {
        auto jpeg = std::make_unique<OfficeArtBlipJPEG>();
        // The constructor gives the JPEG kind's first type; this line keeps 0xF02A when that is
        // the type of the record being read.
        jpeg->header.setRecType(recType);
        return jpeg;
    }
    case 0xF01E: return std::make_unique<OfficeArtBlipPNG>();
    case 0xF01F: return std::make_unique<OfficeArtBlipDIB>();
    case 0xF029: return std::make_unique<OfficeArtBlipTIFF>();
    default: return nullptr;
    }
}

std::unique_ptr<OfficeArtBlip> OfficeArtBlip::fromImage(const uint8_t* b, size_t size) {
    if (size <= 4) throw xlerror("unknown picture format");
    if (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return std::make_unique<OfficeArtBlipPNG>(b, size);
    if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return std::make_unique<OfficeArtBlipJPEG>(b, size);
    if (std::memcmp(b, placeableKey, 4) == 0) return std::make_unique<OfficeArtBlipWMF>(b, size);
    if ((b[0] == 'B' && b[1] == 'M') || b[0] == 12 || b[0] == 40 || b[0] == 64 || b[0] == 108 || b[0] == 124)
        return std::make_unique<OfficeArtBlipDIB>(b, size);
    // A metafile without the placeable header starts with its type (1 in
    // memory, 2 on disk) and a header size of 9 words; an EMF with the record
    // type 1 followed by zeros.
    if ((b[0] == 1 || b[0] == 2) && b[1] == 0 && b[2] == 9 && b[3] == 0)
        return std::make_unique<OfficeArtBlipWMF>(b, size);
    // This test must follow the plain WMF one, because a type-1 metafile also starts with 01 00:
    // bytes 01 00 09 00 give a WMF, and 01 00 00 00 give an EMF.
    if (b[0] == 0x01 && b[1] == 0x00) return std::make_unique<OfficeArtBlipEMF>(b, size);
    throw xlerror("unknown picture format");
}

OfficeArtBlip::OfficeArtBlip(const OfficeArtBlipKind& kind) : _kind(&kind) {
    header.setRecVer(0);
    header.setRecInstance(kind.singleUid);
    header.setRecType(kind.recType);
}

void OfficeArtBlip::setImage(const uint8_t* bytes, size_t size) {
    if (size == 0) throw xlerror("OfficeArtBlip: buffer is empty");
    size_t skip = 0;
    // Both headers can go: a placeable file's 22 bytes first, then a BM header at the new start.
    // Example: a 1078-byte BM file keeps 1064 bytes.
    if (size > placeableHeaderSize && std::memcmp(bytes, placeableKey, 4) == 0) skip = placeableHeaderSize;
    if (size - skip > bitmapFileHeaderSize && bytes[skip] == 'B' && bytes[skip + 1] == 'M') skip += bitmapFileHeaderSize;
    data.assign(bytes + skip, bytes + size);
    rgbUid1 = Md4::digest(data.data(), data.size());
    cbSize = cbSave = uint32_t(data.size());
    rcBounds = {0, 0, 960, 720};
    ptSize = {0, 0};
    // Example: a 5000-byte PNG gives recLen 16 + 1 + 5000 = 5017; a metafile of 100 kept bytes
    // gives 16 + 34 + 100 = 150.
    header.setRecLen(dataSize());
    absent = 0;
}

bool OfficeArtBlip::isValid() const {
    return header.recVer() == 0 && (header.recType() == _kind->recType || header.recType() == _kind->altRecType);
}

bool OfficeArtBlip::isSingleUid() const {
    uint16_t inst = header.recInstance();
    if (inst == _kind->singleUid || inst == _kind->altSingleUid) return true;
    if (inst == _kind->doubleUid || inst == _kind->altDoubleUid) return false;
    throw xlerror(std::string("error in record ") + _kind->name);
}

bool OfficeArtBlip::twoUids() const {
    // Unlike isSingleUid, this never throws: an instance of neither kind counts as one identifier,
    // so dataSize and write treat it as single.
    uint16_t inst = header.recInstance();
    return inst == _kind->doubleUid || inst == _kind->altDoubleUid;
}

uint32_t OfficeArtBlip::dataSize() const {
    return (twoUids() ? 32 : 16) + (isMetafile() ? metafileHeaderSize : 1) + uint32_t(data.size());
}

// ---------------------------------------------------------------- reading

uint32_t OfficeArtBlip::read(Xls& xls, uint16_t& remaining) {
    if (!OfficeArtRecordBase::read(xls, remaining)) throw xlerror("error in record OfficeArtBlip");
    const char* corrupted = "OfficeArtBlip: data is corrupted";
    xls.enterContinue(remaining);
    xls.readWithContinueRecords(rgbUid1.data(), 16, remaining);
    xls.enterContinue(remaining);
    // Checked after rgbUid1 is read; an instance of neither kind throws here.
    const bool single = isSingleUid();
    if (!single) {
        xls.readWithContinueRecords(rgbUid2.data(), 16, remaining);
        xls.enterContinue(remaining);
    }
    // The image takes what recLen leaves after the fixed fields; a length
    // shorter than those, or longer than the stream, is refused before sizing.
    const uint32_t fixed = (single ? 16 : 32) + (isMetafile() ? metafileHeaderSize : 1);
    const uint32_t recLen = header.recLen();
    // Example: a single-identifier PNG with recLen 5017 has fixed 17 and 5000 data bytes; the
    // bytesLeft check keeps a large recLen from sizing data past the end of the stream.
    if (recLen < fixed || recLen - fixed > xls.bytesLeft()) throw xlerror(corrupted);
    data.resize(recLen - fixed);
    if (isMetafile()) {
        uint32_t v[8];
        // Eight u32 and the two bytes make up the 34-byte metafile header: cbSize, the four
        // bounds, the two point sizes, cbSave, compression and filter.
        for (uint32_t& x : v) xls.readInt32(x, remaining);
        cbSize = v[0];
        for (int i = 0; i < 4; ++i) rcBounds[i] = int32_t(v[1 + i]);
        ptSize = {int32_t(v[5]), int32_t(v[6])};
        cbSave = v[7];
        xls.readWithContinueRecords(&compression, 1, remaining);
        xls.readWithContinueRecords(&filter, 1, remaining);
    } else {
        xls.readWithContinueRecords(&tag, 1, remaining);
    }
    xls.enterContinue(remaining);
    // The data fills its records to their ends; Excel continues a drawing
    // group's data in CONTINUE or further MSODRAWINGGROUP records.
    size_t done = 0;
    while (done < data.size()) {
        // When a record is used up, the next record's 4-byte header is read raw; only id 0x00EB or
        // CONTINUE may carry on the data, and its size becomes the new remaining.
        if (remaining == 0) {
            uint16_t id = 0, size = 0;
            if (xls.readRaw16(id) != 2 || xls.readRaw16(size) != 2) throw xlerror(corrupted);
            if (id != 0x00EB && id != Xls::CONTINUE) throw xlerror("error in record OfficeArtBlip");
            remaining = size;
            continue;
        }
        // Example: with 10000 data bytes and 3000 remaining, 3000 are taken; a following record of
        // 8224 bytes gives the last 7000 and leaves 1224 in remaining for what comes next.
        size_t piece = std::min<size_t>(data.size() - done, remaining);
        if (xls.readRaw(data.data() + done, piece) != piece) throw xlerror(corrupted);
        done += piece;
        remaining = uint16_t(remaining - piece);
    }
    dataRead();
    // The result is the record's size from its header; the 4-byte headers of the records that the
    // data ran into are not counted.
    return 8 + recLen;
}

// ---------------------------------------------------------------- writing

uint32_t OfficeArtBlip::write(Xls& xls, uint16_t& room) {
    // Fields go out in the order that read takes them; the fixed fields are written whole, and
    // only the image data goes through writeCont.
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    officeart::writeWhole(xls, rgbUid1.data(), 16, room);
    if (twoUids()) officeart::writeWhole(xls, rgbUid2.data(), 16, room);
    if (isMetafile()) {
        uint8_t h[metafileHeaderSize];
        le::store32(h, cbSize);
        for (int i = 0; i < 4; ++i) le::store32(h + 4 + 4 * i, uint32_t(rcBounds[i]));
        le::store32(h + 20, uint32_t(ptSize[0]));
        le::store32(h + 24, uint32_t(ptSize[1]));
        le::store32(h + 28, cbSave);
        h[32] = compression;
        h[33] = filter;
        officeart::writeWhole(xls, h, metafileHeaderSize, room);
    } else {
        officeart::writeWhole(xls, &tag, 1, room);
    }
    xls.writeCont(data.data(), data.size(), room);
    return size();
}

// ---------------------------------------------------------------- kinds and sizes

OfficeArtBlipEMF::OfficeArtBlipEMF() : OfficeArtBlipOf(emfKind) {}
OfficeArtBlipEMF::OfficeArtBlipEMF(const uint8_t* bytes, size_t size) : OfficeArtBlipOf(emfKind) { setImage(bytes, size); }
// Needs 20 data bytes for the width and 24 for the height; less data, or a negative value, gives
// 0.
uint32_t OfficeArtBlipEMF::width() const { return data.size() >= 20 ? nonNegative(int32_t(le::load32(&data[16]))) : 0; }
uint32_t OfficeArtBlipEMF::height() const { return data.size() >= 24 ? nonNegative(int32_t(le::load32(&data[20]))) : 0; }

OfficeArtBlipWMF::OfficeArtBlipWMF() : OfficeArtBlipOf(wmfKind) {}
OfficeArtBlipWMF::OfficeArtBlipWMF(const uint8_t* bytes, size_t size) : OfficeArtBlipOf(wmfKind) { setImage(bytes, size); }

OfficeArtBlipPICT::OfficeArtBlipPICT() : OfficeArtBlipOf(pictKind) {}
OfficeArtBlipTIFF::OfficeArtBlipTIFF() : OfficeArtBlipOf(tiffKind) {}

OfficeArtBlipJPEG::OfficeArtBlipJPEG() : OfficeArtBlipOf(jpegKind) {}
OfficeArtBlipJPEG::OfficeArtBlipJPEG(const uint8_t* bytes, size_t size) : OfficeArtBlipOf(jpegKind) {
    setImage(bytes, size);
    measureJpeg(data.data(), data.size(), jpegWidth, jpegHeight);
}
// Runs after read, so reading a JPEG blip whose data does not start with FF D8 throws "invalid jpg
// file".
void OfficeArtBlipJPEG::dataRead() { measureJpeg(data.data(), data.size(), jpegWidth, jpegHeight); }

OfficeArtBlipPNG::OfficeArtBlipPNG() : OfficeArtBlipOf(pngKind) {}
OfficeArtBlipPNG::OfficeArtBlipPNG(const uint8_t* bytes, size_t size) : OfficeArtBlipOf(pngKind) { setImage(bytes, size); }
// The 8-byte PNG signature and the first chunk's length and type come first, so the width sits at
// 16 and the height at 20, both big-endian.
uint32_t OfficeArtBlipPNG::width() const { return data.size() >= 20 ? be32(&data[16]) : 0; }
uint32_t OfficeArtBlipPNG::height() const { return data.size() >= 24 ? be32(&data[20]) : 0; }

OfficeArtBlipDIB::OfficeArtBlipDIB() : OfficeArtBlipOf(dibKind) {}
OfficeArtBlipDIB::OfficeArtBlipDIB(const uint8_t* bytes, size_t size) : OfficeArtBlipOf(dibKind) { setImage(bytes, size); }

// The 12-byte core header holds u16 sizes; the larger headers i32 ones, with
// a negative height for a top-down bitmap.
uint32_t OfficeArtBlipDIB::width() const {
    // The data's first u32 is the header size, because setImage has dropped any BM file header;
    // with fewer than 8 bytes the width is 0.
    if (data.size() >= 8 && le::load32(&data[0]) == 12) return le::load16(&data[4]);
    return data.size() >= 8 ? nonNegative(int32_t(le::load32(&data[4]))) : 0;
}

uint32_t OfficeArtBlipDIB::height() const {
    if (data.size() >= 8 && le::load32(&data[0]) == 12) return le::load16(&data[6]);
    if (data.size() < 12) return 0;
    // The i32 is widened before it is negated, so the most negative height, -2147483648, gives
    // 2147483648 without overflow; fewer than 12 bytes give 0.
    int64_t h = int32_t(le::load32(&data[8]));
    return uint32_t(h < 0 ? -h : h);
}

void measureJpeg(const uint8_t* b, size_t size, uint16_t& width, uint16_t& height) {
    if (size < 3 || b[0] != 0xFF || b[1] != 0xD8) throw xlerror("invalid jpg file");
    // Scanning starts after the 2-byte start marker; each segment that is not a start-of-frame is
    // skipped by its big-endian length, whatever its marker.
    size_t i = 2;
    for (;;) {
        // Each byte is looked at only once it is known to lie in the data.
        if (i + 1 < size && b[i] == 0xFF && b[i + 1] >= 0xC0 && b[i + 1] <= 0xC3) {
            // After FF Cx come a 2-byte length and one precision byte, so the height sits at i + 5
            // and the width at i + 7; a value past the end gives 0.
            height = i + 6 < size ? be16(b + i + 5) : 0;
            width = i + 8 < size ? be16(b + i + 7) : 0;
            return;
        }
        if (i + 3 >= size) throw xlerror("error in record OfficeArtBlipJPEG (2)");
        // Example: an FF E0 segment with length 16 at i = 2 moves i to 20; running past the end
        // returns with width and height untouched.
        i += 2 + be16(b + i + 2);
        if (i >= size) return;
    }
}

}  // namespace tabulix
