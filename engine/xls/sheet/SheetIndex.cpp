// The row-slot cell index of a binary sheet.
#include "engine/xls/sheet/SheetIndex.h"

#include "engine/xlerror.h"

namespace tabulix {

SheetIndex::SheetIndex() : _slots(new std::unique_ptr<Block>[rowCount]) {}

SheetIndex::SheetIndex(const SheetIndex& other) : SheetIndex() {
    for (uint32_t row = 0; row < rowCount; ++row)
        if (other._slots[row])
            _slots[row] = std::make_unique<Block>(*other._slots[row]);
}

void SheetIndex::checkCol(uint16_t col) {
    if (col >= colCount)
        throw xlerror("SheetIndex: col can't be more than 255");
}

uint32_t SheetIndex::cell(uint16_t row, uint16_t col) const {
    checkCol(col);
    const Block* block = _slots[row].get();
    return block ? (*block)[col] : 0;
}

uint32_t& SheetIndex::cellRef(uint16_t row, uint16_t col) {
    checkCol(col);
    std::unique_ptr<Block>& block = _slots[row];
    if (!block)
        block = std::make_unique<Block>(Block{});
    return (*block)[col];
}

uint16_t SheetIndex::firstCol(uint16_t row) const {
    if (const Block* block = _slots[row].get())
        for (uint16_t col = 0; col < colCount; ++col)
            if ((*block)[col] != 0)
                return col;
    return 0;
}

uint16_t SheetIndex::lastCol(uint16_t row) const {
    if (const Block* block = _slots[row].get())
        for (uint16_t col = colCount; col > 0; --col)
            if ((*block)[col - 1] != 0)
                return col;
    return 0;
}

uint32_t SheetIndex::blockCount() const {
    uint32_t n = 0;
    for (uint32_t row = 0; row < rowCount; ++row)
        n += _slots[row] != nullptr;
    return n;
}

void SheetIndex::compact() {
    for (uint32_t row = 0; row < rowCount; ++row) {
        if (!_slots[row])
            continue;
        // A block stays while any of its words is used.
        if (firstCol(uint16_t(row)) != 0 || lastCol(uint16_t(row)) != 0)
            continue;
        _slots[row].reset();
    }
}

void SheetIndex::clear() {
    for (uint32_t row = 0; row < rowCount; ++row)
        _slots[row].reset();
}

}  // namespace tabulix
