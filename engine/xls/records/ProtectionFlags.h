// SCENPROTECT and OBJPROTECT: the two sheet-protection flags without a
// structure of their own. Older writers give them other sizes than 2, so
// their read takes the flag from the first two bytes and skips the rest.
#pragma once

#include "engine/xls/BiffRecords.h"

#include <cstdint>

namespace tabulix {

class Xls;

class LenientFlagRecord : public FlagRecord {
public:
    // Reads the flag from what the record has of its first two bytes and
    // steps over any further byte; returns the bytes consumed.
    uint64_t read(Xls& xls, uint16_t size);

protected:
    using FlagRecord::FlagRecord;
};

class ScenProtect : public LenientFlagRecord {
public:
    static constexpr uint16_t id = 0x00DD;
    ScenProtect() : LenientFlagRecord(id, "ScenProtect") {}
};

class ObjProtect : public LenientFlagRecord {
public:
    static constexpr uint16_t id = 0x0063;
    ObjProtect() : LenientFlagRecord(id, "ObjProtect") {}
};

}  // namespace tabulix
