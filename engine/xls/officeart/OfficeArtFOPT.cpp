// Property tables: entries read and written field by field, the complex data
// as one run that may span CONTINUE records.
#include "engine/xls/officeart/OfficeArtFOPT.h"

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

namespace tabulix {

OfficeArtFOPTEOPID::OfficeArtFOPTEOPID(uint16_t propertyId, bool fBid, bool fComplex) {
    if (propertyId > 0x3FFF) throw xlerror("error in OfficeArtFOPTEOPID");
    _raw = uint16_t(propertyId | (fBid ? 0x4000 : 0) | (fComplex ? 0x8000 : 0));
}

OfficeArtFOPTEOPID OfficeArtFOPTEOPID::fromRaw(uint16_t raw) {
    OfficeArtFOPTEOPID id;
    id._raw = raw;
    return id;
}

template <uint16_t RecType>
uint32_t OfficeArtFOPTBase<RecType>::read(Xls& xls, uint16_t& remaining) {
    if (!OfficeArtRecordBase::read(xls, remaining)) return 0;
    const uint32_t count = this->header.recInstance();
    const uint32_t recLen = this->header.recLen();
    // The complex data is what recLen leaves after the entries; a length the
    // entries do not fit in, or more than the stream holds, is refused before
    // anything is sized from it.
    if (recLen < 6 * count || recLen > xls.bytesLeft()) throw xlerror("OfficeArtFOPT: file is corrupt");
    entries.resize(count);
    for (OfficeArtFOPTE& e : entries) {
        uint16_t raw = 0;
        xls.readInt16(raw, remaining);
        xls.enterContinue(remaining);
        xls.readInt32(e.op, remaining);
        xls.enterContinue(remaining);
        e.opid = OfficeArtFOPTEOPID::fromRaw(raw);
    }
    complex.resize(recLen - 6 * count);
    if (xls.readWithContinueRecords(complex.data(), complex.size(), remaining) != complex.size())
        throw xlerror("OfficeArtFOPT: file is corrupt");
    return 8 + recLen;
}

template <uint16_t RecType>
uint32_t OfficeArtFOPTBase<RecType>::write(Xls& xls, uint16_t& room) {
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    for (const OfficeArtFOPTE& e : entries) {
        xls.writeInt16Cont(e.opid.raw(), room);
        xls.writeInt32Cont(e.op, room);
    }
    xls.writeCont(complex.data(), complex.size(), room);
    return this->size();
}

template <uint16_t RecType>
void OfficeArtFOPTBase<RecType>::clear() {
    entries.clear();
    complex.clear();
    this->dirty = 1;
}

template <uint16_t RecType>
void OfficeArtFOPTBase<RecType>::add(OfficeArtFOPTEOPID opid, uint32_t op, const uint8_t* complexData,
                                     size_t complexSize) {
    entries.push_back({opid, op});
    if (complexSize) complex.insert(complex.end(), complexData, complexData + complexSize);
    this->header.setRecInstance(uint16_t(this->header.recInstance() + 1));
    this->absent = 0;
    this->dirty = 1;
}

template class OfficeArtFOPTBase<0xF00B>;
template class OfficeArtFOPTBase<0xF121>;
template class OfficeArtFOPTBase<0xF122>;

}  // namespace tabulix
