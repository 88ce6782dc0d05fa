// SheetDirectory: what adding and renaming sheets look up among a book's sheet
// entries without a walk: the names taken (letter case ignored in every
// script, see CaseFold.h), the sheet ids and the numbers that end the
// worksheet part names of the workbook relationships (a binary book follows
// its names alone). The book builds it
// from the entries when it is first needed and keeps it through the changes
// it makes itself; the sizes it was built for tell a list changed some other
// way, and it is built again.
#pragma once

#include "engine/CaseFold.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tabulix {

class SheetDirectory {
public:
    // Whether it stands for a list of this many entries and relationships.
    bool describes(size_t entries, size_t relationships) const {
        return _built && _entries == entries && _relationships == relationships;
    }
    // Empty, standing for lists of these sizes until the entries are added.
    void start(size_t entries, size_t relationships);
    // The sizes of the lists after a change that was followed here.
    void resize(size_t entries, size_t relationships) { _entries = entries, _relationships = relationships; }
    // Stands for nothing: built again on next use.
    void forget() { *this = SheetDirectory(); }

    void addEntry(std::u16string_view name, uint64_t id);
    void removeEntry(std::u16string_view name, uint64_t id);
    void rename(std::u16string_view from, std::u16string_view to);
    // A worksheet relationship's target; targets without a number are left out.
    void addTarget(std::u16string_view target);
    void removeTarget(std::u16string_view target);

    // How many entries have this name, letter case ignored.
    size_t nameCount(std::u16string_view name) const;
    // One more than the highest sheet id, at least 1.
    uint64_t nextId() const;
    // One more than the highest worksheet part number, at least 1.
    uint64_t nextPartNumber() const;

private:
    bool _built = false;
    size_t _entries = 0, _relationships = 0;
    std::map<std::u16string, size_t, FoldedLess> _names;
    std::map<uint64_t, size_t> _ids;
    std::map<uint64_t, size_t> _partNumbers;
};

// The number that ends a worksheet part name in a relationship target before
// its four-character extension (worksheets/sheet12.xml gives 12); none
// without digits there or with more than nine.
std::optional<uint64_t> sheetPartNumber(std::u16string_view target);

}  // namespace tabulix
