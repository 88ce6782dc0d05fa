// Reading and writing of the BIFF8 string structures, including characters
// that continue in CONTINUE records and the splitting of shared strings.
#include "engine/xls/XLUnicodeString.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <string>

namespace tabulix {

namespace {

// Error texts for each string kind, so readCharacters reports a failure in the terms of its
// caller.
struct Messages {
    const char* notContinue;  // characters run into a record that is not CONTINUE
    const char* empty;        // no character bytes where some are needed
};

constexpr Messages plainMessages = {"error in XLUnicodeString record #1", "XLUnicodeString::read(): data is empty"};
constexpr Messages noCchMessages = {"error in XLUnicodeString record #1",
                                    "XLUnicodeStringNoCch::read(): data is empty"};
constexpr Messages richMessages = {"XLUnicodeRichExtendedString::read(): CONTINUE record not found",
                                   "XLUnicodeRichExtendedString::read(): data is empty"};
// Used when a run count or phonetic size claims more bytes than the stream has left.
constexpr const char* richCorrupt = "XLUnicodeRichExtendedString::read(): data is corrupt";

// Reads `count` characters into out (and a terminating 0). At each record end
// the next record must be CONTINUE; with flagsPerRecord its first byte is a
// flags byte whose bit 0 sets the width of what follows. Sets wide when any
// part was 16-bit. Returns the bytes consumed, CONTINUE headers not counted.
uint64_t readCharacters(Xls& xls, char16_t* out, uint32_t count, bool& wide, bool flagsPerRecord,
                        uint16_t& remaining, const Messages& m, bool& sawWide) {
    uint64_t consumed = 0;
    uint32_t done = 0;
    uint8_t buffer[4096];
    // sawWide starts from the caller's width and only turns true; wide may change at each CONTINUE
    // flags byte, so sawWide tells whether any part needs 16-bit storage.
    sawWide = wide;
    while (done < count) {
        // The current record is used up: the characters go on in the next record, whose header is
        // read here.
        if (remaining == 0) {
            uint16_t id = 0, size = 0;
            if (xls.readRaw16(id) != 2 || xls.readRaw16(size) != 2 || id != Xls::CONTINUE) throw xlerror(m.notContinue);
            remaining = size;
            if (flagsPerRecord) {
                uint8_t f = 0;
                if (remaining == 0 || xls.readRaw(&f, 1) != 1) throw xlerror(m.empty);
                --remaining;
                ++consumed;
                // The flags byte counts in consumed, the 4-byte CONTINUE header does not.
                wide = (f & fHighByte) != 0;
                sawWide = sawWide || wide;
            }
        }
        // Bytes still needed at the current width: 10 characters left at 16 bits need 20, and the
        // chunk is the smaller of that and what the record has left.
        const uint64_t need = uint64_t(count - done) * (wide ? 2 : 1);
        uint32_t chunk = uint32_t(std::min<uint64_t>(remaining, need));
        // A CONTINUE of size 0 without a flags byte leaves nothing to read; throwing here keeps
        // the loop from running without progress.
        if (chunk == 0) throw xlerror(m.empty);
        // A 16-bit unit may not straddle two records: a record ending on an odd byte inside 16-bit
        // text is rejected.
        if (wide && chunk % 2) throw xlerror("error in XLUnicodeString record #2");
        while (chunk > 0) {
            // The buffer size is even and a 16-bit chunk is even, so every piece holds whole
            // units.
            uint32_t piece = std::min<uint32_t>(chunk, sizeof buffer);
            if (xls.readRaw(buffer, piece) != piece) throw xlerror(m.empty);
            if (wide)
                for (uint32_t i = 0; i < piece; i += 2) out[done++] = char16_t(le::load16(buffer + i));
            else if (flagsPerRecord)
                for (uint32_t i = 0; i < piece; ++i) out[done++] = char16_t(buffer[i]);
            else  // a BIFF5 text, in the file's code page
                for (uint32_t i = 0; i < piece; ++i) {
                    // BIFF5 bytes go through the code page table; a result above 0xFF can only be
                    // kept as 16-bit, which sawWide reports.
                    const char16_t c = xls.codePage()[buffer[i]];
                    out[done++] = c;
                    if (c > 0xFF) sawWide = true;
                }
            remaining = uint16_t(remaining - piece);
            consumed += piece;
            chunk -= piece;
        }
    }
    // out must hold count + 1 units; each caller here allocates count + 1 from the pool.
    out[count] = 0;
    return consumed;
}

// A pool copy of `length` units of text with a terminating 0.
char16_t* copyToPool(const char16_t* text, size_t length, MemoryPool& pool) {
    // One unit more than length, so the copy ends with 0 whatever text holds past length.
    char16_t* p = pool.allocWide(uint32_t(length + 1));
    std::copy(text, text + length, p);
    p[length] = 0;
    return p;
}

// The character bytes as written: little-endian units, or their low bytes.
std::string characterBytes(const char16_t* chars, size_t count, bool wide) {
    // The narrow form keeps only each unit's low byte; in the wide form u'A' becomes the bytes
    // 0x41, 0x00.
    std::string bytes(count * (wide ? 2 : 1), '\0');
    for (size_t i = 0; i < count; ++i) {
        if (wide) {
            bytes[2 * i] = char(chars[i] & 0xFF);
            bytes[2 * i + 1] = char(chars[i] >> 8);
        } else {
            bytes[i] = char(chars[i] & 0xFF);
        }
    }
    return bytes;
}

}  // namespace

// ---------------------------------------------------------------- XLUnicodeString

uint64_t XLUnicodeString::read(Xls& xls, bool noFlagsByte, bool shortCountByte, MemoryPool& pool,
                               uint16_t& remaining) {
    // The layout choices are kept so size and write give back the same form.
    noFlags = noFlagsByte;
    shortCount = shortCountByte;
    flags = 0;
    characters = nullptr;
    uint64_t consumed = 0;
    if (shortCount) {
        uint8_t c = 0;
        if (xls.readWithContinueRecords(&c, 1, remaining) != 1) throw xlerror(plainMessages.empty);
        count = c;
        consumed = 1;
    } else {
        if (xls.readInt16(count, remaining) != 2) throw xlerror(plainMessages.empty);
        consumed = 2;
    }
    // An empty string at the very end of the record has no flags byte; with bytes still left, the
    // flags byte is read even for count 0.
    if (count == 0 && remaining == 0) return consumed;
    if (!noFlags) {
        if (xls.readWithContinueRecords(&flags, 1, remaining) != 1) throw xlerror(plainMessages.empty);
        ++consumed;
    }
    // The character count alone is checked against the bytes the stream has left before the pool
    // allocation.
    if (count > xls.bytesLeft()) throw xlerror(plainMessages.empty);
    characters = pool.allocWide(uint32_t(count) + 1);
    bool wide = (flags & fHighByte) != 0, sawWide = false;
    // With a flags byte each CONTINUE repeats one; without it (BIFF5) the bytes are read through
    // the code page.
    consumed += readCharacters(xls, characters, count, wide, !noFlags, remaining, plainMessages, sawWide);
    if (sawWide) flags |= fHighByte;  // written back (in the BIFF8 form) without losing characters
    return consumed;
}

void XLUnicodeString::assign(const char16_t* text, MemoryPool& pool) {
    // A null text leaves the string as it was.
    if (!text) return;
    size_t length = std::char_traits<char16_t>::length(text);
    if (length > 65535) throw xlerror("string is too long");
    characters = copyToPool(text, length, pool);
    count = uint16_t(length);
    // Always marked 16-bit, so no character loses its high byte; size then counts 2 bytes per
    // character.
    flags = fHighByte;
}

uint32_t XLUnicodeString::size() const {
    // For 3 characters, 16-bit, a 2-byte count and a flags byte: 3 * 2 + 2 + 1 = 9.
    return uint32_t(count) * ((flags & fHighByte) ? 2 : 1) + (shortCount ? 1 : 2) + (noFlags ? 0 : 1);
}

uint64_t XLUnicodeString::write(Xls& xls) const {
    uint64_t n = 0;
    if (shortCount) {
        // A one-byte count holds at most 255.
        if (count > 255) throw xlerror("string is too long");
        n += xls.writeInt8(uint8_t(count));
    } else {
        n += xls.writeInt16(count);
    }
    if (!noFlags) n += xls.writeInt8(flags);
    // Without a flags byte only the low byte of each unit is written, whatever flags holds; null
    // characters write no character bytes.
    std::string bytes = characterBytes(characters, characters ? count : 0, !noFlags && (flags & fHighByte));
    return n + xls.write(bytes.data(), bytes.size());
}

// ---------------------------------------------------------------- ShortXLUnicodeString

ShortXLUnicodeString::ShortXLUnicodeString(const char16_t* text, MemoryPool& pool) {
    // Null throws here, whereas assign returns leaving the string unchanged.
    if (!text) throw xlerror("ShortXLUnicodeString: incorrect string");
    assign(text, pool);
}

void ShortXLUnicodeString::assign(const char16_t* text, MemoryPool& pool) {
    if (!text) return;
    size_t length = std::char_traits<char16_t>::length(text);
    if (length > 255) throw xlerror("ShortXLUnicodeString: string is too long");
    characters = copyToPool(text, length, pool);
    count = uint8_t(length);
    flags = fHighByte;
}

uint64_t ShortXLUnicodeString::read(Xls& xls, bool noFlagsByte, MemoryPool& pool) {
    // At most a count, a flags byte and 255 16-bit characters.
    uint8_t bytes[2 + 255 * 2];
    // The count (and flags) come first to learn how many character bytes follow; those are read
    // into the same buffer, and a short read makes pop throw.
    uint64_t got = xls.readRaw(bytes, noFlagsByte ? 1 : 2);
    if (got == (noFlagsByte ? 1u : 2u)) {
        // 16-bit only when a flags byte is present and has fHighByte: count 10 with that bit reads
        // 20 bytes.
        uint32_t n = uint32_t(bytes[0]) * ((!noFlagsByte && (bytes[1] & fHighByte)) ? 2 : 1);
        got += xls.readRaw(bytes + got, n);
    }
    uint64_t used = pop(bytes, size_t(got), noFlagsByte, pool);
    if (noFlagsByte) {
        // pop stored raw byte values; the code page is applied afterwards, and any result above
        // 0xFF marks the string 16-bit for writing.
        xls.codePage().decode(characters, count);
        if (std::any_of(characters, characters + count, [](char16_t c) { return c > 0xFF; })) flags |= fHighByte;
    }
    return used;
}

uint64_t ShortXLUnicodeString::pop(const uint8_t* data, size_t size, bool noFlagsByte, MemoryPool& pool) {
    const size_t header = noFlagsByte ? 1 : 2;
    if (size < header) throw xlerror("ShortXLUnicodeString::read(): data is empty");
    noFlags = noFlagsByte;
    count = data[0];
    flags = noFlags ? 0 : data[1];
    const uint32_t width = (flags & fHighByte) ? 2 : 1;
    const size_t n = size_t(count) * width;
    // The 1- or 2-byte header and count * width character bytes must both lie within size.
    if (size - header < n) throw xlerror("ShortXLUnicodeString::read(): data is empty");
    const uint8_t* p = data + header;
    characters = pool.allocWide(uint32_t(count) + 1);
    // 16-bit units are read little-endian, 8-bit bytes widened as they are.
    for (uint32_t i = 0; i < count; ++i) characters[i] = width == 2 ? char16_t(le::load16(p + 2 * i)) : char16_t(p[i]);
    characters[count] = 0;
    // The bytes used, which may be fewer than size.
    return header + n;
}

void ShortXLUnicodeString::push(std::vector<uint8_t>& out) const {
    // The same bytes write sends, appended to a buffer.
    out.push_back(count);
    if (!noFlags) out.push_back(flags);
    std::string bytes = characterBytes(characters, characters ? count : 0, !noFlags && (flags & fHighByte));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

uint32_t ShortXLUnicodeString::size() const {
    // For 5 characters, 8-bit, with a flags byte: 5 + 1 + 1 = 7.
    return uint32_t(count) * ((flags & fHighByte) ? 2 : 1) + 1 + (noFlags ? 0 : 1);
}

uint64_t ShortXLUnicodeString::write(Xls& xls) const {
    uint64_t n = xls.writeInt8(count);
    if (!noFlags) n += xls.writeInt8(flags);
    std::string bytes = characterBytes(characters, characters ? count : 0, !noFlags && (flags & fHighByte));
    return n + xls.write(bytes.data(), bytes.size());
}

// ---------------------------------------------------------------- XLUnicodeStringNoCch

uint64_t XLUnicodeStringNoCch::read(Xls& xls, uint16_t n, MemoryPool& pool, bool noFlagsByte, uint16_t& remaining) {
    // The count comes from the caller; this form has none in the data.
    count = n;
    noFlags = noFlagsByte;
    flags = 0;
    uint64_t consumed = 0;
    if (!noFlags) {
        if (xls.readWithContinueRecords(&flags, 1, remaining) != 1) throw xlerror(noCchMessages.empty);
        consumed = 1;
    }
    if (count > xls.bytesLeft()) throw xlerror(noCchMessages.empty);
    characters = pool.allocWide(uint32_t(count) + 1);
    bool wide = (flags & fHighByte) != 0, sawWide = false;
    consumed += readCharacters(xls, characters, count, wide, !noFlags, remaining, noCchMessages, sawWide);
    if (sawWide) flags |= fHighByte;
    return consumed;
}

// ---------------------------------------------------------------- XLUnicodeRichExtendedString

void startSstContinue(Xls& xls, std::vector<RecordLength>& records, uint16_t initialLength, uint16_t& room,
                      uint16_t newRoom) {
    // The position of the length field is recorded before it is written, so it can be patched
    // later; put then adds each byte to records.back().length.
    xls.writeInt16(Xls::CONTINUE);
    records.push_back({xls.tell(), initialLength});
    xls.writeInt16(initialLength);
    room = newRoom;
}

XLUnicodeRichExtendedString XLUnicodeRichExtendedString::fromText(const char16_t* text, MemoryPool& pool) {
    // A null text gives an empty string.
    return fromText(text ? std::u16string_view(text) : std::u16string_view(), pool);
}

XLUnicodeRichExtendedString XLUnicodeRichExtendedString::fromText(std::u16string_view text, MemoryPool& pool) {
    XLUnicodeRichExtendedString s;
    s.flags = fHighByte;
    // Always 16-bit; the count written is length().
    if (text.size() > 65535) throw xlerror("string is too long");  // the count is 16-bit
    // An empty view is copied from u"" so the pool copy is just the terminating 0.
    s.characters = copyToPool(text.empty() ? u"" : text.data(), text.size(), pool);
    return s;
}

uint32_t XLUnicodeRichExtendedString::length() const {
    // Measured up to the terminating 0 rather than kept as a count.
    return characters ? uint32_t(std::char_traits<char16_t>::length(characters)) : 0;
}

uint64_t XLUnicodeRichExtendedString::read(Xls& xls, uint16_t& remaining, MemoryPool& pool) {
    format = nullptr;
    flags = 0;
    characters = nullptr;
    // A string may start exactly at a record end; that next record must be CONTINUE, and here no
    // flags byte leads it.
    if (remaining == 0) {
        uint16_t id = 0, size = 0;
        if (xls.readRaw16(id) != 2 || xls.readRaw16(size) != 2 || id != Xls::CONTINUE)
            throw xlerror(richMessages.notContinue);
        remaining = size;
    }
    // The header (count, flags, run count, phonetic size) is never split by
    // writers, but is read so that a split one is still read correctly.
    uint16_t cch = 0;
    uint8_t f = 0;
    if (xls.readInt16(cch, remaining) != 2 || xls.readWithContinueRecords(&f, 1, remaining) != 1)
        throw xlerror(richMessages.empty);
    flags = f;
    uint64_t consumed = 3;
    uint16_t cRun = 0;
    uint32_t cbExtRst = 0;
    if (flags & fRichSt) {
        if (xls.readInt16(cRun, remaining) != 2) throw xlerror(richMessages.empty);
        consumed += 2;
        // Each run is 4 bytes; the claimed total is bounded by the stream before anything is
        // allocated.
        if (uint64_t(cRun) * 4 > xls.bytesLeft()) throw xlerror(richCorrupt);
    }
    if (flags & fExtSt) {
        if (xls.readInt32(cbExtRst, remaining) != 4) throw xlerror(richMessages.empty);
        consumed += 4;
        if (cbExtRst > xls.bytesLeft()) throw xlerror(richCorrupt);
    }
    // format exists only when runs or phonetic data follow; the pool keeps it and its phonetic
    // part.
    if (flags & (fRichSt | fExtSt)) {
        format = new ExtStringFormat<char16_t>;
        pool.keep(format);
        format->runs.reserve(cRun);
        if (flags & fExtSt) {
            format->phonetic = new ExtStringPhonetic;
            pool.keep(format->phonetic);
            format->phonetic->size = int32_t(cbExtRst);
        }
    }

    // As for plain strings, the character count alone is bounded by the stream before allocating.
    if (cch > xls.bytesLeft()) throw xlerror(richMessages.empty);
    characters = pool.allocWide(uint32_t(cch) + 1);
    bool wide = (flags & fHighByte) != 0, sawWide = false;
    consumed += readCharacters(xls, characters, cch, wide, true, remaining, richMessages, sawWide);
    if (sawWide) flags |= fHighByte;

    // Runs, then phonetic data, follow the characters and may cross into CONTINUE records through
    // readInt16 and readWithContinueRecords.
    for (uint16_t i = 0; i < cRun; ++i) {
        FormatRun run{};
        if (xls.readInt16(run.ich, remaining) != 2 || xls.readInt16(run.ifnt, remaining) != 2)
            throw xlerror(richMessages.empty);
        format->runs.push_back(run);
        consumed += 4;
    }
    // cbExtRst is nonzero only when fExtSt was set, so format and phonetic exist here.
    if (cbExtRst > 0) {
        ExtStringPhonetic* phonetic = format->phonetic;
        phonetic->data = pool.alloc(cbExtRst);
        if (xls.readWithContinueRecords(phonetic->data, cbExtRst, remaining) != cbExtRst)
            throw xlerror(richMessages.empty);
        consumed += cbExtRst;
    }
    return consumed;
}

uint64_t XLUnicodeRichExtendedString::write(Xls& xls, uint16_t& room, std::vector<RecordLength>& records) const {
    uint64_t written = 0;
    // Every byte goes through put, which keeps room and the length of the latest record in step
    // with what is written.
    auto put = [&](const void* data, size_t n) {
        xls.write(data, n);
        room = uint16_t(room - n);
        records.back().length = uint16_t(records.back().length + n);
        written += n;
    };
    // The header, at most 9 bytes, always goes into a single record: with fewer than 10 bytes of
    // room a new CONTINUE begins first.
    if (room < 10) startSstContinue(xls, records, 0, room, Xls::maxRecordData);

    const uint32_t cch = length();
    const bool wide = (flags & fHighByte) != 0;
    const uint16_t cRun = format ? uint16_t(format->runs.size()) : 0;
    const ExtStringPhonetic* phonetic = format ? format->phonetic : nullptr;
    // A phonetic size of 0 or less writes no phonetic bytes.
    const uint32_t cbExtRst = phonetic && phonetic->size > 0 ? uint32_t(phonetic->size) : 0;

    uint8_t header[9];
    size_t headerSize = 3;
    le::store16(header, uint16_t(cch));
    header[2] = uint8_t(flags);
    // Count, flags, then cRun and cbExtRst when their flags are set: at most 3 + 2 + 4 = 9 bytes.
    if (flags & fRichSt) le::store16(header + headerSize, cRun), headerSize += 2;
    if (flags & fExtSt) le::store32(header + headerSize, cbExtRst), headerSize += 4;
    put(header, headerSize);

    const std::string bytes = characterBytes(characters, cch, wide);
    if (room >= bytes.size()) {
        put(bytes.data(), bytes.size());
    } else {
        // Split between code units; each continuation repeats the width flag.
        if (wide && room % 2) --room;
        size_t at = 0;
        while (at < bytes.size()) {
            // Each later part, and the first when no room is left, opens a CONTINUE whose length
            // starts at 1 for the repeated flags byte, leaving maxRecordData - 1 of room.
            if (at > 0 || room == 0) {
                startSstContinue(xls, records, 1, room, Xls::maxRecordData - 1);
                xls.writeInt8(uint8_t(flags & fHighByte));
                // 16-bit parts are kept to an even size so no unit is cut.
                if (wide && room % 2) --room;
            }
            size_t take = std::min<size_t>(room, bytes.size() - at);
            put(bytes.data() + at, take);
            at += take;
        }
    }

    if (flags & fRichSt)
        for (uint16_t i = 0; i < cRun; ++i) {
            // Each 4-byte run is kept whole within one record.
            if (room < 4) startSstContinue(xls, records, 0, room, Xls::maxRecordData);
            uint8_t run[4];
            le::store16(run, format->runs[i].ich);
            le::store16(run + 2, format->runs[i].ifnt);
            put(run, 4);
        }

    if ((flags & fExtSt) && cbExtRst > 0) {
        for (uint32_t at = 0; at < cbExtRst;) {
            // Phonetic bytes may split anywhere; a new CONTINUE opens only when room reaches 0.
            if (room == 0) startSstContinue(xls, records, 0, room, Xls::maxRecordData);
            uint32_t take = std::min<uint32_t>(room, cbExtRst - at);
            put(phonetic->data + at, take);
            at += take;
        }
    }
    // written counts string bytes only, not CONTINUE headers or the repeated flags bytes.
    return written;
}

}  // namespace tabulix
