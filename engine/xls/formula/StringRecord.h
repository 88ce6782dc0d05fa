// The STRING record: the text result of a formula, an XLUnicodeString that
// follows the FORMULA record (or the ARRAY, TABLE or SHRFMLA record of the
// group). Text longer than one record holds continues in CONTINUE records,
// each starting with the width flag of the characters it carries.
#pragma once

#include "engine/xls/XLUnicodeString.h"

#include <cstdint>

namespace tabulix {

class MemoryPool;
class Xls;

struct StringRecord {
    static constexpr uint16_t id = 0x0207;

    // Reads the string of a STRING record whose header (size) was just read,
    // with its characters' CONTINUE records; bytes of the record beyond the
    // string are skipped. The string comes back in its BIFF8 form (a BIFF5
    // string keeps its 8-bit characters). Returns the data bytes consumed,
    // CONTINUE headers not counted.
    static uint64_t read(Xls& xls, uint16_t size, bool isBiff5, MemoryPool& pool, XLUnicodeString& s);
    // Writes the string as a STRING record and as many CONTINUE records as
    // its characters need, no record longer than the BIFF8 limit and no
    // character split. Returns the bytes written, headers included.
    static uint64_t write(Xls& xls, const XLUnicodeString& s);
};

}  // namespace tabulix
