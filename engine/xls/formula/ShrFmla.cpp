// Reading and writing of SHRFMLA records.
#include "engine/xls/formula/ShrFmla.h"

#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

namespace tabulix {

uint64_t ShrFmla::read(Xls& xls, uint16_t size, MemoryPool& pool) {
    // The body needs the 8 fixed bytes plus 2 for cce; a smaller size throws before anything is
    // read.
    if (size < headerSize + 2) throwSizeIncorrect("ShrFmla");
    if (ref.read(xls) != RefU::size || xls.readRaw(&reserved, 1) != 1 || xls.readRaw(&cUse, 1) != 1)
        throwSizeIncorrect("ShrFmla");
    // The expression takes the rest of the body, so a successful read consumes exactly `size`.
    return headerSize + formula.read(xls, uint16_t(size - headerSize), pool, "ShrFmla");
}

uint64_t ShrFmla::write(Xls& xls) const {
    const uint16_t size = recordSize(headerSize + uint64_t(formula.size()), "ShrFmla");
    uint64_t n = xls.writeRecordHeader(id, size);
    // The fields are written in the order read() takes them.
    n += ref.write(xls) + xls.writeInt8(reserved) + xls.writeInt8(cUse);
    return n + formula.write(xls);
}

}  // namespace tabulix
