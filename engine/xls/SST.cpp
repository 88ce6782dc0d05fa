// The shared-string table: content index, SST record reading and writing
// across CONTINUE records, and the EXTSST record.
#include "engine/xls/SST.h"

#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <cstring>

namespace tabulix {

namespace {

size_t runCount(const XLUnicodeRichExtendedString& s) { return s.format ? s.format->runs.size() : 0; }

constexpr uint32_t kinds = XLUnicodeRichExtendedString::fRichSt | XLUnicodeRichExtendedString::fExtSt;

uint32_t fnv1(std::u16string_view text) {
    uint32_t h = 0x811C9DC5u;
    for (const char16_t c : text) {
        h *= 0x01000193u;
        h ^= uint32_t(c);
    }
    return text.empty() ? 0 : h;
}

// The first slot to try for a hash: FNV-1's low bits follow the last
// characters only, so the bits are mixed first.
size_t home(uint32_t hash, size_t mask) { return size_t((uint64_t(hash) * 0x9E3779B97F4A7C15u) >> 32) & mask; }

// True when the n units at a and at b are the same; eight bytes at a time.
bool sameUnits(const char16_t* a, const char16_t* b, size_t n) {
    if (n < 4) {
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    const auto eight = [](const char16_t* p) {
        uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    for (size_t i = 0; i + 4 < n; i += 4)
        if (eight(a + i) != eight(b + i)) return false;
    return eight(a + n - 4) == eight(b + n - 4);
}

// The characters up to the first 0 (an entry's text as the index sees it).
std::u16string_view textOf(const XLUnicodeRichExtendedString& s) {
    return s.characters ? std::u16string_view(s.characters) : std::u16string_view();
}

}  // namespace

// ---------------------------------------------------------------- StrMap

size_t StrHash::operator()(const XLUnicodeRichExtendedString& s) const { return fnv1(textOf(s)); }

bool StrEqual::operator()(const XLUnicodeRichExtendedString& a, const XLUnicodeRichExtendedString& b) const {
    if ((a.flags & kinds) != (b.flags & kinds) || (a.flags & XLUnicodeRichExtendedString::fExtSt)) return false;
    if (textOf(a) != textOf(b)) return false;
    if (!(a.flags & XLUnicodeRichExtendedString::fRichSt)) return true;
    if (runCount(a) != runCount(b)) return false;
    return runCount(a) == 0 || a.format->runs == b.format->runs;
}

const XLUnicodeRichExtendedString& StrMap::at(uint32_t i) const {
    if (i >= strings.size()) throw xlerror("StrMap: sst is out of range (2)");
    return strings[i];
}

template <class Equal>
StrMap::Slot* StrMap::slotFor(uint32_t hash, Equal equal) {
    if (_slots.empty()) return nullptr;
    const size_t mask = _slots.size() - 1;
    Slot* free = nullptr;
    for (size_t i = home(hash, mask);; i = (i + 1) & mask) {
        Slot& slot = _slots[i];
        if (slot.entry == 0) return free ? free : &slot;
        if (slot.entry == erased) {
            if (!free) free = &slot;
        } else if (slot.hash == hash && equal(slot.entry - 1)) {
            return &slot;
        }
    }
}

uint32_t StrMap::find(std::u16string_view text) const {
    // The entry found last holds exactly _lastLength units before its 0.
    if (_lastFound != npos && text.size() == _lastLength &&
        (text.empty() || sameUnits(strings[_lastFound].characters, text.data(), text.size())))
        return _lastFound;
    return findInIndex(text);
}

uint32_t StrMap::findInIndex(std::u16string_view text) const {
    auto holds = [&](uint32_t i) {
        const XLUnicodeRichExtendedString& s = strings[i];
        if (s.flags & kinds) return false;
        const char16_t* c = s.characters ? s.characters : u"";
        for (const char16_t unit : text) {
            if (unit == 0 || *c != unit) return false;
            ++c;
        }
        return *c == 0;
    };
    Slot* slot = const_cast<StrMap*>(this)->slotFor(fnv1(text), holds);
    if (!slot || slot->entry == 0 || slot->entry == erased) return npos;
    _lastLength = text.size();
    return _lastFound = slot->entry - 1;
}

void StrMap::grow() {
    // The slots of entries that left the index (texts replaced in place) are
    // dropped; the table doubles only when its own entries fill a quarter,
    // so replacing texts over and over keeps it the size its entries need.
    size_t live = 0;
    for (const Slot& slot : _slots)
        live += slot.entry != 0 && slot.entry != erased;
    size_t size = std::max<size_t>(16, _slots.size());
    if ((live + 1) * 4 > size) size *= 2;
    std::vector<Slot> old(size);
    old.swap(_slots);
    _used = 0;
    const size_t mask = _slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.entry == 0 || slot.entry == erased) continue;
        size_t i = home(slot.hash, mask);
        while (_slots[i].entry != 0) i = (i + 1) & mask;
        _slots[i] = slot;
        ++_used;
    }
}

void StrMap::index(const XLUnicodeRichExtendedString& entry, uint32_t position) {
    // An entry with a phonetic block equals nothing: no lookup can find it.
    _lastFound = npos;
    if (entry.flags & XLUnicodeRichExtendedString::fExtSt) return;
    roomForOne();
    const uint32_t hash = fnv1(textOf(entry));
    Slot* slot = slotFor(hash, [&](uint32_t i) { return StrEqual()(strings[i], entry); });
    if (slot->entry == 0) ++_used;
    slot->hash = hash;
    slot->entry = position + 1;
}

uint32_t StrMap::add(const XLUnicodeRichExtendedString& entry, bool forceNew, bool& isNew) {
    if (!forceNew && !(entry.flags & XLUnicodeRichExtendedString::fExtSt)) {
        Slot* slot = slotFor(fnv1(textOf(entry)), [&](uint32_t i) { return StrEqual()(strings[i], entry); });
        if (slot && slot->entry != 0 && slot->entry != erased) {
            isNew = false;
            return slot->entry - 1;
        }
    }
    // The index grows first: a failure leaves the map as it was.
    roomForOne();
    const uint32_t i = uint32_t(strings.size());
    strings.push_back(entry);
    index(entry, i);
    isNew = true;
    return i;
}

void StrMap::replace(uint32_t i, const XLUnicodeRichExtendedString& entry) {
    if (i >= strings.size()) throw xlerror("StrMap: sst is out of range (1)");
    _lastFound = npos;
    roomForOne();  // before the entry changes, as in add
    const XLUnicodeRichExtendedString& old = strings[i];
    if (!(old.flags & XLUnicodeRichExtendedString::fExtSt)) {
        Slot* slot = slotFor(fnv1(textOf(old)), [&](uint32_t j) { return StrEqual()(strings[j], old); });
        if (slot && slot->entry == i + 1) slot->entry = erased;
    }
    strings[i] = entry;
    index(entry, i);
}

void StrMap::clear() {
    strings.clear();
    _slots.clear();
    _used = 0;
    _lastFound = npos;
}

// ---------------------------------------------------------------- SST

uint32_t SST::add(const char16_t* text, bool forceNew) {
    return add(text ? std::u16string_view(text) : std::u16string_view(), forceNew);
}

uint32_t SST::add(std::u16string_view text, bool forceNew) {
    bool isNew = true;
    // Look the caller's text up first, so a repeated text costs no pool copy.
    uint32_t i = forceNew ? StrMap::npos : strMap.find(text);
    if (i != StrMap::npos)
        isNew = false;
    else
        i = strMap.add(XLUnicodeRichExtendedString::fromText(text, *pool), true, isNew);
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

void SST::countUpTo(uint32_t index) { _uses.resize(std::max<size_t>(index + 1, strMap.size())); }

void SST::clear() {
    total = 0;
    unique = 0;
    strMap.clear();
    _uses.clear();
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
