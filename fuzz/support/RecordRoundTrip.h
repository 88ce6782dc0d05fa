// The round trip the record fuzz targets share: the input's first byte picks
// a reader, the rest becomes a workbook stream in a new compound file; what
// the reader reads it writes back, and that output must read back to the
// same bytes. Every writer must count its bytes truly and keep every record
// within the limit, with a length that matches its data.
#pragma once

#include "engine/MemoryPool.h"
#include "engine/xls/CompoundFile.h"
#include "engine/xls/InputSource.h"
#include "engine/xls/OutputSink.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace ledgerline::fuzz {

using tabulix::MemoryPool;
using tabulix::Xls;

// Reads a record and writes it back: the bytes written.
using RoundTrip = std::function<std::string(Xls&, MemoryPool&)>;

struct RoundTripEntry {
    RoundTrip run;
    bool again;  // what it writes reads back the same way
};

// A new compound file whose workbook stream holds the bytes.
inline std::string compoundFileWith(std::string_view stream) {
    Xls xls;
    tabulix::MemorySink sink;
    xls.reset(true);
    xls.attach(sink);
    xls.writeEmptySector();
    xls.write(stream.data(), stream.size());
    xls.close();
    return sink.take();
}

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Every record of the bytes lies within the limit and inside the bytes.
inline void checkRecords(std::string_view bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        if (at + 4 > bytes.size()) fail("a record header is cut short");
        const size_t size = uint8_t(bytes[at + 2]) | uint8_t(bytes[at + 3]) << 8;
        if (size > Xls::maxRecordData || at + 4 + size > bytes.size()) fail("a record's length does not fit");
        at += 4 + size;
    }
}

// The bytes a writer puts into a new workbook stream; the count it returns
// must be their number. For writers of a part of a record's data.
inline std::string writtenBytes(const std::function<uint64_t(Xls&)>& write) {
    Xls xls;
    tabulix::MemorySink sink;
    xls.reset(true);
    xls.attach(sink);
    xls.writeEmptySector();
    const uint64_t n = write(xls);
    if (n != xls.written()) fail("a writer miscounted its bytes");
    xls.close();
    return n == 0 ? std::string() : sink.take().substr(tabulix::CompoundFile::Header::size, n);
}

// writtenBytes of a writer of whole records, which it checks.
inline std::string written(const std::function<uint64_t(Xls&)>& write) {
    std::string bytes = writtenBytes(write);
    checkRecords(bytes);
    return bytes;
}

// Reads a record header; the record's size.
inline uint16_t recordSize(Xls& xls) {
    uint16_t id = 0, size = 0;
    if (xls.readRaw16(id) != 2 || xls.readRaw16(size) != 2) throw tabulix::xlerror("no record");
    return size;
}

// Loads the stream and runs the reader; false when the read or write failed.
inline bool runOn(const RoundTrip& reader, const std::string& stream, std::string& out) {
    const std::string file = compoundFileWith(stream);
    tabulix::InputSource source = tabulix::InputSource::fromMemory(file.data(), file.size());
    Xls xls;
    MemoryPool pool;
    try {
        xls.attach(source);
        xls.getFileSize();
        uint64_t count = 0;
        xls.readHeader(count);
        out = reader(xls, pool);
    } catch (const tabulix::xlerror&) {
        return false;
    }
    return true;
}

// The whole test of one input against a table of readers.
inline int roundTripOneInput(std::span<const RoundTripEntry> entries, const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const RoundTripEntry& entry = entries[data[0] % entries.size()];
    std::string first;
    if (!runOn(entry.run, std::string(reinterpret_cast<const char*>(data) + 1, size - 1), first)) return 0;
    if (!entry.again || first.empty()) return 0;

    std::string second;
    if (!runOn(entry.run, first + std::string("\x0A\x00\x00\x00", 4), second)) fail("what we wrote does not read back");
    if (second != first) fail("what we wrote reads back differently");
    return 0;
}

}  // namespace ledgerline::fuzz
