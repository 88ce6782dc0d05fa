// BoundSheet8: a book's entry for one sheet: where its substream begins, its
// visibility, its type and its name.
#pragma once

#include "engine/xls/XLUnicodeString.h"

#include <cstdint>
#include <string_view>

namespace tabulix {

struct BoundSheet8 {
    static constexpr uint8_t worksheet = 0;
    static constexpr uint8_t chart = 2;

    uint32_t position = 0;  // stream offset of the sheet's BOF
    uint8_t state = 0;      // SheetState in bits 0-1
    uint8_t type = 0;       // 0 worksheet, 2 chart, 6 VBA module
    ShortXLUnicodeString name;  // characters in the book's pool

    std::u16string_view nameText() const { return {name.characters, name.count}; }
};

}  // namespace tabulix
