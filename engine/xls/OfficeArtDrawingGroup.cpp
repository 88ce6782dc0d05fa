// The drawing group's records: counters, property tables, colours, the
// container and the MSODRAWINGGROUP writer.
#include "engine/xls/OfficeArtDrawingGroup.h"

#include "engine/LibraryErrors.h"
#include "engine/xls/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

namespace tabulix {

namespace {

// A block read raw that must lie whole in the BIFF record being read.
void readInRecord(Xls& xls, uint16_t& remaining, void* to, uint32_t n, const char* error) {
    // The block must fit in what is left of the current BIFF record; a short read or a block
    // longer than remaining throws instead of being split across records.
    xls.enterContinue(remaining);
    if (n > remaining || xls.readRaw(to, n) != n)
        throw xlerror(error);
    remaining = uint16_t(remaining - n);
}

// A block that must stay whole in one BIFF record when written.
void writeWhole(Xls& xls, uint16_t& room, const void* bytes, uint16_t n) {
    // When the current record lacks room for the block, it goes to a new CONTINUE record, so the
    // block is never split.
    if (room < n)
        xls.startContinue(room);
    xls.write(bytes, n);
    room = uint16_t(room - n);
}

}  // namespace

// ---------------------------------------------------------------- FDGGBlock

uint32_t OfficeArtFDGGBlock::readData(Xls& xls, uint16_t& remaining) {
    static constexpr const char* error = "error in record OfficeArtFDGGBlock";
    uint8_t head[16];
    // The fixed part is four little-endian 32-bit fields: spidMax, cidcl, cspSaved and cdgSaved.
    readInRecord(xls, remaining, head, 16, error);
    spidMax = le::load32(head);
    cidcl = le::load32(head + 4);
    cspSaved = le::load32(head + 8);
    cdgSaved = le::load32(head + 12);
    // cidcl counts the clusters plus one; each cluster takes 8 bytes of the file.
    if (cidcl == 0 || uint64_t(cidcl - 1) * 8 > xls.streamSize())
        throw xlerror(error);
    // For example, cidcl 3 gives two clusters and 16 more bytes to read.
    clusters.assign(cidcl - 1, {0, 0});
    for (auto& cluster : clusters) {
        uint8_t b[8];
        readInRecord(xls, remaining, b, 8, error);
        cluster = {le::load32(b), le::load32(b + 4)};
    }
    return dataSize();
}

uint32_t OfficeArtFDGGBlock::writeData(Xls& xls, uint16_t& room) const {
    uint8_t head[16];
    le::store32(head, spidMax);
    // cidcl is written from the cluster count, not from the member; for example, two clusters give
    // 3.
    le::store32(head + 4, uint32_t(clusters.size() + 1));  // as many as there are
    le::store32(head + 8, cspSaved);
    le::store32(head + 12, cdgSaved);
    writeWhole(xls, room, head, 16);
    for (const auto& [dgid, cspidCur] : clusters) {
        uint8_t b[8];
        le::store32(b, dgid);
        le::store32(b + 4, cspidCur);
        writeWhole(xls, room, b, 8);
    }
    return dataSize();
}

// ---------------------------------------------------------------- property tables

template <uint16_t RecType>
void OfficeArtFOPTBase<RecType>::add(uint16_t propertyId, uint32_t value, const std::vector<uint8_t>& complexData) {
    // Property ids have 14 bits, so 0x3FFF is the largest allowed.
    if (propertyId > 0x3FFF)
        throw xlerror("error in OfficeArtFOPTEOPID");
    // Bit 15 (fComplex) is set only when complex data is given; bit 14 is never set here.
    entries.push_back({uint16_t(propertyId | (complexData.empty() ? 0 : 0x8000)), value});
    complex.insert(complex.end(), complexData.begin(), complexData.end());
    // The instance tracks the entry count, and clearing absent makes the table written from now
    // on.
    this->header.setRecInstance(uint16_t(entries.size()));
    this->absent = false;
}

template <uint16_t RecType>
uint32_t OfficeArtFOPTBase<RecType>::readData(Xls& xls, uint16_t& remaining) {
    uint32_t count = this->header.recInstance();
    uint32_t recLen = this->header.recLen;
    // Each entry takes 6 bytes, and the rest of recLen is complex data, bounded by the stream's
    // size. For example, instance 3 with recLen 30 leaves 12 complex bytes; recLen 16 throws.
    if (recLen < 6 * count || recLen - 6 * count > xls.streamSize())
        throwVectorTooLong();
    entries.assign(count, Entry{0, 0});
    for (Entry& e : entries) {
        xls.readInt16(e.opid, remaining);
        xls.enterContinue(remaining);
        xls.readInt32(e.op, remaining);
        xls.enterContinue(remaining);
    }
    complex.assign(recLen - 6 * count, 0);
    // Unlike the entries, the complex block may run across CONTINUE records.
    if (!complex.empty() && xls.readWithContinueRecords(complex.data(), complex.size(), remaining) != complex.size())
        throw xlerror("OfficeArtFOPT: file is corrupt");
    return recLen;
}

template <uint16_t RecType>
uint32_t OfficeArtFOPTBase<RecType>::writeData(Xls& xls, uint16_t& room) const {
    for (const Entry& e : entries) {
        xls.writeInt16Cont(e.opid, room);
        xls.writeInt32Cont(e.op, room);
    }
    if (!complex.empty())
        xls.writeCont(complex.data(), complex.size(), room);
    return dataSize();
}

// The template's members are defined in this file, so the three table types are instantiated here
// for the other files.
template class OfficeArtFOPTBase<0xF00B>;
template class OfficeArtFOPTBase<0xF121>;
template class OfficeArtFOPTBase<0xF122>;

// ---------------------------------------------------------------- colours

uint32_t OfficeArtColorMRUContainer::readData(Xls& xls, uint16_t& remaining) {
    // recInstance gives the number of colours, at 4 bytes each.
    colors.assign(header.recInstance(), 0);
    for (uint32_t& c : colors)
        xls.readInt32(c, remaining);
    return dataSize();
}

uint32_t OfficeArtColorMRUContainer::write(Xls& xls, uint16_t& room) const {
    if (absent)
        return 0;
    // The whole record moves to a new CONTINUE record when it does not fit.
    if (size() > room && size() <= Xls::maxRecordData)
        xls.startContinue(room);
    OfficeArtRecordHeader h = header;
    // The instance is taken from the colour count, so edited colours keep the header consistent.
    h.setRecInstance(uint16_t(colors.size()));
    return writeHeader(xls, room, h, dataSize()) + writeData(xls, room);
}

uint32_t OfficeArtColorMRUContainer::writeData(Xls& xls, uint16_t& room) const {
    for (uint32_t c : colors)
        xls.writeInt32Cont(c, room);
    return dataSize();
}

uint32_t OfficeArtSplitMenuColorContainer::readData(Xls& xls, uint16_t& remaining) {
    for (uint32_t& c : colors)
        xls.readInt32(c, remaining);
    // Always four colours, 16 bytes.
    return 16;
}

uint32_t OfficeArtSplitMenuColorContainer::writeData(Xls& xls, uint16_t& room) const {
    // The four colours are kept together in one BIFF record.
    if (room < 16)
        xls.startContinue(room);
    for (uint32_t c : colors)
        xls.writeInt32Cont(c, room);
    return 16;
}

// ---------------------------------------------------------------- container

void OfficeArtDggContainer::reset() {
    absent = false;
    fdgg = OfficeArtFDGGBlock{};
    blipStore.clear();
    fopt.clear();
    // Both property tables are emptied, set to instance 0 and marked absent, so a new book writes
    // neither until add is called.
    fopt.header.setRecInstance(0);
    fopt.absent = true;
    tertiaryFopt.clear();
    tertiaryFopt.header.setRecInstance(0);
    tertiaryFopt.absent = true;
    colorMru = OfficeArtColorMRUContainer{};
    splitColors = OfficeArtSplitMenuColorContainer{};
    trailing.clear();
}

void OfficeArtDggContainer::prepareForPictures() {
    if (fdgg.absent) {
        // With the default cidcl of 2, this gives one cluster, set to dgid 1 and cspidCur 3.
        fdgg.clusters.assign(fdgg.cidcl - 1, {0, 0});
        if (!fdgg.clusters.empty())
            fdgg.clusters[0] = {1, 3};
        fdgg.absent = false;
    }
    if (splitColors.absent) {
        splitColors = OfficeArtSplitMenuColorContainer{};
        splitColors.absent = false;
    }
}

uint32_t OfficeArtDggContainer::read(Xls& xls, uint16_t& remaining) {
    uint32_t n = readHeader(xls, remaining);
    // The header is required here, unlike most children, which may be absent.
    if (n == 0)
        throw xlerror("error in record OfficeArtDggContainer");
    return n + readData(xls, remaining);
}

uint32_t OfficeArtDggContainer::readData(Xls& xls, uint16_t& remaining) {
    uint32_t done = fdgg.read(xls, remaining);
    // The counters block is required; the other children are optional and are tried in this fixed
    // order.
    if (done == 0)
        throw xlerror("error in record OfficeArtFDGGBlock");
    done += blipStore.read(xls, remaining);
    done += fopt.read(xls, remaining);
    done += tertiaryFopt.read(xls, remaining);
    done += colorMru.read(xls, remaining);
    done += splitColors.read(xls, remaining);
    // Whatever is left of the current record after the known children is kept raw and written back
    // last; remaining ends at 0.
    trailing.assign(remaining, 0);
    if (remaining && xls.readRaw(trailing.data(), remaining) != remaining)
        throw xlerror("OfficeArtDggContainer: file is corrupt");
    done += remaining;
    remaining = 0;
    return done;
}

uint32_t OfficeArtDggContainer::dataSize() const {
    return fdgg.size() + blipStore.size() + fopt.size() + tertiaryFopt.size() + colorMru.size() +
           splitColors.size() + uint32_t(trailing.size());
}

uint32_t OfficeArtDggContainer::writeData(Xls& xls, uint16_t& room) const {
    uint32_t n = fdgg.write(xls, room) + blipStore.write(xls, room) + fopt.write(xls, room) +
                 tertiaryFopt.write(xls, room) + colorMru.write(xls, room) + splitColors.write(xls, room);
    if (!trailing.empty())
        n += uint32_t(xls.writeCont(trailing.data(), trailing.size(), room));
    return n;
}

// ---------------------------------------------------------------- MSODRAWINGGROUP

void MsoDrawingGroup::read(Xls& xls, uint16_t size) {
    uint16_t remaining = size;
    container.read(xls, remaining);
    // empty is cleared after a read that did not throw, so a book that was read writes its group
    // back.
    empty = false;
}

uint32_t MsoDrawingGroup::write(Xls& xls) const {
    if (empty)
        return 0;
    // The record is opened with the provisional length 8224; every record
    // this one runs on into is closed with its real length, the last one here.
    xls.writeRecordHeader(id, Xls::maxRecordData);
    uint16_t room = Xls::maxRecordData;
    uint32_t written = container.write(xls, room);
    // The last record is closed with the room left over.
    xls.endContinue(room);
    return written;
}

}  // namespace tabulix
