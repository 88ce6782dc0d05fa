// Palette: default colours, packing, and the PALETTE record.
#include "engine/Palette.h"

#include "engine/LibraryErrors.h"
#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

namespace tabulix {

namespace {

// The default colours of indices 8 to 63, as 0xRRGGBB.
constexpr uint32_t defaultColors[Palette::entries] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,  // 8-15
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,  // 16-23
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,  // 24-31
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,  // 32-39
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,  // 40-47
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,  // 48-55
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,  // 56-63
};

// Packs the components as 0x00BBGGRR, red in the low byte, the order that _colors and the PALETTE
// record use.
constexpr uint32_t entryOf(uint8_t red, uint8_t green, uint8_t blue) {
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
}

}  // namespace

uint32_t Palette::defaultColor(int index) {
    // Indices run from 8 to 63; anything outside, such as 7 or 64, throws before the table is
    // read.
    if (index < firstIndex || index >= firstIndex + entries) throwInvalidVectorSubscript();
    return defaultColors[index - firstIndex];
}

void Palette::reset() {
    for (int i = 0; i < entries; ++i) {
        uint32_t rgb = defaultColors[i];
        // The table holds 0xRRGGBB, and the shifts swap it into entry order: 0xFF0000 (red)
        // becomes 0x000000FF.
        _colors[i] = entryOf(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    }
    // Clearing _taken lets pack redefine any entry again, except those the caller marks in use.
    _taken.reset();
}

int Palette::pack(uint8_t red, uint8_t green, uint8_t blue, const InUse& inUse) {
    uint32_t wanted = entryOf(red, green, blue);
    for (int i = 0; i < entries; ++i) {
        // An exact match is reused even when it is in use or was never taken, and it is marked
        // taken so that a later pack cannot redefine it.
        if (_colors[i] == wanted) {
            _taken.set(i);
            return i + firstIndex;
        }
    }
    for (int i = 0; i < entries; ++i) {
        // Bit i of inUse is entry i, that is colour index i + 8, not the colour index itself.
        if (!_taken[i] && !inUse[i]) {
            _taken.set(i);
            _colors[i] = wanted;
            return i + firstIndex;
        }
    }
    throw xlerror("no free color index, limit is reached for xls format");
}

int Palette::nearest(uint8_t red, uint8_t green, uint8_t blue) const {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < entries; ++i) {
        const long dr = long(_colors[i] & 0xFF) - red;
        const long dg = long((_colors[i] >> 8) & 0xFF) - green;
        const long db = long((_colors[i] >> 16) & 0xFF) - blue;
        // The squared distance is at most 3 * 255 * 255 and fits long; a tie keeps the lower index
        // because the comparison below is strict.
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best + firstIndex;
}

uint32_t Palette::color(int index) const {
    if (index < firstIndex || index >= firstIndex + entries)
        throwInvalidVectorSubscript();
    return _colors[index - firstIndex];
}

uint64_t Palette::read(Xls& xls, uint16_t size) {
    // A palette of fewer than 56 colours redefines the first ones and the
    // rest keep their defaults, so packing always works on 56 entries.
    uint16_t ccv = 0;
    // The checks short-circuit in order; a full record has ccv 56 and size 2 + 4 * 56 = 226.
    if (size < 2 || xls.readRaw16(ccv) != 2 || ccv > entries || size != 2 + 4u * ccv)
        throw xlerror("Palette size is incorrect");
    for (uint16_t i = 0; i < ccv; ++i) {
        uint8_t rgb[4];
        if (xls.readRaw(rgb, 4) != 4)
            throw xlerror("Palette size is incorrect");
        // The fourth byte of each entry is ignored; entries past ccv keep what they held, and
        // _taken is left as it was.
        _colors[i] = entryOf(rgb[0], rgb[1], rgb[2]);
    }
    return size;
}

uint64_t Palette::write(Xls& xls) const {
    uint8_t data[2 + 4 * entries];
    // All 56 entries are written, whatever count was read.
    le::store16(data, entries);
    for (int i = 0; i < entries; ++i)
        le::store32(data + 2 + 4 * i, _colors[i]);
    return 4 + xls.writeRecord(id, data, sizeof data);
}

}  // namespace tabulix
