// The fixed-size records of a sheet's page setup: HCENTER and VCENTER (one
// flag each), the four margins (LEFTMARGIN, RIGHTMARGIN, TOPMARGIN,
// BOTTOMMARGIN; a double in inches) and SETUP (paper, scale, fitting,
// orientation, header and footer margins).
#pragma once

#include "engine/xls/BiffRecords.h"

#include <cstdint>

namespace tabulix {

class Xls;

class HCenter : public FlagRecord {
public:
    static constexpr uint16_t id = 0x0083;
    HCenter() : FlagRecord(id, "HCenter") {}
};

class VCenter : public FlagRecord {
public:
    static constexpr uint16_t id = 0x0084;
    VCenter() : FlagRecord(id, "VCenter") {}
};

class Margin {
public:
    static constexpr uint16_t leftId = 0x0026;
    static constexpr uint16_t rightId = 0x0027;
    static constexpr uint16_t topId = 0x0028;
    static constexpr uint16_t bottomId = 0x0029;

    // The record id and the margin a new sheet has (0.75 left and right, 1.0
    // top and bottom).
    Margin(uint16_t recordId, double inches) : _id(recordId), _value(inches) {}

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    uint16_t recordId() const { return _id; }
    double value() const { return _value; }
    void setValue(double inches) { _value = inches; }

private:
    uint16_t _id;
    double _value;
};

class Setup {
public:
    static constexpr uint16_t id = 0x00A1;
    static constexpr uint16_t dataSize = 34;
    static constexpr uint16_t fPortrait = 0x0002;
    static constexpr uint16_t fNoPls = 0x0004;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    bool portrait() const { return (flags & fPortrait) != 0; }
    void setPortrait(bool on) { setBit(fPortrait, on); }
    bool noPls() const { return (flags & fNoPls) != 0; }
    void setNoPls(bool on) { setBit(fNoPls, on); }

    uint16_t iPaperSize = 0;
    uint16_t iScale = 100;
    uint16_t iPageStart = 1;
    uint16_t iFitWidth = 1;
    uint16_t iFitHeight = 1;
    uint16_t flags = fPortrait | fNoPls;
    uint16_t iRes = 0;
    uint16_t iVRes = 0;
    double numHdr = 0.5;
    double numFtr = 0.5;
    uint16_t iCopies = 0;

private:
    void setBit(uint16_t bit, bool on) { flags = uint16_t(on ? flags | bit : flags & ~bit); }
};

}  // namespace tabulix
