// Fuzz target: the formula record readers (FORMULA, SHRFMLA, STRING and the
// group of one formula cell). The first byte picks a reader, the rest is the
// workbook stream it reads from. Whatever reads must write, every record it
// writes within the record limit and with a length that matches its data;
// for the BIFF8 readers, what we write must read back and write the same
// bytes again.
#include "engine/MemoryPool.h"
#include "engine/xls/Xls.h"
#include "engine/xls/formula/Formula.h"
#include "engine/xls/formula/FormulaBlock.h"
#include "engine/xls/formula/ShrFmla.h"
#include "engine/xls/formula/StringRecord.h"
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

// Every record of the bytes lies within the limit and inside the bytes.
void checkRecords(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        if (at + 4 > bytes.size()) std::abort();
        const size_t size = uint8_t(bytes[at + 2]) | uint8_t(bytes[at + 3]) << 8;
        if (size > Xls::maxRecordData || at + 4 + size > bytes.size()) {
            std::fprintf(stderr, "record at %zu has a length that does not fit\n", at);
            std::abort();
        }
        at += 4 + size;
    }
}

// The bytes a writer puts into a new workbook stream.
std::string written(const std::function<uint64_t(Xls&)>& write) {
    Xls xls;
    MemorySink sink;
    xls.reset(true);
    xls.attach(sink);
    xls.writeEmptySector();
    const uint64_t n = write(xls);
    if (n != xls.written()) std::abort();
    xls.close();
    std::string bytes = n == 0 ? std::string() : sink.take().substr(CompoundFile::Header::size, n);
    checkRecords(bytes);
    return bytes;
}

uint16_t header(Xls& xls) {
    uint16_t id = 0, size = 0;
    if (xls.readRaw16(id) != 2 || xls.readRaw16(size) != 2) throw xlerror("no record");
    return size;
}

// What the cell's accessors give must not depend on more than its bytes.
void touch(const Formula& f) {
    uint16_t row = 0, col = 0;
    f.sharedFormulaCell(row, col);
    (void)f.resultType();
    (void)f.number();
    XLUnicodeString s = f.stringValue();
    for (uint32_t i = 0; s.characters && i < s.count; ++i) (void)s.characters[i];
}

using RoundTrip = std::function<std::string(Xls&, MemoryPool&)>;

RoundTrip formula(bool isBiff5) {
    return [=](Xls& xls, MemoryPool& pool) {
        Formula f;
        f.read(xls, header(xls), pool, isBiff5);
        touch(f);
        std::string out = written([&](Xls& x) { return f.write(x); });
        uint16_t row = 0, col = 0;
        if (f.sharedFormulaCell(row, col)) {
            Formula copy = f;
            copy.setSharedFormulaCell(uint16_t(row + 1), col, pool);
            uint16_t again = 0;
            if (!f.sharedFormulaCell(again, col) || again != row) std::abort();  // the copy's change stays its own
        }
        return out;
    };
}

RoundTrip shrFmla() {
    return [](Xls& xls, MemoryPool& pool) {
        ShrFmla s;
        s.read(xls, header(xls), pool);
        return written([&](Xls& x) { return s.write(x); });
    };
}

RoundTrip stringRecord(bool isBiff5) {
    return [=](Xls& xls, MemoryPool& pool) {
        XLUnicodeString s;
        StringRecord::read(xls, header(xls), isBiff5, pool, s);
        return written([&](Xls& x) { return StringRecord::write(x, s); });
    };
}

RoundTrip block(bool isBiff5) {
    return [=](Xls& xls, MemoryPool& pool) {
        FormulaBlock b;
        b.read(xls, header(xls), pool, isBiff5);
        touch(b.formula);
        std::string out = written([&](Xls& x) { return b.write(x); });
        // The record kept in front came in as a FORMULA header of size 2.
        if (b.keptRecord(FormulaBlock::uncalcedId)) out = std::string("\x06\x00", 2) + out.substr(2);
        return out;
    };
}

struct Entry {
    RoundTrip run;
    bool again;  // what it writes reads back the same way
};

const Entry entries[] = {
    {formula(false), true}, {formula(true), false},     {shrFmla(), true},  {stringRecord(false), true},
    {stringRecord(true), false}, {block(false), true}, {block(true), false},
};

// Loads the stream and runs the entry; false when the read or write failed.
bool run(const Entry& entry, const std::string& stream, std::string& out) {
    const std::string file = compoundFile(stream);
    InputSource source = InputSource::fromMemory(file.data(), file.size());
    Xls xls;
    MemoryPool pool;
    try {
        xls.attach(source);
        xls.getFileSize();
        uint64_t count = 0;
        xls.readHeader(count);
        out = entry.run(xls, pool);
    } catch (const xlerror&) {
        return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const Entry& entry = entries[data[0] % (sizeof entries / sizeof entries[0])];
    std::string first;
    if (!run(entry, std::string(reinterpret_cast<const char*>(data) + 1, size - 1), first)) return 0;
    if (!entry.again || first.empty()) return 0;

    std::string second;
    if (!run(entry, first + std::string("\x0A\x00\x00\x00", 4), second)) {
        std::fprintf(stderr, "what we wrote does not read back\n");
        std::abort();
    }
    if (second != first) {
        std::fprintf(stderr, "what we wrote reads back differently\n");
        std::abort();
    }
    return 0;
}
