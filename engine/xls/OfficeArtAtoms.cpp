// The fixed-layout OfficeArt records: fields read with the CONTINUE-aware
// readers, or raw where a block must lie in one BIFF record.
#include "engine/xls/OfficeArtAtoms.h"

#include "engine/xls/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

namespace tabulix {

namespace {

// Reads each listed field in order as a 32-bit value through readInt32, which counts its bytes off
// remaining. It returns 4 per field whatever was read, e.g. two fields give 8, the fixed data size
// of FDG and FSP.
uint32_t readU32s(Xls& xls, uint16_t& remaining, std::initializer_list<uint32_t*> fields) {
    for (uint32_t* f : fields)
        xls.readInt32(*f, remaining);
    return 4 * uint32_t(fields.size());
}

// Writes each value with writeInt32Cont, which may carry on into a CONTINUE record as room runs
// out; returns 4 per value.
uint32_t writeU32s(Xls& xls, uint16_t& room, std::initializer_list<uint32_t> fields) {
    for (uint32_t v : fields)
        xls.writeInt32Cont(v, room);
    return 4 * uint32_t(fields.size());
}

// Four bytes raw, which must lie in the BIFF record being read.
uint32_t readRaw32InRecord(Xls& xls, uint16_t& remaining, const char* error) {
    // Moves into the next CONTINUE record first when the current one is used up, so the check
    // below sees the record that holds the value.
    xls.enterContinue(remaining);
    uint32_t v = 0;
    // Fewer than 4 bytes left in the record throws rather than read a value split across two
    // records.
    if (remaining < 4 || xls.readRaw32(v) != 4)
        throw xlerror(error);
    remaining = uint16_t(remaining - 4);
    return v;
}

// Four bytes kept in one BIFF record when written.
void writeWhole32(Xls& xls, uint16_t& room, uint32_t v) {
    if (room < 4)
        xls.startContinue(room);
    // writeInt32 takes no room argument, so room is reduced by hand on the next line.
    xls.writeInt32(v);
    room = uint16_t(room - 4);
}

}  // namespace

uint32_t OfficeArtFDG::readData(Xls& xls, uint16_t& remaining) {
    return readU32s(xls, remaining, {&csp, &spidCur});
}

uint32_t OfficeArtFDG::writeData(Xls& xls, uint16_t& room) const {
    return writeU32s(xls, room, {csp, spidCur});
}

uint32_t OfficeArtFSP::readData(Xls& xls, uint16_t& remaining) {
    return readU32s(xls, remaining, {&spid, &grfPersistent});
}

uint32_t OfficeArtFSP::writeData(Xls& xls, uint16_t& room) const {
    return writeU32s(xls, room, {spid, grfPersistent});
}

template <uint16_t RecVer, uint16_t RecType>
uint32_t OfficeArtRect<RecVer, RecType>::readData(Xls& xls, uint16_t& remaining) {
    uint32_t v[4];
    readU32s(xls, remaining, {&v[0], &v[1], &v[2], &v[3]});
    // The words are read unsigned; the casts keep their bits, so a stored 0xFFFFFFFF becomes -1.
    left = int32_t(v[0]), top = int32_t(v[1]), right = int32_t(v[2]), bottom = int32_t(v[3]);
    // Always 16: four fields of 4 bytes.
    return 16;
}

template <uint16_t RecVer, uint16_t RecType>
uint32_t OfficeArtRect<RecVer, RecType>::writeData(Xls& xls, uint16_t& room) const {
    return writeU32s(xls, room, {uint32_t(left), uint32_t(top), uint32_t(right), uint32_t(bottom)});
}

// Explicit instantiations for the two argument sets that the header's aliases use; the member
// definitions exist only in this file, so other argument sets would not link.
template class OfficeArtRect<1, 0xF009>;
template class OfficeArtRect<0, 0xF00F>;

uint32_t OfficeArtClientAnchorSheet::readData(Xls& xls, uint16_t& remaining) {
    // Nine 16-bit fields in stored order, 18 bytes in all, each read with readInt16 against
    // remaining.
    for (uint16_t* f : {&flags, &colL, &dxL, &rwT, &dyT, &colR, &dxR, &rwB, &dyB})
        xls.readInt16(*f, remaining);
    return 18;
}

uint32_t OfficeArtClientAnchorSheet::writeData(Xls& xls, uint16_t& room) const {
    for (uint16_t v : {flags, colL, dxL, rwT, dyT, colR, dxR, rwB, dyB})
        xls.writeInt16Cont(v, room);
    return 18;
}

uint32_t OfficeArtFPSPL::readData(Xls& xls, uint16_t& remaining) {
    // Kept raw and checked to lie in one record, unlike the rule and rectangle fields.
    value = readRaw32InRecord(xls, remaining, "error in record OfficeArtFPSPL");
    return 4;
}

uint32_t OfficeArtFPSPL::writeData(Xls& xls, uint16_t& room) const {
    writeWhole32(xls, room, value);
    return 4;
}

template <uint16_t RecVer, uint16_t RecType, int N>
uint32_t OfficeArtRule<RecVer, RecType, N>::readData(Xls& xls, uint16_t& remaining) {
    for (uint32_t& f : fields)
        xls.readInt32(f, remaining);
    return 4 * N;
}

template <uint16_t RecVer, uint16_t RecType, int N>
uint32_t OfficeArtRule<RecVer, RecType, N>::writeData(Xls& xls, uint16_t& room) const {
    for (uint32_t f : fields)
        xls.writeInt32Cont(f, room);
    return 4 * N;
}

// Instantiations for the three rule aliases: connector with 6 fields (24 bytes), arc and callout
// with 2 (8 bytes).
template class OfficeArtRule<1, 0xF012, 6>;
template class OfficeArtRule<0, 0xF014, 2>;
template class OfficeArtRule<0, 0xF017, 2>;

uint32_t OfficeArtFRITContainer::readData(Xls& xls, uint16_t& remaining) {
    // Cleared first so a second read does not append to the old entries.
    entries.clear();
    // Every entry is checked to lie in the record before it is kept, so the
    // instance count from the file sizes nothing by itself.
    for (uint16_t i = 0; i < header.recInstance(); ++i)
        entries.push_back(readRaw32InRecord(xls, remaining, "error in record OfficeArtFRITContainer"));
    // dataSize gives 4 per kept entry, e.g. an instance of 3 yields 12.
    return dataSize();
}

uint32_t OfficeArtFRITContainer::write(Xls& xls, uint16_t& room) const {
    if (absent)
        return 0;
    OfficeArtRecordHeader h = header;
    // The instance is recomputed from the entries, since readData uses it as the entry count.
    h.setRecInstance(uint16_t(entries.size()));
    return writeHeader(xls, room, h, dataSize()) + writeData(xls, room);
}

uint32_t OfficeArtFRITContainer::writeData(Xls& xls, uint16_t& room) const {
    for (uint32_t e : entries)
        writeWhole32(xls, room, e);
    return dataSize();
}

uint32_t OfficeArtFDGSL::read(Xls& xls, uint16_t& remaining) {
    // A zero result means no header was read.
    uint32_t n = readHeader(xls, remaining);
    if (n == 0)
        throw xlerror("error in record OfficeArtFDGSL");
    return n + readData(xls, remaining);
}

uint32_t OfficeArtFDGSL::readData(Xls& xls, uint16_t& remaining) {
    static constexpr const char* error = "error in record OfficeArtFDGSL";
    // The three fixed words take 12 bytes; a shorter recLen cannot hold them.
    if (header.recLen < 12)
        throw xlerror(error);
    cpsp = readRaw32InRecord(xls, remaining, error);
    dgslk = readRaw32InRecord(xls, remaining, error);
    spidFocus = readRaw32InRecord(xls, remaining, error);
    shapeIds.clear();
    // The rest of recLen holds shape ids, 4 bytes each; e.g. recLen 20 gives two ids, and 1 to 3
    // trailing bytes are not read.
    for (uint32_t i = 0; i < (header.recLen - 12) / 4; ++i)
        shapeIds.push_back(readRaw32InRecord(xls, remaining, error));
    return dataSize();
}

uint32_t OfficeArtFDGSL::writeData(Xls& xls, uint16_t& room) const {
    static constexpr const char* error = "error in record OfficeArtFDGSL";
    // Unlike writeWhole32 this starts no CONTINUE record: every word must fit the room given, else
    // it throws.
    auto put = [&](uint32_t v) {
        if (room < 4)
            throw xlerror(error);
        xls.writeInt32(v);
        room = uint16_t(room - 4);
    };
    put(cpsp);
    put(dgslk);
    put(spidFocus);
    for (uint32_t id : shapeIds)
        put(id);
    return dataSize();
}

}  // namespace tabulix
