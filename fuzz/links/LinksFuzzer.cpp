// Fuzz target: the readers of a sheet's hyperlinks and feature groups. The
// first byte picks HLINK (with a following HLINKTOOLTIP), a FEATHDR group or
// a FEATHDR11 group of tables; the rest is the workbook stream it reads from.
// What reads must write, and what we write must read back and write the
// same bytes again.
#include "engine/MemoryPool.h"
#include "engine/xls/Xls.h"
#include "engine/xls/links/FeatGroups.h"
#include "engine/xls/links/HLink.h"
#include "engine/xlerror.h"
#include "fuzz/support/RecordRoundTrip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace tabulix;
using namespace ledgerline::fuzz;

namespace {

const RoundTripEntry entries[] = {
    {[](Xls& xls, MemoryPool&) {
        HLink link;
        link.read(xls, recordSize(xls));
        if (xls.peekRecordId() == HLink::tooltipId) link.readTooltip(xls, recordSize(xls));
        link.object.target(false);
        return written([&](Xls& out) { return link.write(out); });
    }, true},
    {[](Xls& xls, MemoryPool&) {
        FeatGroup group;
        group.read(xls, recordSize(xls));
        return written([&](Xls& out) { return group.write(out); });
    }, true},
    {[](Xls& xls, MemoryPool& pool) {
        TableGroup group;
        group.read(xls, recordSize(xls), pool);
        for (const TableEntry& t : group.tables) t.feature.name();
        return written([&](Xls& out) { return group.write(out); });
    }, true},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return roundTripOneInput(entries, data, size);
}
