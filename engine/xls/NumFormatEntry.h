// NumFormatEntry: a FORMAT record, the text of a number format and the
// identifier cell formats refer to it by (164 and up for custom formats).
#pragma once

#include <cstdint>
#include <string>

namespace tabulix {

class Xls;

class NumFormatEntry {
public:
    static constexpr uint16_t id = 0x041E;

    NumFormatEntry() = default;
    NumFormatEntry(uint16_t ifmt, std::u16string text) : ifmt(ifmt), text(std::move(text)) {}

    // The text has a one-byte count and no flags byte when biff5.
    uint64_t read(Xls& xls, uint16_t size, bool biff5);
    uint64_t write(Xls& xls) const;

    uint16_t ifmt = 0;
    std::u16string text;
    bool wide = true;  // 16-bit characters in the file; 8-bit texts are written back 8-bit
};

}  // namespace tabulix
