// OfficeArtRecordBase: reading and writing the record frame.
#include "engine/xls/OfficeArtRecord.h"

#include "engine/xls/Xls.h"

namespace tabulix {

// The record is marked absent and its previous header is restored whenever no valid header lies
// here. The position is rewound, so callers can probe for optional records without consuming
// bytes.
uint32_t OfficeArtRecordBase::readHeader(Xls& xls, uint16_t& remaining) {
    absent = true;
    // No bytes are left and no CONTINUE record follows, so there is nothing to read.
    if (remaining == 0 && xls.peekRecordId() != Xls::CONTINUE)
        return 0;
    xls.markPosition(remaining);
    OfficeArtRecordHeader read;
    uint16_t left = remaining;
    uint32_t got = uint32_t(xls.readInt16(read.verInst, left) + xls.readInt16(read.recType, left) +
                            xls.readInt32(read.recLen, left));
    OfficeArtRecordHeader kept = header;
    header = read;
    if (got != OfficeArtRecordHeader::size || !isValid()) {
        header = kept;
        remaining = xls.rewindToMark();
        return 0;
    }
    remaining = left;
    absent = false;
    return OfficeArtRecordHeader::size;
}

uint32_t OfficeArtRecordBase::read(Xls& xls, uint16_t& remaining) {
    uint32_t n = readHeader(xls, remaining);
    // readData runs only after a valid header; an absent record consumes nothing.
    return n ? n + readData(xls, remaining) : 0;
}

uint32_t OfficeArtRecordBase::writeHeader(Xls& xls, uint16_t& room, const OfficeArtRecordHeader& h,
                                          uint32_t recLen) {
    xls.writeInt16Cont(h.verInst, room);
    xls.writeInt16Cont(h.recType, room);
    xls.writeInt32Cont(recLen, room);
    return OfficeArtRecordHeader::size;
}

uint32_t OfficeArtRecordBase::write(Xls& xls, uint16_t& room) const {
    // Absent records write nothing at all, header included.
    if (absent)
        return 0;
    return writeHeader(xls, room) + writeData(xls, room);
}

}  // namespace tabulix
