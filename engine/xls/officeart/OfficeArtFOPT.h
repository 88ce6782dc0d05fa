// OfficeArt property tables: recInstance entries of 6 bytes (a property id
// with its fBid and fComplex bits, and a value) followed by the complex data
// of the complex entries as one block. The same layout serves the primary
// (0xF00B), secondary (0xF121) and tertiary (0xF122) tables.
#pragma once

#include "engine/xls/officeart/OfficeArtRecord.h"

#include <cstddef>

namespace tabulix {

// A property id (bits 0-13) with fBid (bit 14) and fComplex (bit 15).
class OfficeArtFOPTEOPID {
public:
    OfficeArtFOPTEOPID() = default;
    // Throws "error in OfficeArtFOPTEOPID" for an id above 16383.
    explicit OfficeArtFOPTEOPID(uint16_t propertyId, bool fBid = false, bool fComplex = false);
    static OfficeArtFOPTEOPID fromRaw(uint16_t raw);

    uint16_t raw() const { return _raw; }
    uint16_t propertyId() const { return uint16_t(_raw & 0x3FFF); }
    bool fBid() const { return (_raw & 0x4000) != 0; }
    bool fComplex() const { return (_raw & 0x8000) != 0; }

private:
    uint16_t _raw = 0;
};

struct OfficeArtFOPTE {
    OfficeArtFOPTEOPID opid;
    uint32_t op = 0;  // the value; for a complex property the length of its data
};

template <uint16_t RecType>
class OfficeArtFOPTBase
    : public OfficeArtLeaf<OfficeArtFOPTBase<RecType>, OfficeArtRecord<checkVer | checkType, 3, 0, RecType, 0>> {
public:
    uint32_t read(Xls& xls, uint16_t& remaining) override;
    uint32_t write(Xls& xls, uint16_t& room) override;

    // Empties the entries and the complex data; recInstance is the caller's.
    void clear();
    // Appends a property and its complex bytes (possibly none); the table
    // becomes present and counts one more entry.
    void add(OfficeArtFOPTEOPID opid, uint32_t op, const uint8_t* complexData = nullptr, size_t complexSize = 0);

    std::vector<OfficeArtFOPTE> entries;
    std::vector<uint8_t> complex;

protected:
    uint32_t dataSize() const override { return uint32_t(6 * entries.size() + complex.size()); }
};

using OfficeArtFOPT = OfficeArtFOPTBase<0xF00B>;
using OfficeArtSecondaryFOPT = OfficeArtFOPTBase<0xF121>;
using OfficeArtTertiaryFOPT = OfficeArtFOPTBase<0xF122>;

extern template class OfficeArtFOPTBase<0xF00B>;
extern template class OfficeArtFOPTBase<0xF121>;
extern template class OfficeArtFOPTBase<0xF122>;

}  // namespace tabulix
