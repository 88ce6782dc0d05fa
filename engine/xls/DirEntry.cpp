// DirEntry: directory entries of the compound file, read and written in their
// on-disk layout.
#include "engine/xls/DirEntry.h"

#include "engine/xls/CompoundFile.h"
#include "engine/LittleEndian.h"
#include "engine/xlerror.h"

#include <cstring>

namespace tabulix {

// Builds a black, childless-of-siblings entry with no data; e.g. u"Workbook" has 8 units, so 9 are
// copied with the NUL and nameLength is (8+1)*2 = 18 bytes.
DirEntry::DirEntry(const char16_t* newName, uint8_t type, uint32_t child) {
    if (!newName) throw xlerror("DirEntry::DirEntry(): incorrect name");
    size_t length = std::char_traits<char16_t>::length(newName);
    if (length >= maxNameUnits)
        throw xlerror("DirEntry::DirEntry(): newName is too big (length must be less 32)");
    // Copying length + 1 units keeps the NUL; the check above caps length at 31, so this fits the
    // 32-unit field.
    std::copy(newName, newName + length + 1, name);
    nameLength = uint16_t((length + 1) * 2);
    objectType = type;
    colorFlag = 1;
    leftSiblingId = CompoundFile::NOSTREAM;
    rightSiblingId = CompoundFile::NOSTREAM;
    childId = child;
    startingSectorLocation = CompoundFile::ENDOFCHAIN;
}

uint32_t DirEntry::read(const uint8_t* p) {
    // All 32 units are taken whatever nameLength says, so a stored name may carry no NUL; nameView
    // bounds it.
    for (uint32_t i = 0; i < maxNameUnits; ++i) name[i] = char16_t(le::load16(p + 2 * i));
    nameLength = le::load16(p + 64);
    objectType = p[66];
    colorFlag = p[67];
    leftSiblingId = le::load32(p + 68);
    rightSiblingId = le::load32(p + 72);
    childId = le::load32(p + 76);
    std::memcpy(clsid, p + 80, 16);
    stateBits = le::load32(p + 96);
    creationTime = le::load64(p + 100);
    modifiedTime = le::load64(p + 108);
    startingSectorLocation = le::load32(p + 116);
    streamSize = le::load32(p + 120);  // the upper half is not used by version 3 files
    return diskSize;
}

uint32_t DirEntry::write(uint8_t* p) const {
    for (uint32_t i = 0; i < maxNameUnits; ++i) le::store16(p + 2 * i, uint16_t(name[i]));
    le::store16(p + 64, nameLength);
    p[66] = objectType;
    p[67] = colorFlag;
    le::store32(p + 68, leftSiblingId);
    le::store32(p + 72, rightSiblingId);
    le::store32(p + 76, childId);
    std::memcpy(p + 80, clsid, 16);
    le::store32(p + 96, stateBits);
    le::store64(p + 100, creationTime);
    le::store64(p + 108, modifiedTime);
    le::store32(p + 116, startingSectorLocation);
    // All 8 bytes are written; after read() the upper half is zero, so bytes 124 to 127 come out
    // zero.
    le::store64(p + 120, streamSize);
    return diskSize;
}

std::u16string_view DirEntry::nameView() const {
    size_t n = 0;
    while (n < maxNameUnits && name[n] != 0) ++n;
    return {name, n};
}

bool DirEntry::nameEquals(std::string_view ascii) const {
    std::u16string_view own = nameView();
    if (own.size() != ascii.size()) return false;
    // Only A to Z are folded, on both sides; each ASCII byte is widened as unsigned, so bytes of
    // 0x80 and above compare as U+0080 to U+00FF.
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (size_t i = 0; i < own.size(); ++i)
        if (fold(own[i]) != fold(char16_t(static_cast<unsigned char>(ascii[i])))) return false;
    return true;
}

}  // namespace tabulix
