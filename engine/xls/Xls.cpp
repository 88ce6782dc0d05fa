// Xls: BIFF8 record reading and writing over the compound file.
#include "engine/xls/Xls.h"

#include "engine/LittleEndian.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <cstring>

namespace tabulix {

// ---------------------------------------------------------------- reading

bool Xls::readContinueHeader(uint16_t& size) {
    // The four header bytes are consumed even when the id is not a continuation, so callers that
    // must leave a foreign record intact have to seek back themselves, as enterContinue does.
    uint8_t header[4];
    if (readRaw(header, 4) != 4 || !isContinue(le::load16(header))) return false;
    size = le::load16(header + 2);
    return true;
}

// A value that fits in the current record is read in one piece; otherwise bytes go one at a time
// so each record boundary can be crossed. For example, with remaining 1 and count 2, the first
// byte comes from this record, then a CONTINUE header sets remaining to its size and the second
// byte follows.
uint64_t Xls::readSplitValue(uint8_t* bytes, unsigned count, uint16_t& remaining, const char* missing) {
    if (remaining >= count) {
        const uint64_t n = readRaw(bytes, count);
        remaining = uint16_t(remaining - n);
        return n;
    }
    // The value runs on into CONTINUE records, an empty one holding none of its bytes.
    uint64_t n = 0;
    for (; n < count; ++n) {
        // This is a loop rather than an if, so CONTINUE records of length 0 are skipped until one
        // with data turns up.
        while (remaining == 0)
            if (!readContinueHeader(remaining)) throw xlerror(missing);
        // At the end of the stream the loop stops early and returns fewer than count bytes; the
        // callers zero their buffers, so missing bytes load as 0.
        if (readRaw(bytes + n, 1) != 1) break;
        --remaining;
    }
    return n;
}

uint64_t Xls::readInt16(uint16_t& v, uint16_t& remaining) {
    uint8_t b[2] = {};
    const uint64_t n = readSplitValue(b, 2, remaining, "readInt16: CONTINUE record not found");
    v = le::load16(b);
    return n;
}

uint64_t Xls::readInt32(uint32_t& v, uint16_t& remaining) {
    uint8_t b[4] = {};
    const uint64_t n = readSplitValue(b, 4, remaining, "readInt32: CONTINUE record not found");
    v = le::load32(b);
    return n;
}

// The bytes are copied in chunks of at most `remaining`. For example, n 10 with remaining 4 reads
// 4, then takes a CONTINUE header and reads 6 from it. An empty CONTINUE gives take 0 and got 0,
// which does not count as a short read, so the loop moves on to the next header.
uint64_t Xls::readWithContinueRecords(void* buffer, uint64_t n, uint16_t& remaining) {
    auto* out = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < n) {
        if (remaining == 0 && !readContinueHeader(remaining))
            throw xlerror("readWithContinueRecords: CONTINUE record not found");
        uint64_t take = std::min<uint64_t>(n - done, remaining);
        uint64_t got = readRaw(out + done, take);
        remaining = uint16_t(remaining - got);
        done += got;
        if (got < take) break;  // the stream ended
    }
    return done;
}

void Xls::enterContinue(uint16_t& remaining) {
    if (remaining != 0) return;
    uint64_t at = readPosition();
    uint16_t size = 0;
    // Without the seek back, a failed check would have eaten the next record's header and the
    // record loop would lose its place.
    if (readContinueHeader(size))
        remaining = size;
    else
        seekRead(at);
}

uint64_t Xls::readString(std::string& s, uint64_t n, uint16_t& remaining) {
    s.clear();
    uint64_t consumed = 0;
    // The loop runs up to n + 1 reads and stops after the first NUL. The NUL counts in the
    // returned total but is not stored.
    for (uint64_t i = 0; i <= n; ++i) {
        char c = 0;
        uint64_t got = readWithContinueRecords(&c, 1, remaining);
        consumed += got;
        if (got == 0 || c == 0) break;
        s.push_back(c);
    }
    return consumed;
}

uint64_t Xls::readString(std::u16string& s, uint64_t n, uint16_t& remaining) {
    s.clear();
    uint64_t consumed = 0;
    for (uint64_t i = 0; i <= n; ++i) {
        uint8_t b[2] = {};
        uint64_t got = readWithContinueRecords(b, 2, remaining);
        consumed += got;
        char16_t c = char16_t(le::load16(b));
        // A short final read ends the string, and its partial byte still counts in consumed.
        if (got < 2 || c == 0) break;
        s.push_back(c);
    }
    return consumed;
}

uint64_t Xls::readStringWithoutNull(std::u16string& s, uint64_t n, uint16_t& remaining) {
    s.clear();
    uint64_t consumed = 0;
    for (uint64_t i = 0; i < n; ++i) {
        uint8_t b[2] = {};
        uint64_t got = readWithContinueRecords(b, 2, remaining);
        consumed += got;
        char16_t c = char16_t(le::load16(b));
        if (got < 2 || c == 0) break;
        s.push_back(c);
    }
    return consumed;
}

uint16_t Xls::peekRecordId() {
    uint64_t at = readPosition();
    uint16_t id = 0;
    // Fewer than two bytes left reads as id 0. The read side is restored either way.
    if (readRaw16(id) != 2) id = 0;
    seekRead(at);
    return id;
}

// Only one mark is kept, so a second call overwrites the first.
void Xls::markPosition(uint16_t tag) {
    _markRead = int64_t(readPosition());
    _markWrite = int64_t(writePosition());
    _markTag = tag;
}

uint16_t Xls::rewindToMark() {
    // A negative position means markPosition was never called, so no seek is made and only the tag
    // (0) comes back.
    if (_markRead >= 0) seekRead(uint64_t(_markRead));
    if (_markWrite >= 0) seekWrite(uint64_t(_markWrite));
    return _markTag;
}

// ---------------------------------------------------------------- writing

uint64_t Xls::writeRecordHeader(uint16_t id, uint16_t size) {
    uint8_t b[4];
    le::store16(b, id);
    le::store16(b + 2, size);
    return write(b, 4);
}

// The returned count is the data bytes only; the four header bytes are not included.
uint64_t Xls::writeRecord(uint16_t id, const void* data, uint32_t size) {
    writeRecordHeader(id, uint16_t(size));
    return size > 0 ? write(data, size) : 0;
}

uint64_t Xls::writeInt8(uint8_t v) { return write(&v, 1); }

uint64_t Xls::writeInt16(uint16_t v) {
    uint8_t b[2];
    le::store16(b, v);
    return write(b, 2);
}

uint64_t Xls::writeInt32(uint32_t v) {
    uint8_t b[4];
    le::store32(b, v);
    return write(b, 4);
}

uint64_t Xls::writeDouble(double v) {
    uint64_t bits;
    // The bit pattern is stored little-endian whatever the host's byte order.
    std::memcpy(&bits, &v, 8);
    uint8_t b[8];
    le::store64(b, bits);
    return write(b, 8);
}

// The returned n excludes CONTINUE headers. For example, with room 3 and n 5, three bytes fill the
// record, room hits 0, the next pass closes it at length 8224 and opens a CONTINUE, and the last
// two bytes leave room at 8222. Filling room exactly opens no record until the next write.
uint64_t Xls::writeCont(const void* data, uint64_t n, uint16_t& room) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t done = 0;
    while (done < n) {
        if (room == 0) startContinue(room);
        uint64_t take = std::min<uint64_t>(n - done, room);
        write(p + done, take);
        room = uint16_t(room - take);
        done += take;
    }
    return n;
}

uint64_t Xls::writeInt16Cont(uint16_t v, uint16_t& room) {
    uint8_t b[2];
    le::store16(b, v);
    return writeCont(b, 2, room);
}

uint64_t Xls::writeInt32Cont(uint32_t v, uint16_t& room) {
    uint8_t b[4];
    le::store32(b, v);
    return writeCont(b, 4, room);
}

void Xls::startContinue(uint16_t& room) {
    // The record just filled has its length patched before the new header is written.
    endContinue(room);
    writeRecordHeader(CONTINUE, maxRecordData);
    room = maxRecordData;
}

void Xls::endContinue(uint16_t room) {
    // The record was opened with the provisional length 8224 and room counts
    // down from there, so its length field lies 8226 - room bytes back.
    uint64_t here = writePosition();
    // For example, with room 8000 there are 224 data bytes behind; the length field sits 226 bytes
    // back, and 8000 - 8226 gives that offset.
    seekWrite(here + room - (maxRecordData + 2));
    writeRawInt16(uint16_t(maxRecordData - room));
    seekWrite(here);
}

uint64_t Xls::tell() const {
    // tell and seekWriteStream convert between file and stream offsets by the same sectorSize, so
    // each undoes the other.
    if (writePosition() < sectorSize()) throw xlerror("can't get the current write position");
    return writePosition() - sectorSize();
}

void Xls::seekWriteStream(uint64_t streamOffset) { seekWrite(streamOffset + sectorSize()); }

uint64_t Xls::writeString(std::string_view s) {
    write(s.data(), s.size());
    uint8_t nul = 0;
    write(&nul, 1);
    return s.size() + 1;
}

uint64_t Xls::writeString(std::u16string_view s) {
    uint64_t n = writeStringWithoutNull(s);
    return n + writeInt16(0);
}

uint64_t Xls::writeStringWithoutNull(std::u16string_view s) {
    uint8_t block[512];
    size_t used = 0;
    for (char16_t c : s) {
        le::store16(block + used, uint16_t(c));
        used += 2;
        // The characters are flushed in blocks of 256 units. When the length is a multiple of 256,
        // the final write is empty.
        if (used == sizeof block) write(block, used), used = 0;
    }
    write(block, used);
    return s.size() * 2;
}

}  // namespace tabulix
