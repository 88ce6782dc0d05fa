// Shared by the OfficeArt fuzz targets: a workbook stream put in a new
// compound file and loaded for reading, and the bytes that a writer produces.
#pragma once

#include "engine/xls/Xls.h"

#include <cstdint>
#include <functional>
#include <string>

namespace officeart_fuzz {

// A new compound file holding the workbook stream that `body` writes.
inline std::string fileOf(const std::function<void(tabulix::Xls&)>& body, uint64_t* end = nullptr) {
    tabulix::Xls writer;
    tabulix::MemorySink sink;
    writer.reset(true);
    writer.attach(sink);
    writer.writeEmptySector();
    body(writer);
    if (end) *end = writer.tell();
    writer.close();
    return sink.take();
}

// An Xls reading the workbook stream of a compound file.
class Loaded {
public:
    explicit Loaded(std::string file) : _file(std::move(file)) {
        _source = tabulix::InputSource::fromMemory(_file.data(), _file.size());
        xls.attach(_source);
        xls.getFileSize();
        uint64_t count = 0;
        xls.readHeader(count);
    }
    // An Xls reading the given (non-empty) workbook stream.
    static std::string streamFile(const void* data, size_t size) {
        return fileOf([&](tabulix::Xls& x) { x.write(data, size); });
    }

    tabulix::Xls xls;

private:
    std::string _file;
    tabulix::InputSource _source;
};

// The workbook-stream bytes that `body` writes.
inline std::string written(const std::function<void(tabulix::Xls&)>& body) {
    uint64_t end = 0;
    std::string file = fileOf(body, &end);
    if (end == 0) return "";
    Loaded loaded(std::move(file));
    std::string out(end, '\0');
    loaded.xls.readRaw(out.data(), out.size());
    return out;
}

}  // namespace officeart_fuzz
