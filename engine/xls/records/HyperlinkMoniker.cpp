// Reading and writing of hyperlink monikers and hyperlink strings.
#include "engine/xls/records/HyperlinkMoniker.h"

#include "engine/StrConv.h"
#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xlerror.h"

namespace tabulix {

// setTarget assigns one of these two class ids to clsid.
const Guid HyperlinkMoniker::urlClass = {0x79EAC9E0, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
const Guid HyperlinkMoniker::fileClass = {0x00000303, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const Guid URLMoniker::serialGuidDefault = {
    0xF4815879, 0x1D3B, 0x487F, {0xAF, 0x2C, 0x82, 0x5D, 0xC4, 0x85, 0x27, 0x63}};

namespace {

// Reads n bytes (CONTINUE-aware) after checking that they can be there.
std::vector<uint8_t> readBytes(Xls& xls, uint64_t n, uint16_t& remaining, const char* message) {
    // canFollow is checked before the bytes are appended, and the append must then deliver all n
    // bytes. Either failure throws with the caller's message.
    std::vector<uint8_t> bytes;
    if (!canFollow(xls, n)) throw xlerror(message);
    if (appendCont(xls, bytes, n, remaining) != n) throw xlerror(message);
    return bytes;
}

// Little-endian units up to the first NUL.
std::u16string unitsToText(const std::vector<uint8_t>& bytes) {
    // Pairs of bytes are read as little-endian units until a NUL; an odd trailing byte is ignored.
    // Example: bytes 41 00 42 00 00 00 give u"AB".
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char16_t c = char16_t(le::load16(bytes.data() + i));
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

// A short read becomes an exception; the fixed result lets callers simply add up the sizes.
uint64_t readU32(Xls& xls, uint32_t& v, uint16_t& remaining, const char* message) {
    if (xls.readInt32(v, remaining) != 4) throw xlerror(message);
    return 4;
}

uint64_t readU16(Xls& xls, uint16_t& v, uint16_t& remaining, const char* message) {
    if (xls.readInt16(v, remaining) != 2) throw xlerror(message);
    return 2;
}

}  // namespace

// ---------------------------------------------------------------- HyperlinkString

uint64_t HyperlinkString::read(Xls& xls, uint16_t& remaining) {
    // count is in 16-bit units, the NUL included. It is widened to 64 bits before doubling, and
    // the result counts every byte, even those after a NUL.
    static constexpr const char* message = "error reading HyperlinkString";
    uint32_t count = 0;
    uint64_t n = readU32(xls, count, remaining, message);
    text = unitsToText(readBytes(xls, uint64_t(count) * 2, remaining, message));
    return n + uint64_t(count) * 2;
}

uint64_t HyperlinkString::write(Xls& xls) const {
    // The count written is one more than the text, covering the terminating unit.
    return xls.writeInt32(uint32_t(text.size() + 1)) + xls.writeString(std::u16string_view(text));
}

// ---------------------------------------------------------------- URLMoniker

uint64_t URLMoniker::read(Xls& xls, uint16_t& remaining) {
    // length is the byte count of everything after the length field; it must hold at least the
    // NUL.
    static constexpr const char* message = "error reading URLMoniker";
    uint32_t length = 0;
    uint64_t n = readU32(xls, length, remaining, message);
    if (length < 2 || !canFollow(xls, length)) throw xlerror(message);
    // The URL and its NUL lie within the length.
    uint64_t urlBytes = xls.readString(url, length / 2 - 1, remaining);
    n += urlBytes;
    // The short form applies when the string used the whole length. Otherwise exactly 24 bytes
    // must follow it: a 16-byte GUID, a 4-byte version and 4 bytes of flags.
    if (urlBytes == length) {
        shortForm = true;
        return n;
    }
    if (urlBytes + 24 != length) throw xlerror(message);
    shortForm = false;
    // The GUID is read raw, so remaining is lowered by hand.
    if (remaining < Guid::size || serialGUID.read(xls) != Guid::size) throw xlerror(message);
    remaining = uint16_t(remaining - Guid::size);
    n += Guid::size;
    n += readU32(xls, serialVersion, remaining, message);
    return n + readU32(xls, uriFlags, remaining, message);
}

// 4 for the length field, plus (units + NUL) × 2, plus 24 in the long form. Example: a short "ab"
// gives 4 + 6 = 10.
uint32_t URLMoniker::size() const { return 4 + uint32_t(url.size() + 1) * 2 + (shortForm ? 0 : 24); }

uint64_t URLMoniker::write(Xls& xls) const {
    // The length field covers everything after itself, hence size() - 4.
    uint64_t n = xls.writeInt32(size() - 4) + xls.writeString(std::u16string_view(url));
    if (!shortForm) n += serialGUID.write(xls) + xls.writeInt32(serialVersion) + xls.writeInt32(uriFlags);
    return n;
}

// ---------------------------------------------------------------- FileMoniker

uint64_t FileMoniker::read(Xls& xls, uint16_t& remaining) {
    // The field order is cAnti, ANSI length, ANSI bytes, endServer, versionNumber, 20 skipped
    // bytes, cbUnicodePathSize, then the optional Unicode part.
    static constexpr const char* message = "error reading FileMoniker";
    uint32_t ansiLength = 0;
    uint64_t n = readU16(xls, cAnti, remaining, message);
    n += readU32(xls, ansiLength, remaining, message);
    std::vector<uint8_t> ansi = readBytes(xls, ansiLength, remaining, message);
    n += ansiLength;
    // The path ends at the first NUL; bytes after it are dropped but still counted in n.
    size_t nul = 0;
    while (nul < ansi.size() && ansi[nul] != 0) ++nul;
    ansiPath.assign(ansi.begin(), ansi.begin() + nul);
    n += readU16(xls, endServer, remaining, message);
    n += readU16(xls, versionNumber, remaining, message);
    readBytes(xls, 20, remaining, message);
    n += 20;
    n += readU32(xls, cbUnicodePathSize, remaining, message);
    unicodePath.clear();
    cbUnicodePathBytes = 0;
    if (cbUnicodePathSize > 0) {
        // cbUnicodePathBytes, usKeyValue and whole 16-bit units.
        if (cbUnicodePathSize < 6 || cbUnicodePathSize % 2 || !canFollow(xls, cbUnicodePathSize))
            throw xlerror(message);
        n += readU32(xls, cbUnicodePathBytes, remaining, message);
        n += readU16(xls, usKeyValue, remaining, message);
        // The 6 bytes of cbUnicodePathBytes and usKeyValue come out of the size. Example: size 14
        // leaves 8 bytes, which is 4 units.
        std::vector<uint8_t> units = readBytes(xls, cbUnicodePathSize - 6, remaining, message);
        n += units.size();
        for (size_t i = 0; i < units.size(); i += 2) unicodePath.push_back(char16_t(le::load16(units.data() + i)));
    }
    return n;
}

// Both counts are kept consistent: n units give 2n bytes and a size of 2n + 6. Example: 3 units
// give 6 and 12. ansiPath is left as it was.
void FileMoniker::setPath(const std::u16string& path) {
    unicodePath = path;
    cbUnicodePathBytes = uint32_t(path.size()) * 2;
    cbUnicodePathSize = cbUnicodePathBytes + 6;
}

uint32_t FileMoniker::size() const {
    // 35 = cAnti 2 + length 4 + NUL 1 + endServer 2 + versionNumber 2 + reserved 20 +
    // cbUnicodePathSize 4.
    return uint32_t(ansiPath.size()) + 35 + (cbUnicodePathSize > 0 ? uint32_t(unicodePath.size()) * 2 + 6 : 0);
}

uint64_t FileMoniker::write(Xls& xls) const {
    static constexpr uint8_t reserved[20] = {};
    // The ANSI length written includes the NUL.
    uint64_t n = xls.writeInt16(cAnti) + xls.writeInt32(uint32_t(ansiPath.size() + 1)) + xls.writeString(ansiPath);
    n += xls.writeInt16(endServer) + xls.writeInt16(versionNumber) + xls.write(reserved, sizeof reserved);
    n += xls.writeInt32(cbUnicodePathSize);
    if (cbUnicodePathSize > 0)
        n += xls.writeInt32(cbUnicodePathBytes) + xls.writeInt16(usKeyValue) + xls.writeStringWithoutNull(unicodePath);
    return n;
}

// ---------------------------------------------------------------- HyperlinkMoniker

uint64_t HyperlinkMoniker::read(Xls& xls, uint16_t& remaining) {
    // clsid is read raw, so remaining is lowered by hand. An unrecognised class keeps every
    // remaining byte in raw and sets remaining to 0, so nothing can be read after it.
    if (remaining < Guid::size || clsid.read(xls) != Guid::size) throw xlerror("error in reading HyperlinkMoniker");
    remaining = uint16_t(remaining - Guid::size);
    uint64_t n = Guid::size;
    raw.clear();
    if (isUrl()) return n + url.read(xls, remaining);
    if (isFile()) return n + file.read(xls, remaining);
    n += appendRaw(xls, raw, remaining);
    if (raw.size() != remaining) throw xlerror("error in reading HyperlinkMoniker");
    remaining = 0;
    return n;
}

uint32_t HyperlinkMoniker::size() const {
    // This mirrors write: the class id plus the body it selects.
    if (isUrl()) return Guid::size + url.size();
    if (isFile()) return Guid::size + file.size();
    return Guid::size + uint32_t(raw.size());
}

uint64_t HyperlinkMoniker::write(Xls& xls) const {
    uint64_t n = clsid.write(xls);
    if (isUrl()) return n + url.write(xls);
    if (isFile()) return n + file.write(xls);
    return n + xls.write(raw.data(), raw.size());
}

void HyperlinkMoniker::setTarget(const std::u16string& target) {
    const size_t hash = target.find(u'#');
    if (target.find(u"://") == std::u16string::npos && hash != std::u16string::npos) {
        clsid = fileClass;
        file.setPath(target.substr(0, hash));
    } else {
        clsid = urlClass;
        url.url = target;
    }
    raw.clear();
}

// The result is the URL, the Unicode path when present, or else the ANSI path converted by StrConv
// with the given utf8 choice. Other classes give an empty string.
std::u16string HyperlinkMoniker::targetText(bool utf8) const {
    if (isUrl()) return url.url;
    if (!isFile()) return {};
    if (file.cbUnicodePathSize > 0) return file.unicodePath;
    StrConv conv(file.ansiPath.c_str());
    return conv.wstr(utf8);
}

}  // namespace tabulix
