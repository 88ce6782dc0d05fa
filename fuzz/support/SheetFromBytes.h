// The start the worksheet fuzz targets share: the input read as a worksheet
// part into a sheet bound to the given book.
#pragma once

#include "engine/xlerror.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ledgerline::fuzz {

// Null when the reader refuses the bytes.
inline std::unique_ptr<tabulix::XMLSheet> sheetFromBytes(const uint8_t* data, size_t size, tabulix::XMLBook& book) {
    std::unique_ptr<tabulix::XMLSheet> sheet;
    try {
        sheet = std::make_unique<tabulix::XMLSheet>(data, size, -1, -1);
    } catch (const tabulix::xlerror&) {
        return nullptr;
    }
    sheet->setBook(&book);
    return sheet;
}

}  // namespace ledgerline::fuzz
