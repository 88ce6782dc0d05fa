// The feature groups of a sheet. A FEATHDR record heads a group of FEAT
// records (the engine uses them for ignored-error ranges, and the header
// alone for enhanced protection); a FEATHDR11 record heads a group of tables,
// each a FEATURE11 or FEATURE12 record with the LIST12, AUTOFILTER12 and
// SORTDATA records that belong to it.
#pragma once

#include "engine/MemoryPool.h"
#include "engine/xls/records/ContinueFrt.h"
#include "engine/xls/records/Feat.h"
#include "engine/xls/records/FrtHeaders.h"
#include "engine/xls/records/TableFeature.h"

#include <cstdint>
#include <vector>

namespace tabulix {

class Xls;

class FeatHdr {
public:
    static constexpr uint16_t id = 0x0867;
    static constexpr uint16_t fixedSize = 19;
    static constexpr uint16_t isfProtection = 2;
    static constexpr uint16_t isfFormulaErrors = 3;

    FeatHdr() : header(id) {}

    // The record's data, its header already read; CONTINUE-aware.
    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    // Formula errors take no header data; protection takes four bytes and
    // cbHdrData 0xFFFFFFFF.
    void setIsf(uint16_t value);
    // Enhanced protection with the allowed actions f.
    void setProtectionFlags(uint32_t f);

    FrtHeader header;
    uint16_t isf = 0;
    uint8_t reserved = 1;
    uint32_t cbHdrData = 0;
    std::vector<uint8_t> data;
};

// A FEAT record and the CONTINUEFRT records that followed it.
struct FeatEntry {
    Feat feat;
    std::vector<ContinueFrt> continues;
};

struct FeatGroup {
    // Entered with the FEATHDR header read: the FEATHDR data, then every
    // FEAT (with its CONTINUEFRT records) that follows.
    uint64_t read(Xls& xls, uint16_t size);
    uint64_t write(Xls& xls) const;

    FeatHdr header;
    std::vector<FeatEntry> feats;
};

// One table: its FEATURE11/12 record and the records that belong to it.
struct TableEntry {
    uint8_t hasSortData = 0;
    uint8_t hasAutoFilter = 0;
    Feature feature;
    std::vector<ContinueFrt11> continues;
    std::vector<List12> lists;
    AutoFilter12 autoFilter;  // with its CONTINUEFRT12 records
    std::vector<List12> listsAfterFilter;
    SortData sortData;  // with its CONTINUEFRT12 records
};

struct TableGroup {
    // Entered with the FEATHDR11 header read: the FEATHDR11 data, then every
    // table that follows.
    uint64_t read(Xls& xls, uint16_t size, MemoryPool& pool);
    uint64_t write(Xls& xls) const;

    FeatHdr11 header;
    std::vector<TableEntry> tables;
};

}  // namespace tabulix
