// Reading, writing and PtgExp handling of a formula's expression bytes.
#include "engine/xls/formula/FormulaBytes.h"

#include "engine/MemoryPool.h"
#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xlerror.h"

#include <algorithm>

namespace tabulix {

namespace {

// n bytes of the current record into new pool storage (null for none).
uint8_t* readToPool(Xls& xls, uint32_t n, MemoryPool& pool, const char* className) {
    if (n == 0) return nullptr;
    uint8_t* p = pool.alloc(n);
    if (xls.readRaw(p, n) != n) throwSizeIncorrect(className);
    return p;
}

uint8_t* copyToPool(std::span<const uint8_t> bytes, MemoryPool& pool) {
    uint8_t* p = pool.alloc(bytes.size());
    std::copy(bytes.begin(), bytes.end(), p);
    return p;
}

}  // namespace

uint64_t FormulaBytes::read(Xls& xls, uint16_t size, MemoryPool& pool, const char* className) {
    uint16_t cce = 0;
    if (size < 2 || xls.readRaw16(cce) != 2 || cce > size - 2u) throwSizeIncorrect(className);
    *this = FormulaBytes{};
    bytes = readToPool(xls, cce, pool, className);
    length = cce;
    extraLength = uint32_t(size - 2u - cce);
    extraBytes = readToPool(xls, extraLength, pool, className);
    return size;
}

uint64_t FormulaBytes::write(Xls& xls) const {
    uint64_t n = xls.writeInt16(uint16_t(length));
    if (length) n += xls.write(bytes, length);
    if (extraLength) n += xls.write(extraBytes, extraLength);
    return n;
}

void FormulaBytes::assign(std::span<const uint8_t> rgce, std::span<const uint8_t> rgcb, MemoryPool& pool) {
    // A record's cce field holds the length.
    if (rgce.size() > 0xFFFF) throw xlerror("formula is too long");
    FormulaBytes copy;
    copy.bytes = copyToPool(rgce, pool);
    copy.length = uint32_t(rgce.size());
    copy.extraBytes = copyToPool(rgcb, pool);
    copy.extraLength = uint32_t(rgcb.size());
    *this = copy;
}

bool FormulaBytes::sharedFormulaCell(uint16_t& row, uint16_t& column) const {
    if (!bytes || length == 0 || bytes[0] != ptgExp) return false;
    if (length < expLength) throw xlerror("ByteStream::popInt16() error");
    row = le::load16(bytes + 1);
    column = le::load16(bytes + 3);
    return true;
}

void FormulaBytes::setExp(uint16_t row, uint16_t column, MemoryPool& pool) {
    // Always new storage: copies of this formula (a copied cell or sheet)
    // share the old bytes and must keep pointing where they did.
    uint8_t* p = pool.alloc(expLength);
    p[0] = ptgExp;
    le::store16(p + 1, row);
    le::store16(p + 3, column);
    bytes = p;
    length = expLength;
}

}  // namespace tabulix
