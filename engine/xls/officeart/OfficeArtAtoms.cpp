// Reading and writing the OfficeArt atoms. Fields that a file may split at
// any byte go through the CONTINUE-aware readers and writers; blocks that
// must stay whole in one BIFF record are checked against the bytes left and
// move whole into a new CONTINUE record when written.
#include "engine/xls/officeart/OfficeArtAtoms.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

namespace tabulix {

using officeart::readWhole;
using officeart::readWhole32;
using officeart::writeWhole;
using officeart::writeWhole32;

namespace {

// Both helpers go through the CONTINUE-aware readers, which count remaining down; the value starts
// at zero.
uint32_t readU32(Xls& xls, uint16_t& remaining) {
    uint32_t v = 0;
    xls.readInt32(v, remaining);
    return v;
}

uint16_t readU16(Xls& xls, uint16_t& remaining) {
    uint16_t v = 0;
    xls.readInt16(v, remaining);
    return v;
}

}  // namespace

// ---------------------------------------------------------------- fixed atoms

uint32_t OfficeArtFDG::read(Xls& xls, uint16_t& remaining) {
    // A header that cannot be read makes the atom report 0 bytes; otherwise the size is the 8-byte
    // header plus two 32-bit fields, 16 in all.
    if (!OfficeArtRecordBase::read(xls, remaining)) return 0;
    csp = readU32(xls, remaining);
    spidCur = readU32(xls, remaining);
    return 16;
}

uint32_t OfficeArtFDG::write(Xls& xls, uint16_t& room) {
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    // Each field goes through the CONTINUE-aware writer, so the atom may be split between records
    // at any byte.
    xls.writeInt32Cont(csp, room);
    xls.writeInt32Cont(spidCur, room);
    return 16;
}

uint32_t OfficeArtFSP::read(Xls& xls, uint16_t& remaining) {
    if (!OfficeArtRecordBase::read(xls, remaining)) return 0;
    spid = readU32(xls, remaining);
    grfPersistent = readU32(xls, remaining);
    return 16;
}

uint32_t OfficeArtFSP::write(Xls& xls, uint16_t& room) {
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    xls.writeInt32Cont(spid, room);
    xls.writeInt32Cont(grfPersistent, room);
    return 16;
}

template <class Derived, uint16_t RecVer, uint16_t RecType>
uint32_t OfficeArtRect<Derived, RecVer, RecType>::read(Xls& xls, uint16_t& remaining) {
    if (!OfficeArtRecordBase::read(xls, remaining)) return 0;
    // Four signed 32-bit coordinates follow the header: 8 + 4 * 4 = 24 bytes.
    for (int32_t* v : {&left, &top, &right, &bottom}) *v = int32_t(readU32(xls, remaining));
    return 24;
}

template <class Derived, uint16_t RecVer, uint16_t RecType>
uint32_t OfficeArtRect<Derived, RecVer, RecType>::write(Xls& xls, uint16_t& room) {
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    for (int32_t v : {left, top, right, bottom}) xls.writeInt32Cont(uint32_t(v), room);
    return 24;
}

// The template members are defined in this file, so each rectangle atom that is used is
// instantiated here.
template class OfficeArtRect<OfficeArtFSPGR, 1, 0xF009>;
template class OfficeArtRect<OfficeArtChildAnchor, 0, 0xF00F>;

uint32_t OfficeArtClientAnchorSheet::read(Xls& xls, uint16_t& remaining) {
    if (!OfficeArtRecordBase::read(xls, remaining)) return 0;
    // Nine 16-bit fields follow the header: 8 + 9 * 2 = 26 bytes.
    for (uint16_t* v : {&flags, &colL, &dxL, &rwT, &dyT, &colR, &dxR, &rwB, &dyB}) *v = readU16(xls, remaining);
    return 26;
}

uint32_t OfficeArtClientAnchorSheet::write(Xls& xls, uint16_t& room) {
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    for (uint16_t v : {flags, colL, dxL, rwT, dyT, colR, dxR, rwB, dyB}) xls.writeInt16Cont(v, room);
    return 26;
}

uint32_t OfficeArtFConnectorRule::read(Xls& xls, uint16_t& remaining) {
    if (!OfficeArtRecordBase::read(xls, remaining)) return 0;
    // Six 32-bit fields follow the header: 8 + 6 * 4 = 32 bytes.
    for (uint32_t* v : {&ruid, &spidA, &spidB, &spidC, &cptiA, &cptiB}) *v = readU32(xls, remaining);
    return 32;
}

uint32_t OfficeArtFConnectorRule::write(Xls& xls, uint16_t& room) {
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    for (uint32_t v : {ruid, spidA, spidB, spidC, cptiA, cptiB}) xls.writeInt32Cont(v, room);
    return 32;
}

template <class Derived, uint16_t RecType>
uint32_t OfficeArtShapeRule<Derived, RecType>::read(Xls& xls, uint16_t& remaining) {
    if (!OfficeArtRecordBase::read(xls, remaining)) return 0;
    ruid = readU32(xls, remaining);
    spid = readU32(xls, remaining);
    return 16;
}

template <class Derived, uint16_t RecType>
uint32_t OfficeArtShapeRule<Derived, RecType>::write(Xls& xls, uint16_t& room) {
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    xls.writeInt32Cont(ruid, room);
    xls.writeInt32Cont(spid, room);
    return 16;
}

template class OfficeArtShapeRule<OfficeArtFArcRule, 0xF014>;
template class OfficeArtShapeRule<OfficeArtFCalloutRule, 0xF017>;

uint32_t OfficeArtFPSPL::read(Xls& xls, uint16_t& remaining) {
    if (!OfficeArtRecordBase::read(xls, remaining)) return 0;
    // Unlike the fixed atoms above, the value must lie whole in the current record; a split throws
    // the message given.
    value = readWhole32(xls, remaining, "error in record OfficeArtFPSPL");
    return 12;
}

uint32_t OfficeArtFPSPL::write(Xls& xls, uint16_t& room) {
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    writeWhole32(xls, value, room);
    return 12;
}

uint32_t OfficeArtSplitMenuColorContainer::read(Xls& xls, uint16_t& remaining) {
    if (!OfficeArtRecordBase::read(xls, remaining)) return 0;
    for (uint32_t& c : colors) c = readU32(xls, remaining);
    return 24;
}

uint32_t OfficeArtSplitMenuColorContainer::write(Xls& xls, uint16_t& room) {
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    // When fewer than 16 bytes remain, the four colours move together into a new CONTINUE record.
    if (room < 16) xls.startContinue(room);
    for (uint32_t c : colors) xls.writeInt32Cont(c, room);
    return 24;
}

// ---------------------------------------------------------------- variable atoms

uint32_t OfficeArtColorMRUContainer::read(Xls& xls, uint16_t& remaining) {
    if (!OfficeArtRecordBase::read(xls, remaining)) return 0;
    // recInstance gives the colour count, and each colour takes 4 bytes.
    colors.resize(header.recInstance());
    for (uint32_t& c : colors) c = readU32(xls, remaining);
    // The record is written as its colours measure.
    if (header.recLen() != dataSize()) dirty = 1;
    return 8 + dataSize();
}

uint32_t OfficeArtColorMRUContainer::write(Xls& xls, uint16_t& room) {
    if (absent) return 0;
    // A record that would not fit in the room left moves whole into a new CONTINUE record before
    // its header is written.
    if (size() > room) xls.startContinue(room);
    // The instance follows the colour list only when the record is dirty; otherwise the file's
    // header goes out unchanged.
    if (dirty) header.setRecInstance(uint16_t(colors.size()));
    OfficeArtRecordBase::write(xls, room);
    for (uint32_t c : colors) xls.writeInt32Cont(c, room);
    return size();
}

uint32_t OfficeArtFRITContainer::read(Xls& xls, uint16_t& remaining) {
    if (!OfficeArtRecordBase::read(xls, remaining)) return 0;
    // As with the colours, recInstance gives the count, but here each entry must lie whole in one
    // record.
    entries.resize(header.recInstance());
    for (uint32_t& e : entries) e = readWhole32(xls, remaining, "error in record OfficeArtFRITContainer");
    return 8 + dataSize();
}

uint32_t OfficeArtFRITContainer::write(Xls& xls, uint16_t& room) {
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    for (uint32_t e : entries) writeWhole32(xls, e, room);
    return size();
}

uint32_t OfficeArtFDGSL::read(Xls& xls, uint16_t& remaining) {
    const char* message = "error in record OfficeArtFDGSL";
    // recordSize is the bytes left in the record as the atom starts, header included. The 8-byte
    // header and three 32-bit fields take 20 bytes and the rest is shape ids, so 28 gives two
    // shapes and anything under 20 gives none.
    recordSize = remaining;
    // A missing header throws here, where the other atoms report 0.
    if (!OfficeArtRecordBase::read(xls, remaining)) throw xlerror(message);
    cpsp = readWhole32(xls, remaining, message);
    dgslk = readWhole32(xls, remaining, message);
    spidFocus = readWhole32(xls, remaining, message);
    shapes.resize(recordSize >= 20 ? (recordSize - 20) / 4 : 0);
    for (uint32_t& s : shapes) s = readWhole32(xls, remaining, message);
    return 8 + dataSize();
}

uint32_t OfficeArtFDGSL::write(Xls& xls, uint16_t& room) {
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    // Each value is written directly and counted against room; fewer than 4 bytes left throws, so
    // this atom is never split across records.
    auto put = [&](uint32_t v) {
        if (room < 4) throw xlerror("error in record OfficeArtFDGSL");
        xls.writeInt32(v);
        room = uint16_t(room - 4);
    };
    put(cpsp);
    put(dgslk);
    put(spidFocus);
    for (uint32_t s : shapes) put(s);
    return size();
}

uint32_t OfficeArtFDGGBlock::read(Xls& xls, uint16_t& remaining) {
    const char* message = "error in record OfficeArtFDGGBlock";
    if (!OfficeArtRecordBase::read(xls, remaining)) return 0;
    uint8_t head[16];
    // The four counters are read as one 16-byte block that must lie whole in the record.
    readWhole(xls, head, 16, remaining, message);
    spidMax = le::load32(head);
    cidcl = le::load32(head + 4);
    cspSaved = le::load32(head + 8);
    cdgSaved = le::load32(head + 12);
    // cidcl counts the clusters plus one; each cluster takes 8 bytes of the
    // stream, so a count the stream cannot hold is refused before sizing.
    if (cidcl == 0 || uint64_t(cidcl - 1) * 8 > xls.bytesLeft()) throw xlerror(message);
    // cidcl is at least 1 here, so cidcl - 1 cannot wrap.
    clusters.resize(cidcl - 1);
    for (auto& c : clusters) {
        // Before each cluster the reader may pass into a CONTINUE record, so a record boundary can
        // fall between clusters, while readWhole keeps each cluster's 8 bytes together.
        xls.enterContinue(remaining);
        uint8_t b[8];
        readWhole(xls, b, 8, remaining, message);
        c = {le::load32(b), le::load32(b + 4)};
    }
    return 8 + dataSize();
}

uint32_t OfficeArtFDGGBlock::write(Xls& xls, uint16_t& room) {
    if (!OfficeArtRecordBase::write(xls, room)) return 0;
    uint8_t head[16];
    le::store32(head, spidMax);
    le::store32(head + 4, cidcl);
    le::store32(head + 8, cspSaved);
    le::store32(head + 12, cdgSaved);
    // The counters and then each cluster are written as whole blocks, matching how read accepts
    // them, so no block is split at a record boundary.
    writeWhole(xls, head, 16, room);
    for (const auto& c : clusters) {
        uint8_t b[8];
        le::store32(b, c.first);
        le::store32(b + 4, c.second);
        writeWhole(xls, b, 8, room);
    }
    // The reported size comes from the atom's own measure rather than from the bytes counted
    // against room.
    return size();
}

}  // namespace tabulix
