// The blip store of a binary book's drawing group: for every picture a store
// entry (OfficeArtFBSE: blip type, digest, size, reference count, name)
// followed by its blip. A picture's id is the 0-based position of its entry
// among the store's entries; shapes on sheets refer to it by id + 1.
#pragma once

#include "engine/xls/officeart/OfficeArtBlip.h"

#include <memory>
#include <string>
#include <vector>

namespace tabulix {

class OfficeArtFBSE : public OfficeArtLeaf<OfficeArtFBSE, OfficeArtRecord<checkVer | checkType, 2, 6, 0xF007, 36>> {
public:
    static constexpr uint32_t fixedSize = 36;

    // The entry a read fills: blip type 6, tag 0xFF, recLen 36.
    OfficeArtFBSE();
    // The entry of a new picture whose blip has this digest and record size;
    // its recLen covers the blip that follows it.
    OfficeArtFBSE(const Md4::Digest& digest, uint32_t blipSize);

    uint32_t read(Xls& xls, uint16_t& remaining) override;
    // Writes the entry with recLen as stored (it covers the blip, which the
    // store writes as the next record).
    uint32_t write(Xls& xls, uint16_t& room) override;

    // Sets btWin32, btMacOS and recInstance.
    void setBlipType(uint8_t type);
    void addRef() { ++cRef; }
    // The name without its terminating NUL.
    std::u16string name() const;

    uint8_t btWin32 = 6;
    uint8_t btMacOS = 6;
    Md4::Digest rgbUid{};
    uint16_t tag = 0xFF;
    uint32_t blipSize = 0;
    uint32_t cRef = 0;
    uint32_t foDelay = 0;
    uint8_t unused1 = 0;
    uint8_t unused2 = 0;
    uint8_t unused3 = 0;
    std::vector<uint8_t> nameData;  // cbName bytes: UTF-16 with its NUL

protected:
    uint32_t dataSize() const override { return fixedSize + uint32_t(nameData.size()); }
};

class OfficeArtBStoreContainer
    : public OfficeArtLeaf<OfficeArtBStoreContainer, OfficeArtRecord<checkType, 15, 0, 0xF001, 0>> {
public:
    // Reads the store: its header when there is one, then entries and blips
    // while the next record is one of them.
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    // The header as kept (recLen included), then every entry.
    uint32_t write(Xls& xls, uint16_t& room) override;
    uint32_t size() const override { return absent ? 0 : 8 + entries.totalSize(); }

    // The state of a new book: no entries, present, recInstance 2, recLen 0.
    void empty();
    // Appends the entry for the blip and the blip itself; returns the new
    // picture's id.
    int addPicture(std::unique_ptr<OfficeArtBlip> blip);
    // The number of pictures (blips) in the store.
    int pictureCount() const;
    // The blip of the index-th picture in store order, or null.
    const OfficeArtBlip* picture(int index) const;
    // The position in `entries` just after the entry of picture number n
    // (id + 1): where its blip is. Throws "pictureId is out of range".
    int pictureBlipIndex(int n) const;
    // Adds a reference to the entry of picture number n, when there is one.
    void retainPicture(int n);
    // The blip of picture number n: the record after its entry when that is
    // a blip; null otherwise. Throws "pictureId is out of range".
    const OfficeArtBlip* blipOf(int n) const;
    // The picture (counted among the blips) that a shape showing picture
    // number n shows; -1 when there is none.
    int pictureOfShape(int n) const;

    // Changed only through read, empty and addPicture, which keep the
    // positions below.
    OfficeArtRecordList entries;
    uint8_t headerRead = 0;

private:
    // Appends a record to `entries`, noting where it sits.
    void append(std::unique_ptr<OfficeArtRecordBase> record);
    // The positions in `entries` of the store entries and of the blips.
    std::vector<uint32_t> _entryPositions;
    std::vector<uint32_t> _blipPositions;
};

}  // namespace tabulix
