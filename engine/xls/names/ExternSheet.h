// XTI and ExternSheet: the EXTERNSHEET record (0x0017), the book's table of
// references to sheets. Each XTI entry names a SUPBOOK group (the book itself
// or another book) and a range of its sheets; 3-D references in formulas
// point at an entry by its position (ixti).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tabulix {

class Xls;

struct XTI {
    XTI() = default;
    XTI(uint16_t supBook, int16_t first, int16_t last) : iSupBook(supBook), itabFirst(first), itabLast(last) {}
    bool operator==(const XTI&) const = default;

    // Reads the three fields, stepping into a CONTINUE record at the end of
    // the current one; "error in XTI" when a field does not fit.
    void read(Xls& xls, uint16_t& remaining);

    uint16_t iSupBook = 0;
    int16_t itabFirst = 0;  // -1: a removed sheet; -2: the book as a whole
    int16_t itabLast = 0;
};

struct ExternSheet {
    static constexpr uint16_t id = 0x0017;
    // What the count field can hold.
    static constexpr size_t maxEntries = 0xFFFF;

    // Reads the record body of the given size and the CONTINUE records its
    // entries run into; "error in record ExternSheet" when the count does not
    // fit in what the stream holds.
    void read(Xls& xls, uint16_t size);
    // Writes the record; entries that do not fit continue, whole, in CONTINUE
    // records. Returns the bytes written, headers included.
    uint64_t write(Xls& xls) const;

    std::vector<XTI> entries;
};

}  // namespace tabulix
