// Reading and writing of the page-break records.
#include "engine/xls/records/PageBreaks.h"

#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

#include <algorithm>

namespace tabulix {

uint64_t PageBreaks::read(Xls& xls, uint16_t size) {
    uint16_t cbrk = 0;
    if (size < 2 || xls.readRaw16(cbrk) != 2) throwSizeIncorrect(_name);
    uint64_t n = 2;
    breaks.clear();
    if (cbrk != 0) {
        // Each entry is its index (2 bytes) or index, first and last (6).
        const uint32_t entrySize = (size - 2u) / cbrk;
        if (entrySize != 2 && entrySize != 6) throwSizeIncorrect(_name);
        breaks.resize(cbrk);
        for (PageBreak& b : breaks) {
            n += xls.readRaw16(b.index);
            if (entrySize == 2) {
                b.shortForm = 1;
            } else {
                n += xls.readRaw16(b.first);
                n += xls.readRaw16(b.last);
            }
        }
    }
    if (n != size) throwSizeIncorrect(_name);
    return n;
}

uint64_t PageBreaks::write(Xls& xls) {
    std::stable_sort(breaks.begin(), breaks.end(), [](const PageBreak& a, const PageBreak& b) {
        return a.index != b.index ? a.index < b.index : a.first < b.first;
    });
    uint64_t n = xls.writeRecordHeader(_id, recordSize(2 + 6 * breaks.size(), _name));
    n += xls.writeInt16(uint16_t(breaks.size()));
    for (const PageBreak& b : breaks) {
        // The 2-byte form carried no span: such a break spans the whole sheet.
        const uint16_t last = b.shortForm ? _spanEnd : b.last;
        n += xls.writeInt16(b.index) + xls.writeInt16(b.shortForm ? 0 : b.first) + xls.writeInt16(last);
    }
    return n;
}

}  // namespace tabulix
