// Reading and writing of the table records: FEATHDR11, FEATURE11/12 with
// TableFeatureType, LIST12, AUTOFILTER12 and SORTDATA.
#include "engine/xls/records/TableFeature.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xlerror.h"

#include <cstring>

namespace tabulix {

namespace {

// Reads the CONTINUEFRT12 records that follow a record.
uint64_t readContinues(Xls& xls, std::vector<ContinueFrt12>& continues) {
    // Cleared so that a second read does not keep the previous record's continues.
    continues.clear();
    uint64_t n = 0;
    while (xls.peekRecordId() == ContinueFrt12::id) n += continues.emplace_back().read(xls);
    return n;
}

uint64_t writeContinues(Xls& xls, const std::vector<ContinueFrt12>& continues) {
    uint64_t n = 0;
    // Emitted right after their parent record, in stored order.
    for (const auto& c : continues) n += c.write(xls);
    return n;
}

}  // namespace

// ---------------------------------------------------------------- FeatHdr11

uint64_t FeatHdr11::read(Xls& xls, uint16_t size) {
    // The body must be exactly dataSize (29) bytes. The check at the end then catches any
    // shortfall the field reads report.
    if (size != dataSize) throwSizeIncorrect("FeatHdr11");
    uint16_t remaining = size;
    uint64_t n = header.read(xls, remaining);
    n += xls.readInt16(isf, remaining);
    // The single reserved byte goes through the CONTINUE-aware reader like the integers around it.
    n += xls.readWithContinueRecords(&reserved, 1, remaining);
    n += xls.readInt32(reserved2, remaining);
    n += xls.readInt32(reserved3, remaining);
    n += xls.readInt32(idListNext, remaining);
    n += xls.readInt16(reserved4, remaining);
    if (n != size) throwSizeIncorrect("FeatHdr11");
    return n;
}

uint64_t FeatHdr11::write(Xls& xls) const {
    uint64_t n = xls.writeRecordHeader(id, dataSize) + header.write(xls);
    n += xls.writeInt16(isf) + xls.writeInt8(reserved) + xls.writeInt32(reserved2) + xls.writeInt32(reserved3);
    return n + xls.writeInt32(idListNext) + xls.writeInt16(reserved4);
}

// ---------------------------------------------------------------- TableFeatureType

uint64_t TableFeatureType::read(Xls& xls, MemoryPool& pool, uint16_t& remaining) {
    uint64_t n = 0;
    // The fixed part is six u32, four u16 and four u32 (48 bytes), then the 16-byte hash: 64 bytes
    // in all, matching fixedSize.
    for (uint32_t* v : {&lt, &idList, &crwHeader, &crwTotals, &idFieldNext, &cbFSData})
        n += xls.readInt32(*v, remaining);
    for (uint16_t* v : {&rupBuild, &unused, &flags1, &flags2}) n += xls.readInt16(*v, remaining);
    for (uint32_t* v : {&lPosStmCache, &cbStmCache, &cchStmCache, &lem}) n += xls.readInt32(*v, remaining);
    // The hash is read raw, so it must lie wholly in the current record. remaining is checked
    // first, so the subtraction below cannot wrap.
    if (remaining < sizeof rgbHashParam || xls.readRaw(rgbHashParam, sizeof rgbHashParam) != sizeof rgbHashParam)
        throw xlerror("error reading TableFeatureType structure");
    remaining = uint16_t(remaining - sizeof rgbHashParam);
    n += sizeof rgbHashParam;
    n += rgbName.read(xls, false, false, pool, remaining);
    rest.clear();
    // Whatever follows the name, up to the record's end, is kept raw in rest for write to put
    // back. appendRaw does not follow CONTINUE records, so getting fewer bytes than remaining
    // means the record ended early, which throws.
    n += appendRaw(xls, rest, remaining);
    if (rest.size() != remaining) throw xlerror("error reading TableFeatureType structure");
    remaining = 0;
    return n;
}

// Agrees with write: 64 fixed bytes, then the name as rgbName.size() gives it, then rest.
uint32_t TableFeatureType::size() const { return fixedSize + rgbName.size() + uint32_t(rest.size()); }

uint64_t TableFeatureType::write(Xls& xls) const {
    uint64_t n = 0;
    for (uint32_t v : {lt, idList, crwHeader, crwTotals, idFieldNext, cbFSData}) n += xls.writeInt32(v);
    for (uint16_t v : {rupBuild, unused, flags1, flags2}) n += xls.writeInt16(v);
    for (uint32_t v : {lPosStmCache, cbStmCache, cchStmCache, lem}) n += xls.writeInt32(v);
    n += xls.write(rgbHashParam, sizeof rgbHashParam);
    n += rgbName.write(xls);
    return n + xls.write(rest.data(), rest.size());
}

std::u16string TableFeatureType::name() const {
    // A name without characters yields an empty string instead of building one from null.
    return rgbName.characters ? std::u16string(rgbName.characters, rgbName.count) : std::u16string();
}

// ---------------------------------------------------------------- Feature

uint64_t Feature::read(Xls& xls, MemoryPool& pool) {
    // Unlike FeatHdr11, this reads its own header. Either id is accepted and kept in recordId, so
    // write emits the same record type.
    if (xls.readRaw16(recordId) != 2 || (recordId != id11 && recordId != id12))
        throw xlerror("Feature: unexpected record");
    if (xls.readRaw16(readSize) != 2) throwSizeIncorrect("Feature");
    uint16_t remaining = readSize;
    uint64_t n = header.read(xls, remaining);
    n += xls.readInt16(isf, remaining);
    n += xls.readWithContinueRecords(reserved, sizeof reserved, remaining);
    n += xls.readInt16(cref2, remaining);
    n += xls.readInt32(cbFeatData, remaining);
    n += xls.readInt16(reserved3, remaining);
    // cref2 comes from the file. Before ranges is sized, the stream must still hold cref2 *
    // Ref8::size bytes, so a count such as 0xFFFF in a short file throws instead of allocating.
    if (!canFollow(xls, uint64_t(cref2) * Ref8::size)) throwSizeIncorrect("Feature");
    ranges.assign(cref2, Ref8());
    for (Ref8& r : ranges) n += r.read(xls, remaining);
    n += table.read(xls, pool, remaining);
    // Plus 4 for the id and size read at the start.
    return 4 + n;
}

uint64_t Feature::write(Xls& xls) const {
    // fixedSize covers the fields before the ranges. recordSize throws when the total exceeds what
    // one record may hold.
    const uint32_t size = fixedSize + Ref8::size * uint32_t(ranges.size()) + table.size();
    uint64_t n = xls.writeRecordHeader(recordId, recordSize(size, "Feature")) + header.write(xls);
    // cref2 is written as stored, not taken from ranges.size(). They must agree, since read takes
    // cref2 ranges back.
    n += xls.writeInt16(isf) + xls.write(reserved, sizeof reserved) + xls.writeInt16(cref2);
    n += xls.writeInt32(cbFeatData) + xls.writeInt16(reserved3);
    for (const Ref8& r : ranges) n += r.write(xls);
    return n + table.write(xls);
}

// ---------------------------------------------------------------- List12

uint64_t List12::read(Xls& xls) {
    // expectRecord reads the header and checks the id. A size below fixedSize (18) fails before
    // any field is read.
    const uint16_t size = expectRecord(xls, id, "List12");
    if (size < fixedSize) throwSizeIncorrect("List12");
    uint16_t remaining = size;
    uint64_t n = header.read(xls, remaining);
    // lsd and idList are six raw bytes that must lie in the current record.
    if (remaining < 6 || xls.readRaw16(lsd) != 2 || xls.readRaw32(idList) != 4) throwSizeIncorrect("List12");
    remaining = uint16_t(remaining - 6);
    n += 6;
    data.clear();
    // The rest of the record is appended CONTINUE-aware. remaining is both the count and the
    // counter that appendCont lowers.
    n += appendCont(xls, data, remaining, remaining);
    // n counts the bytes consumed after the header, so it equals size only when the data was
    // wholly read.
    if (n != size) throwSizeIncorrect("List12");
    // Plus 4 for the header that expectRecord read.
    return 4 + n;
}

uint64_t List12::write(Xls& xls) const {
    uint64_t n = xls.writeRecordHeader(id, recordSize(fixedSize + data.size(), "List12")) + header.write(xls);
    n += xls.writeInt16(lsd) + xls.writeInt32(idList);
    return n + xls.write(data.data(), data.size());
}

// ---------------------------------------------------------------- AutoFilter12

uint64_t AutoFilter12::read(Xls& xls) {
    const uint16_t size = expectRecord(xls, id, "AutoFilter12");
    if (size < fixedSize) throwSizeIncorrect("AutoFilter12");
    uint16_t remaining = size;
    uint64_t n = header.read(xls, remaining);
    // The fields after the header are read into one buffer and decoded at fixed offsets: iEntry at
    // 0, five u32 from 2, flags at 22, unused2 at 24, idList at 28, and the GUID from 32.
    uint8_t b[fixedSize - FrtRefHeader::size];
    if (remaining < sizeof b || xls.readRaw(b, sizeof b) != sizeof b) throwSizeIncorrect("AutoFilter12");
    remaining = uint16_t(remaining - sizeof b);
    n += sizeof b;
    iEntry = le::load16(b);
    fHideArrow = le::load32(b + 2);
    ft = le::load32(b + 6);
    cft = le::load32(b + 10);
    cCriteria = le::load32(b + 14);
    cDateGroupings = le::load32(b + 18);
    flags = le::load16(b + 22);
    unused2 = le::load32(b + 24);
    idList = le::load32(b + 28);
    std::memcpy(guidSview, b + 32, sizeof guidSview);
    data.clear();
    // The filter data is the rest of this record only. The CONTINUEFRT12 records after it are read
    // separately into continues.
    n += appendRaw(xls, data, remaining);
    if (n != size) throwSizeIncorrect("AutoFilter12");
    // The total covers this record's header and body and the CONTINUEFRT12 records after it.
    return 4 + n + readContinues(xls, continues);
}

uint64_t AutoFilter12::write(Xls& xls) const {
    // The size counts only this record; each continue writes its own record after it.
    uint64_t n = xls.writeRecordHeader(id, recordSize(fixedSize + data.size(), "AutoFilter12")) + header.write(xls);
    n += xls.writeInt16(iEntry);
    for (uint32_t v : {fHideArrow, ft, cft, cCriteria, cDateGroupings}) n += xls.writeInt32(v);
    n += xls.writeInt16(flags) + xls.writeInt32(unused2) + xls.writeInt32(idList);
    n += xls.write(guidSview, sizeof guidSview);
    n += xls.write(data.data(), data.size());
    return n + writeContinues(xls, continues);
}

// ---------------------------------------------------------------- SortData

uint64_t SortData::read(Xls& xls) {
    const uint16_t size = expectRecord(xls, id, "SortData");
    if (size < fixedSize) throwSizeIncorrect("SortData");
    uint16_t remaining = size;
    uint64_t n = header.read(xls, remaining);
    // One buffer decoded at fixed offsets: flags at 0, then six u32 from offset 2 to 26.
    uint8_t b[fixedSize - FrtHeader::size];
    if (remaining < sizeof b || xls.readRaw(b, sizeof b) != sizeof b) throwSizeIncorrect("SortData");
    remaining = uint16_t(remaining - sizeof b);
    n += sizeof b;
    flags = le::load16(b);
    rwFirst = le::load32(b + 2);
    rwLast = le::load32(b + 6);
    colFirst = le::load32(b + 10);
    colLast = le::load32(b + 14);
    cconditions = le::load32(b + 18);
    idParent = le::load32(b + 22);
    data.clear();
    // The rest of this record only, raw; what follows in CONTINUEFRT12 records goes to continues.
    n += appendRaw(xls, data, remaining);
    if (n != size) throwSizeIncorrect("SortData");
    return 4 + n + readContinues(xls, continues);
}

uint64_t SortData::write(Xls& xls) const {
    uint64_t n = xls.writeRecordHeader(id, recordSize(fixedSize + data.size(), "SortData")) + header.write(xls);
    n += xls.writeInt16(flags);
    for (uint32_t v : {rwFirst, rwLast, colFirst, colLast, cconditions, idParent}) n += xls.writeInt32(v);
    n += xls.write(data.data(), data.size());
    return n + writeContinues(xls, continues);
}

}  // namespace tabulix
