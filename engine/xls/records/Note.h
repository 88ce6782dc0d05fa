// NOTE: the anchor of a comment: its cell, whether it is shown, the id of
// its comment object and its author. BIFF5 notes carry their text instead;
// a loaded BIFF5 sheet turns them into comments.
#pragma once

#include "engine/MemoryPool.h"
#include "engine/xls/XLUnicodeString.h"

#include <cstdint>
#include <string>

namespace tabulix {

class Xls;

class Note {
public:
    static constexpr uint16_t id = 0x001C;
    static constexpr uint16_t fShow = 0x0002;

    // CONTINUE-aware; a BIFF5 note's text is read in the file's code page.
    uint64_t read(Xls& xls, uint16_t size, MemoryPool& pool, bool biff5);
    // Always the BIFF8 form.
    uint64_t write(Xls& xls) const;

    bool shown() const { return (grbit & fShow) != 0; }

    uint16_t rw = 0;
    uint16_t col = 0;
    uint16_t grbit = 0;
    uint16_t idObj = 0;
    XLUnicodeString author;
    uint8_t trailing = 0;
    std::u16string text;  // the text of a BIFF5 note
};

}  // namespace tabulix
