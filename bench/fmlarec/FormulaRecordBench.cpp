// Throughput of the formula records: a sheet's worth of formula cells (every
// fourth with a text result and its STRING record) written as FORMULA groups
// into a memory workbook stream, then read back group by group, as a sheet
// load does, with the memory the groups take.
//   xls_formula_record_bench [number of formula cells]
#include "engine/MemoryPool.h"
#include "engine/xls/Xls.h"
#include "engine/xls/formula/FormulaBlock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace tabulix;

namespace {

// Runs f the given number of rounds and keeps the shortest wall time in seconds, so a round slowed
// by other load does not count. With zero rounds the result stays at 1e30.
double best(int rounds, const std::function<void()>& f) {
    double fastest = 1e30;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return fastest;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t cells = argc > 1 ? size_t(std::atol(argv[1])) : 500000;
    MemoryPool pool;
    // =A1+B1*2
    const uint8_t rgce[] = {0x24, 0, 0, 0, 0xC0, 0x24, 0, 0, 1, 0xC0, 0x1E, 2, 0, 0x05, 0x03};
    std::vector<FormulaBlock> blocks(cells);
    for (size_t i = 0; i < cells; ++i) {
        Formula& f = blocks[i].formula;
        // Cells fill rows of 200 columns. For example, cell 401 lands at rw 2, col 1.
        f.rw = uint16_t(i / 200), f.col = uint16_t(i % 200), f.ixfe = 15;
        f.formula.assign(rgce, {}, pool);
        // Cells 0, 4, 8 and so on take the text. The others take i * 1.5, so cell 2 holds 3.
        if (i % 4 == 0)
            f.setStringValue(u"a text result", pool);
        else
            f.setNumValue(double(i) * 1.5);
    }

    // Each of the three write rounds overwrites file, so the read phase sees the stream of the
    // last round.
    std::string file;
    const double writeSeconds = best(3, [&] {
        Xls xls;
        MemorySink sink;
        // A new Xls and sink are built in each round, so no round appends to an earlier stream.
        xls.reset(true);
        xls.attach(sink);
        xls.writeEmptySector();
        for (FormulaBlock& b : blocks) b.write(xls);
        xls.close();
        file = sink.take();
    });

    std::vector<FormulaBlock> loaded;
    size_t poolBlocks = 0;
    const double readSeconds = best(3, [&] {
        // A fresh pool in each round means poolBlocks counts the blocks of one full load, not of
        // three.
        MemoryPool readPool;
        InputSource source = InputSource::fromMemory(file.data(), file.size());
        Xls xls;
        xls.attach(source);
        xls.getFileSize();
        uint64_t count = 0;
        xls.readHeader(count);
        loaded.clear();
        loaded.reserve(cells);
        uint16_t id = 0, size = 0;
        // Every group starts with a 16-bit id and a 16-bit size. The id is read but not checked,
        // and size goes to read(). The loop ends at a short read or once cells groups are in.
        while (loaded.size() < cells && xls.readRaw16(id) == 2 && xls.readRaw16(size) == 2)
            loaded.emplace_back().read(xls, size, readPool, false);
        poolBlocks = readPool.byteBlockCount() + readPool.wideBlockCount();
    });
    // Fewer groups than were written means the stream ended early, so the run exits with 1 and
    // prints no timings.
    if (loaded.size() != cells) {
        std::fprintf(stderr, "read %zu groups of %zu\n", loaded.size(), cells);
        return 1;
    }

    const double mb = double(file.size()) / 1e6;
    std::printf("%zu formula cells, %.1f MB of records\n", cells, mb);
    std::printf("write  %8.0f cells/s  %7.1f MB/s  (%.3f s)\n", cells / writeSeconds, mb / writeSeconds, writeSeconds);
    std::printf("read   %8.0f cells/s  %7.1f MB/s  (%.3f s)\n", cells / readSeconds, mb / readSeconds, readSeconds);
    // The group memory counts sizeof(FormulaBlock) for each cell. What the pool holds is shown
    // only as a block count.
    std::printf("memory %zu bytes a group, %.1f MB for the groups, %zu pool blocks\n", sizeof(FormulaBlock),
                double(sizeof(FormulaBlock) * cells) / 1e6, poolBlocks);
    return 0;
}
