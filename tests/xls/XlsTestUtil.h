// Shared helpers of the binary-container tests: load bytes into an Xls,
// write a workbook stream into a new compound file, capture error texts.
#pragma once

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <functional>
#include <string>

namespace ledgerline::test {

// An Xls over bytes the helper keeps alive.
struct LoadedXls {
    explicit LoadedXls(std::string data) : bytes(std::move(data)) {
        source = tabulix::InputSource::fromMemory(bytes.data(), bytes.size());
        xls.attach(source);
        xls.getFileSize();
    }
    void load() {
        uint64_t count = 0;
        xls.readHeader(count);
    }
    // The rest of the open stream.
    std::string readAll() {
        std::string out(xls.streamSize(), '\0');
        out.resize(xls.readRaw(out.data(), out.size()));
        return out;
    }

    std::string bytes;
    tabulix::InputSource source;
    tabulix::Xls xls;
};

// The text of the xlerror the call throws, or "" when it succeeds.
inline std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const tabulix::xlerror& e) {
        return e.what();
    }
    return "";
}

inline std::string loadError(const std::string& bytes) {
    return errorOf([&] { LoadedXls(bytes).load(); });
}

// A new compound file holding `workbook` as its Workbook stream; `body`
// writes records instead when given.
inline std::string saveNew(const std::string& workbook, const std::function<void(tabulix::Xls&)>& body = {}) {
    tabulix::Xls xls;
    tabulix::MemorySink sink;
    xls.reset(true);
    xls.attach(sink);
    xls.writeEmptySector();
    if (body)
        body(xls);
    else
        xls.write(workbook.data(), workbook.size());
    xls.close();
    return sink.take();
}

}  // namespace ledgerline::test
