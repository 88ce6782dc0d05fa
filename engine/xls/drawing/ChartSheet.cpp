// Reading and writing of an embedded chart substream.
#include "engine/xls/drawing/ChartSheet.h"

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

namespace tabulix {

uint32_t ChartSheet::read(Xls& xls, uint32_t size) {
    const char* corrupt = "ChartSheet: file is corrupt";
    const uint64_t start = xls.bytesLeft();
    if (size > start) throw xlerror(corrupt);
    bof.read(xls, uint16_t(size));
    records.clear();
    int depth = 0;
    while (xls.bytesLeft() >= 4) {
        uint16_t recordId = 0, length = 0;
        xls.readRaw16(recordId);
        xls.readRaw16(length);
        if (recordId == 0) throw xlerror("read error: record id can't be 0");
        if (length > xls.bytesLeft()) throw xlerror(corrupt);
        Record record{recordId, std::vector<uint8_t>(length)};
        xls.readRaw(record.data.data(), length);
        if (recordId == eofId) {
            if (depth == 0) break;
            --depth;
        } else if (recordId == Bof::id && ++depth > maxDepth) {
            throw xlerror(corrupt);
        }
        records.push_back(std::move(record));
    }
    // Substreams the stream's end left open are closed here, so that the
    // chart's own EOF, written after them, is not read as theirs.
    for (; depth > 0; --depth) records.push_back(Record{eofId, {}});
    return uint32_t(start - xls.bytesLeft());
}

uint32_t ChartSheet::write(Xls& xls) const {
    uint64_t n = bof.write(xls);
    for (const Record& r : records) n += 4 + xls.writeRecord(r.id, r.data.data(), uint32_t(r.data.size()));
    return uint32_t(n + xls.writeRecordHeader(eofId, 0));
}

}  // namespace tabulix
