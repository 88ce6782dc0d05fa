// SheetDirectory: what adding and renaming sheets look up among a book's sheet
// entries without a walk: the names taken (letter case ignored in every
// script, see CaseFold.h), the sheet ids and the numbers that end the
// worksheet part names of the workbook relationships (a binary book follows
// its names alone). The book builds it from the entries when it does not
// stand for them (see ListStamp.h) and follows the changes it makes itself.
#pragma once

#include "engine/CaseFold.h"
#include "engine/ListStamp.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tabulix {

class SheetDirectory {
public:
    // Whether it stands for the entries and the relationships of these
    // stamps (absentList() for a book without relationships).
    bool current(const ListStamp& entries, const ListStamp& relationships) const {
        return _entries.current(entries) && _relationships.current(relationships);
    }
    // Empty, to be filled from the lists and then follow them.
    void start();
    // Stands for the entries (the relationships) as they are now: built, or
    // changed in step with them.
    void followEntries(const ListStamp& entries) { _entries.follow(entries); }
    void followRelationships(const ListStamp& relationships) { _relationships.follow(relationships); }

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
    IndexStamp _entries, _relationships;
    std::map<std::u16string, size_t, FoldedLess> _names;
    std::map<uint64_t, size_t> _ids;
    std::map<uint64_t, size_t> _partNumbers;
};

// The number that ends a worksheet part name in a relationship target before
// its four-character extension (worksheets/sheet12.xml gives 12); none
// without digits there or with more than nine.
std::optional<uint64_t> sheetPartNumber(std::u16string_view target);

}  // namespace tabulix
