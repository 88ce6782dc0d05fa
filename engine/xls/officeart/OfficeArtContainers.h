// The OfficeArt containers of a sheet's drawing: one shape (SpContainer), a
// group of shapes (SpgrContainer), the connector, arc and callout rules
// (SolverContainer) and the drawing itself (DgContainer). A container's
// header is optional when reading: the MSODRAWING records that continue a
// drawing carry shapes without the headers of the containers they belong to.
#pragma once

#include "engine/xls/officeart/OfficeArtAtoms.h"
#include "engine/xls/officeart/OfficeArtFOPT.h"

namespace tabulix {

// One shape; every child optional. A new one is absent with dirty = 0: whoever
// fills it sets its presence and recLen.
class OfficeArtSpContainer
    : public OfficeArtLeaf<OfficeArtSpContainer, OfficeArtRecord<checkVer | checkInst | checkType, 15, 0, 0xF004, 0>> {
public:
    OfficeArtSpContainer() { dirty = 0; }
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    uint32_t size() const override;

    OfficeArtFSPGR fspgr;
    OfficeArtFSP fsp;
    OfficeArtFPSPL fpspl;
    OfficeArtFOPT fopt;
    OfficeArtSecondaryFOPT secondaryFopt1;
    OfficeArtTertiaryFOPT tertiaryFopt1;
    OfficeArtChildAnchor childAnchor;
    OfficeArtClientAnchorSheet clientAnchor;
    OfficeArtClientData clientData;
    OfficeArtClientTextbox clientTextbox;
    OfficeArtSecondaryFOPT secondaryFopt2;
    OfficeArtTertiaryFOPT tertiaryFopt2;

private:
    // The children in file order.
    std::array<OfficeArtRecordBase*, 12> children();
    std::array<const OfficeArtRecordBase*, 12> children() const;
};

// A group: shapes and nested groups in file order.
class OfficeArtSpgrContainer
    : public OfficeArtLeaf<OfficeArtSpgrContainer, OfficeArtRecord<checkVer | checkInst | checkType, 15, 0, 0xF003, 0>> {
public:
    // Groups nest at most this deep in a file we read.
    static constexpr int maxDepth = 64;

    uint32_t read(Xls& xls, uint16_t& remaining) override { return read(xls, remaining, 0); }
    uint32_t write(Xls& xls, uint16_t& room) override;
    uint32_t size() const override { return absent ? 0 : 8 + children.totalSize(); }

    OfficeArtRecordList children;

private:
    uint32_t read(Xls& xls, uint16_t& remaining, int depth);
};

// The rules of a drawing, recInstance of them.
class OfficeArtSolverContainer
    : public OfficeArtLeaf<OfficeArtSolverContainer, OfficeArtRecord<checkVer | checkType, 15, 0, 0xF005, 0>> {
public:
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;
    uint32_t size() const override { return absent ? 0 : 8 + rules.totalSize(); }

    OfficeArtRecordList rules;
};

// One sheet's drawing, or the part of it that one MSODRAWING record holds.
// Any recVer is accepted when reading.
class OfficeArtDgContainer
    : public OfficeArtLeaf<OfficeArtDgContainer, OfficeArtRecord<checkInst | checkType, 15, 0, 0xF002, 0>> {
public:
    OfficeArtDgContainer();
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    // Writes the drawing into the MSODRAWING record opened by the caller with
    // the length min(size, 8224) and room = that length; a record continued
    // in CONTINUE records is closed with its true length.
    uint32_t write(Xls& xls, uint16_t& room) override;
    uint32_t size() const override;

    OfficeArtFDG fdg;
    OfficeArtFRITContainer frit;
    OfficeArtSpgrContainer spgr;
    OfficeArtSpContainer sp;
    OfficeArtRecordList further;  // shapes and groups after the first shape
    OfficeArtSolverContainer solver;
};

}  // namespace tabulix
