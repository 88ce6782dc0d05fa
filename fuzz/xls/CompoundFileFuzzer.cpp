// Fuzz target: the compound-file reader. Loads the bytes, reads the workbook
// stream to its end, keeps the other streams, saves the file again and loads
// that result, which must succeed.
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tabulix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputSource source = InputSource::fromMemory(data, size);
    Xls xls;
    std::vector<uint8_t> workbook;
    try {
        xls.attach(source);
        xls.getFileSize();
        uint64_t count = 0;
        xls.readHeader(count);
        workbook.resize(size_t(xls.streamSize()));
        if (xls.readRaw(workbook.data(), workbook.size()) != workbook.size()) std::abort();
        xls.loadOtherStreams();
    } catch (const xlerror&) {
        return 0;
    }

    // What loaded must save, and what we save must load with the same stream.
    if (workbook.empty()) return 0;
    MemorySink sink;
    xls.reset(false);
    xls.attach(sink);
    xls.writeEmptySector();
    xls.write(workbook.data(), workbook.size());
    xls.close();
    std::string saved = sink.take();
    InputSource again = InputSource::fromMemory(saved.data(), saved.size());
    Xls check;
    try {
        check.attach(again);
        check.getFileSize();
        uint64_t count = 0;
        check.readHeader(count);
        std::vector<uint8_t> back(size_t(check.streamSize()));
        check.readRaw(back.data(), back.size());
        back.resize(workbook.size());
        if (back != workbook) std::abort();
        check.loadOtherStreams();
    } catch (const xlerror& e) {
        std::fprintf(stderr, "a saved file does not load: %s\n", e.what());
        std::abort();
    }
    return 0;
}
