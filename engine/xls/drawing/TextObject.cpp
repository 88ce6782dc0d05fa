// Reading and writing of the TXO record with its text and formatting runs.
#include "engine/xls/drawing/TextObject.h"

#include "engine/xls/Xls.h"
#include "engine/xls/drawing/ByteCursor.h"
#include "engine/xls/records/RecordIo.h"

#include <algorithm>

namespace tabulix {

namespace {

// The one message for every malformed TXO or continuation.
constexpr const char* txoError = "error in record TextObject";

// Reads the header of a record that must be CONTINUE; its data size.
uint16_t continueHeader(Xls& xls) {
    // Both header reads must succeed, the record must be CONTINUE, and its size may not exceed the
    // bytes left in the stream.
    uint16_t recordId = 0, size = 0;
    if (xls.readRaw16(recordId) != 2 || xls.readRaw16(size) != 2 || recordId != Xls::CONTINUE ||
        size > xls.bytesLeft())
        throw xlerror(txoError);
    return size;
}

// Drops what is left of the current record.
void skipRest(Xls& xls, uint16_t& remaining) {
    // A short skip means the stream ended inside the record.
    if (skipRaw(xls, remaining) != remaining) throw xlerror(txoError);
    remaining = 0;
}

}  // namespace

bool TextObject::hasControlInfo() const {
    switch (ownerType) {
    case 0: case 5: case 7: case 11: case 12: case 14: return true;
    default: return false;
    }
}

// The text is always stored as 16-bit characters, with one more slot allocated for a terminating
// zero. If allocation yields null, count is still set and write throws for this object.
void TextObject::setText(std::u16string_view value) {
    if (value.size() > 0xFFFF) throw xlerror("string is too long");
    text.count = uint16_t(value.size());
    text.flags = fHighByte;
    text.noFlags = 0;
    text.characters = pool->allocWide(value.size() + 1);
    if (text.characters) {
        std::copy(value.begin(), value.end(), text.characters);
        text.characters[value.size()] = 0;
    }
    cchText = text.count;
    lastRun.cchText = text.count;
}

// start holds the bytes left, so the return value covers the TXO and both CONTINUE records.
uint32_t TextObject::read(Xls& xls, uint32_t size) {
    const uint64_t start = xls.bytesLeft();
    if (size > start) throw xlerror(txoError);
    std::vector<uint8_t> data(size);
    if (xls.readRaw(data.data(), size) != size) throw xlerror(txoError);
    ByteCursor in(data.data(), data.size());
    grbit = in.u16(txoError);
    rot = in.u16(txoError);
    if (hasControlInfo()) {
        for (uint16_t& v : controlInfo) v = in.u16(txoError);
    } else {
        reserved1 = in.u16(txoError);
        reserved2 = in.u32(txoError);
    }
    cchText = in.u16(txoError);
    cbRuns = in.u16(txoError);
    ifntEmpty = in.u16(txoError);
    fmla.read(in);
    trailing.clear();
    // Bytes after the formula are kept so that write puts them back unchanged.
    if (in.left()) in.bytes(trailing, in.left(), txoError);
    runs.clear();
    text = XLUnicodeStringNoCch();
    // Without text, no CONTINUE records follow and only the TXO record was consumed.
    if (cchText == 0) return size;

    // The text, from its CONTINUE record on.
    uint16_t remaining = continueHeader(xls);
    text.read(xls, cchText, *pool, false, remaining);
    skipRest(xls, remaining);

    // The runs: cbRuns bytes, the last run included.
    remaining = continueHeader(xls);
    // cbRuns counts the last run too. Example: 16 bytes give one run plus the last run, 24 give
    // two. Below 8 there is not even a last run.
    if (cbRuns < 8) throw xlerror(txoError);
    runs.resize(cbRuns / 8 - 1);
    auto get16 = [&](uint16_t& v) {
        if (xls.readInt16(v, remaining) != 2) throw xlerror(txoError);
    };
    for (Run& r : runs) {
        get16(r.ich);
        get16(r.ifnt);
        get16(r.reserved1);
        get16(r.reserved2);
    }
    get16(lastRun.cchText);
    get16(lastRun.reserved1);
    if (xls.readInt32(lastRun.reserved2, remaining) != 4) throw xlerror(txoError);
    skipRest(xls, remaining);
    // The bytes of the TXO record plus both CONTINUE records.
    return uint32_t(start - xls.bytesLeft());
}

uint32_t TextObject::write(Xls& xls) const {
    const uint64_t start = xls.tell();
    // The fixed part is built in memory first so the header can carry its size.
    std::vector<uint8_t> out;
    put16(out, grbit);
    put16(out, rot);
    if (hasControlInfo()) {
        for (uint16_t v : controlInfo) put16(out, v);
    } else {
        put16(out, reserved1);
        put32(out, reserved2);
    }
    put16(out, cchText);
    put16(out, cbRuns);
    put16(out, ifntEmpty);
    fmla.append(out);
    putBytes(out, trailing);
    xls.writeRecordHeader(id, recordSize(out.size(), "TextObject"));
    xls.write(out.data(), out.size());
    // The same condition as read, so a written object reads back with the same records.
    if (cchText != 0) {
        // The count in the record and the characters written must agree.
        if (text.count != cchText || !text.characters) throw xlerror(txoError);
        writeText(xls);
        writeRuns(xls);
    }
    return uint32_t(xls.tell() - start);
}

void TextObject::writeText(Xls& xls) const {
    const bool wide = (text.flags & fHighByte) != 0;
    const uint32_t width = wide ? 2 : 1;
    const uint8_t flags = wide ? fHighByte : 0;
    // Example: 5000 wide characters are 10000 bytes. The first record holds 8223 bytes (the flags
    // byte and 4111 characters), and 1778 bytes remain. The second record holds 1779 bytes: the
    // flags byte again and 889 characters.
    uint32_t left = uint32_t(text.count) * width;
    // A record of odd room would split a 16-bit character: the text's
    // records hold at most 8223 bytes, the flags byte and 8222 of text.
    uint16_t length = uint16_t(std::min<uint32_t>(1 + left, 8223));
    uint32_t done = 0;
    uint8_t buffer[8222];
    for (;;) {
        xls.writeRecordHeader(Xls::CONTINUE, length);
        // Every text record starts with its own flags byte.
        xls.writeInt8(flags);
        const uint32_t room = length - 1u;
        const uint32_t count = room / width;
        for (uint32_t i = 0; i < count; ++i) {
            const char16_t c = text.characters[done + i];
            if (wide)
                le::store16(buffer + 2 * i, uint16_t(c));
            else
                buffer[i] = uint8_t(c);
        }
        xls.write(buffer, room);
        done += count;
        left -= room;
        if (left == 0) break;
        length = uint16_t(std::min<uint32_t>(left, 8222) + 1);
    }
}

void TextObject::writeRuns(Xls& xls) const {
    const uint32_t total = 8 * uint32_t(runs.size() + 1);
    // One record when all runs fit. Otherwise startContinue and endContinue take over the
    // splitting.
    uint16_t room = uint16_t(std::min<uint32_t>(total, Xls::maxRecordData));
    xls.writeRecordHeader(Xls::CONTINUE, room);
    // Runs never straddle a record: 8224 is a multiple of their size.
    auto put = [&](uint16_t a, uint16_t b, uint32_t c) {
        uint8_t bytes[8];
        le::store16(bytes, a);
        le::store16(bytes + 2, b);
        le::store32(bytes + 4, c);
        if (room < 8) xls.startContinue(room);
        xls.write(bytes, 8);
        room = uint16_t(room - 8);
    };
    // The two reserved words are packed low word first, so the 32-bit store gives the same bytes
    // as two 16-bit stores.
    for (const Run& r : runs) put(r.ich, r.ifnt, uint32_t(r.reserved1) | uint32_t(r.reserved2) << 16);
    put(lastRun.cchText, lastRun.reserved1, lastRun.reserved2);
    if (total > Xls::maxRecordData) xls.endContinue(room);
}

}  // namespace tabulix
