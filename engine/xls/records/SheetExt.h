// SHEETEXT: the sheet-extension record that carries the tab colour, either
// as a palette index in its flags or, in its optional part, as a CFColor
// given by red, green and blue.
#pragma once

#include "engine/xls/records/FrtHeaders.h"

#include <cstdint>

namespace tabulix {

class Xls;

struct CFColor {
    static constexpr uint32_t rgb = 2;  // xclrType of a colour given as red, green, blue

    uint32_t xclrType = 0;
    uint32_t color = 0;  // in file order: red, green, blue, alpha
    double numTint = 0.0;
};

// The optional part of SHEETEXT: a flags word and the tab colour (20 bytes).
struct SheetExtOptional {
    static constexpr uint16_t size = 20;

    uint64_t read(Xls& xls);
    uint64_t write(Xls& xls) const;
    void setColor(uint8_t red, uint8_t green, uint8_t blue);

    uint32_t flags = 0;
    CFColor color;
};

class SheetExt {
public:
    static constexpr uint16_t id = 0x0862;
    static constexpr uint32_t withOptional = 40;  // cb of a record with the optional part

    SheetExt() : header(id) {}

    uint64_t read(Xls& xls, uint16_t size);
    // Writes nothing while cb is 0.
    uint64_t write(Xls& xls) const;

    // Tab colour from a palette index.
    void setTabColor(uint32_t paletteIndex);
    // Tab colour from red, green and blue; readers that know only the
    // palette take the palette index (127: none).
    void setTabColor(uint8_t red, uint8_t green, uint8_t blue, uint32_t paletteIndex = 127);

    FrtHeader header;
    uint32_t cb = 0;
    uint32_t flags = 0;  // bits 0-6: the tab colour as a palette index
    SheetExtOptional optional;
};

}  // namespace tabulix
