// The records of a sheet's tables (list objects): FEATHDR11, one FEATURE11 or
// FEATURE12 per table with its TableFeatureType, LIST12, AUTOFILTER12 and
// SORTDATA. What the engine does not interpret is kept as bytes, so a loaded
// table is written back unchanged.
#pragma once

#include "engine/MemoryPool.h"
#include "engine/xls/XLUnicodeString.h"
#include "engine/xls/records/ContinueFrt.h"
#include "engine/xls/records/FrtHeaders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tabulix {

class Xls;

class FeatHdr11 {
public:
    static constexpr uint16_t id = 0x0871;
    static constexpr uint16_t dataSize = 29;

    FeatHdr11() : header(id) {}

    // The body of the record, its header already read; CONTINUE-aware.
    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    FrtHeader header;
    uint16_t isf = 5;  // ISFLIST: tables
    uint8_t reserved = 0;
    uint32_t reserved2 = 0;
    uint32_t reserved3 = 0xFFFFFFFF;
    uint32_t idListNext = 0;
    uint16_t reserved4 = 0;
};

// The table part of FEATURE11/12: its source, header and totals rows, name,
// and the rest of the record kept as bytes.
class TableFeatureType {
public:
    static constexpr uint16_t fixedSize = 64;

    // CONTINUE-aware; the bytes left in the record after the name are kept.
    uint64_t read(Xls& xls, MemoryPool& pool, uint16_t& remaining);
    uint64_t write(Xls& xls) const;
    uint32_t size() const;
    std::u16string name() const;

    uint32_t lt = 0;
    uint32_t idList = 0;
    uint32_t crwHeader = 0;
    uint32_t crwTotals = 0;
    uint32_t idFieldNext = 0;
    uint32_t cbFSData = 0;
    uint16_t rupBuild = 0;
    uint16_t unused = 0;
    uint16_t flags1 = 0;
    uint16_t flags2 = 0;
    uint32_t lPosStmCache = 0;
    uint32_t cbStmCache = 0;
    uint32_t cchStmCache = 0;
    uint32_t lem = 0;
    uint8_t rgbHashParam[16] = {};
    XLUnicodeString rgbName;
    std::vector<uint8_t> rest;
};

// FEATURE11 or FEATURE12: one table.
class Feature {
public:
    static constexpr uint16_t id11 = 0x0872;
    static constexpr uint16_t id12 = 0x0878;
    static constexpr uint16_t fixedSize = 27;

    // Reads the record, header included; returns the bytes consumed with it.
    uint64_t read(Xls& xls, MemoryPool& pool);
    uint64_t write(Xls& xls) const;

    // The first range (all 0 without one).
    uint16_t rowFirst() const { return ranges.empty() ? 0 : ranges[0].rwFirst; }
    uint16_t rowLast() const { return ranges.empty() ? 0 : ranges[0].rwLast; }
    uint16_t colFirst() const { return ranges.empty() ? 0 : ranges[0].colFirst; }
    uint16_t colLast() const { return ranges.empty() ? 0 : ranges[0].colLast; }
    uint32_t headerRowCount() const { return table.crwHeader; }
    uint32_t totalsRowCount() const { return table.crwTotals; }
    std::u16string name() const { return table.name(); }

    uint16_t recordId = id11;
    uint16_t readSize = 0;  // the data size as read
    FrtRefHeader header;
    uint16_t isf = 0;
    uint8_t reserved[5] = {};
    uint16_t cref2 = 0;
    uint32_t cbFeatData = 0;
    uint16_t reserved3 = 0;
    std::vector<Ref8> ranges;
    TableFeatureType table;
};

class List12 {
public:
    static constexpr uint16_t id = 0x0877;
    static constexpr uint16_t fixedSize = 18;

    uint64_t read(Xls& xls);
    uint64_t write(Xls& xls) const;

    FrtHeader header;
    uint16_t lsd = 0;
    uint32_t idList = 0;
    std::vector<uint8_t> data;
};

class AutoFilter12 {
public:
    static constexpr uint16_t id = 0x087E;
    static constexpr uint16_t fixedSize = 60;

    // Reads the record and the CONTINUEFRT12 records that follow it.
    uint64_t read(Xls& xls);
    uint64_t write(Xls& xls) const;

    FrtRefHeader header;
    uint16_t iEntry = 0;
    uint32_t fHideArrow = 0;
    uint32_t ft = 0;
    uint32_t cft = 0;
    uint32_t cCriteria = 0;
    uint32_t cDateGroupings = 0;
    uint16_t flags = 0;
    uint32_t unused2 = 0;
    uint32_t idList = 0;
    uint8_t guidSview[16] = {};
    std::vector<uint8_t> data;  // the filter data
    std::vector<ContinueFrt12> continues;
};

class SortData {
public:
    static constexpr uint16_t id = 0x0895;
    static constexpr uint16_t fixedSize = 38;

    // Reads the record and the CONTINUEFRT12 records that follow it.
    uint64_t read(Xls& xls);
    uint64_t write(Xls& xls) const;

    FrtHeader header;
    uint16_t flags = 0;
    uint32_t rwFirst = 0;
    uint32_t rwLast = 0;
    uint32_t colFirst = 0;
    uint32_t colLast = 0;
    uint32_t cconditions = 0;
    uint32_t idParent = 0;
    std::vector<uint8_t> data;
    std::vector<ContinueFrt12> continues;
};

}  // namespace tabulix
