// The EXTERNSHEET record and its XTI entries.
#include "engine/xls/names/ExternSheet.h"

#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xlerror.h"

namespace tabulix {

namespace {

// Three 16-bit fields per XTI.
constexpr uint16_t kEntrySize = 6;

}  // namespace

void XTI::read(Xls& xls, uint16_t& remaining) {
    uint16_t fields[3];
    for (uint16_t& field : fields) {
        // Checked before each field, so an entry may run from one record into a CONTINUE record
        // between its fields.
        xls.enterContinue(remaining);
        if (remaining < 2 || xls.readInt16(field, remaining) != 2) throw xlerror("error in XTI");
    }
    iSupBook = fields[0];
    itabFirst = int16_t(fields[1]);
    itabLast = int16_t(fields[2]);
}

void ExternSheet::read(Xls& xls, uint16_t size) {
    uint16_t remaining = size;
    uint16_t count = 0;
    if (remaining < 2 || xls.readInt16(count, remaining) != 2) throw xlerror("error in record ExternSheet");
    // The count is checked against what the stream can still hold before reserve, so a huge count
    // cannot allocate before the read fails.
    if (!canFollow(xls, uint64_t(count) * kEntrySize)) throw xlerror("error in record ExternSheet");
    entries.clear();
    entries.reserve(count);
    for (uint16_t i = 0; i < count; ++i) entries.emplace_back().read(xls, remaining);
    // Bytes after the entries belong to no field.
    if (remaining > 0 && skipRaw(xls, remaining) != remaining) throw xlerror("error in record ExternSheet");
}

uint64_t ExternSheet::write(Xls& xls) const {
    if (entries.size() > maxEntries) throw xlerror("ExternSheet: too many entries");
    uint64_t start = xls.written();
    // room counts what the current record can still take, starting from the BIFF8 limit.
    xls.writeRecordHeader(id, Xls::maxRecordData);
    uint16_t room = Xls::maxRecordData;
    xls.writeInt16Cont(uint16_t(entries.size()), room);
    for (const XTI& e : entries) {
        // An entry that would not fit whole starts a CONTINUE record, so no entry is split across
        // records.
        if (room < kEntrySize) xls.startContinue(room);
        xls.writeInt16Cont(e.iSupBook, room);
        xls.writeInt16Cont(uint16_t(e.itabFirst), room);
        xls.writeInt16Cont(uint16_t(e.itabLast), room);
    }
    xls.endContinue(room);
    return xls.written() - start;
}

}  // namespace tabulix
