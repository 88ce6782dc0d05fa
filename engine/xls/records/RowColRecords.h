// ROW (a row's columns, height, outline level, hidden flag and format) and
// COLINFO (width, format, hidden flag and outline level of a column run).
#pragma once

#include "engine/LittleEndian.h"

#include <cstdint>

namespace tabulix {

class Xls;

class Row {
public:
    static constexpr uint16_t id = 0x0208;
    static constexpr uint16_t fCollapsed = 0x0010;
    static constexpr uint16_t fDyZero = 0x0020;
    static constexpr uint16_t fGhostDirty = 0x0080;
    // The whole record, its header included.
    static constexpr uint16_t recordBytes = 20;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;
    void store(uint8_t* bytes) const {
        le::store16(bytes, id);
        le::store16(bytes + 2, recordBytes - 4);
        le::store16(bytes + 4, rw);
        le::store16(bytes + 6, colMic);
        le::store16(bytes + 8, colMac);
        le::store16(bytes + 10, miyRw);
        le::store16(bytes + 12, reserved1);
        le::store16(bytes + 14, unused1);
        le::store16(bytes + 16, grbit);
        le::store16(bytes + 18, flags2);
    }

    bool hidden() const { return (grbit & fDyZero) != 0; }
    void setHidden(bool on) { setBit(fDyZero, on); }
    bool collapsed() const { return (grbit & fCollapsed) != 0; }
    void setCollapsed(bool on) { setBit(fCollapsed, on); }
    uint8_t outlineLevel() const { return uint8_t(grbit & 7); }
    void setOutlineLevel(uint8_t level) { grbit = uint16_t((grbit & ~7) | (level & 7)); }
    bool hasFormat() const { return (grbit & fGhostDirty) != 0; }
    uint16_t xf() const { return flags2 & 0x0FFF; }

    uint16_t rw = 0;
    uint16_t colMic = 0;
    uint16_t colMac = 1;
    uint16_t miyRw = 255;  // twips
    uint16_t reserved1 = 0;
    uint16_t unused1 = 0;
    uint16_t grbit = 0x0100;
    uint16_t flags2 = 0x000F;  // bits 0-11: the row's XF index

private:
    void setBit(uint16_t bit, bool on) { grbit = uint16_t(on ? grbit | bit : grbit & ~bit); }
};

class ColInfo {
public:
    static constexpr uint16_t id = 0x007D;
    static constexpr uint16_t fHidden = 0x0001;

    // Ten bytes and reserved (one byte in a record of 11); further bytes are
    // skipped.
    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    bool hidden() const { return (flags & fHidden) != 0; }
    void setHidden(bool on) { flags = uint16_t(on ? flags | fHidden : flags & ~fHidden); }
    uint8_t outlineLevel() const { return uint8_t((flags >> 8) & 7); }
    void setOutlineLevel(uint8_t level) { flags = uint16_t((flags & ~0x0700) | ((level & 7) << 8)); }

    uint16_t colFirst = 0;
    uint16_t colLast = 0;
    uint16_t coldx = 0;  // 1/256 characters
    uint16_t ixfe = 0;
    uint16_t flags = 0;
    uint16_t reserved = 0;
};

}  // namespace tabulix
