// The view records of a worksheet: WINDOW2 (display options, top-left cell,
// frozen panes, right to left, selected tab), SCL (zoom), PANE (split or
// frozen panes) and SELECTION (active cell and selected ranges).
#pragma once

#include "engine/xls/records/CellRange.h"

#include <cstdint>
#include <vector>

namespace tabulix {

class Xls;

class Window2 {
public:
    static constexpr uint16_t id = 0x023E;
    static constexpr uint16_t fFrozen = 0x0008;
    static constexpr uint16_t fRightToLeft = 0x0040;
    static constexpr uint16_t fSelected = 0x0200;

    explicit Window2(bool biff5 = false) : _biff5(biff5) {}

    // BIFF8 accepts 10 or 18 bytes, BIFF5 10.
    uint64_t read(Xls& xls, uint16_t size);
    // Always 18 bytes.
    uint64_t write(Xls& xls) const;

    bool frozen() const { return (grbit & fFrozen) != 0; }
    void setFrozen(bool on) { setBit(fFrozen, on); }
    bool rightToLeft() const { return (grbit & fRightToLeft) != 0; }
    void setRightToLeft(bool on) { setBit(fRightToLeft, on); }
    bool selected() const { return (grbit & fSelected) != 0; }
    void setSelected(bool on) { setBit(fSelected, on); }

    // fDspGrid, fDspRwCol, fDspZeros, fDefaultHdr, fDspGuts, fPaged.
    uint16_t grbit = 0x04B6;
    uint16_t rwTop = 0;
    uint16_t colLeft = 0;
    uint16_t icvHdr = 0x0040;
    uint16_t reserved = 0;
    uint16_t wScaleSLV = 0;
    uint16_t wScaleNormal = 0;
    uint16_t unused = 0;
    uint16_t reserved2 = 0;

private:
    void setBit(uint16_t bit, bool on) { grbit = uint16_t(on ? grbit | bit : grbit & ~bit); }
    uint8_t _biff5;
};

class Scl {
public:
    static constexpr uint16_t id = 0x00A0;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    // nscl x 100 / dscl, or 0 when dscl is below 1.
    int zoom() const;
    void setZoom(uint16_t percent) { nscl = percent, dscl = 100; }

    uint16_t nscl = 100;
    uint16_t dscl = 100;
};

// PANE: written only once set or read.
class Pane {
public:
    static constexpr uint16_t id = 0x0041;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t rwTop = 0;
    uint16_t colLeft = 0;
    uint8_t pnnAcct = 0;
    uint8_t reserved = 0;
    uint8_t absent = 1;
};

class Selection {
public:
    static constexpr uint16_t id = 0x001D;
    static constexpr uint16_t fixedSize = 9;

    Selection() : ranges(1) {}

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    uint8_t pnn = 3;
    uint16_t rwAct = 0;
    uint16_t colAct = 0;
    uint16_t irefAct = 0;
    uint16_t cref = 1;
    std::vector<RefU> ranges;
};

}  // namespace tabulix
