// The shared-string table: content index, SST record reading and writing
// across CONTINUE records, and the EXTSST record.
#include "engine/xls/SST.h"

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <algorithm>

namespace tabulix {

namespace {

// Characters of the key that marks erased slots of the index; no entry
// ever points at them.
const char16_t deletedMarker[1] = {0};

XLUnicodeRichExtendedString deletedKey() {
    XLUnicodeRichExtendedString key;
    key.characters = const_cast<char16_t*>(deletedMarker);
    return key;
}

size_t runCount(const XLUnicodeRichExtendedString& s) { return s.format ? s.format->runs.size() : 0; }

}  // namespace

// ---------------------------------------------------------------- StrMap

size_t StrHash::operator()(const XLUnicodeRichExtendedString& s) const {
    if (!s.characters || !s.characters[0]) return 0;
    uint32_t h = 0x811C9DC5u;
    for (const char16_t* p = s.characters; *p; ++p) {
        h *= 0x01000193u;
        h ^= uint32_t(*p);
    }
    return h;
}

bool StrEqual::operator()(const XLUnicodeRichExtendedString& a, const XLUnicodeRichExtendedString& b) const {
    if (a.characters == deletedMarker || b.characters == deletedMarker) return a.characters == b.characters;
    constexpr uint32_t kinds = XLUnicodeRichExtendedString::fRichSt | XLUnicodeRichExtendedString::fExtSt;
    if ((a.flags & kinds) != (b.flags & kinds) || (a.flags & XLUnicodeRichExtendedString::fExtSt)) return false;
    const char16_t* p = a.characters ? a.characters : u"";
    const char16_t* q = b.characters ? b.characters : u"";
    for (; *p && *p == *q; ++p, ++q) {
    }
    if (*p != *q) return false;
    if (!(a.flags & XLUnicodeRichExtendedString::fRichSt)) return true;
    if (runCount(a) != runCount(b)) return false;
    return runCount(a) == 0 || a.format->runs == b.format->runs;
}

StrMap::StrMap() { index.set_deleted_key(deletedKey()); }

const XLUnicodeRichExtendedString& StrMap::at(uint32_t i) const {
    if (i >= strings.size()) throw xlerror("StrMap: sst is out of range (2)");
    return strings[i];
}

uint32_t StrMap::add(const XLUnicodeRichExtendedString& entry, bool forceNew, bool& isNew) {
    if (!forceNew) {
        auto it = index.find(entry);
        if (it != index.end()) {
            isNew = false;
            return it->second;
        }
    }
    uint32_t i = uint32_t(strings.size());
    index[entry] = i;  // an earlier equal entry stays reachable by its index only
    strings.push_back(entry);
    isNew = true;
    return i;
}

void StrMap::replace(uint32_t i, const XLUnicodeRichExtendedString& entry) {
    if (i >= strings.size()) throw xlerror("StrMap: sst is out of range (1)");
    auto it = index.find(strings[i]);
    if (it != index.end() && it->second == i) index.erase(it);
    index[entry] = i;
    strings[i] = entry;
}

void StrMap::clear() {
    strings.clear();
    index.clear();
}

// ---------------------------------------------------------------- SST

uint32_t SST::add(const char16_t* text, bool forceNew) {
    return add(text ? std::u16string_view(text) : std::u16string_view(), forceNew);
}

uint32_t SST::add(std::u16string_view text, bool forceNew) {
    bool isNew = true;
    uint32_t i;
    // Look the caller's text up first, so a repeated text costs no pool copy.
    XLUnicodeRichExtendedString probe;
    probe.flags = fHighByte;
    probe.characters = const_cast<char16_t*>(text.empty() ? u"" : text.data());
    auto found = forceNew ? strMap.index.end() : strMap.index.find(probe);
    if (found != strMap.index.end()) {
        i = found->second;
        isNew = false;
    } else {
        i = strMap.add(XLUnicodeRichExtendedString::fromText(probe.characters, *pool), true, isNew);
    }
    ++total;
    if (isNew) ++unique;
    return i;
}

void SST::replace(uint32_t index, const char16_t* text) {
    if (index >= strMap.size()) throw xlerror("StrMap: sst is out of range (1)");
    strMap.replace(index, XLUnicodeRichExtendedString::fromText(text, *pool));
}

uint64_t SST::read(Xls& xls, uint16_t length, MemoryPool& arena) {
    if (length < 8) throw xlerror("SST size is incorrect");
    uint16_t remaining = length;
    if (xls.readInt32(total, remaining) != 4 || xls.readInt32(unique, remaining) != 4)
        throw xlerror("SST size is incorrect");
    uint64_t consumed = 8;
    // Every entry takes at least 3 bytes: never reserve for more than the stream holds.
    strMap.reserve(strMap.size() + size_t(std::min<uint64_t>(unique, xls.bytesLeft() / 3 + 1)));
    // The counts are hints: the strings are those the record and its
    // CONTINUE records hold.
    for (uint32_t i = 0; i < unique; ++i) {
        if (remaining == 0 && xls.peekRecordId() != Xls::CONTINUE) break;
        XLUnicodeRichExtendedString entry;
        consumed += entry.read(xls, remaining, arena);
        bool isNew;
        strMap.add(entry, true, isNew);
    }
    // Bytes the record declares beyond its last string are skipped.
    uint8_t skip[256];
    while (remaining > 0) {
        uint16_t n = std::min<uint16_t>(remaining, sizeof skip);
        uint64_t got = xls.readRaw(skip, n);
        consumed += got;
        remaining = uint16_t(remaining - got);
        if (got < n) break;
    }
    return consumed;
}

void SST::write(Xls& xls, ExtSST* ext) {
    unique = strMap.size();
    xls.writeInt16(id);
    std::vector<RecordLength> records{{xls.tell(), 8}};
    xls.writeInt16(8);
    xls.writeInt32(total);
    xls.writeInt32(unique);
    uint16_t room = Xls::maxRecordData - 8;

    // EXTSST: at most 128 buckets of at least 8 strings.
    uint32_t perBucket = std::max<uint32_t>(8, (unique + 127) / 128);
    if (ext) {
        ext->dsst = uint16_t(std::min<uint32_t>(perBucket, 0xFFFF));
        perBucket = ext->dsst;
        ext->entries.clear();
    }
    for (uint32_t i = 0; i < unique; ++i) {
        if (ext && i % perBucket == 0) {
            // The string's header never splits, so its record is known here.
            if (room < 10) startSstContinue(xls, records, 0, room, Xls::maxRecordData);
            ext->entries.push_back({uint32_t(xls.tell()), uint16_t(records.back().length + 4), 0});
        }
        strMap.strings[i].write(xls, room, records);
    }

    const uint64_t end = xls.tell();
    for (const RecordLength& r : records) {
        xls.seekWriteStream(r.position);
        xls.writeRawInt16(r.length);
    }
    xls.seekWriteStream(end);
}

void SST::clear() {
    total = 0;
    unique = 0;
    strMap.clear();
}

// ---------------------------------------------------------------- ExtSST

uint64_t ExtSST::read(Xls& xls, uint16_t length) {
    uint64_t consumed = 0;
    uint16_t left = length;
    auto field16 = [&](uint16_t& v) {
        if (left < 2 || xls.readRaw16(v) != 2) return false;
        left = uint16_t(left - 2), consumed += 2;
        return true;
    };
    auto field32 = [&](uint32_t& v) {
        if (left < 4 || xls.readRaw32(v) != 4) return false;
        left = uint16_t(left - 4), consumed += 4;
        return true;
    };
    if (!field16(dsst)) return consumed;
    entries.reserve(left / 8 + 1);
    while (left > 0) {
        ISSTInf e;
        bool whole = field32(e.ib) && field16(e.cbOffset) && field16(e.reserved);
        entries.push_back(e);
        if (!whole) break;
    }
    // A truncated last entry leaves a byte or so of the record unread.
    while (left > 0) {
        uint8_t b;
        if (xls.readRaw(&b, 1) != 1) break;
        --left, ++consumed;
    }
    return consumed;
}

uint64_t ExtSST::write(Xls& xls) const {
    const size_t n = std::min<size_t>(entries.size(), (Xls::maxRecordData - 2) / 8);
    xls.writeRecordHeader(id, uint16_t(2 + 8 * n));
    xls.writeInt16(dsst);
    for (size_t i = 0; i < n; ++i) {
        xls.writeInt32(entries[i].ib);
        xls.writeInt16(entries[i].cbOffset);
        xls.writeInt16(entries[i].reserved);
    }
    return 4 + 2 + 8 * n;
}

}  // namespace tabulix
