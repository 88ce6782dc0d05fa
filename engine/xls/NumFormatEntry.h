// NumFormatEntry: a FORMAT record, the text of a number format and the
// identifier cell formats refer to it by (164 and up for custom formats).
#pragma once

#include "engine/xls/XLUnicodeString.h"

#include <cstdint>
#include <string_view>

namespace tabulix {

class MemoryPool;
class Xls;

class NumFormatEntry {
public:
    static constexpr uint16_t id = 0x041E;

    NumFormatEntry() = default;
    // A new entry; the text is copied into the pool.
    NumFormatEntry(uint16_t identifier, std::u16string_view text, MemoryPool& pool);

    // The text has a one-byte count and no flags byte when biff5; its
    // characters go to the pool.
    uint64_t read(Xls& xls, uint16_t size, bool biff5, MemoryPool& pool);
    uint64_t write(Xls& xls) const;

    std::u16string_view textView() const { return {text.characters, text.count}; }

    uint16_t ifmt = 0;
    XLUnicodeString text;
};

}  // namespace tabulix
