// Style: a STYLE record (a built-in or user cell style naming its style XF)
// with the STYLEEXT record that may follow it, kept as bytes.
#pragma once

#include "engine/xls/XLUnicodeString.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tabulix {

class MemoryPool;
class Xls;

class Style {
public:
    static constexpr uint16_t id = 0x0293;
    static constexpr uint16_t extId = 0x0892;
    static constexpr uint16_t builtIn = 0x8000;

    // The Currency style on XF 16.
    Style() : Style(0x8010, 4) {}
    Style(uint16_t ixfe, uint8_t istyBuiltIn) : ixfe(ixfe), istyBuiltIn(istyBuiltIn) {}

    // Reads the STYLE record and, when the next record is a STYLEEXT, that too.
    // The name of a user style has a one-byte count and no flags byte when
    // biff5; its characters go to the pool.
    uint64_t read(Xls& xls, uint16_t size, bool biff5, MemoryPool& pool);
    uint64_t write(Xls& xls) const;

    bool isBuiltIn() const { return (ixfe & builtIn) != 0; }
    uint16_t xfIndex() const { return ixfe & 0x0FFF; }

    uint16_t ixfe;
    uint8_t istyBuiltIn;
    uint8_t iLevel = 0xFF;
    XLUnicodeString name;          // user styles only
    std::u16string_view nameText() const { return {name.characters, name.count}; }
    std::vector<uint8_t> styleExt; // the STYLEEXT data, when hasStyleExt
    bool hasStyleExt = false;

private:
    void readStyleExt(Xls& xls);
};

}  // namespace tabulix
