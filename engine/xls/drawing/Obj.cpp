// Reading and writing of the OBJ record and its subrecords.
#include "engine/xls/drawing/Obj.h"

#include "engine/xls/Xls.h"
#include "engine/xls/drawing/ByteCursor.h"
#include "engine/xls/records/RecordIo.h"

namespace tabulix {

namespace {

constexpr const char* objError = "error in record Obj";

// Scans the listed object types in turn and returns true on the first match.
bool isOneOf(uint16_t ot, std::initializer_list<uint16_t> types) {
    for (uint16_t t : types)
        if (ot == t) return true;
    return false;
}

// Takes n bytes, ft and cb included, into the subrecord and marks it present; the cursor throws
// with the message when fewer than n remain.
void readRaw(ByteCursor& in, Obj::Raw& sub, size_t n, const char* message) {
    in.bytes(sub.bytes, n, message);
    sub.present = true;
}

void readFmlaSub(ByteCursor& in, Obj::FmlaSub& sub, const char* message) {
    sub.ft = in.u16(message);
    sub.fmla.read(in);
    sub.present = true;
}

// Only present subrecords are written, which matches what dataSize counts.
void appendRaw(std::vector<uint8_t>& out, const Obj::Raw& sub) {
    if (sub.present) putBytes(out, sub.bytes);
}

void appendFmlaSub(std::vector<uint8_t>& out, const Obj::FmlaSub& sub) {
    if (!sub.present) return;
    put16(out, sub.ft);
    sub.fmla.append(out);
}

}  // namespace

// Only the flags are set here; ftCf keeps its default cf of 0xFFFF and ftPioGrbit its default
// flags of 1.
Obj::Obj(uint16_t objectId) {
    cmo.ot = otPicture;
    cmo.id = objectId;
    cmo.flags = 0x6011;
    hasPictFormat = true;
    hasPictFlags = true;
    hasEnd = true;
}

Obj Obj::note(uint16_t objectId) {
    Obj obj;
    obj.cmo.ot = otNote;
    obj.cmo.id = objectId;
    obj.cmo.flags = 0x4011;
    obj.hasNts = true;
    // Every note made here carries these same 16 GUID bytes.
    obj.nts.guid = {0xFC, 0x53, 0x24, 0xBA, 0x0A, 0xC7, 0x3E, 0x43, 0xB3, 0x4B, 0xA4, 0xE0, 0xCB, 0xE0, 0xAC, 0x98};
    obj.nts.unused = 0x10;
    obj.hasEnd = true;
    return obj;
}

// The whole record is read into a buffer first. Resetting to a default Obj clears every flag and
// subrecord left by an earlier read, so only what parse finds is written back.
uint32_t Obj::read(Xls& xls, uint32_t size) {
    if (size > xls.bytesLeft()) throw xlerror(objError);
    std::vector<uint8_t> data(size);
    if (xls.readRaw(data.data(), size) != size) throw xlerror(objError);
    *this = Obj();
    ByteCursor in(data.data(), data.size());
    parse(in);
    return size;
}

// Subrecords are taken in the order write puts them out, each only when the object type and the
// next ft allow it.
void Obj::parse(ByteCursor& in) {
    cmo.ft = in.u16(objError);
    cmo.cb = in.u16(objError);
    cmo.ot = in.u16(objError);
    cmo.id = in.u16(objError);
    cmo.flags = in.u16(objError);
    // ftCmo is 22 bytes (five u16 fields and 12 unused bytes), the 22 that dataSize starts from.
    in.copy(cmo.unused.data(), cmo.unused.size(), objError);
    const uint16_t ot = cmo.ot;
    uint16_t ft = 0, cb = 0;

    if (ot == otGroup) readRaw(in, gmo, 6, objError);
    // A picture's clipboard format and flags are read where they are: some
    // writers end a picture's record right after its common data.
    if (ot == otPicture && in.peek16(ft) && ft == 0x07) {
        hasPictFormat = true;
        pictFormat.ft = in.u16(objError);
        // A record may stop after ft or cb; any field not read keeps its default.
        if (in.left()) pictFormat.cb = in.u16(objError);
        if (in.left()) pictFormat.cf = in.u16(objError);
        if (!in.left()) {
            // A picture whose record stops here gets the flags and end that a
            // picture object has.
            hasPictFlags = true;
            hasEnd = true;
            return;
        }
    }
    if (ot == otPicture && in.peek16(ft) && ft == 0x08) {
        hasPictFlags = true;
        pictFlags.ft = in.u16(objError);
        pictFlags.cb = in.u16(objError);
        pictFlags.flags = in.u16(objError);
    }
    if (isOneOf(ot, {otCheckBox, otRadioButton})) readRaw(in, cbls, 16, objError);
    if (ot == otRadioButton) readRaw(in, rbo, 10, objError);
    if (isOneOf(ot, {otSpinner, otScrollBar, otList, otDropDown})) readRaw(in, sbs, 24, objError);
    // With fewer than 5 bytes left the note gets no ftNts, and those bytes fall to ftEnd below;
    // otherwise 26 bytes are read.
    if (ot == otNote && in.left() >= 5) {
        nts.ft = in.u16(objError);
        nts.cb = in.u16(objError);
        in.copy(nts.guid.data(), nts.guid.size(), objError);
        nts.fSharedNote = in.u16(objError);
        nts.unused = in.u32(objError);
        hasNts = true;
    }
    if (in.peek16(ft) && ft == 0x04) readFmlaSub(in, macro, "error in record FtMacro");
    if (ot == otPicture && in.peek16(ft) && ft == 0x09) {
        const char* message = "error in record FtPictFmla";
        // The size comes from cb, two bytes past ft, which is read without consuming it: cb 10
        // takes 14 bytes, header included.
        if (!in.peek16(cb, 2)) throw xlerror(message);
        readRaw(in, pictFmla, 4 + size_t(cb), message);
    }
    // The link formula is ftCblsFmla (0x14) for check boxes and radio buttons
    // and ftSbsFmla (0x0E) for the scrolling controls.
    const uint16_t linkFt = isOneOf(ot, {otCheckBox, otRadioButton}) ? 0x14 : 0x0E;
    if (isOneOf(ot, {otCheckBox, otRadioButton, otSpinner, otScrollBar, otList, otDropDown}) && in.peek16(ft) &&
        ft == linkFt)
        readFmlaSub(in, linkFmla, "error in record ObjLinkFmla");

    // Check-box data is taken only when ft is 0x12 and cb is 8, 12 bytes in all.
    if (isOneOf(ot, {otCheckBox, otRadioButton}) && in.peek16(ft) && in.peek16(cb, 2) && ft == 0x12 && cb == 0x08)
        readRaw(in, checkBox, 12, "error in record FtCblsData");
    // Radio-button, edit and group-box data have fixed sizes and are taken whenever any bytes
    // remain.
    if (ot == otRadioButton && in.left()) readRaw(in, radioButton, 8, "error in record FtRboData");
    if (ot == otEditBox && in.left()) readRaw(in, edit, 12, "error in record FtEdoData");
    if (isOneOf(ot, {otList, otDropDown}) && in.left()) {
        const char* message = "error in record FtLbsData";
        if (!in.peek16(cb, 2)) throw xlerror(message);
        // With data, the list runs to the record's last four bytes, which
        // stay with the trailing bytes.
        if (cb != 0 && in.left() < 8) throw xlerror(message);
        // For example, cb 6 with 20 bytes left gives 16 bytes to list and leaves 4 for trailing;
        // cb 0 takes exactly 4 bytes.
        readRaw(in, list, cb != 0 ? in.left() - 4 : 4, message);
    }
    if (ot == otGroupBox && in.left()) readRaw(in, gbo, 10, "error in record FtGboData");
    // Lists and drop-downs get no ftEnd; their last bytes are kept in trailing instead.
    if (!isOneOf(ot, {otList, otDropDown}) && in.left()) {
        end = in.u32(objError);
        hasEnd = true;
    }
    // Whatever no subrecord claimed is kept, so it is written back last.
    if (in.left()) in.bytes(trailing, in.left(), objError);
}

// Sums what write emits: 22 for ftCmo, each present raw subrecord's bytes, 2 plus the formula for
// each formula subrecord, 6 each for ftCf and ftPioGrbit, 26 for ftNts, 4 for ftEnd, then
// trailing.
uint32_t Obj::dataSize() const {
    uint32_t n = 22;
    for (const Raw* sub : {&gmo, &cbls, &rbo, &sbs, &pictFmla, &checkBox, &radioButton, &edit, &list, &gbo})
        if (sub->present) n += uint32_t(sub->bytes.size());
    for (const FmlaSub* sub : {&macro, &linkFmla})
        if (sub->present) n += 2 + sub->fmla.size();
    if (hasPictFormat) n += 6;
    if (hasPictFlags) n += 6;
    if (hasNts) n += 26;
    if (hasEnd) n += 4;
    return n + uint32_t(trailing.size());
}

// The data is built in memory first so that its length is known before the header is written; the
// return value counts the 4-byte header as well.
uint32_t Obj::write(Xls& xls) const {
    std::vector<uint8_t> out;
    out.reserve(dataSize());
    put16(out, cmo.ft);
    put16(out, cmo.cb);
    put16(out, cmo.ot);
    put16(out, cmo.id);
    put16(out, cmo.flags);
    out.insert(out.end(), cmo.unused.begin(), cmo.unused.end());
    appendRaw(out, gmo);
    if (hasPictFormat)
        for (uint16_t v : {pictFormat.ft, pictFormat.cb, pictFormat.cf}) put16(out, v);
    if (hasPictFlags)
        for (uint16_t v : {pictFlags.ft, pictFlags.cb, pictFlags.flags}) put16(out, v);
    appendRaw(out, cbls);
    appendRaw(out, rbo);
    appendRaw(out, sbs);
    if (hasNts) {
        put16(out, nts.ft);
        put16(out, nts.cb);
        out.insert(out.end(), nts.guid.begin(), nts.guid.end());
        put16(out, nts.fSharedNote);
        put32(out, nts.unused);
    }
    appendFmlaSub(out, macro);
    appendRaw(out, pictFmla);
    appendFmlaSub(out, linkFmla);
    appendRaw(out, checkBox);
    appendRaw(out, radioButton);
    appendRaw(out, edit);
    appendRaw(out, list);
    appendRaw(out, gbo);
    if (hasEnd) put32(out, end);
    putBytes(out, trailing);
    xls.writeRecordHeader(id, recordSize(out.size(), "Obj"));
    xls.write(out.data(), out.size());
    return uint32_t(4 + out.size());
}

}  // namespace tabulix
