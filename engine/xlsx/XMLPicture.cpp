// XMLPicture: image headers walked for the picture's size.
#include "engine/xlsx/XMLPicture.h"

#include "engine/AsciiNoCase.h"
#include "engine/xlerror.h"

#include <cstdlib>

namespace tabulix {

namespace {

// A read-only view over a vector it holds by reference; no read checks bounds, so every caller
// checks the length first.
class Bytes {
public:
    explicit Bytes(const std::vector<char>& v) : _v(v) {}
    size_t size() const { return _v.size(); }
    // Read through unsigned char so bytes of 0x80 and above do not come out negative.
    unsigned at(size_t i) const { return static_cast<unsigned char>(_v[i]); }
    // The top byte is widened to uint32_t before its shift, so a byte of 0x80 or more does not
    // overflow a signed int.
    uint32_t le32(size_t i) const { return at(i) | at(i + 1) << 8 | at(i + 2) << 16 | uint32_t(at(i + 3)) << 24; }
    uint32_t be32(size_t i) const { return uint32_t(at(i)) << 24 | at(i + 1) << 16 | at(i + 2) << 8 | at(i + 3); }
    unsigned le16(size_t i) const { return at(i) | at(i + 1) << 8; }
    unsigned be16(size_t i) const { return at(i) << 8 | at(i + 1); }

private:
    const std::vector<char>& _v;
};

// A dimension stored as a signed 32-bit value (a top-down bitmap has a
// negative height): its magnitude.
int32_t magnitude(uint32_t stored) {
    // Read as signed: a stored 0xFFFFFF9C is -100 and gives 100; the magnitude of INT32_MIN does
    // not fit and is clipped to INT32_MAX.
    int64_t v = int32_t(stored);
    v = v < 0 ? -v : v;
    return v > INT32_MAX ? INT32_MAX : int32_t(v);
}

}  // namespace

// Exact, case-sensitive comparison: "PNG" or "jpeg" give empty.
std::u16string imageContentType(const std::u16string& extension) {
    if (extension == u"png") return u"image/png";
    if (extension == u"jpg") return u"image/jpeg";
    if (extension == u"wmf") return u"image/x-wmf";
    if (extension == u"bmp") return u"image/bmp";
    if (extension == u"emf") return u"image/x-emf";
    if (extension == u"gif") return u"image/gif";
    return {};
}

XMLPicture::XMLPicture(const std::vector<char>* bytes, const std::u16string& extension, std::u16string path,
                       std::u16string linkPath, bool lenient)
    : _path(std::move(path)), _linkPath(std::move(linkPath)) {
    // A null buffer is read as this empty one, so only a WMF gets a type without bytes; everything
    // else ends as type 255 and 0 x 0.
    static const std::vector<char> none;
    try {
        readHeader(bytes ? *bytes : none, extension);
    } catch (const xlerror&) {
        if (!lenient) throw;
        _width = _height = 0;
        _type = PictureType(255);
    }
    // Only a picture with a part path keeps the buffer; a link-only picture reports no data.
    if (!_path.empty()) _data = bytes;
}

void XMLPicture::readHeader(const std::vector<char>& raw, const std::u16string& ext) {
    Bytes b(raw);
    const size_t n = b.size();
    if (equalAsciiNoCase(ext, u"bmp") && n >= 18) {
        // With a file header ("BM") the information header starts at 14; a
        // bare bitmap starts with it. Its size says which kind it is: the old
        // 12-byte core header holds 16-bit dimensions.
        size_t info = b.at(0) == 'B' && b.at(1) == 'M' ? 14 : 0;
        // A 12-byte core header holds 16-bit width and height at 4 and 6; every other size holds
        // signed 32-bit ones at 4 and 8.
        if (n >= info + 12 && b.le32(info) == 12) {
            _type = PictureTypeDib;
            _width = int32_t(b.le16(info + 4));
            _height = int32_t(b.le16(info + 6));
            return;
        }
        if (n >= info + 12) {
            _type = PictureTypeDib;
            _width = magnitude(b.le32(info + 4));
            _height = magnitude(b.le32(info + 8));
            return;
        }
    }
    if (equalAsciiNoCase(ext, u"png") && n >= 24) {
        _type = PictureTypePng;
        // After the 8-byte signature and the first chunk's length and type, the header chunk gives
        // big-endian width at 16 and height at 20.
        _width = magnitude(b.be32(16));
        _height = magnitude(b.be32(20));
        return;
    }
    if (equalAsciiNoCase(ext, u"gif") && n > 13) {
        _type = PictureTypeGif;
        size_t p = 13;
        // Bit 0x80 of byte 10 flags a global colour table of 3 * 2^(N+1) bytes, N being the low
        // three bits: N = 7 gives 768 bytes after the 13-byte header.
        if (b.at(10) & 0x80) p += 3u << ((b.at(10) & 7) + 1);
        // Extension blocks (graphic control, application, comment, plain
        // text) stand before the first image descriptor: skip them all.
        while (p + 1 < n && b.at(p) == 0x21) {
            // Each extension skips its introducer and label, then sub-blocks each led by its
            // length, up to the zero that ends them.
            p += 2;
            while (p < n && b.at(p) != 0) p += b.at(p) + 1u;
            ++p;
        }
        // The image descriptor needs its separator and nine bytes; its width and height stand at 5
        // and 7, after the left and top positions.
        if (p + 9 >= n || b.at(p) != 0x2C) {
            _type = PictureType(255);
            throw xlerror("gif picture is corrupted");
        }
        _width = int32_t(b.le16(p + 5));
        _height = int32_t(b.le16(p + 7));
        return;
    }
    if ((equalAsciiNoCase(ext, u"jpg") || equalAsciiNoCase(ext, u"jpeg")) && n > 4) {
        // The data must open with the start-of-image marker.
        if (b.at(0) != 0xFF || b.at(1) != 0xD8) throw xlerror("invalid jpg file");
        _type = PictureTypeJpeg;
        size_t i = 2;
        for (;;) {
            if (i + 1 >= n) throw xlerror("jpg picture is corrupted");
            unsigned m0 = b.at(i), m1 = b.at(i + 1);
            i += 2;
            // Frame headers of the first four kinds: after the marker come the length, the
            // precision, then height and width.
            if (m0 == 0xFF && m1 >= 0xC0 && m1 <= 0xC3) {
                if (i + 6 >= n) throw xlerror("jpg picture is corrupted");
                _height = int32_t(b.be16(i + 3));
                _width = int32_t(b.be16(i + 5));
                return;
            }
            if (i + 1 >= n) throw xlerror("jpg picture is corrupted");
            // Any other segment is skipped by its length, which counts its own two bytes, landing
            // on the next marker.
            i += b.be16(i);
            // Running off the end leaves type JPEG with the size as it was.
            if (i >= n) return;  // no frame header: size unknown
        }
    }
    if (equalAsciiNoCase(ext, u"wmf")) {
        _type = PictureTypeWmf;
        // No header is read for WMF: every one gets a fixed 200 x 200.
        _width = _height = 200;
        return;
    }
    if (equalAsciiNoCase(ext, u"emf") && n >= 24) {
        _type = PictureTypeEmf;
        // The right and bottom of the header's bounds rectangle are taken as width and height.
        _width = magnitude(b.le32(16));
        _height = magnitude(b.le32(20));
        return;
    }
    // An unknown extension or too short a buffer gives type 255 and 0 x 0 without throwing.
    _type = PictureType(255);
    _width = _height = 0;
}

void XMLPicture::data(const char** out, unsigned* size) const {
    // An empty buffer is reported like a missing one, as null and 0.
    bool have = _data && !_data->empty();
    if (out) *out = have ? _data->data() : nullptr;
    if (size) *size = have ? unsigned(_data->size()) : 0;
}

}  // namespace tabulix
