// The continuation records of future records: CONTINUEFRT11 (after a
// FEATURE11/12), CONTINUEFRT12 (after AUTOFILTER12 and SORTDATA) and
// CONTINUEFRT (after FEAT). Each is its header and the rest of its data,
// kept as bytes and written back unchanged.
#pragma once

#include "engine/xls/records/FrtHeaders.h"

#include <cstdint>
#include <vector>

namespace tabulix {

class Xls;

template <class Header>
class ContinueFrtRecord {
public:
    // Reads the record, header included; another record id fails with
    // "<class>: unexpected record". Returns the bytes consumed with the header.
    uint64_t read(Xls& xls);
    uint64_t write(Xls& xls) const;

    Header header;
    std::vector<uint8_t> data;

protected:
    ContinueFrtRecord(uint16_t recordId, const char* className) : _id(recordId), _name(className) {}

private:
    uint16_t _id;
    const char* _name;
};

class ContinueFrt11 : public ContinueFrtRecord<FrtRefHeader> {
public:
    static constexpr uint16_t id = 0x0875;
    ContinueFrt11() : ContinueFrtRecord(id, "ContinueFrt11") {}
};

class ContinueFrt12 : public ContinueFrtRecord<FrtRefHeader> {
public:
    static constexpr uint16_t id = 0x087F;
    ContinueFrt12() : ContinueFrtRecord(id, "ContinueFrt12") {}
};

class ContinueFrt : public ContinueFrtRecord<FrtHeaderOld> {
public:
    static constexpr uint16_t id = 0x0812;
    ContinueFrt() : ContinueFrtRecord(id, "ContinueFrt") {}
};

extern template class ContinueFrtRecord<FrtRefHeader>;
extern template class ContinueFrtRecord<FrtHeaderOld>;

}  // namespace tabulix
