// The drawing group of a binary book (OfficeArtDggContainer): the counters of
// shape ids (FDGGBlock), the blip store, the default property tables, the
// colour lists, and whatever a file holds after those, kept as bytes.
#pragma once

#include "engine/xls/officeart/OfficeArtAtoms.h"
#include "engine/xls/officeart/OfficeArtBStoreContainer.h"
#include "engine/xls/officeart/OfficeArtFOPT.h"

namespace tabulix {

class OfficeArtDggContainer
    : public OfficeArtLeaf<OfficeArtDggContainer, OfficeArtRecord<checkVer | checkInst | checkType, 15, 0, 0xF000, 0>> {
public:
    // Reads the container, whose header is required ("error in record
    // OfficeArtDggContainer"); bytes after the known children, up to the end
    // of the record and of its CONTINUE records, are kept.
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    uint32_t size() const override;

    OfficeArtFDGGBlock fdgg;
    OfficeArtBStoreContainer bstore;
    OfficeArtFOPT fopt;
    OfficeArtTertiaryFOPT tertiaryFopt;
    OfficeArtColorMRUContainer colorMRU;
    OfficeArtSplitMenuColorContainer splitColors;
    std::vector<uint8_t> trailing;
};

}  // namespace tabulix
