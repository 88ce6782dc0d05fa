// VERTICALPAGEBREAKS and HORIZONTALPAGEBREAKS: the manual page breaks of a
// sheet, each the column or row before which the page breaks and the rows
// or columns it spans.
#pragma once

#include "engine/GridLimits.h"

#include <cstdint>
#include <vector>

namespace tabulix {

class Xls;

struct PageBreak {
    PageBreak() = default;
    PageBreak(uint16_t before, uint16_t spanFirst, uint16_t spanLast)
        : index(before), first(spanFirst), last(spanLast) {}

    uint16_t index = 0;
    uint16_t first = 0;
    uint16_t last = 0;
    uint8_t shortForm = 0;  // read from the old 2-byte form: the index only
};

class PageBreaks {
public:
    uint64_t read(Xls& xls, uint16_t size);
    // Sorts the breaks by index, then by first, and writes them in the 6-byte
    // form; a break read in the 2-byte form spans the whole sheet.
    uint64_t write(Xls& xls);

    std::vector<PageBreak> breaks;

protected:
    PageBreaks(uint16_t recordId, const char* className, uint16_t spanEnd)
        : _id(recordId), _name(className), _spanEnd(spanEnd) {}

private:
    uint16_t _id;
    const char* _name;
    uint16_t _spanEnd;  // the last row or column a break can span
};

class VerticalPageBreaks : public PageBreaks {
public:
    static constexpr uint16_t id = 0x001A;
    VerticalPageBreaks() : PageBreaks(id, "VerticalPageBreaks", binaryGrid.lastRow) {}
};

class HorizontalPageBreaks : public PageBreaks {
public:
    static constexpr uint16_t id = 0x001B;
    HorizontalPageBreaks() : PageBreaks(id, "HorizontalPageBreaks", binaryGrid.lastCol) {}
};

}  // namespace tabulix
