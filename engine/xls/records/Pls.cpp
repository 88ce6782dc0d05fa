// Reading and writing of PLS across CONTINUE records.
#include "engine/xls/records/Pls.h"

#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xlerror.h"

#include <algorithm>

namespace tabulix {

// PLS keeps wEnv apart and collects the rest of the record and the body of each CONTINUE record
// that follows into data. write splits data again into a first record holding wEnv and at most
// maxRecordData - 2 data bytes, then CONTINUE records of at most maxRecordData bytes each.
uint64_t Pls::read(Xls& xls, uint16_t size) {
    data.clear();
    if (size < 2 || xls.readRaw16(wEnv) != 2) throwSizeIncorrect("Pls");
    uint64_t consumed = 2 + appendRaw(xls, data, size - 2u);
    if (consumed != size) throwSizeIncorrect("Pls");
    // The CONTINUE header is read here, so its 4 bytes are left out of consumed; the id is already
    // known from the peek.
    while (xls.peekRecordId() == Xls::CONTINUE) {
        uint16_t id = 0, more = 0;
        xls.readRaw16(id);
        if (xls.readRaw16(more) != 2 || appendRaw(xls, data, more) != more) throw xlerror("Pls: read error");
        consumed += more;
    }
    return consumed;
}

uint64_t Pls::write(Xls& xls) const {
    // The 2 bytes of wEnv share the first record: data of exactly maxRecordData bytes puts
    // maxRecordData - 2 in PLS and 2 in one CONTINUE.
    const size_t first = std::min<size_t>(data.size(), Xls::maxRecordData - 2);
    uint64_t n = xls.writeRecordHeader(id, uint16_t(first + 2));
    n += xls.writeInt16(wEnv);
    n += xls.write(data.data(), first);
    for (size_t at = first; at < data.size();) {
        const size_t chunk = std::min<size_t>(data.size() - at, Xls::maxRecordData);
        n += xls.writeRecordHeader(Xls::CONTINUE, uint16_t(chunk));
        n += xls.write(data.data() + at, chunk);
        at += chunk;
    }
    return n;
}

}  // namespace tabulix
