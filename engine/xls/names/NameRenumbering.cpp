// Name references of parsed expressions after names left the book's list or
// a sheet's copy took names of its own.
#include "engine/xls/names/NameRenumbering.h"

#include "engine/MemoryPool.h"
#include "engine/formula/TokenWalk.h"
#include "engine/LittleEndian.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tabulix {

namespace {

constexpr uint16_t recCf = 0x01B1;
constexpr uint16_t recDv = 0x01BE;
constexpr uint16_t recCf12 = 0x087A;

// Tokens by their id without the class bits.
constexpr uint8_t ptgName = 0x03;
constexpr uint8_t ptgRefErr = 0x0A;
constexpr uint8_t ptgNameX = 0x19;
constexpr uint8_t ptgRefErr3d = 0x1C;

bool isOperand(uint8_t id) { return id >= 0x20 && id < 0x80; }

// The size of an XLUnicodeString at `at` (u16 count, flags byte, characters),
// when the record holds it.
std::optional<size_t> unicodeStringSize(std::span<const uint8_t> data, size_t at) {
    if (data.size() < at + 3) return std::nullopt;
    const size_t count = le::load16(data.data() + at);
    const size_t size = 3 + count * ((data[at + 2] & 0x01) ? 2 : 1);
    if (data.size() < at + size) return std::nullopt;
    return size;
}

}  // namespace

void eraseMarkedNames(std::vector<Lbl>& names, const std::vector<bool>& gone) {
    size_t kept = 0;
    for (size_t i = 0; i < names.size(); ++i)
        if (i >= gone.size() || !gone[i]) names[kept++] = names[i];
    names.resize(kept);
}

void removeNames(std::vector<Lbl>& names, const std::vector<bool>& gone, const NameEraser& erase) {
    if (std::find(gone.begin(), gone.end(), true) == gone.end()) return;
    if (erase)
        erase(gone);
    else
        eraseMarkedNames(names, gone);
}

NameRenumbering::NameRenumbering(const std::vector<bool>& gone, const SupBooks& supBooks) : _supBooks(supBooks) {
    _newIndex.reserve(gone.size());
    uint32_t next = 1;
    for (size_t i = 0; i < gone.size(); ++i) {
        _newIndex.push_back(gone[i] ? 0 : next++);
        if (_newIndex.back() != i + 1) _empty = false;
    }
}

NameRenumbering NameRenumbering::redirecting(std::vector<uint32_t> newIndex, const SupBooks& supBooks) {
    NameRenumbering r(supBooks);
    r._newIndex = std::move(newIndex);
    for (size_t i = 0; i < r._newIndex.size() && r._empty; ++i)
        if (r._newIndex[i] != i + 1) r._empty = false;
    return r;
}

bool NameRenumbering::apply(std::span<uint8_t> rgce) const {
    bool changed = false;
    // A position past the list refers to no name and is left alone.
    auto renumber = [&](size_t token, size_t indexAt, uint8_t errorId) {
        const uint32_t old = le::load32(rgce.data() + indexAt);
        if (old == 0 || old > _newIndex.size() || _newIndex[old - 1] == old) return;
        if (const uint32_t now = _newIndex[old - 1]) {
            le::store32(rgce.data() + indexAt, now);
        } else {
            // The removed name's reference, in the token's own class.
            rgce[token] = uint8_t((rgce[token] & 0x60) | errorId);
            le::store32(rgce.data() + indexAt, 0);
        }
        changed = true;
    };
    forEachToken(rgce, [&](size_t at) {
        const uint8_t id = rgce[at];
        if (!isOperand(id)) return;
        if ((id & 0x1F) == ptgName) renumber(at, at + 1, ptgRefErr);
        // PtgNameX into the book itself names one of its NAME records.
        if ((id & 0x1F) == ptgNameX) {
            const std::vector<XTI>& entries = _supBooks.entries();
            const uint16_t ixti = le::load16(rgce.data() + at + 1);
            if (ixti < entries.size() && entries[ixti].iSupBook < _supBooks.groups().size() &&
                _supBooks.groups()[entries[ixti].iSupBook].isSelfReference())
                renumber(at, at + 3, ptgRefErr3d);
        }
    });
    return changed;
}

void NameRenumbering::apply(uint8_t*& rgce, uint32_t length, MemoryPool& pool) const {
    if (!rgce || length == 0) return;
    std::vector<uint8_t> bytes(rgce, rgce + length);
    if (!apply(bytes)) return;
    uint8_t* fresh = pool.alloc(length);
    std::copy(bytes.begin(), bytes.end(), fresh);
    rgce = fresh;
}

void NameRenumbering::applyToRecord(RawRecord& record) const {
    std::span<uint8_t> data = record.data;
    // Two expressions one after the other, each of the given length.
    auto both = [&](size_t at, size_t first, size_t second) {
        if (data.size() < at + first + second) return;
        apply(data.subspan(at, first));
        apply(data.subspan(at + first, second));
    };
    switch (record.id) {
    case recCf:
        // ct, cp, cce1, cce2, the format, then both expressions end the record.
        if (data.size() >= 6) {
            const size_t first = le::load16(data.data() + 2), second = le::load16(data.data() + 4);
            if (data.size() >= 6 + first + second) both(data.size() - first - second, first, second);
        }
        return;
    case recCf12: {
        // The future-record header (12 bytes), ct, cp, cce1, cce2, then the
        // format as its size and bytes (or 2 reserved bytes for none).
        if (data.size() < 22) return;
        const size_t first = le::load16(data.data() + 14), second = le::load16(data.data() + 16);
        const uint32_t dxf = le::load32(data.data() + 18);
        const uint64_t at = 22 + uint64_t(dxf ? dxf : 2);
        if (at <= data.size()) both(size_t(at), first, second);
        return;
    }
    case recDv: {
        // Flags, four texts (prompt and error titles and texts), then each
        // expression as its length, 2 unused bytes and the tokens.
        size_t at = 4;
        for (int i = 0; i < 4; ++i) {
            const std::optional<size_t> size = unicodeStringSize(data, at);
            if (!size) return;
            at += *size;
        }
        for (int i = 0; i < 2; ++i) {
            if (data.size() < at + 4) return;
            const size_t cce = le::load16(data.data() + at);
            at += 4;
            if (data.size() < at + cce) return;
            apply(data.subspan(at, cce));
            at += cce;
        }
        return;
    }
    default: return;
    }
}

}  // namespace tabulix
