// OfficeArtRecordBase: the record frame, and the whole-block and look-ahead
// helpers that the record classes share.
#include "engine/xls/officeart/OfficeArtRecord.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <algorithm>

namespace tabulix {

uint32_t OfficeArtRecordBase::read(Xls& xls, uint16_t& remaining) {
    // Marked absent first, so every failed path leaves the record absent.
    absent = 1;
    // Fewer than 8 bytes left in the record and its CONTINUE records hold no
    // record: they stay in the stream, as a header of another record does.
    OfficeArtRecordHeader next;
    if (!officeart::peekHeader(xls, remaining, next)) return 0;
    // The current header is restored on a mismatch, so constructor defaults such as recInstance
    // survive a read that found nothing. isValid reads the member header, hence the swap.
    OfficeArtRecordHeader kept = header;
    header = next;
    if (!isValid()) {
        header = kept;
        return 0;
    }
    // These consume the same 8 bytes the peek just read.
    xls.readInt16(header.verInst, remaining);
    xls.readInt16(header.type, remaining);
    xls.readInt32(header.len, remaining);
    absent = 0;
    return OfficeArtRecordHeader::size;
}

uint32_t OfficeArtRecordBase::write(Xls& xls, uint16_t& room) {
    if (absent) return 0;
    // recLen is size() minus the 8 header bytes. For example, a property table with 2 entries and
    // 10 complex bytes has size 8 + 12 + 10 = 30, giving recLen 22.
    if (dirty) header.setRecLen(size() - OfficeArtRecordHeader::size);
    xls.writeInt16Cont(header.verInst, room);
    xls.writeInt16Cont(header.type, room);
    xls.writeInt32Cont(header.len, room);
    return OfficeArtRecordHeader::size;
}

OfficeArtRecordList::OfficeArtRecordList(const OfficeArtRecordList& other) {
    _items.reserve(other._items.size());
    for (const auto& r : other._items) _items.push_back(r->clone());
}

OfficeArtRecordList& OfficeArtRecordList::operator=(const OfficeArtRecordList& other) {
    // The copy is built in full before the move-assignment. If a clone throws, this list is left
    // as it was.
    if (this != &other) *this = OfficeArtRecordList(other);
    return *this;
}

uint32_t OfficeArtRecordList::totalSize() const {
    uint32_t n = 0;
    for (const auto& r : _items) n += r->size();
    return n;
}

uint32_t OfficeArtRecordList::write(Xls& xls, uint16_t& room) const {
    uint32_t n = 0;
    for (const auto& r : _items) n += r->write(xls, room);
    return n;
}

namespace officeart {

// remaining is taken by value, and the stream is rewound to the mark, so neither the caller's
// counter nor the position changes.
bool peekHeader(Xls& xls, uint16_t remaining, OfficeArtRecordHeader& header) {
    uint8_t b[OfficeArtRecordHeader::size];
    uint32_t got = 0;
    bool whole = true;
    xls.markPosition(remaining);
    while (got < sizeof b) {
        if (remaining == 0) {
            uint16_t id = 0, size = 0;
            // When the current record runs out, the next BIFF header is read raw. Only a CONTINUE
            // record lets the peek go on, and its size becomes the new remaining.
            if (xls.readRaw16(id) != 2 || xls.readRaw16(size) != 2 || !xls.isContinue(id)) {
                whole = false;
                break;
            }
            remaining = size;
            continue;
        }
        // A header split across records is gathered piecewise. For example, with 3 bytes left, 3
        // are taken here and 5 from the CONTINUE record.
        uint16_t take = uint16_t(std::min<uint32_t>(sizeof b - got, remaining));
        uint64_t n = xls.readRaw(b + got, take);
        got += uint32_t(n);
        remaining = uint16_t(remaining - n);
        if (n < take) {
            whole = false;
            break;
        }
    }
    xls.rewindToMark();
    if (!whole) return false;
    header.verInst = le::load16(b);
    header.type = le::load16(b + 2);
    header.len = le::load32(b + 4);
    return true;
}

void readWhole(Xls& xls, void* buffer, uint16_t n, uint16_t& remaining, const char* message) {
    // n must fit in the current record; this never steps into a CONTINUE record.
    if (n > remaining || xls.readRaw(buffer, n) != n) throw xlerror(message);
    remaining = uint16_t(remaining - n);
}

uint32_t readWhole32(Xls& xls, uint16_t& remaining, const char* message) {
    uint8_t b[4];
    readWhole(xls, b, 4, remaining, message);
    return le::load32(b);
}

void writeWhole(Xls& xls, const void* data, uint16_t n, uint16_t& room) {
    // The CONTINUE record is opened before anything is written, so the n bytes never straddle a
    // record boundary.
    if (room < n) xls.startContinue(room);
    xls.write(data, n);
    room = uint16_t(room - n);
}

void writeWhole32(Xls& xls, uint32_t v, uint16_t& room) {
    uint8_t b[4];
    le::store32(b, v);
    writeWhole(xls, b, 4, room);
}

}  // namespace officeart

}  // namespace tabulix
