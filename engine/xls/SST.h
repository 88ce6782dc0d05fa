// The shared-string table of a binary book: SST keeps the entries in index
// order with StrMap, an index by content (open addressing over the FNV-1
// hashes) so that a text already in the table reuses its entry, and reads and
// writes the SST record across CONTINUE records; ExtSST is the EXTSST record
// written after it.
#pragma once

#include "engine/MemoryPool.h"
#include "engine/xls/XLUnicodeString.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tabulix {

class Xls;
class ExtSST;

// FNV-1 (32-bit) over the entry's UTF-16 units; runs and phonetic data do not
// enter it. An entry without characters hashes to 0.
struct StrHash {
    size_t operator()(const XLUnicodeRichExtendedString& s) const;
};

// Same text, same rich and phonetic bits, same runs; an entry with a phonetic
// block equals nothing, itself included.
struct StrEqual {
    bool operator()(const XLUnicodeRichExtendedString& a, const XLUnicodeRichExtendedString& b) const;
};

class StrMap {
public:
    const XLUnicodeRichExtendedString& at(uint32_t index) const;
    // The entry's position; an entry equal to an earlier one gets a new
    // position only when forced (the earlier one then stays reachable by its
    // position only).
    uint32_t add(const XLUnicodeRichExtendedString& entry, bool forceNew, bool& isNew);
    // The position of a plain entry (no runs, no phonetic block) holding
    // exactly the text; npos when there is none.
    uint32_t find(std::u16string_view text) const;
    void replace(uint32_t index, const XLUnicodeRichExtendedString& entry);
    uint32_t size() const { return uint32_t(strings.size()); }
    void reserve(size_t n) { strings.reserve(n); }
    void clear();

    static constexpr uint32_t npos = UINT32_MAX;

    std::vector<XLUnicodeRichExtendedString> strings;

private:
    // A slot of the index: the entry's hash and its position + 1; 0 for an
    // empty slot, `erased` for one whose entry left the index.
    struct Slot {
        uint32_t hash = 0;
        uint32_t entry = 0;
    };
    static constexpr uint32_t erased = UINT32_MAX;

    // The slot of the entry equal to the given one (by its hash and
    // equal(position)), or the free slot where it would go.
    template <class Equal>
    Slot* slotFor(uint32_t hash, Equal equal);
    // find() for a text other than the one found last.
    [[gnu::noinline]] uint32_t findInIndex(std::u16string_view text) const;
    // Points the content of the entry at the position, replacing the
    // position an equal entry had.
    void index(const XLUnicodeRichExtendedString& entry, uint32_t position);
    void grow();
    // Grows the index when one more slot would fill more than half of it.
    void roomForOne() {
        if ((_used + 1) * 2 > _slots.size()) grow();
    }

    std::vector<Slot> _slots;  // a power of two long, at most half used
    size_t _used = 0;          // slots not empty, erased ones included
    // The position find() gave last, until the index changes, and the
    // length of the text it was found for: a run of cells with the same
    // text costs one comparison each.
    mutable uint32_t _lastFound = npos;
    mutable size_t _lastLength = 0;
};

class SST {
public:
    static constexpr uint16_t id = 0x00FC;

    explicit SST(MemoryPool& pool) : pool(&pool) {}

    const char16_t* get(uint32_t index) const { return strMap.at(index).characters; }
    uint32_t add(const char16_t* text, bool forceNew);
    uint32_t add(std::u16string_view text, bool forceNew);
    void replace(uint32_t index, const char16_t* text);
    // Reads an SST record of `length` data bytes and its CONTINUE records;
    // returns the bytes consumed (CONTINUE headers not counted).
    uint64_t read(Xls& xls, uint16_t length, MemoryPool& arena);
    // Writes the SST record and its CONTINUE records. When ext is given, its
    // entries are recomputed to describe the strings just written.
    void write(Xls& xls, ExtSST* ext = nullptr);
    void clear();

    // How many LABELSST records of the book's sheets hold each entry, those
    // no cell points to any more included: an entry held by one record only
    // can take that record's new text in place.
    void use(uint32_t index) {
        if (index >= _uses.size()) [[unlikely]]
            countUpTo(index);
        ++_uses[index];
    }
    void unuse(uint32_t index) {
        if (index < _uses.size() && _uses[index] > 0)
            --_uses[index];
    }
    uint32_t uses(uint32_t index) const { return index < _uses.size() ? _uses[index] : 0; }

    uint32_t total = 0;
    uint32_t unique = 0;
    StrMap strMap;
    MemoryPool* pool;

private:
    // Room in the count for the entry and every one the map holds.
    void countUpTo(uint32_t index);

    std::vector<uint32_t> _uses;
};

struct ISSTInf {
    uint32_t ib = 0;        // stream position of the bucket's first string
    uint16_t cbOffset = 0;  // its offset from the start of its record
    uint16_t reserved = 0;
};

class ExtSST {
public:
    static constexpr uint16_t id = 0x00FF;

    uint64_t read(Xls& xls, uint16_t length);
    uint64_t write(Xls& xls) const;
    void clear() { entries.clear(); }

    uint16_t dsst = 8;
    std::vector<ISSTInf> entries;
};

}  // namespace tabulix
