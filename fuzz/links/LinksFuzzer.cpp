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

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace tabulix;

namespace {

// A new compound file whose workbook stream holds the bytes.
std::string compoundFile(const std::string& stream) {
    Xls xls;
    MemorySink sink;
    xls.reset(true);
    xls.attach(sink);
    xls.writeEmptySector();
    xls.write(stream.data(), stream.size());
    xls.close();
    return sink.take();
}

// The bytes a writer puts into a new workbook stream; the count it returns
// must be their number.
std::string written(const std::function<uint64_t(Xls&)>& write) {
    Xls xls;
    MemorySink sink;
    xls.reset(true);
    xls.attach(sink);
    xls.writeEmptySector();
    const uint64_t n = write(xls);
    if (n != xls.written()) {
        std::fprintf(stderr, "a writer miscounted its bytes\n");
        std::abort();
    }
    xls.close();
    return n == 0 ? std::string() : sink.take().substr(CompoundFile::Header::size, n);
}

uint16_t header(Xls& xls) {
    uint16_t id = 0, size = 0;
    if (xls.readRaw16(id) != 2 || xls.readRaw16(size) != 2) throw xlerror("no record");
    return size;
}

using RoundTrip = std::function<std::string(Xls&, MemoryPool&)>;

const RoundTrip readers[] = {
    [](Xls& xls, MemoryPool&) {
        HLink link;
        link.read(xls, header(xls));
        if (xls.peekRecordId() == HLink::tooltipId) link.readTooltip(xls, header(xls));
        link.object.target(false);
        return written([&](Xls& out) { return link.write(out); });
    },
    [](Xls& xls, MemoryPool&) {
        FeatGroup group;
        group.read(xls, header(xls));
        return written([&](Xls& out) { return group.write(out); });
    },
    [](Xls& xls, MemoryPool& pool) {
        TableGroup group;
        group.read(xls, header(xls), pool);
        for (const TableEntry& t : group.tables) t.feature.name();
        return written([&](Xls& out) { return group.write(out); });
    },
};

// Loads the stream and runs the reader; false when the read or write failed.
bool run(const RoundTrip& reader, const std::string& stream, std::string& out) {
    const std::string file = compoundFile(stream);
    InputSource source = InputSource::fromMemory(file.data(), file.size());
    Xls xls;
    MemoryPool pool;
    try {
        xls.attach(source);
        xls.getFileSize();
        uint64_t count = 0;
        xls.readHeader(count);
        out = reader(xls, pool);
    } catch (const xlerror&) {
        return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const RoundTrip& reader = readers[data[0] % (sizeof readers / sizeof readers[0])];
    std::string first;
    if (!run(reader, std::string(reinterpret_cast<const char*>(data) + 1, size - 1), first)) return 0;
    if (first.empty()) return 0;

    std::string second;
    if (!run(reader, first + std::string("\x0A\x00\x00\x00", 4), second)) {
        std::fprintf(stderr, "what we wrote does not read back\n");
        std::abort();
    }
    if (second != first) {
        std::fprintf(stderr, "what we wrote reads back differently\n");
        std::abort();
    }
    return 0;
}
