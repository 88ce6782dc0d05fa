// ShrFmla: the SHRFMLA record that follows the FORMULA record of a shared
// formula's master cell: the range of cells that share the formula, their
// count and the expression they share, whose references are relative to
// the cell being read (PtgRefN, PtgAreaN). Member cells hold only a PtgExp
// to the master.
#pragma once

#include "engine/xls/formula/FormulaBytes.h"
#include "engine/xls/records/CellRange.h"

#include <cstdint>

namespace tabulix {

class MemoryPool;
class Xls;

struct ShrFmla {
    static constexpr uint16_t id = 0x04BC;
    // RefU, reserved byte and cUse before cce.
    static constexpr uint16_t headerSize = 8;

    // Reads a SHRFMLA body of `size` bytes; a size that cannot hold the
    // fields or the cce it gives fails with "ShrFmla size is incorrect".
    // Returns the bytes consumed.
    uint64_t read(Xls& xls, uint16_t size, MemoryPool& pool);
    // A record longer than one record may hold fails with "ShrFmla: record
    // is too long" before anything is written. Returns the bytes written,
    // the header included.
    uint64_t write(Xls& xls) const;

    RefU ref;
    uint8_t reserved = 0;
    uint8_t cUse = 0;
    FormulaBytes formula;
};

}  // namespace tabulix
