// The drawing group of a binary book (the MSODRAWINGGROUP record): the
// OfficeArtDggContainer with its counters (FDGGBlock), the picture store,
// the default property tables, the recent colours and the split-menu
// colours, and MsoDrawingGroup, which writes it as one MSODRAWINGGROUP
// record continued in CONTINUE records.
#pragma once

#include "engine/xls/OfficeArtBlipStore.h"
#include "engine/xls/OfficeArtRecord.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace tabulix {

class OfficeArtFDGGBlock
    : public OfficeArtCloneable<OfficeArtFDGGBlock, OfficeArtRecord<checkVer | checkInst | checkType, 0, 0, 0xF006, 0>> {
public:
    uint32_t spidMax = 0x403;
    uint32_t cidcl = 2;  // clusters plus one; written as the clusters count
    uint32_t cspSaved = 3;
    uint32_t cdgSaved = 1;
    std::vector<std::pair<uint32_t, uint32_t>> clusters;  // dgid, cspidCur

protected:
    uint32_t dataSize() const override { return 16 + 8 * uint32_t(clusters.size()); }
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

// A property table: entries of (opid, op) and the complex data of the
// entries that have it, as one block.
template <uint16_t RecType>
class OfficeArtFOPTBase
    : public OfficeArtCloneable<OfficeArtFOPTBase<RecType>, OfficeArtRecord<checkVer | checkType, 3, 0, RecType, 0>> {
public:
    struct Entry {
        uint16_t opid;  // property id in bits 0-13, fBid bit 14, fComplex bit 15
        uint32_t op;
    };

    void clear() {
        entries.clear();
        complex.clear();
    }
    // Appends a property; complex data (possibly none) goes to the end of the block.
    void add(uint16_t propertyId, uint32_t value, const std::vector<uint8_t>& complexData = {});

    std::vector<Entry> entries;
    std::vector<uint8_t> complex;

protected:
    uint32_t dataSize() const override { return 6 * uint32_t(entries.size()) + uint32_t(complex.size()); }
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

using OfficeArtFOPT = OfficeArtFOPTBase<0xF00B>;
using OfficeArtSecondaryFOPT = OfficeArtFOPTBase<0xF121>;
using OfficeArtTertiaryFOPT = OfficeArtFOPTBase<0xF122>;

class OfficeArtColorMRUContainer
    : public OfficeArtCloneable<OfficeArtColorMRUContainer, OfficeArtRecord<checkVer | checkType, 0, 0, 0xF11A, 0>> {
public:
    uint32_t write(Xls& xls, uint16_t& room) const override;

    std::vector<uint32_t> colors;

protected:
    uint32_t dataSize() const override { return 4 * uint32_t(colors.size()); }
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

class OfficeArtSplitMenuColorContainer
    : public OfficeArtCloneable<OfficeArtSplitMenuColorContainer, OfficeArtRecord<0x0F, 0, 4, 0xF11E, 16>> {
public:
    static constexpr uint32_t defaults[4] = {0x0800000D, 0x0800000C, 0x08000017, 0x100000F7};

    uint32_t colors[4] = {defaults[0], defaults[1], defaults[2], defaults[3]};

protected:
    uint32_t dataSize() const override { return 16; }
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

class OfficeArtDggContainer
    : public OfficeArtCloneable<OfficeArtDggContainer, OfficeArtRecord<checkVer | checkInst | checkType, 15, 0, 0xF000, 0>> {
public:
    OfficeArtDggContainer() { reset(); }

    // Reads the container; its header is required.
    uint32_t read(Xls& xls, uint16_t& remaining) override;

    // The state of a new book: nothing present, the default counters.
    void reset();
    // Counters, cluster and split-menu colours as a store of pictures needs them.
    void prepareForPictures();

    OfficeArtFDGGBlock fdgg;
    OfficeArtBStoreContainer blipStore;
    OfficeArtFOPT fopt;
    OfficeArtTertiaryFOPT tertiaryFopt;
    OfficeArtColorMRUContainer colorMru;
    OfficeArtSplitMenuColorContainer splitColors;
    std::vector<uint8_t> trailing;  // bytes after the known children, kept as read

protected:
    uint32_t dataSize() const override;
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

// The book's drawing group and whether it is empty (then no record is written).
class MsoDrawingGroup {
public:
    static constexpr uint16_t id = 0x00EB;

    // Reads an MSODRAWINGGROUP record of the given size and the CONTINUE
    // records its drawing group runs on into.
    void read(Xls& xls, uint16_t size);
    // Writes the record and its CONTINUE records: the OfficeArt bytes
    // written, 0 when the group is empty.
    uint32_t write(Xls& xls) const;
    void reset() {
        container.reset();
        empty = true;
    }

    OfficeArtDggContainer container;
    bool empty = true;
};

}  // namespace tabulix
