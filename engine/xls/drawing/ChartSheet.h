// ChartSheet: a chart substream embedded in a worksheet's drawing (BOF ...
// EOF after the chart's OBJ record), kept as its BOF and raw records and
// written back record for record. It holds its own BOF, apart from the
// sheet's.
#pragma once

#include "engine/xls/BiffRecords.h"
#include "engine/xls/drawing/ObjBase.h"

#include <vector>

namespace tabulix {

class ChartSheet : public ObjBase {
public:
    static constexpr uint16_t eofId = Bof::eofId;
    // Substreams nest at most this deep inside a chart we read.
    static constexpr int maxDepth = 8;

    struct Record {
        uint16_t id = 0;
        std::vector<uint8_t> data;
    };

    // Reads the BOF whose header was just read (its data size given) and the
    // records up to the matching EOF, or to the end of the stream.
    uint32_t read(Xls& xls, uint32_t size) override;
    uint32_t write(Xls& xls) const override;
    std::unique_ptr<ObjBase> clone() const override { return std::make_unique<ChartSheet>(*this); }

    Bof bof;
    std::vector<Record> records;  // in file order, the closing EOF not kept
};

}  // namespace tabulix
