// The OfficeArt atoms of a binary book's drawings: shape and drawing records
// of fixed layout (FDG, FSP, FSPGR, anchors, solver rules, FPSPL, the
// split-menu colours), the variable atoms (colour MRU, regroup entries, the
// shape selection) and the drawing group's counters (FDGGBlock), with the
// two empty records ClientData and ClientTextbox.
#pragma once

#include "engine/xls/officeart/OfficeArtRecord.h"

#include <array>
#include <utility>

namespace tabulix {

constexpr uint8_t checkAll = checkVer | checkType | checkInst | checkLen;

// Shape count and last shape id of one drawing; recInstance is the drawing id.
class OfficeArtFDG : public OfficeArtLeaf<OfficeArtFDG, OfficeArtRecord<checkVer | checkType | checkLen, 0, 0, 0xF008, 8>> {
public:
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    uint32_t csp = 0;
    uint32_t spidCur = 0;

protected:
    uint32_t dataSize() const override { return 8; }
};

// Shape id and persistent flags; recInstance is the shape type.
class OfficeArtFSP : public OfficeArtLeaf<OfficeArtFSP, OfficeArtRecord<checkVer | checkType | checkLen, 2, 0, 0xF00A, 8>> {
public:
    static constexpr uint32_t fGroup = 1u << 0;
    static constexpr uint32_t fPatriarch = 1u << 2;
    static constexpr uint32_t fHaveAnchor = 1u << 9;
    static constexpr uint32_t fHaveSpt = 1u << 11;

    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    uint32_t spid = 0;
    uint32_t grfPersistent = 0;

protected:
    uint32_t dataSize() const override { return 8; }
};

// A rectangle of four i32: the group rectangle and the child anchor.
template <class Derived, uint16_t RecVer, uint16_t RecType>
class OfficeArtRect : public OfficeArtLeaf<Derived, OfficeArtRecord<checkAll, RecVer, 0, RecType, 16>> {
public:
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

protected:
    uint32_t dataSize() const override { return 16; }
};

class OfficeArtFSPGR : public OfficeArtRect<OfficeArtFSPGR, 1, 0xF009> {};
class OfficeArtChildAnchor : public OfficeArtRect<OfficeArtChildAnchor, 0, 0xF00F> {};

// The cell anchor of a shape on a sheet. dxL and dxR count 1/1024 of the
// column's width, dyT and dyB 1/256 of the row's height.
class OfficeArtClientAnchorSheet
    : public OfficeArtLeaf<OfficeArtClientAnchorSheet, OfficeArtRecord<checkAll, 0, 0, 0xF010, 18>> {
public:
    static constexpr uint16_t fMove = 1;
    static constexpr uint16_t fSize = 2;

    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    uint16_t flags = 0;
    uint16_t colL = 0;
    uint16_t dxL = 0;
    uint16_t rwT = 0;
    uint16_t dyT = 0;
    uint16_t colR = 0;
    uint16_t dxR = 0;
    uint16_t rwB = 0;
    uint16_t dyB = 0;

protected:
    uint32_t dataSize() const override { return 18; }
};

class OfficeArtFConnectorRule
    : public OfficeArtLeaf<OfficeArtFConnectorRule, OfficeArtRecord<checkAll, 1, 0, 0xF012, 24>> {
public:
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    uint32_t ruid = 0;
    uint32_t spidA = 0;
    uint32_t spidB = 0;
    uint32_t spidC = 0;
    uint32_t cptiA = 0;
    uint32_t cptiB = 0;

protected:
    uint32_t dataSize() const override { return 24; }
};

// A rule naming one shape: the arc and callout rules.
template <class Derived, uint16_t RecType>
class OfficeArtShapeRule : public OfficeArtLeaf<Derived, OfficeArtRecord<checkAll, 0, 0, RecType, 8>> {
public:
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    uint32_t ruid = 0;
    uint32_t spid = 0;

protected:
    uint32_t dataSize() const override { return 8; }
};

class OfficeArtFArcRule : public OfficeArtShapeRule<OfficeArtFArcRule, 0xF014> {};
class OfficeArtFCalloutRule : public OfficeArtShapeRule<OfficeArtFCalloutRule, 0xF017> {};

// The link to a deleted shape, kept as one u32.
class OfficeArtFPSPL : public OfficeArtLeaf<OfficeArtFPSPL, OfficeArtRecord<checkAll, 0, 0, 0xF11D, 4>> {
public:
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    uint32_t value = 0;

protected:
    uint32_t dataSize() const override { return 4; }
};

class OfficeArtSplitMenuColorContainer
    : public OfficeArtLeaf<OfficeArtSplitMenuColorContainer, OfficeArtRecord<checkAll, 0, 4, 0xF11E, 16>> {
public:
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    std::array<uint32_t, 4> colors{};

protected:
    uint32_t dataSize() const override { return 16; }
};

// Recently used colours, recInstance of them.
class OfficeArtColorMRUContainer
    : public OfficeArtLeaf<OfficeArtColorMRUContainer, OfficeArtRecord<checkVer | checkType, 0, 0, 0xF11A, 0>> {
public:
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    std::vector<uint32_t> colors;

protected:
    uint32_t dataSize() const override { return uint32_t(4 * colors.size()); }
};

// Regroup entries, recInstance of them: fridNew in the low and fridOld in
// the high 16 bits of each.
class OfficeArtFRITContainer
    : public OfficeArtLeaf<OfficeArtFRITContainer, OfficeArtRecord<checkVer | checkType, 0, 0, 0xF118, 0>> {
public:
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    std::vector<uint32_t> entries;

protected:
    uint32_t dataSize() const override { return uint32_t(4 * entries.size()); }
};

// The shape selection of an MSODRAWINGSELECTION record. Reading is entered
// with the record's data size as the remaining counter; the number of shape
// ids follows from it.
class OfficeArtFDGSL
    : public OfficeArtLeaf<OfficeArtFDGSL, OfficeArtRecord<checkVer | checkInst | checkType, 0, 0, 0xF119, 0>> {
public:
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    uint32_t cpsp = 0;
    uint32_t dgslk = 0;
    uint32_t spidFocus = 0;
    std::vector<uint32_t> shapes;
    uint32_t recordSize = 0;

protected:
    uint32_t dataSize() const override { return uint32_t(12 + 4 * shapes.size()); }
};

// The drawing group's counters and its clusters of shape ids: cidcl is the
// cluster count plus one, kept as read.
class OfficeArtFDGGBlock
    : public OfficeArtLeaf<OfficeArtFDGGBlock, OfficeArtRecord<checkVer | checkInst | checkType, 0, 0, 0xF006, 0>> {
public:
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    uint32_t spidMax = 0;
    uint32_t cidcl = 0;
    uint32_t cspSaved = 0;
    uint32_t cdgSaved = 0;
    std::vector<std::pair<uint32_t, uint32_t>> clusters;  // dgid, cspidCur

protected:
    uint32_t dataSize() const override { return uint32_t(16 + 8 * clusters.size()); }
};

// Records of no content.
class OfficeArtClientData : public OfficeArtLeaf<OfficeArtClientData, OfficeArtRecord<checkAll, 0, 0, 0xF011, 0>> {};
class OfficeArtClientTextbox
    : public OfficeArtLeaf<OfficeArtClientTextbox, OfficeArtRecord<checkAll, 0, 0, 0xF00D, 0>> {};

}  // namespace tabulix
