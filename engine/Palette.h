// Palette: the 56 colours of a binary book (colour indices 8 to 63), its
// PALETTE record, and colour packing, which finds or defines the entry for a
// red, green and blue triple. Entry i is colour index i + 8.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace tabulix {

class Xls;

class Palette {
public:
    static constexpr uint16_t id = 0x0092;
    static constexpr int entries = 56;
    static constexpr int firstIndex = 8;

    // Colour indices that cells and fonts refer to; packing never redefines
    // such an entry, so existing cells keep their colour.
    using InUse = std::bitset<entries>;

    Palette() { reset(); }

    // The default colour of index 8 to 63 as 0xRRGGBB; other indices throw
    // "invalid vector<T> subscript".
    static uint32_t defaultColor(int index);
    // The default palette, every entry free again.
    void reset();

    // The colour index for the components: an entry already holding the
    // colour, else the first entry neither taken by an earlier packing nor in
    // use, redefined. Throws "no free color index, limit is reached for xls
    // format" when there is none.
    int pack(uint8_t red, uint8_t green, uint8_t blue, const InUse& inUse);

    // The colour index whose entry is nearest to the components.
    int nearest(uint8_t red, uint8_t green, uint8_t blue) const;

    // The entry of colour index 8 to 63 as 0x00BBGGRR; other indices throw
    // "invalid vector<T> subscript".
    uint32_t color(int index) const;

    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

private:
    std::array<uint32_t, entries> _colors;  // 0x00BBGGRR, the record's byte order
    InUse _taken;
};

}  // namespace tabulix
