// DirEntry: one 128-byte entry of a compound file's directory (a storage or
// stream: its name, type, red-black tree links, first sector and size).
#pragma once

#include <cstdint>
#include <string_view>

namespace tabulix {

class DirEntry {
public:
    static constexpr uint32_t diskSize = 128;
    static constexpr uint32_t maxNameUnits = 32;  // the NUL included

    enum ObjectType : uint8_t { Unknown = 0, Storage = 1, Stream = 2, RootStorage = 5 };

    DirEntry() = default;
    // A fresh black entry without siblings, data or times. Throws xlerror for a
    // null name or one of 32 or more units.
    DirEntry(const char16_t* name, uint8_t objectType, uint32_t childId);

    // Reads the entry from 128 bytes; returns 128. The name keeps at most 32
    // units and the stream size's upper half is dropped.
    uint32_t read(const uint8_t* bytes);
    // Writes the entry as 128 bytes; returns 128.
    uint32_t write(uint8_t* bytes) const;

    // The name up to its first NUL (never past the 32-unit field).
    std::u16string_view nameView() const;
    // True when the name equals the ASCII text, letters compared without case.
    bool nameEquals(std::string_view ascii) const;

    char16_t name[maxNameUnits] = {};
    uint16_t nameLength = 0;  // bytes, the NUL included
    uint8_t objectType = Unknown;
    uint8_t colorFlag = 0;
    uint32_t leftSiblingId = 0;
    uint32_t rightSiblingId = 0;
    uint32_t childId = 0;
    uint8_t clsid[16] = {};
    uint32_t stateBits = 0;
    uint64_t creationTime = 0;
    uint64_t modifiedTime = 0;
    uint32_t startingSectorLocation = 0;
    uint64_t streamSize = 0;
};

}  // namespace tabulix
