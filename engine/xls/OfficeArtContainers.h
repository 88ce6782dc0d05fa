// The OfficeArt containers of a sheet's drawing: one shape (SpContainer), a
// group of shapes (SpgrContainer), the connection rules (SolverContainer)
// and the drawing itself (DgContainer). Containers own their children and
// copy them deeply. A drawing split over several MSODRAWING records lacks
// the container headers in the later ones, so a container read without its
// header still keeps the children it found and writes them back without one.
#pragma once

#include "engine/xls/OfficeArtAtoms.h"
#include "engine/xls/OfficeArtDrawingGroup.h"
#include "engine/xls/OfficeArtRecord.h"

#include <array>
#include <memory>
#include <vector>

namespace tabulix {

// A list of owned records that copies by cloning each one.
class OfficeArtChildren {
public:
    OfficeArtChildren() = default;
    OfficeArtChildren(const OfficeArtChildren& other);
    OfficeArtChildren& operator=(const OfficeArtChildren& other);
    OfficeArtChildren(OfficeArtChildren&&) noexcept = default;
    OfficeArtChildren& operator=(OfficeArtChildren&&) noexcept = default;

    void add(std::unique_ptr<OfficeArtRecordBase> record) { _records.push_back(std::move(record)); }
    void clear() { _records.clear(); }
    size_t count() const { return _records.size(); }
    OfficeArtRecordBase& operator[](size_t i) const { return *_records[i]; }
    uint32_t size() const;
    uint32_t write(Xls& xls, uint16_t& room) const;

private:
    std::vector<std::unique_ptr<OfficeArtRecordBase>> _records;
};

class OfficeArtSpContainer
    : public OfficeArtCloneable<OfficeArtSpContainer, OfficeArtRecord<checkVer | checkInst | checkType, 15, 0, 0xF004, 0>> {
public:
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) const override;

    bool hasHeader = false;
    OfficeArtFSPGR groupRect;
    OfficeArtFSP shape;
    OfficeArtFPSPL deletedLink;
    OfficeArtFOPT fopt;
    OfficeArtSecondaryFOPT secondaryFopt;
    OfficeArtTertiaryFOPT tertiaryFopt;
    OfficeArtChildAnchor childAnchor;
    OfficeArtClientAnchorSheet clientAnchor;
    OfficeArtClientData clientData;
    OfficeArtClientTextbox clientTextbox;
    OfficeArtSecondaryFOPT secondaryFopt2;
    OfficeArtTertiaryFOPT tertiaryFopt2;

protected:
    uint32_t dataSize() const override;
    uint32_t readData(Xls&, uint16_t&) override { return 0; }
    uint32_t writeData(Xls& xls, uint16_t& room) const override;

private:
    std::array<OfficeArtRecordBase*, 12> children();
    std::array<const OfficeArtRecordBase*, 12> children() const;
};

class OfficeArtSpgrContainer
    : public OfficeArtCloneable<OfficeArtSpgrContainer, OfficeArtRecord<checkVer | checkInst | checkType, 15, 0, 0xF003, 0>> {
public:
    // Groups nest; deeper nesting than this is refused as corrupt.
    static constexpr int maxDepth = 64;

    uint32_t read(Xls& xls, uint16_t& remaining) override { return readNested(xls, remaining, 0); }
    uint32_t readNested(Xls& xls, uint16_t& remaining, int depth);

    OfficeArtChildren children;  // SpContainers and nested SpgrContainers

protected:
    uint32_t dataSize() const override { return children.size(); }
    uint32_t readData(Xls&, uint16_t&) override { return 0; }
    uint32_t writeData(Xls& xls, uint16_t& room) const override { return children.write(xls, room); }
};

class OfficeArtSolverContainer
    : public OfficeArtCloneable<OfficeArtSolverContainer, OfficeArtRecord<checkVer | checkType, 15, 0, 0xF005, 0>> {
public:
    uint32_t write(Xls& xls, uint16_t& room) const override;

    OfficeArtChildren rules;  // connector, arc and callout rules

protected:
    uint32_t dataSize() const override { return rules.size(); }
    uint32_t readData(Xls& xls, uint16_t& remaining) override;
    uint32_t writeData(Xls& xls, uint16_t& room) const override { return rules.write(xls, room); }
};

class OfficeArtDgContainer
    : public OfficeArtCloneable<OfficeArtDgContainer, OfficeArtRecord<checkInst | checkType, 15, 0, 0xF002, 0>> {
public:
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    // Writes the drawing and closes the BIFF record it ends in.
    uint32_t write(Xls& xls, uint16_t& room) const override;

    bool hasHeader = false;
    OfficeArtFDG fdg;
    OfficeArtFRITContainer regroup;
    OfficeArtSpgrContainer group;
    OfficeArtSpContainer shape;
    OfficeArtChildren more;  // further SpContainers and SpgrContainers
    OfficeArtSolverContainer solver;

protected:
    uint32_t dataSize() const override;
    uint32_t readData(Xls&, uint16_t&) override { return 0; }
    uint32_t writeData(Xls& xls, uint16_t& room) const override;
};

}  // namespace tabulix
