// SUPBOOK groups and the book's EXTERNSHEET table.
#include "engine/xls/names/SupBook.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xlerror.h"

namespace tabulix {

namespace {

constexpr uint16_t recExternName = 0x0023;
constexpr uint16_t recXct = 0x0059;
constexpr uint16_t recCrn = 0x005A;

// A group runs on as long as the next record has one of these ids; CONTINUE is among them, so a
// continued record of the group stays with it.
bool belongsToGroup(uint16_t id) {
    return id == recExternName || id == recXct || id == recCrn || id == ExternSheet::id || id == Xls::CONTINUE;
}

[[noreturn]] void corrupt() { throw xlerror("SupBookBlock: file is corrupt"); }

}  // namespace

// The first two bytes hold the sheet count, left at zero here and filled in by write.
SupBookBlock SupBookBlock::selfReference() { return SupBookBlock{{0x00, 0x00, 0x01, 0x04}, {}}; }

bool SupBookBlock::isSelfReference() const { return data.size() == 4 && data[2] == 0x01 && data[3] == 0x04; }

void SupBooks::readGroup(Xls& xls, uint16_t size) {
    SupBookBlock group;
    // Each read checks its byte count, so a record cut short throws instead of leaving a partial
    // group.
    if (appendRaw(xls, group.data, size) != size) corrupt();
    while (belongsToGroup(xls.peekRecordId())) {
        uint16_t recordId = 0, recordSize = 0;
        if (xls.readRaw16(recordId) != 2 || xls.readRaw16(recordSize) != 2) corrupt();
        if (recordId == ExternSheet::id) {
            ExternSheet table;
            table.read(xls, recordSize);
            // A book has one table; a second one has nothing to refer to.
            if (!_hasExternSheet) _externSheet = std::move(table), _hasExternSheet = true;
            continue;
        }
        // Records other than EXTERNSHEET are kept as raw bytes with their id, to be written back
        // unchanged after the SUPBOOK body.
        SupBookBlock::KeptRecord& kept = group.records.emplace_back(SupBookBlock::KeptRecord{recordId, {}});
        if (appendRaw(xls, kept.data, recordSize) != recordSize) corrupt();
    }
    _groups.push_back(std::move(group));
}

void SupBooks::write(Xls& xls, uint16_t sheetCount) const {
    for (const SupBookBlock& group : _groups) {
        std::vector<uint8_t> data = group.data;
        // The count goes into a copy, so the stored body keeps the bytes it was read with.
        if (group.isSelfReference()) le::store16(data.data(), sheetCount);
        xls.writeRecord(SupBookBlock::id, data.data(), uint32_t(data.size()));
        for (const SupBookBlock::KeptRecord& r : group.records)
            xls.writeRecord(r.id, r.data.data(), uint32_t(r.data.size()));
    }
    if (_hasExternSheet) _externSheet.write(xls);
}

uint16_t SupBooks::sheetReference(SheetSpan span) {
    size_t self = 0;
    while (self < _groups.size() && !_groups[self].isSelfReference()) ++self;
    if (self == _groups.size()) _groups.push_back(SupBookBlock::selfReference());
    const XTI wanted(uint16_t(self), int16_t(span.first), int16_t(span.last));
    std::vector<XTI>& entries = _externSheet.entries;
    // An equal entry is reused, so asking twice for sheets 1..2 gives the same position.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == wanted) return uint16_t(i);
    if (entries.size() >= ExternSheet::maxEntries) throw xlerror("ExternSheet: too many entries");
    entries.push_back(wanted);
    // The flag is set even when no table was read, so write emits the table that now holds the
    // entry.
    _hasExternSheet = true;
    return uint16_t(entries.size() - 1);
}

void SupBooks::updateSheetSpans(const std::function<void(int16_t& first, int16_t& last)>& change) {
    for (XTI& e : _externSheet.entries)
        if (e.iSupBook < _groups.size() && _groups[e.iSupBook].isSelfReference()) change(e.itabFirst, e.itabLast);
}

std::optional<SheetSpan> SupBooks::referencedSheets(uint16_t ixti) const {
    const std::vector<XTI>& entries = _externSheet.entries;
    // Positions past the table, and entries that point into other books, give no sheets.
    if (ixti >= entries.size()) return std::nullopt;
    const XTI& e = entries[ixti];
    if (e.iSupBook >= _groups.size() || !_groups[e.iSupBook].isSelfReference()) return std::nullopt;
    return SheetSpan{e.itabFirst, e.itabLast};
}

}  // namespace tabulix
