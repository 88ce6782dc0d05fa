// Reading, sizing and writing the drawing group container.
#include "engine/xls/officeart/OfficeArtDggContainer.h"

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

namespace tabulix {

uint32_t OfficeArtDggContainer::read(Xls& xls, uint16_t& remaining) {
    trailing.clear();
    // Unlike the drawing's containers, this header is required.
    if (!OfficeArtRecordBase::read(xls, remaining)) throw xlerror("error in record OfficeArtDggContainer");
    // The 8 header bytes. n is 64-bit so the sum of the children cannot wrap before trailing is
    // added.
    uint64_t n = 8;
    for (OfficeArtRecordBase* child :
         std::initializer_list<OfficeArtRecordBase*>{&fdgg, &bstore, &fopt, &tertiaryFopt, &colorMRU, &splitColors})
        n += child->read(xls, remaining);
    // What follows belongs to the drawing group too, in this record and in
    // the CONTINUE records after it.
    for (;;) {
        size_t at = trailing.size();
        // The buffer grows by what this record still holds, then shrinks to what readRaw returned,
        // so a short read keeps only real bytes.
        trailing.resize(at + remaining);
        size_t got = xls.readRaw(trailing.data() + at, remaining);
        trailing.resize(at + got);
        remaining = 0;
        // Bytes are gathered as long as the next record is a CONTINUE record; enterContinue sets
        // remaining to its length.
        if (!xls.isContinue(xls.peekRecordId())) break;
        xls.enterContinue(remaining);
    }
    return uint32_t(n + trailing.size());
}

uint32_t OfficeArtDggContainer::write(Xls& xls, uint16_t& room) {
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    uint32_t n = 8;
    for (OfficeArtRecordBase* child :
         std::initializer_list<OfficeArtRecordBase*>{&fdgg, &bstore, &fopt, &tertiaryFopt, &colorMRU, &splitColors})
        n += child->write(xls, room);
    // writeCont may carry the kept bytes on into CONTINUE records.
    xls.writeCont(trailing.data(), trailing.size(), room);
    return n + uint32_t(trailing.size());
}

uint32_t OfficeArtDggContainer::size() const {
    if (absent) return 0;
    return 8 + fdgg.size() + bstore.size() + fopt.size() + tertiaryFopt.size() + colorMRU.size() + splitColors.size() +
           uint32_t(trailing.size());
}

}  // namespace tabulix
