// FormulaBlock: one formula cell of a binary sheet with the records that
// belong to it, read and written as a group: the FORMULA record (with the
// STRING record of its text result), an ARRAY or TABLE record or the SHRFMLA
// record of a shared formula's master cell, a STRING record kept after those
// with any CONTINUE records that follow it, and a record kept in front of
// the FORMULA. The group is read ahead header by header and ends at the
// first record that is not its own, which is left unread.
#pragma once

#include "engine/xls/XLUnicodeString.h"
#include "engine/xls/formula/Formula.h"
#include "engine/xls/formula/ShrFmla.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tabulix {

class MemoryPool;
class Xls;

struct FormulaBlock {
    static constexpr uint16_t uncalcedId = 0x005E;
    static constexpr uint16_t arrayId = 0x0221;
    static constexpr uint16_t tableId = 0x0236;

    // A record kept as its id and data bytes, written back unchanged.
    struct KeptRecord {
        uint64_t write(Xls& xls) const;

        uint16_t id = 0;
        std::vector<uint8_t> data;
    };

    // Entered with the header of a FORMULA record just read (its size given).
    // A size of 2 is a record kept in front; the FORMULA must follow, else
    // "error in record FormulaBlock". A group cut short fails with
    // "FormulaBlock: file is corrupt". Returns the bytes consumed after the
    // first header.
    uint64_t read(Xls& xls, uint16_t size, MemoryPool& pool, bool isBiff5);
    // Writes the group in its order: the record kept in front, FORMULA (and
    // its STRING), ARRAY or TABLE, SHRFMLA, the kept STRING and its CONTINUE
    // records. Returns the bytes written, headers included.
    uint64_t write(Xls& xls);

    // The first kept record with the id, or null.
    const KeptRecord* keptRecord(uint16_t id) const;
    // The ARRAY or TABLE record of the master cell of an array or table
    // formula (long enough to name its cells), or null.
    const KeptRecord* groupRecord() const;
    // The cells such a record covers.
    static RefU groupArea(const KeptRecord& record);
    // The expression of the ARRAY record (RefU, flags, a reserved u32, cce,
    // the tokens); empty without one or when cce runs past the record.
    std::span<const uint8_t> arrayExpression() const;
    static constexpr size_t arrayHeaderSize = 12;

    // This cell is the master of a shared formula and carries its SHRFMLA.
    bool sharedMaster = false;
    // A STRING record after an ARRAY, TABLE or SHRFMLA record.
    bool hasKeptString = false;
    ShrFmla shrFmla;
    Formula formula;
    XLUnicodeString keptString;
    // The group's other records, in the order read: the one in front of the
    // FORMULA (uncalcedId), the ARRAY or TABLE record, and the CONTINUE
    // records that followed the kept string beyond its characters. Most
    // cells have none, and then this costs no allocation.
    std::vector<KeptRecord> kept;
};

}  // namespace tabulix
