// The picture store of a binary book: OfficeArtFBSE, the store entry that
// describes one picture (type, digest, size, reference count), and
// OfficeArtBStoreContainer, which holds each entry followed by its blip.
#pragma once

#include "engine/xls/Md4.h"
#include "engine/xls/OfficeArtBlip.h"
#include "engine/xls/OfficeArtRecord.h"

#include <memory>
#include <string>
#include <vector>

namespace tabulix {

class OfficeArtFBSE : public OfficeArtCloneable<OfficeArtFBSE, OfficeArtRecord<checkVer | checkType, 2, 6, 0xF007, 36>> {
public:
    OfficeArtFBSE() = default;
    // The entry of a new picture whose blip record has blipSize bytes.
    OfficeArtFBSE(const Md4Digest& digest, uint32_t blipSize);

    // Sets btWin32, btMacOS and the record instance.
    void setBlipType(uint8_t type);
    void retain() { ++cRef; }

    // The record's length covers the blip that follows it in the file.
    uint32_t writeWithBlip(Xls& xls, uint16_t& room, uint32_t blipSize) const;

    uint8_t btWin32 = 6;
    uint8_t btMacOS = 6;
    Md4Digest rgbUid{};
    uint16_t tag = 0x00FF;
    uint32_t blipSize = 0;
    uint32_t cRef = 0;
    uint32_t foDelay = 0;
    uint8_t unused1 = 0;
    uint8_t unused2 = 0;
    uint8_t unused3 = 0;
    std::u16string name;

protected:
    uint32_t dataSize() const override;
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

class OfficeArtBStoreContainer
    : public OfficeArtRecord<checkType, 15, 0, 0xF001, 0> {
public:
    OfficeArtBStoreContainer() { clear(); }
    OfficeArtBStoreContainer(const OfficeArtBStoreContainer& other);
    OfficeArtBStoreContainer& operator=(const OfficeArtBStoreContainer& other);

    std::unique_ptr<OfficeArtRecordBase> clone() const override;
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) const override;

    // Empties the store (a new book's state).
    void clear();
    // Appends a picture: its entry, then its blip. Returns its 0-based id.
    int add(std::unique_ptr<OfficeArtBlip> blip);

    // Pictures are counted by their blips.
    int pictureCount() const;
    // The blip of the picture at a 0-based position among the blips; null when none.
    const OfficeArtBlip* blip(int index) const;
    // The 1-based position in the entry list of the FBSE of picture number n
    // (1-based); throws "pictureId is out of range".
    int blipIndex(int n) const;
    OfficeArtFBSE* entryAt(int position);

    const std::vector<std::unique_ptr<OfficeArtRecordBase>>& entries() const { return _entries; }

protected:
    uint32_t dataSize() const override;
    uint32_t readData(Xls&, uint16_t&) override { return 0; }
    uint32_t writeData(Xls& xls, uint16_t& room) const override;

private:
    std::vector<std::unique_ptr<OfficeArtRecordBase>> _entries;
};

}  // namespace tabulix
