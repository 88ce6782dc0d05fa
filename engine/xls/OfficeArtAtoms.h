// The fixed-layout OfficeArt records of a sheet's drawing: drawing and shape
// headers (FDG, FSP, FSPGR, FPSPL), anchors, the empty client records, the
// solver rules, the regroup table (FRIT) and the shape selection (FDGSL).
#pragma once

#include "engine/xls/OfficeArtRecord.h"

#include <cstdint>
#include <vector>

namespace tabulix {

// A drawing: its number of shapes and the last shape id it used.
class OfficeArtFDG : public OfficeArtCloneable<OfficeArtFDG, OfficeArtRecord<checkVer | checkType | checkLen, 0, 0, 0xF008, 8>> {
public:
    uint32_t csp = 1;
    uint32_t spidCur = 0x400;

protected:
    uint32_t dataSize() const override { return 8; }
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

// A shape: its id and flags; the record instance is the shape type.
class OfficeArtFSP : public OfficeArtCloneable<OfficeArtFSP, OfficeArtRecord<checkVer | checkType | checkLen, 2, 0, 0xF00A, 8>> {
public:
    static constexpr uint32_t fGroup = 1u << 0;
    static constexpr uint32_t fPatriarch = 1u << 2;
    static constexpr uint32_t fHaveAnchor = 1u << 9;
    static constexpr uint32_t fHaveSpt = 1u << 11;

    uint32_t spid = 0;
    uint32_t grfPersistent = 0;

protected:
    uint32_t dataSize() const override { return 8; }
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

// A rectangle of four signed coordinates: a group's (FSPGR) or a child's anchor.
template <uint16_t RecVer, uint16_t RecType>
class OfficeArtRect
    : public OfficeArtCloneable<OfficeArtRect<RecVer, RecType>, OfficeArtRecord<0x0F, RecVer, 0, RecType, 16>> {
public:
    int32_t left = 0, top = 0, right = 0, bottom = 0;

protected:
    uint32_t dataSize() const override { return 16; }
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

using OfficeArtFSPGR = OfficeArtRect<1, 0xF009>;
using OfficeArtChildAnchor = OfficeArtRect<0, 0xF00F>;

// A shape's place on the sheet: cells and offsets inside them.
class OfficeArtClientAnchorSheet
    : public OfficeArtCloneable<OfficeArtClientAnchorSheet, OfficeArtRecord<0x0F, 0, 0, 0xF010, 18>> {
public:
    uint16_t flags = 0;  // bit 0 fMove, bit 1 fSize
    uint16_t colL = 0, dxL = 0, rwT = 0, dyT = 0, colR = 0, dxR = 0, rwB = 0, dyB = 0;

protected:
    uint32_t dataSize() const override { return 18; }
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

// A record with a header and nothing after it.
template <uint16_t RecType>
class OfficeArtEmpty : public OfficeArtCloneable<OfficeArtEmpty<RecType>, OfficeArtRecord<0x0F, 0, 0, RecType, 0>> {
protected:
    uint32_t dataSize() const override { return 0; }
    uint32_t readData(Xls&, uint16_t&) override { return 0; }
    uint32_t writeData(Xls&, uint16_t&) const override { return 0; }
};

using OfficeArtClientData = OfficeArtEmpty<0xF011>;
using OfficeArtClientTextbox = OfficeArtEmpty<0xF00D>;

// A link to a deleted shape, kept as a whole.
class OfficeArtFPSPL : public OfficeArtCloneable<OfficeArtFPSPL, OfficeArtRecord<0x0F, 0, 0, 0xF11D, 4>> {
public:
    uint32_t value = 0;

protected:
    uint32_t dataSize() const override { return 4; }
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

// Solver rules: a few u32 fields each.
template <uint16_t RecVer, uint16_t RecType, int N>
class OfficeArtRule : public OfficeArtCloneable<OfficeArtRule<RecVer, RecType, N>,
                                                OfficeArtRecord<0x0F, RecVer, 0, RecType, 4 * N>> {
public:
    uint32_t fields[N] = {};  // ruid, then the shape ids (and connection sites)

protected:
    uint32_t dataSize() const override { return 4 * N; }
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

using OfficeArtFConnectorRule = OfficeArtRule<1, 0xF012, 6>;  // ruid, spidA, spidB, spidC, cptiA, cptiB
using OfficeArtFArcRule = OfficeArtRule<0, 0xF014, 2>;        // ruid, spid
using OfficeArtFCalloutRule = OfficeArtRule<0, 0xF017, 2>;    // ruid, spid

// Regroup entries: fridNew in the low and fridOld in the high 16 bits.
class OfficeArtFRITContainer
    : public OfficeArtCloneable<OfficeArtFRITContainer, OfficeArtRecord<checkVer | checkType, 0, 0, 0xF118, 0>> {
public:
    uint32_t write(Xls& xls, uint16_t& room) const override;

    std::vector<uint32_t> entries;

protected:
    uint32_t dataSize() const override { return 4 * uint32_t(entries.size()); }
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

// The shapes selected in a sheet's drawing (the MSODRAWINGSELECTION record).
class OfficeArtFDGSL
    : public OfficeArtCloneable<OfficeArtFDGSL, OfficeArtRecord<checkVer | checkInst | checkType, 0, 0, 0xF119, 0>> {
public:
    // The header is required.
    uint32_t read(Xls& xls, uint16_t& remaining) override;

    uint32_t cpsp = 0;
    uint32_t dgslk = 0;
    uint32_t spidFocus = 0;
    std::vector<uint32_t> shapeIds;

protected:
    uint32_t dataSize() const override { return 12 + 4 * uint32_t(shapeIds.size()); }
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

}  // namespace tabulix
