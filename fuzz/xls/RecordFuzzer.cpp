// Fuzz target: the BIFF record readers and the record strings. The input is
// the workbook stream of a compound file; its records are walked and read by
// the structure their id selects (SST, EXTSST, BOF, protection records, or
// one of the string types for any other id). A shared-string table that
// reads must write and read back to the same strings.
#include "engine/xls/BiffRecords.h"
#include "engine/xls/SST.h"
#include "engine/xls/XLUnicodeString.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace tabulix;

namespace {

std::string wrap(const uint8_t* data, size_t size) {
    Xls xls;
    MemorySink sink;
    xls.reset(true);
    xls.attach(sink);
    xls.writeEmptySector();
    xls.write(data, size);
    xls.close();
    return sink.take();
}

// The pool opens 20 MB blocks; sharing one across inputs (renewed between
// inputs once it has grown) keeps the target fast.
MemoryPool& sharedPool(bool renewWhenFull = false) {
    static std::unique_ptr<MemoryPool> pool;
    if (!pool || (renewWhenFull && pool->wideBlockCount() + pool->byteBlockCount() > 4))
        pool = std::make_unique<MemoryPool>();
    return *pool;
}

void checkRoundTrip(const SST& sst) {
    MemoryPool& pool = sharedPool();
    SST copy(pool);
    Xls out;
    MemorySink sink;
    out.reset(true);
    out.attach(sink);
    out.writeEmptySector();
    const_cast<SST&>(sst).write(out);
    out.close();
    std::string file = sink.take();
    InputSource source = InputSource::fromMemory(file.data(), file.size());
    Xls in;
    in.attach(source);
    in.getFileSize();
    uint64_t count = 0;
    in.readHeader(count);
    uint16_t id = 0, size = 0;
    in.readRaw16(id), in.readRaw16(size);
    copy.read(in, size, pool);
    if (copy.strMap.size() != sst.strMap.size()) std::abort();
    for (uint32_t i = 0; i < copy.strMap.size(); ++i)
        if (std::u16string(copy.get(i)) != std::u16string(sst.get(i))) std::abort();
}

void readRecord(Xls& xls, uint16_t id, uint16_t size, MemoryPool& pool) {
    uint16_t remaining = size;
    switch (id) {
    case SST::id: {
        SST sst(pool);
        sst.read(xls, size, pool);
        checkRoundTrip(sst);
        return;
    }
    case ExtSST::id: ExtSST().read(xls, size); return;
    case Bof::id: Bof().read(xls, size); return;
    case InterfaceHdr::id: InterfaceHdr().read(xls, size); return;
    case Protect::id: Protect().read(xls, size); return;
    case Password::id: Password().read(xls, size); return;
    default: break;
    }
    switch (id % 5) {
    case 0: XLUnicodeString().read(xls, id & 0x10, id & 0x20, pool, remaining); break;
    case 1: XLUnicodeStringNoCch().read(xls, uint16_t(size / 2), pool, id & 0x10, remaining); break;
    case 2: ShortXLUnicodeString().read(xls, id & 0x10, pool); break;
    case 3: XLUnicodeRichExtendedString().read(xls, remaining, pool); break;
    default: {
        uint16_t v16;
        uint32_t v32;
        xls.readInt16(v16, remaining);
        xls.readInt32(v32, remaining);
        std::u16string text;
        xls.readStringWithoutNull(text, size, remaining);
        xls.enterContinue(remaining);
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // a compound file holds no empty workbook stream
    const std::string file = wrap(data, size);
    InputSource source = InputSource::fromMemory(file.data(), file.size());
    Xls xls;
    xls.attach(source);
    xls.getFileSize();
    uint64_t count = 0;
    xls.readHeader(count);
    MemoryPool& pool = sharedPool(true);
    while (!xls.eof()) {
        xls.markPosition(0);
        uint16_t id = 0, length = 0;
        if (xls.readRaw16(id) != 2 || xls.readRaw16(length) != 2 || id == 0) break;
        try {
            readRecord(xls, id, length, pool);
        } catch (const xlerror&) {
        }
        // Whatever the reader consumed, go on after this record's own data.
        xls.rewindToMark();
        std::string skip(4 + size_t(length), '\0');
        xls.readRaw(skip.data(), skip.size());
    }
    return 0;
}
