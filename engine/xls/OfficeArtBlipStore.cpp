// OfficeArtFBSE and OfficeArtBStoreContainer: the picture store.
#include "engine/xls/OfficeArtBlipStore.h"

#include "engine/xls/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

namespace tabulix {

namespace {

// Record type of a store entry; every other entry the store keeps is a blip.
constexpr uint16_t recTypeFBSE = 0xF007;

}  // namespace

// ---------------------------------------------------------------- FBSE

OfficeArtFBSE::OfficeArtFBSE(const Md4Digest& digest, uint32_t size) : rgbUid(digest), blipSize(size) {
    // recLen covers the 36 fixed bytes plus size; add passes the blip's whole record size, the
    // blip that follows this entry.
    header.recLen = 36 + size;
    absent = false;
}

void OfficeArtFBSE::setBlipType(uint8_t type) {
    // Both platform types and the record instance carry the same blip type.
    btWin32 = btMacOS = type;
    header.setRecInstance(type);
}

uint32_t OfficeArtFBSE::dataSize() const {
    // A name is stored as UTF-16 units with a closing NUL; e.g. "ab" adds 6 bytes, 42 in all.
    return 36 + (name.empty() ? 0 : 2 * uint32_t(name.size() + 1));
}

uint32_t OfficeArtFBSE::readData(Xls& xls, uint16_t& remaining) {
    // Each field may begin in a new CONTINUE record and run on into the next; a short read throws.
    auto field = [&](void* to, uint32_t n) {
        xls.enterContinue(remaining);
        if (xls.readWithContinueRecords(to, n, remaining) != n)
            throw xlerror("error in record OfficeArtFBSE #1");
    };
    uint8_t fixed[36];
    field(fixed, 1);
    field(fixed + 1, 1);
    field(fixed + 2, 16);
    field(fixed + 18, 2);
    field(fixed + 20, 4);
    field(fixed + 24, 4);
    field(fixed + 28, 4);
    for (int i = 32; i < 36; ++i)
        field(fixed + i, 1);
    btWin32 = fixed[0];
    btMacOS = fixed[1];
    std::copy(fixed + 2, fixed + 18, rgbUid.begin());
    tag = le::load16(fixed + 18);
    blipSize = le::load32(fixed + 20);
    cRef = le::load32(fixed + 24);
    foDelay = le::load32(fixed + 28);
    unused1 = fixed[32];
    uint8_t cbName = fixed[33];
    unused2 = fixed[34];
    unused3 = fixed[35];
    uint8_t raw[255];
    // cbName is one byte, so at most 255, which raw holds.
    if (cbName)
        field(raw, cbName);
    name.clear();
    // E.g. cbName 6 is three units, the last the NUL, giving a two-character name; an odd last
    // byte is dropped.
    for (uint32_t i = 0; i + 1 < cbName / 2u; ++i)  // the last unit is the NUL
        name.push_back(char16_t(le::load16(raw + 2 * i)));
    // Returns the bytes consumed, not recLen, which also counts the blip after the entry.
    return 36 + cbName;
}

uint32_t OfficeArtFBSE::writeWithBlip(Xls& xls, uint16_t& room, uint32_t size) const {
    if (absent)
        return 0;
    // The header length counts the following blip, but only this entry's own bytes are written;
    // the container writes the blip next.
    return writeHeader(xls, room, dataSize() + size) + writeData(xls, room);
}

uint32_t OfficeArtFBSE::writeData(Xls& xls, uint16_t& room) const {
    // Each field stays whole in one record, a new CONTINUE record starting when room is short.
    auto whole = [&](const void* bytes, uint16_t n) {
        if (room < n)
            xls.startContinue(room);
        xls.write(bytes, n);
        room = uint16_t(room - n);
    };
    uint8_t b[4];
    whole(&btWin32, 1);
    whole(&btMacOS, 1);
    whole(rgbUid.data(), 16);
    le::store16(b, tag);
    whole(b, 2);
    for (uint32_t v : {blipSize, cRef, foDelay}) {
        le::store32(b, v);
        whole(b, 4);
    }
    // Recomputed from name so cbName matches the bytes written below; 0 for no name.
    uint8_t cbName = uint8_t(dataSize() - 36);
    for (uint8_t v : {unused1, cbName, unused2, unused3})
        whole(&v, 1);
    if (cbName) {
        // Zero-filled so the unit after the last character is the NUL.
        uint8_t raw[256] = {};
        for (size_t i = 0; i < name.size(); ++i)
            le::store16(raw + 2 * i, name[i]);
        whole(raw, cbName);
    }
    return dataSize();
}

// ---------------------------------------------------------------- store

OfficeArtBStoreContainer::OfficeArtBStoreContainer(const OfficeArtBStoreContainer& other)
    : OfficeArtRecord(other) {
    // Each entry is cloned, so the copy owns its own records.
    for (const auto& entry : other._entries)
        _entries.push_back(entry->clone());
}

OfficeArtBStoreContainer& OfficeArtBStoreContainer::operator=(const OfficeArtBStoreContainer& other) {
    if (this != &other) {
        // All clones are made first, so a clone that throws leaves this store unchanged.
        OfficeArtBStoreContainer copy(other);
        absent = copy.absent;
        header = copy.header;
        _entries = std::move(copy._entries);
    }
    return *this;
}

std::unique_ptr<OfficeArtRecordBase> OfficeArtBStoreContainer::clone() const {
    return std::make_unique<OfficeArtBStoreContainer>(*this);
}

void OfficeArtBStoreContainer::clear() {
    _entries.clear();
    // Resets to an absent store with version 15; write recounts the instance anyway.
    header = OfficeArtRecordHeader{};
    header.setRecVer(15);
    header.setRecInstance(2);
    header.recType = type;
    absent = true;
}

uint32_t OfficeArtBStoreContainer::read(Xls& xls, uint16_t& remaining) {
    _entries.clear();
    uint32_t done = readHeader(xls, remaining);
    bool headerRead = done != 0;
    for (;;) {
        // The store ends at the end of its record unless a CONTINUE record follows.
        if (remaining == 0 && xls.peekRecordId() != Xls::CONTINUE)
            break;
        // The next record's type decides what it is; it is not consumed.
        xls.markPosition(remaining);
        // The next 8-byte entry header is read only to learn its type, then rewound so the entry
        // reads its own header.
        uint16_t left = remaining, verInst = 0, recType = 0;
        uint32_t recLen = 0;
        uint64_t got = xls.readInt16(verInst, left) + xls.readInt16(recType, left) + xls.readInt32(recLen, left);
        remaining = xls.rewindToMark();
        // A header cut short ends the store.
        if (got != OfficeArtRecordHeader::size)
            break;
        std::unique_ptr<OfficeArtRecordBase> entry;
        // Anything neither an FBSE nor a blip ends the store.
        if (recType == recTypeFBSE)
            entry = std::make_unique<OfficeArtFBSE>();
        else if (OfficeArtBlip::isBlipType(recType))
            entry = OfficeArtBlip::forRecordType(recType);
        else
            break;
        uint32_t n = entry->read(xls, remaining);
        if (n == 0)
            throw xlerror(recType == recTypeFBSE ? "error in record OfficeArtFBSE #1" : "error in record OfficeArtBlip");
        done += n;
        // A total above the stream size can only come from corrupt lengths.
        if (done > xls.streamSize())
            throw xlerror("OfficeArtBStoreContainer: file is corrupt");
        _entries.push_back(std::move(entry));
    }
    // Present if any entry or the store's own header was read.
    absent = _entries.empty() && !headerRead;
    return done;
}

uint32_t OfficeArtBStoreContainer::dataSize() const {
    uint32_t total = 0;
    for (const auto& entry : _entries)
        total += entry->size();
    return total;
}

uint32_t OfficeArtBStoreContainer::write(Xls& xls, uint16_t& room) const {
    if (absent)
        return 0;
    // The instance counts the entries, as readers expect.
    OfficeArtRecordHeader h = header;
    // Only FBSE entries count; the blips stored after them do not.
    int fbseCount = 0;
    for (const auto& entry : _entries)
        fbseCount += entry->header.recType == recTypeFBSE;
    h.setRecInstance(uint16_t(fbseCount));
    return writeHeader(xls, room, h, dataSize()) + writeData(xls, room);
}

uint32_t OfficeArtBStoreContainer::writeData(Xls& xls, uint16_t& room) const {
    uint32_t total = 0;
    for (size_t i = 0; i < _entries.size(); ++i) {
        const auto& entry = _entries[i];
        // E.g. an FBSE followed by a blip of size 1025 is written with recLen 36 + 1025, plus any
        // name bytes.
        if (auto* fbse = dynamic_cast<const OfficeArtFBSE*>(entry.get())) {
            // The entry's length covers the blip that follows it.
            const OfficeArtRecordBase* next = i + 1 < _entries.size() ? _entries[i + 1].get() : nullptr;
            bool blipFollows = next && OfficeArtBlip::isBlipType(next->header.recType);
            total += fbse->writeWithBlip(xls, room, blipFollows ? next->size() : 0);
        } else {
            total += entry->write(xls, room);
        }
    }
    return total;
}

int OfficeArtBStoreContainer::add(std::unique_ptr<OfficeArtBlip> blip) {
    // The entry takes the blip's digest and full record size; the FBSE goes first and the blip
    // after it, the order writeData and blipIndex expect.
    auto fbse = std::make_unique<OfficeArtFBSE>(blip->uid(), blip->size());
    fbse->setBlipType(blip->blipType());
    _entries.reserve(_entries.size() + 2);
    _entries.push_back(std::move(fbse));
    _entries.push_back(std::move(blip));
    absent = false;
    int id = -1;
    // Yields the zero-based number of the new FBSE among all FBSE entries, e.g. 0 for the first
    // picture.
    for (const auto& entry : _entries)
        id += entry->header.recType == recTypeFBSE;
    return id;
}

// Counts the entries that are not FBSE, that is the blips.
int OfficeArtBStoreContainer::pictureCount() const {
    int n = 0;
    for (const auto& entry : _entries)
        n += entry->header.recType != recTypeFBSE;
    return n;
}

const OfficeArtBlip* OfficeArtBStoreContainer::blip(int index) const {
    for (const auto& entry : _entries) {
        if (entry->header.recType == recTypeFBSE)
            continue;
        // index is zero-based over blips only; e.g. 1 in [FBSE, blip, FBSE, blip] picks the last
        // entry.
        if (index-- == 0)
            return dynamic_cast<const OfficeArtBlip*>(entry.get());
    }
    return nullptr;
}

int OfficeArtBStoreContainer::blipIndex(int n) const {
    if (_entries.size() >= 2) {
        int seen = 0;
        // n is 1-based over FBSE entries and the result is the position just after the n-th, where
        // its blip lies; e.g. n = 2 in [FBSE, blip, FBSE, blip] gives 3, while n of 0 or past the
        // last throws.
        for (size_t i = 0; i + 1 < _entries.size(); ++i)
            if (_entries[i]->header.recType == recTypeFBSE && ++seen == n)
                return int(i) + 1;
    }
    throw xlerror("pictureId is out of range");
}

OfficeArtFBSE* OfficeArtBStoreContainer::entryAt(int position) {
    if (position < 0 || size_t(position) >= _entries.size())
        return nullptr;
    // Null both out of range and when the entry there is not an FBSE, such as a blip's position.
    return dynamic_cast<OfficeArtFBSE*>(_entries[position].get());
}

}  // namespace tabulix
