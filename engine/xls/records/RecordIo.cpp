// Helpers shared by the worksheet record structures.
#include "engine/xls/records/RecordIo.h"

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <string>

namespace tabulix {

// These helpers are shared by the record readers and writers. They throw errors named after the
// class, guard record length, and read raw bytes in ways that differ on a short record.
// readLenient zero-fills and skips, and readFixed throws. appendRaw caps at the bytes left in the
// stream, and appendCont reads across CONTINUE records after the same check. canFollow is that
// check against the stream's remaining bytes.
void throwSizeIncorrect(const char* className) { throw xlerror(std::string(className) + " size is incorrect"); }

uint16_t recordSize(uint64_t size, const char* className) {
    if (size > Xls::maxRecordData) throw xlerror(std::string(className) + ": record is too long");
    return uint16_t(size);
}

uint16_t expectRecord(Xls& xls, uint16_t id, const char* className) {
    uint16_t recordId = 0, size = 0;
    if (xls.readRaw16(recordId) != 2 || recordId != id) throw xlerror(std::string(className) + ": unexpected record");
    if (xls.readRaw16(size) != 2) throwSizeIncorrect(className);
    return size;
}

uint64_t skipRaw(Xls& xls, uint64_t n) {
    uint8_t scratch[256];
    uint64_t done = 0;
    while (done < n) {
        uint64_t take = std::min<uint64_t>(n - done, sizeof scratch);
        uint64_t got = xls.readRaw(scratch, take);
        done += got;
        // A short read means the stream has ended; stopping here ends the loop, and the caller
        // sees a result below n.
        if (got < take) break;
    }
    return done;
}

uint64_t readLenient(Xls& xls, uint16_t size, uint8_t* out, uint16_t n) {
    std::fill(out, out + n, uint8_t(0));
    uint64_t got = xls.readRaw(out, std::min(size, n));
    // A record longer than n has its extra bytes skipped, and a shorter one leaves the rest of out
    // zero: with n 2, a size of 5 reads 2 and skips 3, and a size of 1 reads 1 and leaves out[1]
    // at 0.
    return got + skipRaw(xls, size - got);
}

uint64_t readFixed(Xls& xls, uint16_t size, uint8_t* out, uint16_t n, const char* className) {
    if (size < n || xls.readRaw(out, n) != n) throwSizeIncorrect(className);
    // Both the n bytes read and the bytes skipped belong to the record, so the whole size is
    // returned.
    if (skipRaw(xls, size - n) != uint64_t(size - n)) throwSizeIncorrect(className);
    return size;
}

uint64_t appendCont(Xls& xls, std::vector<uint8_t>& out, uint64_t n, uint16_t& remaining) {
    // The check comes before the resize, so a length taken from a bad count does not allocate
    // beyond what the stream holds.
    if (!canFollow(xls, n)) throw xlerror("readWithContinueRecords: CONTINUE record not found");
    size_t at = out.size();
    out.resize(at + n);
    uint64_t got = xls.readWithContinueRecords(out.data() + at, n, remaining);
    // The vector is trimmed to the bytes actually read, so out never holds unread zeros.
    out.resize(at + got);
    return got;
}

uint64_t appendRaw(Xls& xls, std::vector<uint8_t>& out, uint64_t n) {
    // Capping at the bytes left makes a truncated stream return fewer bytes; callers compare the
    // result with what they asked for.
    n = std::min(n, xls.bytesLeft());
    size_t at = out.size();
    out.resize(at + n);
    uint64_t got = xls.readRaw(out.data() + at, n);
    out.resize(at + got);
    return got;
}

XLUnicodeString biff8Form(const XLUnicodeString& s) {
    XLUnicodeString out = s;
    // Only these two fields differ from the copied string.
    out.noFlags = 0;
    out.shortCount = 0;
    return out;
}

bool canFollow(const Xls& xls, uint64_t n) { return n <= xls.bytesLeft(); }

}  // namespace tabulix
