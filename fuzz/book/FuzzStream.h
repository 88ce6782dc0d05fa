// Shared by the book's fuzz targets: a compound file in memory whose
// workbook stream holds the given bytes.
#pragma once

#include "engine/xls/OutputSink.h"
#include "engine/xls/Xls.h"

#include <cstdint>
#include <string>

namespace ledgerline::fuzz {

inline std::string compoundFileWith(const uint8_t* data, size_t size) {
    tabulix::Xls xls;
    tabulix::MemorySink sink;
    xls.reset(true);
    xls.attach(sink);
    xls.writeEmptySector();
    xls.write(data, size);
    xls.close();
    return sink.take();
}

}  // namespace ledgerline::fuzz
