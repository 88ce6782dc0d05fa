// OfficeArtBlip: building blips from image bytes, measuring them, and
// reading and writing blip records.
#include "engine/xls/OfficeArtBlip.h"

#include "engine/xls/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tabulix {

namespace {

// One row per blip kind: the class name for errors, the instances for one and for two identifiers,
// the store's blip type and the interface's picture type.
struct KindInfo {
    const char* className;
    uint16_t singleUid;
    uint16_t doubleUid;
    uint8_t blipType;
    PictureType pictureType;
};

// Indexed by the enum's value, so the rows must stay in Kind's declaration order, EMF first and
// TIFF last.
const KindInfo& infoOf(OfficeArtBlip::Kind kind) {
    static constexpr KindInfo table[] = {
        {"OfficeArtBlipEMF", 0x3D4, 0x3D5, 2, PictureTypeEmf},
        {"OfficeArtBlipWMF", 0x216, 0x217, 3, PictureTypeWmf},
        {"OfficeArtBlipPICT", 0x542, 0x543, 4, PictureTypePict},
        {"OfficeArtBlipJPEG", 0x46A, 0x46B, 5, PictureTypeJpeg},
        {"OfficeArtBlipPNG", 0x6E0, 0x6E1, 6, PictureTypePng},
        {"OfficeArtBlipDIB", 0x7A8, 0x7A9, 7, PictureTypeDib},
        {"OfficeArtBlipTIFF", 0x6E4, 0x6E5, 17, PictureTypeTiff},
    };
    return table[int(kind)];
}

// The instances of a CMYK JPEG (record type 0xF02A).
constexpr uint16_t cmykSingleUid = 0x6E2;
constexpr uint16_t cmykDoubleUid = 0x6E3;
// A second JPEG record type; kindOfType maps it to JPEG, and isSingleUid accepts the two instances
// above only for JPEG.
constexpr uint16_t recTypeJpegCmyk = 0xF02A;

// Bytes of the metafile header, read and written as one block: cbSize, four bounds, two size
// values, cbSave, compression and filter (4 + 16 + 8 + 4 + 1 + 1).
constexpr uint32_t metafileHeaderSize = 34;

// Big-endian readers for the PNG and JPEG fields, which store integers most significant byte
// first.
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A fixed block that must stay in one BIFF record: moved whole into a new
// CONTINUE record when it does not fit the room left.
void writeWhole(Xls& xls, const void* bytes, uint16_t n, uint16_t& room) {
    // room is reduced only after the write; the block is never split between records.
    if (room < n)
        xls.startContinue(room);
    xls.write(bytes, n);
    room = uint16_t(room - n);
}

}  // namespace

// The kind a blip record type holds; false for a type that is no blip.
bool kindOfType(uint16_t recType, OfficeArtBlip::Kind& kind) {
    using Kind = OfficeArtBlip::Kind;
    // Both 0xF01D and the CMYK type give JPEG, so isValid accepts either for a JPEG blip.
    switch (recType) {
    case 0xF01A: kind = Kind::EMF; return true;
    case 0xF01B: kind = Kind::WMF; return true;
    case 0xF01C: kind = Kind::PICT; return true;
    case 0xF01D:
    case recTypeJpegCmyk: kind = Kind::JPEG; return true;
    case 0xF01E: kind = Kind::PNG; return true;
    case 0xF01F: kind = Kind::DIB; return true;
    case 0xF029: kind = Kind::TIFF; return true;
    default: return false;
    }
}

bool OfficeArtBlip::isBlipType(uint16_t recType) {
    Kind kind;
    return kindOfType(recType, kind);
}

std::unique_ptr<OfficeArtBlip> OfficeArtBlip::forRecordType(uint16_t recType) {
    switch (recType) {
    case 0xF01A: return std::make_unique<OfficeArtBlipEMF>();
    case 0xF01B: return std::make_unique<OfficeArtBlipWMF>();
    case 0xF01C: return std::make_unique<OfficeArtBlipPICT>();
    case 0xF01D: return std::make_unique<OfficeArtBlipJPEG>();
    // A CMYK JPEG reads like any JPEG but keeps its own record type and instance, so it is written
    // back with them.
    case recTypeJpegCmyk: {
        auto blip = std::make_unique<OfficeArtBlipJPEG>();
        blip->header.recType = recTypeJpegCmyk;
        blip->header.setRecInstance(cmykSingleUid);
        return blip;
    }
    case 0xF01E: return std::make_unique<OfficeArtBlipPNG>();
    case 0xF01F: return std::make_unique<OfficeArtBlipDIB>();
    case 0xF029: return std::make_unique<OfficeArtBlipTIFF>();
    default: return nullptr;
    }
}

std::unique_ptr<OfficeArtBlip> OfficeArtBlip::fromImage(const uint8_t* d, size_t n) {
    // At least 5 bytes are needed, so the four signature bytes checked below are in range.
    if (d == nullptr || n <= 4)
        throw xlerror("unknown picture format");
    if (d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G')
        return std::make_unique<OfficeArtBlipPNG>(d, n);
    if (d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return std::make_unique<OfficeArtBlipJPEG>(d, n);
    if (d[0] == 0xD7 && d[1] == 0xCD && d[2] == 0xC6 && d[3] == 0x9A)
        return std::make_unique<OfficeArtBlipWMF>(d, n);
    // A bitmap file, or a bare bitmap whose information header begins with
    // its own size (core, Windows 3, OS/2 2, version 4 and 5 headers).
    uint32_t headerSize = le::load32(d);
    // The first four bytes read little-endian, so a bare DIB whose header size is e.g. 40 matches;
    // a BM file keeps its file header here and the constructor strips it.
    if ((d[0] == 'B' && d[1] == 'M') || headerSize == 12 || headerSize == 40 || headerSize == 64 ||
        headerSize == 108 || headerSize == 124)
        return std::make_unique<OfficeArtBlipDIB>(d, n);
    // An enhanced metafile opens with its header record (type 1) that carries
    // the signature " EMF" at offset 40; a plain Windows metafile also starts
    // with 01 00 and must not pass for one.
    if (n >= 44 && headerSize == 1 && std::memcmp(d + 40, " EMF", 4) == 0)
        return std::make_unique<OfficeArtBlipEMF>(d, n);
    throw xlerror("unknown picture format");
}

OfficeArtBlip::OfficeArtBlip(Kind kind, uint16_t recType) : _kind(kind) {
    header.setRecVer(0);
    // Starts with the kind's single-identifier instance; forRecordType may replace it for CMYK.
    header.setRecInstance(infoOf(kind).singleUid);
    header.recType = recType;
}

OfficeArtBlip::OfficeArtBlip(Kind kind, uint16_t recType, const uint8_t* bytes, size_t size)
    : OfficeArtBlip(kind, recType) {
    if (size == 0 || bytes == nullptr)
        throw xlerror("OfficeArtBlip: buffer is empty");
    static constexpr uint8_t placeableKey[4] = {0xD7, 0xCD, 0xC6, 0x9A};
    // The 22-byte header is dropped only when more bytes follow it; what follows becomes the
    // blip's data.
    if (size > 22 && std::memcmp(bytes, placeableKey, 4) == 0)
        bytes += 22, size -= 22;
    // Dropping the 14-byte file header leaves the information header first, where width and height
    // look for the DIB size.
    if (size > 14 && bytes[0] == 'B' && bytes[1] == 'M')
        bytes += 14, size -= 14;
    // Bounds the size so it fits the 32-bit size fields.
    if (size > 0xFFFFFFFFu - 64)
        throw xlerror("OfficeArtBlip: picture is too large");
    _data.assign(bytes, bytes + size);
    // The digest is taken after the headers are stripped, over exactly the bytes stored.
    _uid1 = md4(_data.data(), _data.size());
    _cbSize = _cbSave = uint32_t(_data.size());
    // measureJpeg throws for malformed JPEG bytes, before the blip is marked present.
    if (kind == Kind::JPEG)
        measureJpeg();
    absent = false;
}

std::unique_ptr<OfficeArtRecordBase> OfficeArtBlip::clone() const {
    // Uses the copy constructor, so the clone keeps this blip's kind and image bytes.
    return std::unique_ptr<OfficeArtBlip>(new OfficeArtBlip(*this));
}

bool OfficeArtBlip::isValid() const {
    Kind kind;
    // Valid only with version 0 and a record type of this blip's own kind.
    return header.recVer() == 0 && kindOfType(header.recType, kind) && kind == _kind;
}

const char* OfficeArtBlip::className() const {
    return infoOf(_kind).className;
}

bool OfficeArtBlip::isSingleUid() const {
    const KindInfo& info = infoOf(_kind);
    uint16_t inst = header.recInstance();
    // The CMYK instances pass only for JPEG; for other kinds they fall through to the throw.
    if (inst == info.singleUid || (_kind == Kind::JPEG && inst == cmykSingleUid))
        return true;
    if (inst == info.doubleUid || (_kind == Kind::JPEG && inst == cmykDoubleUid))
        return false;
    throw xlerror(std::string("error in record ") + className());
}

uint8_t OfficeArtBlip::blipType() const {
    return infoOf(_kind).blipType;
}

PictureType OfficeArtBlip::pictureType() const {
    return infoOf(_kind).pictureType;
}

uint32_t OfficeArtBlip::fixedSize() const {
    // Identifiers plus either the metafile header or the one tag byte; e.g. a single-identifier
    // PNG gives 16 + 1 = 17, a two-identifier EMF 32 + 34 = 66.
    return (isSingleUid() ? 16 : 32) + (isMetafile() ? metafileHeaderSize : 1);
}

uint32_t OfficeArtBlip::dataSize() const {
    return fixedSize() + uint32_t(_data.size());
}

uint32_t OfficeArtBlip::width() const {
    const uint8_t* d = _data.data();
    size_t n = _data.size();
    switch (_kind) {
    // Reads the signed values at offsets 16 and 20 of the data and takes their magnitude; data too
    // short gives 0.
    case Kind::EMF: return n >= 20 ? uint32_t(std::abs(int32_t(le::load32(d + 16)))) : 0;
    // No size is read from a WMF; 200 is returned for both width and height.
    case Kind::WMF: return 200;
    case Kind::JPEG: return _jpegWidth;
    // The IHDR width sits at offset 16, after the 8-byte signature and the chunk's length and
    // type.
    case Kind::PNG: return n >= 20 ? be32(d + 16) : 0;
    // Width at offset 4 of the information header, taken as its magnitude.
    case Kind::DIB: return n >= 8 ? uint32_t(std::abs(int32_t(le::load32(d + 4)))) : 0;
    default: return 0;
    }
}

uint32_t OfficeArtBlip::height() const {
    const uint8_t* d = _data.data();
    size_t n = _data.size();
    switch (_kind) {
    case Kind::EMF: return n >= 24 ? uint32_t(std::abs(int32_t(le::load32(d + 20)))) : 0;
    case Kind::WMF: return 200;
    case Kind::JPEG: return _jpegHeight;
    case Kind::PNG: return n >= 24 ? be32(d + 20) : 0;
    // A negative height is a top-down bitmap of that many rows.
    case Kind::DIB: return n >= 12 ? uint32_t(std::abs(int32_t(le::load32(d + 8)))) : 0;
    default: return 0;
    }
}

void OfficeArtBlip::measureJpeg() {
    const uint8_t* d = _data.data();
    size_t n = _data.size();
    if (n < 3 || d[0] != 0xFF || d[1] != 0xD8)
        throw xlerror("invalid jpg file");
    // Walk the marker segments to the first start-of-frame; every byte is
    // checked to lie inside the data before it is read.
    size_t i = 2;
    for (;;) {
        // A byte pair FF C0 to FF C3 ends the walk; height and width follow the 2-byte marker,
        // 2-byte length and 1-byte precision, and read as 0 when out of range.
        if (i + 1 < n && d[i] == 0xFF && d[i + 1] >= 0xC0 && d[i + 1] <= 0xC3) {
            _jpegHeight = i + 6 < n ? be16(d + i + 5) : 0;
            _jpegWidth = i + 8 < n ? be16(d + i + 7) : 0;
            return;
        }
        // The segment length needs two bytes after the marker; none means the data ends
        // mid-segment.
        if (i + 3 >= n)
            throw xlerror("error in record OfficeArtBlipJPEG (2)");
        // Skips the marker plus the segment, whose length counts its own two bytes; e.g. at i = 2
        // a length of 16 moves i to 20.
        i += 2 + size_t(be16(d + i + 2));
        // Running off the end without a frame leaves the stored size unchanged.
        if (i >= n)
            return;
    }
}

uint32_t OfficeArtBlip::read(Xls& xls, uint16_t& remaining) {
    uint32_t n = readHeader(xls, remaining);
    // Zero means no header, which a blip must have.
    if (n == 0)
        throw xlerror("error in record OfficeArtBlip");
    return n + readData(xls, remaining);
}

uint32_t OfficeArtBlip::readData(Xls& xls, uint16_t& remaining) {
    auto block = [&](void* to, uint32_t count) {
        xls.enterContinue(remaining);
        if (xls.readWithContinueRecords(to, count, remaining) != count)
            throw xlerror("OfficeArt: file is corrupt");
    };
    uint32_t fixed = fixedSize();
    uint32_t recLen = header.recLen;
    // recLen must cover the fixed part, and the image bytes must not exceed the stream, before the
    // buffer is sized from them.
    if (recLen < fixed || recLen - fixed > xls.streamSize())
        throw xlerror("OfficeArtBlip: data is corrupted");
    block(_uid1.data(), 16);
    // isSingleUid throws here for an instance that is neither of the kind's values.
    if (!isSingleUid())
        block(_uid2.data(), 16);
    if (isMetafile()) {
        uint8_t head[metafileHeaderSize];
        block(head, metafileHeaderSize);
        _cbSize = le::load32(head);
        for (int k = 0; k < 4; ++k)
            _rcBounds[k] = int32_t(le::load32(head + 4 + 4 * k));
        _ptSize[0] = int32_t(le::load32(head + 20));
        _ptSize[1] = int32_t(le::load32(head + 24));
        _cbSave = le::load32(head + 28);
        _compression = head[32];
        _filter = head[33];
    } else {
        block(&_tag, 1);
    }
    // The image bytes below are read raw, so CONTINUE records are handled by hand from here on.
    xls.enterContinue(remaining);

    // The image runs on into CONTINUE (or further MSODRAWINGGROUP) records.
    _data.assign(recLen - fixed, 0);
    size_t done = 0;
    while (done < _data.size()) {
        // At a record's end the next record header is read; only the two accepted ids may carry
        // the rest of the image, and its length becomes remaining.
        if (remaining == 0) {
            uint16_t id = 0, size = 0;
            if (xls.readRaw16(id) != 2 || xls.readRaw16(size) != 2 || (id != 0x00EB && id != Xls::CONTINUE))
                throw xlerror("error in record OfficeArtBlip");
            remaining = size;
            continue;
        }
        // Takes as much as both the image and the current record still hold; e.g. 5000 bytes due
        // with 3000 left in the record reads 3000 first.
        size_t piece = std::min<size_t>(_data.size() - done, remaining);
        if (xls.readRaw(_data.data() + done, piece) != piece)
            throw xlerror("OfficeArtBlip: data is corrupted");
        remaining = uint16_t(remaining - piece);
        done += piece;
    }
    if (_kind == Kind::JPEG) {
        // A picture Excel stored is kept whatever its inner structure; only
        // its size stays unknown.
        try {
            measureJpeg();
        } catch (const xlerror&) {
            _jpegWidth = _jpegHeight = 0;
        }
    }
    // Returns recLen, the bytes consumed after the header.
    return recLen;
}

uint32_t OfficeArtBlip::writeData(Xls& xls, uint16_t& room) const {
    // Identifiers and the fixed header stay whole in one record; only the image bytes below may
    // span records.
    writeWhole(xls, _uid1.data(), 16, room);
    if (!isSingleUid())
        writeWhole(xls, _uid2.data(), 16, room);
    if (isMetafile()) {
        uint8_t head[metafileHeaderSize];
        le::store32(head, _cbSize);
        for (int k = 0; k < 4; ++k)
            le::store32(head + 4 + 4 * k, uint32_t(_rcBounds[k]));
        le::store32(head + 20, uint32_t(_ptSize[0]));
        le::store32(head + 24, uint32_t(_ptSize[1]));
        le::store32(head + 28, _cbSave);
        head[32] = _compression;
        head[33] = _filter;
        writeWhole(xls, head, metafileHeaderSize, room);
    } else {
        writeWhole(xls, &_tag, 1, room);
    }
    if (!_data.empty())
        xls.writeCont(_data.data(), _data.size(), room);
    // Returns dataSize, the fixed part plus the image bytes.
    return dataSize();
}

}  // namespace tabulix
