// FormulaBytes: the parsed expression of a formula as its record holds it,
// the Ptg tokens (rgce) and the extra data that follows them (rgcb), both in
// the book's MemoryPool. A value type: copies share the pool's bytes, which
// live as long as the pool. Compiling text into these bytes and turning them
// back into text is the formula compiler's work; this class only carries,
// reads and writes them.
#pragma once

#include <cstdint>
#include <span>

namespace tabulix {

class MemoryPool;
class Xls;

struct FormulaBytes {
    // The first token of a cell's formula that stands for a shared formula
    // or an array (PtgExp), or a data table (PtgTbl).
    static constexpr uint8_t ptgExp = 0x01;
    static constexpr uint8_t ptgTbl = 0x02;
    static constexpr uint32_t expLength = 5;  // PtgExp: 0x01, u16 row, u16 column

    // Reads cce, rgce and rgcb from the current record: `size` covers all
    // three. A cce that runs past `size` fails with "<className> size is
    // incorrect"; a cce of 0 leaves the expression as it was. Returns the
    // bytes consumed.
    uint64_t read(Xls& xls, uint16_t size, MemoryPool& pool, const char* className);
    // 2 (cce) + expression + extra bytes.
    uint32_t size() const { return 2 + length + extraLength; }
    uint64_t write(Xls& xls) const;

    // Copies the expression and extra bytes into the pool.
    void assign(std::span<const uint8_t> rgce, std::span<const uint8_t> rgcb, MemoryPool& pool);

    // The master cell a PtgExp expression points to: false when the
    // expression is not one; an expression of 0x01 shorter than five bytes
    // fails with "ByteStream::popInt16() error".
    bool sharedFormulaCell(uint16_t& row, uint16_t& column) const;
    // Makes the expression a PtgExp to the cell, reusing the storage of a
    // five-byte expression and taking new pool storage otherwise; the extra
    // bytes stay.
    void setExp(uint16_t row, uint16_t column, MemoryPool& pool);

    std::span<const uint8_t> expression() const { return {bytes, length}; }
    std::span<const uint8_t> extra() const { return {extraBytes, extraLength}; }
    bool empty() const { return length == 0; }

    // Pointers first: a sheet holds one of these per formula cell.
    uint8_t* bytes = nullptr;
    uint8_t* extraBytes = nullptr;
    uint32_t length = 0;
    uint32_t extraLength = 0;
};

}  // namespace tabulix
