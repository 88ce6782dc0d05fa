// Reading and writing of FEATHDR groups (FEAT records) and FEATHDR11 groups
// (tables) in the order the worksheet stream holds them.
#include "engine/xls/links/FeatGroups.h"

#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xlerror.h"

namespace tabulix {

// ---------------------------------------------------------------- FeatHdr

uint64_t FeatHdr::read(Xls& xls, uint16_t size) {
    // The fixed part is the FrtHeader, isf (2 bytes), reserved (1) and cbHdrData (4), so the
    // header takes the other 12 of the 19 bytes; a shorter record is rejected before any field is
    // read.
    if (size < fixedSize) throwSizeIncorrect("FeatHdr");
    uint16_t remaining = size;
    uint64_t n = header.read(xls, remaining);
    n += xls.readInt16(isf, remaining);
    n += xls.readWithContinueRecords(&reserved, 1, remaining);
    n += xls.readInt32(cbHdrData, remaining);
    // Each read returns the bytes it actually got, so a sum other than 19 means a fixed field was
    // cut short.
    if (n != fixedSize) throwSizeIncorrect("FeatHdr");
    data.clear();
    // Every byte after the fixed part goes into data, followed into CONTINUE records; cbHdrData
    // does not size it, so what was read is written back byte for byte.
    const uint64_t rest = size - fixedSize;
    if (appendCont(xls, data, rest, remaining) != rest) throwSizeIncorrect("FeatHdr");
    return n + rest;
}

uint64_t FeatHdr::write(Xls& xls) const {
    uint64_t n = xls.writeRecordHeader(id, recordSize(fixedSize + data.size(), "FeatHdr")) + header.write(xls);
    n += xls.writeInt16(isf) + xls.writeInt8(reserved) + xls.writeInt32(cbHdrData);
    return n + xls.write(data.data(), data.size());
}

// Only the two known kinds reset the header data; any other value leaves data and cbHdrData as
// they were.
void FeatHdr::setIsf(uint16_t value) {
    isf = value;
    if (isf == isfFormulaErrors) {
        data.clear();
        cbHdrData = 0;
    } else if (isf == isfProtection) {
        // resize keeps the first bytes already there and zero-fills the rest, so existing flags
        // survive a repeated call.
        data.resize(4);
        cbHdrData = 0xFFFFFFFF;
    }
}

void FeatHdr::setProtectionFlags(uint32_t f) {
    isf = isfProtection;
    cbHdrData = 0xFFFFFFFF;
    // The low 16 bits of f go in little-endian order and the upper bytes stay zero: f = 0x1234
    // gives {0x34, 0x12, 0, 0}.
    data = {uint8_t(f & 0xFF), uint8_t((f >> 8) & 0xFF), 0, 0};
}

// ---------------------------------------------------------------- FEATHDR group

uint64_t FeatGroup::read(Xls& xls, uint16_t size) {
    uint64_t n = header.read(xls, size);
    feats.clear();
    // peekRecordId does not consume, so the loop ends cleanly at the first record that is not a
    // FEAT; CONTINUEFRT records join the FEAT read just before them.
    while (xls.peekRecordId() == Feat::id) {
        FeatEntry& entry = feats.emplace_back();
        n += entry.feat.read(xls);
        while (xls.peekRecordId() == ContinueFrt::id) n += entry.continues.emplace_back().read(xls);
    }
    return n;
}

uint64_t FeatGroup::write(Xls& xls) const {
    uint64_t n = header.write(xls);
    for (const FeatEntry& entry : feats) {
        n += entry.feat.write(xls);
        for (const ContinueFrt& c : entry.continues) n += c.write(xls);
    }
    return n;
}

// ---------------------------------------------------------------- FEATHDR11 group

uint64_t TableGroup::read(Xls& xls, uint16_t size, MemoryPool& pool) {
    uint64_t n = header.read(xls, size);
    tables.clear();
    // LIST12 records are kept in two lists, split by where the AUTOFILTER12 stood, and the flags
    // record whether the optional records appeared, so write() can put every record back in the
    // order it was read.
    for (uint16_t next = xls.peekRecordId(); next == Feature::id11 || next == Feature::id12;
         next = xls.peekRecordId()) {
        TableEntry& table = tables.emplace_back();
        n += table.feature.read(xls, pool);
        while (xls.peekRecordId() == ContinueFrt11::id) n += table.continues.emplace_back().read(xls);
        while (xls.peekRecordId() == List12::id) n += table.lists.emplace_back().read(xls);
        if (xls.peekRecordId() == AutoFilter12::id) {
            n += table.autoFilter.read(xls);
            table.hasAutoFilter = 1;
        }
        while (xls.peekRecordId() == List12::id) n += table.listsAfterFilter.emplace_back().read(xls);
        if (xls.peekRecordId() == SortData::id) {
            n += table.sortData.read(xls);
            table.hasSortData = 1;
        }
    }
    return n;
}

uint64_t TableGroup::write(Xls& xls) const {
    uint64_t n = header.write(xls);
    // Mirrors read(): feature, continues, lists, autofilter, later lists, sort data.
    for (const TableEntry& table : tables) {
        n += table.feature.write(xls);
        for (const ContinueFrt11& c : table.continues) n += c.write(xls);
        for (const List12& l : table.lists) n += l.write(xls);
        if (table.hasAutoFilter) n += table.autoFilter.write(xls);
        for (const List12& l : table.listsAfterFilter) n += l.write(xls);
        if (table.hasSortData) n += table.sortData.write(xls);
    }
    return n;
}

}  // namespace tabulix
