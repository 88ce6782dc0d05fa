// NameRenumbering: formulas refer to defined names by their position in the
// book's NAME list (PtgName, and PtgNameX into the book itself). When names
// leave the list, those that stay move up: every such reference is changed
// to the new position, and one to a removed name becomes #REF! (a token of
// the same size, so jumps and lengths stay right). A sheet's copy turns its
// references to the original's names to its own the same way.
#pragma once

#include "engine/xls/RawRecord.h"
#include "engine/xls/names/Lbl.h"
#include "engine/xls/names/SupBook.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tabulix {

class MemoryPool;

// Removes the names that gone marks (gone[i] for name i) from the book's
// list; the binary book also renumbers its formulas (see BookImplT).
using NameEraser = std::function<void(const std::vector<bool>& gone)>;

// Takes the marked names out of the list, the others keeping their order.
void eraseMarkedNames(std::vector<Lbl>& names, const std::vector<bool>& gone);
// Removes the marked names, when there are any, through erase (or out of
// the list alone when it is empty).
void removeNames(std::vector<Lbl>& names, const std::vector<bool>& gone, const NameEraser& erase);

class NameRenumbering {
public:
    // gone[i] says whether name i (from 0) is removed.
    NameRenumbering(const std::vector<bool>& gone, const SupBooks& supBooks);
    // References that go to other names: newIndex[i] is the 1-based
    // position that references to name i + 1 take (0 makes them #REF!);
    // names past the list keep theirs.
    static NameRenumbering redirecting(std::vector<uint32_t> newIndex, const SupBooks& supBooks);

    // True when no name is removed: nothing changes.
    bool empty() const { return _empty; }

    // Rewrites the name references of a parsed expression in place; true
    // when any changed. An expression that does not parse to its end is
    // changed as far as it does.
    bool apply(std::span<uint8_t> rgce) const;
    // The same for pool bytes that other formulas may share (copied cells
    // and sheets): a changed expression gets new storage.
    void apply(uint8_t*& rgce, uint32_t length, MemoryPool& pool) const;
    // The formulas of a kept data-validation (DV) or conditional-format
    // (CF, CF12) record; other records are left alone.
    void applyToRecord(RawRecord& record) const;

private:
    explicit NameRenumbering(const SupBooks& supBooks) : _supBooks(supBooks) {}

    // 1-based positions, old to new; 0 for a removed name.
    std::vector<uint32_t> _newIndex;
    const SupBooks& _supBooks;
    bool _empty = true;
};

}  // namespace tabulix
