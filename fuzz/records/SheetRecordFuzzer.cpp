// Fuzz target: the worksheet record readers. The first byte picks a reader,
// the rest is the workbook stream it reads from. Whatever reads must write;
// for the BIFF8 readers, what we write must read back and write the same
// bytes again.
#include "engine/MemoryPool.h"
#include "engine/xls/BiffRecords.h"
#include "engine/xls/Xls.h"
#include "engine/xls/records/CellRecords.h"
#include "engine/xls/records/ContinueFrt.h"
#include "engine/xls/records/Dimensions.h"
#include "engine/xls/records/Feat.h"
#include "engine/xls/records/HyperlinkMoniker.h"
#include "engine/xls/records/IndexRecords.h"
#include "engine/xls/records/Note.h"
#include "engine/xls/records/PageBreaks.h"
#include "engine/xls/records/PageSetup.h"
#include "engine/xls/records/RangeListRecords.h"
#include "engine/xls/records/RowColRecords.h"
#include "engine/xls/records/SheetExt.h"
#include "engine/xls/records/SheetProtection.h"
#include "engine/xls/records/SheetSettings.h"
#include "engine/xls/records/TableFeature.h"
#include "engine/xls/records/WindowRecords.h"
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

// Reads the 4-byte record header and returns its data length, handing out the record id through
// `id` when asked. A stream with fewer than 4 bytes left throws xlerror("no record") instead of
// returning zeros, so no reader runs on a made-up header.
uint16_t header(Xls& xls, uint16_t* id = nullptr) {
    uint16_t recordId = 0, size = 0;
    if (xls.readRaw16(recordId) != 2 || xls.readRaw16(size) != 2) throw xlerror("no record");
    if (id) *id = recordId;
    return size;
}

// Entry for readers built from constructor arguments: `args` are captured by value, so each run
// constructs a fresh R, reads exactly the data length that header() returns, and yields the bytes
// that R's write produces.
template <class R, class... Args>
RoundTrip sized(Args... args) {
    return [=](Xls& xls, MemoryPool&) {
        R r(args...);
        r.read(xls, header(xls));
        return written([&](Xls& out) { return r.write(out); });
    };
}

// Entry for readers that take the BIFF version flag and a pool. Only `biff5` is captured; the pool
// is the one the caller passes in on each run.
template <class R>
RoundTrip withPool(bool biff5) {
    return [=](Xls& xls, MemoryPool& pool) {
        R r(biff5, pool);
        r.read(xls, header(xls));
        return written([&](Xls& out) { return r.write(out); });
    };
}

// Entry for readers that take no length: R::read consumes the record header itself, so header() is
// not called first.
template <class R>
RoundTrip whole() {
    return [](Xls& xls, MemoryPool&) {
        R r;
        r.read(xls);
        return written([&](Xls& out) { return r.write(out); });
    };
}

// Readers without a writer: only the read is exercised.
template <class R>
RoundTrip readOnly() {
    return [](Xls& xls, MemoryPool&) {
        R r;
        r.read(xls, header(xls));
        return std::string();
    };
}

// The second member is true for the BIFF8 form of a reader and false for its BIFF5 form and for
// the read-only readers; the paired Dimensions, Window2, Label, Note and PageSetup entries show
// the flag following the biff5 argument. The first input byte picks from this array, so inserting
// or reordering entries changes which reader a stored input reaches.
const RoundTripEntry entries[] = {
    {sized<Bof>(), true},
    {sized<Dimensions>(false), true},
    {sized<Dimensions>(true), false},
    {sized<Window2>(false), true},
    {sized<Window2>(true), false},
    {sized<Scl>(), true},
    {sized<Pane>(), true},
    {sized<Selection>(), true},
    {sized<tabulix::Setup>(), true},
    {sized<Margin>(Margin::topId, 1.0), true},
    {sized<HCenter>(), true},
    {sized<ScenProtect>(), true},
    {sized<Pls>(), true},
    {sized<CalcMode>(), true},
    {sized<CalcDelta>(), true},
    {sized<WsBool>(), true},
    {sized<DefColWidth>(), true},
    {sized<DefaultRowHeight>(), true},
    {sized<Guts>(), true},
    {sized<StandardWidth>(), true},
    {sized<Index>(), true},
    {[](Xls& xls, MemoryPool&) {
         Index index;
         // Index read with true as its third argument, flagged false like the entries whose
         // constructors get biff5 true.
         index.read(xls, header(xls), true);
         return written([&](Xls& out) { return index.write(out); });
     },
     false},
    {readOnly<DBCell>(), false},
    {sized<MergeCells>(), true},
    {sized<PhoneticInfo>(), true},
    {sized<VerticalPageBreaks>(), true},
    {sized<HorizontalPageBreaks>(), true},
    {sized<SheetExt>(), true},
    {sized<RK>(), true},
    {sized<Number>(), true},
    {sized<BoolErr>(), true},
    {sized<Blank>(), true},
    {sized<LabelSst>(), true},
    {withPool<Label>(false), true},
    {withPool<Label>(true), false},
    {readOnly<MulRk>(), false},
    {readOnly<MulBlank>(), false},
    {sized<Row>(), true},
    {sized<ColInfo>(), true},
    {[](Xls& xls, MemoryPool& pool) {
         Note note;
         // The pool is passed to read here rather than to the constructor; the next entry differs
         // only in the trailing true and in its flag.
         note.read(xls, header(xls), pool, false);
         return written([&](Xls& out) { return note.write(out); });
     },
     true},
    {[](Xls& xls, MemoryPool& pool) {
         Note note;
         note.read(xls, header(xls), pool, true);
         return written([&](Xls& out) { return note.write(out); });
     },
     false},
    {[](Xls& xls, MemoryPool& pool) {
         // A header record in its BIFF8 form (false), with its strings taken from the run's pool.
         HeaderFooter text(HeaderFooter::headerId, false, pool);
         text.read(xls, header(xls));
         return written([&](Xls& out) { return text.write(out); });
     },
     true},
    {[](Xls& xls, MemoryPool& pool) {
         PageSetup setup(false, pool);
         uint16_t id = 0;
         // The record id from the header is passed on to read, so these readers see which record
         // they were given and not only its length.
         uint16_t size = header(xls, &id);
         setup.read(xls, id, size, false);
         return written([&](Xls& out) { return setup.write(out); });
     },
     true},
    {[](Xls& xls, MemoryPool& pool) {
         PageSetup setup(true, pool);
         uint16_t id = 0;
         uint16_t size = header(xls, &id);
         setup.read(xls, id, size, true);
         return written([&](Xls& out) { return setup.write(out); });
     },
     false},
    {[](Xls& xls, MemoryPool&) {
         SheetProtection protection;
         uint16_t id = 0;
         uint16_t size = header(xls, &id);
         protection.read(xls, id, size);
         return written([&](Xls& out) { return protection.write(out); });
     },
     true},
    {sized<FeatHdr11>(), true},
    {[](Xls& xls, MemoryPool& pool) {
         Feature feature;
         // Feature gets no length: like the whole<> entries, it reads its own header.
         feature.read(xls, pool);
         return written([&](Xls& out) { return feature.write(out); });
     },
     true},
    {whole<List12>(), true},
    {whole<AutoFilter12>(), true},
    {whole<SortData>(), true},
    {whole<ContinueFrt11>(), true},
    {whole<ContinueFrt12>(), true},
    {whole<ContinueFrt>(), true},
    {whole<Feat>(), true},
    {[](Xls& xls, MemoryPool&) {
         // The moniker is the whole data of a record, as in HLINK.
         HyperlinkMoniker moniker;
         uint16_t remaining = header(xls);
         moniker.read(xls, remaining);
         // Called only to exercise it on the data just read; its result is not used.
         moniker.targetText(false);
         // The moniker's bare bytes, with no record header, must be exactly as many as size()
         // reports, or the run aborts.
         std::string bytes = writtenBytes([&](Xls& out) { return moniker.write(out); });
         if (bytes.size() != moniker.size()) std::abort();
         // The bare bytes are wrapped as one record with id 0x01B8 and their own length, so this
         // entry returns a whole record like the others.
         return written([&](Xls& out) {
             return out.writeRecordHeader(0x01B8, uint16_t(bytes.size())) + out.write(bytes.data(), bytes.size());
         });
     },
     true},
    {[](Xls& xls, MemoryPool&) {
         HyperlinkString text;
         uint16_t remaining = header(xls);
         text.read(xls, remaining);
         // Wrapped in a record the same way as the moniker above, but with no size check.
         std::string bytes = writtenBytes([&](Xls& out) { return text.write(out); });
         return written([&](Xls& out) {
             return out.writeRecordHeader(0x01B8, uint16_t(bytes.size())) + out.write(bytes.data(), bytes.size());
         });
     },
     true},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The whole run is delegated to roundTripOneInput with the table above.
    return roundTripOneInput(entries, data, size);
}
