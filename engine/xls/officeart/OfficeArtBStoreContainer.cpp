// Store entries and the blip store: reading entry by entry while the next
// record is an entry or a blip, writing as read, and the picture operations
// that the book calls.
#include "engine/xls/officeart/OfficeArtBStoreContainer.h"

#include "engine/LittleEndian.h"
#include "engine/xls/Xls.h"
#include "engine/xlerror.h"

#include <algorithm>

namespace tabulix {

// ---------------------------------------------------------------- entry

OfficeArtFBSE::OfficeArtFBSE() { dirty = 0; }

// The entry's recLen is its 36 fixed bytes plus the blip's whole record size, because the blip
// that follows is counted inside the entry; a blip of size 1000 gives recLen 1036.
OfficeArtFBSE::OfficeArtFBSE(const Md4::Digest& digest, uint32_t size) : rgbUid(digest), blipSize(size) {
    dirty = 0;
    absent = 0;
    header.setRecLen(fixedSize + size);
}

void OfficeArtFBSE::setBlipType(uint8_t type) {
    btWin32 = btMacOS = type;
    header.setRecInstance(type);
}

std::u16string OfficeArtFBSE::name() const {
    std::u16string s;
    size_t units = nameData.size() / 2;
    // The loop stops one unit short to drop the terminating NUL, and an odd trailing byte is
    // ignored: 6 bytes give 3 units and 2 characters, while 0 or 2 bytes give an empty string.
    for (size_t i = 0; i + 1 < units; ++i) s.push_back(char16_t(le::load16(&nameData[2 * i])));
    return s;
}

uint32_t OfficeArtFBSE::read(Xls& xls, uint16_t& remaining) {
    if (!OfficeArtRecordBase::read(xls, remaining)) throw xlerror("error in record OfficeArtFBSE #1");
    // The widths add up to fixedSize (36): the two types, the digest, tag, blipSize, cRef and
    // foDelay, then unused1, cbName, unused2 and unused3 at offsets 32 to 35.
    uint8_t f[fixedSize];
    // Field by field, each possibly at the start of a CONTINUE record.
    static constexpr uint8_t widths[] = {1, 1, 16, 2, 4, 4, 4, 1, 1, 1, 1};
    uint32_t at = 0;
    for (uint8_t w : widths) {
        xls.enterContinue(remaining);
        xls.readWithContinueRecords(f + at, w, remaining);
        at += w;
    }
    btWin32 = f[0];
    btMacOS = f[1];
    std::copy(f + 2, f + 18, rgbUid.begin());
    tag = le::load16(f + 18);
    blipSize = le::load32(f + 20);
    cRef = le::load32(f + 24);
    foDelay = le::load32(f + 28);
    unused1 = f[32];
    unused2 = f[34];
    unused3 = f[35];
    nameData.resize(f[33]);
    xls.readWithContinueRecords(nameData.data(), nameData.size(), remaining);
    // Counts only the entry's own bytes (f[33] gives the name length), not recLen, which also
    // covers the blip; the store reads and counts that blip as a record of its own.
    return 8 + dataSize();
}

uint32_t OfficeArtFBSE::write(Xls& xls, uint16_t& room) {
    if (absent) return 0;
    xls.writeInt16Cont(header.verInst, room);
    xls.writeInt16Cont(header.type, room);
    xls.writeInt32Cont(header.len, room);
    auto whole = [&](const void* p, uint16_t n) { officeart::writeWhole(xls, p, n, room); };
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
    // cbName is taken from nameData's size, and the four single bytes keep the order that read
    // expects: unused1, cbName, unused2, unused3.
    const uint8_t cbName = uint8_t(nameData.size());
    for (uint8_t v : {unused1, cbName, unused2, unused3}) whole(&v, 1);
    if (!nameData.empty()) whole(nameData.data(), cbName);
    return 8 + dataSize();
}

// ---------------------------------------------------------------- store

namespace {

bool isEntry(const OfficeArtRecordBase& r) { return dynamic_cast<const OfficeArtFBSE*>(&r) != nullptr; }

}  // namespace

void OfficeArtBStoreContainer::append(std::unique_ptr<OfficeArtRecordBase> record) {
    // The position is the index the record will get in entries; if the push throws, the position
    // is taken back so that both lists still match entries.
    std::vector<uint32_t>& positions = isEntry(*record) ? _entryPositions : _blipPositions;
    positions.push_back(uint32_t(entries.size()));
    try {
        entries.push_back(std::move(record));
    } catch (...) {
        positions.pop_back();
        throw;
    }
}

uint32_t OfficeArtBStoreContainer::read(Xls& xls, uint16_t& remaining) {
    entries.clear();
    _entryPositions.clear();
    _blipPositions.clear();
    absent = 1;
    headerRead = 0;
    uint32_t n = 0;
    OfficeArtRecordHeader next;
    // The store header is read only when the next record is of the store's own type; otherwise
    // entries are read without one and headerRead stays 0.
    if (officeart::peekHeader(xls, remaining, next) && next.recType() == recType) {
        xls.readInt16(header.verInst, remaining);
        xls.readInt16(header.type, remaining);
        xls.readInt32(header.len, remaining);
        headerRead = 1;
        n = 8;
    }
    while (officeart::peekHeader(xls, remaining, next)) {
        // An entry record or a blip record type continues the loop; any other record type ends it
        // and is left unread for the caller.
        std::unique_ptr<OfficeArtRecordBase> entry;
        if (next.recType() == 0xF007)
            entry = std::make_unique<OfficeArtFBSE>();
        else if (!(entry = OfficeArtBlip::forRecordType(next.recType())))
            break;
        n += entry->read(xls, remaining);
        append(std::move(entry));
        if (n > xls.streamSize()) throw xlerror("OfficeArtBStoreContainer: file is corrupt");
    }
    absent = entries.empty() && !headerRead;
    if (!headerRead && !entries.empty()) {
        // Entries without a store header: the header written for them says
        // what they hold.
        header.setRecLen(entries.totalSize());
        header.setRecInstance(uint16_t(pictureCount()));
    }
    return n;
}

uint32_t OfficeArtBStoreContainer::write(Xls& xls, uint16_t& room) {
    if (absent) return 0;
    xls.writeInt16Cont(header.verInst, room);
    xls.writeInt16Cont(header.type, room);
    xls.writeInt32Cont(header.len, room);
    return 8 + entries.write(xls, room);
}

void OfficeArtBStoreContainer::empty() {
    entries.clear();
    _entryPositions.clear();
    _blipPositions.clear();
    // headerRead is set as though a header had been read, and absent is cleared, so write emits
    // the 8-byte header even with no entries.
    headerRead = 1;
    header.setRecVer(15);
    header.setRecInstance(2);
    header.setRecType(recType);
    header.setRecLen(0);
    absent = 0;
}

int OfficeArtBStoreContainer::addPicture(std::unique_ptr<OfficeArtBlip> blip) {
    // The entry and the new recLen are built from the blip before the moves below, which leave
    // blip null; the entry goes first, so the blip's position is the entry's plus one, as
    // pictureBlipIndex expects.
    auto entry = std::make_unique<OfficeArtFBSE>(blip->rgbUid1, blip->size());
    entry->setBlipType(blip->kind().blipType);
    header.setRecLen(header.recLen() + entry->size() + blip->size());
    append(std::move(entry));
    append(std::move(blip));
    const int count = int(_entryPositions.size());
    // recInstance counts the entries, as readers of the file expect.
    header.setRecInstance(uint16_t(count));
    absent = 0;
    // The first picture added to an empty store returns id 0, which shapes give as number 1.
    return count - 1;
}

int OfficeArtBStoreContainer::pictureCount() const { return int(_blipPositions.size()); }

const OfficeArtBlip* OfficeArtBStoreContainer::picture(int index) const {
    if (index < 0 || size_t(index) >= _blipPositions.size()) return nullptr;
    return dynamic_cast<const OfficeArtBlip*>(&entries[_blipPositions[size_t(index)]]);
}

// Example: with entries FBSE, blip, FBSE, blip, _entryPositions holds 0 and 2; n = 2 gives 3,
// while n = 0, n = 3, or an entry that is the last record throws.
int OfficeArtBStoreContainer::pictureBlipIndex(int n) const {
    // The entry must have a record after it.
    if (n > 0 && size_t(n) <= _entryPositions.size() && _entryPositions[size_t(n) - 1] + 1 < entries.size())
        return int(_entryPositions[size_t(n) - 1] + 1);
    throw xlerror("pictureId is out of range");
}

void OfficeArtBStoreContainer::retainPicture(int n) {
    size_t at = size_t(pictureBlipIndex(n) - 1);
    if (auto* entry = dynamic_cast<OfficeArtFBSE*>(&entries[at])) entry->addRef();
}

const OfficeArtBlip* OfficeArtBStoreContainer::blipOf(int n) const {
    const size_t at = size_t(pictureBlipIndex(n));
    return at < entries.size() ? dynamic_cast<const OfficeArtBlip*>(&entries[at]) : nullptr;
}

// Unlike pictureBlipIndex, an out-of-range n gives -1 instead of throwing. Example: entries FBSE,
// FBSE, blip give _entryPositions 0 and 1 and _blipPositions 2; n = 1 finds an entry next and
// gives -1, while n = 2 finds the blip at 2 and gives picture 0.
int OfficeArtBStoreContainer::pictureOfShape(int n) const {
    if (n <= 0 || size_t(n) > _entryPositions.size()) return -1;
    // _blipPositions is sorted, because append only pushes rising positions, and the lower_bound
    // below needs that order.
    const uint32_t at = _entryPositions[size_t(n) - 1];
    if (size_t(at) + 1 >= entries.size() || isEntry(entries[at + 1])) return -1;
    // The blip right after the entry: the blips before it are its number.
    return int(std::lower_bound(_blipPositions.begin(), _blipPositions.end(), at + 1) - _blipPositions.begin());
}

}  // namespace tabulix
