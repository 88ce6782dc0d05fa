// DefinedNameIndex: the positions of a book's defined names by what sheets
// look them up by, so that finding a name costs no walk of the list: the
// sheet a name's formula names first, that sheet with the name (letter case
// ignored), and the exact name with its scope. The book builds it from the
// list when it is first needed and keeps it through the names it appends and
// the formulas it rewrites in place; any other change of the list makes the
// book forget it, and the size it was built for tells a list grown or cut
// some other way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabulix {

class DefinedNameIndex {
public:
    // Positions in the list, ascending.
    using Positions = std::vector<size_t>;
    // A name's scope: its localSheetId, or -1 for a name of the workbook.
    using Scope = int64_t;

    bool describes(size_t size) const { return _built && _size == size; }
    // Empty, standing for an empty list.
    void start();
    void forget() { *this = DefinedNameIndex(); }

    // The name at the end of the list (at position size()).
    void append(std::u16string_view name, Scope scope, std::u16string_view formula);
    // The formula of the name at position changed from before to after.
    void rewrite(size_t position, std::u16string_view name, std::u16string_view before, std::u16string_view after);

    // The names whose formula names the sheet first.
    const Positions& namingSheet(std::u16string_view sheet) const;
    // Those of them with the name, letter case ignored.
    const Positions& namingSheet(std::u16string_view sheet, std::u16string_view name) const;
    // The names of exactly this name and scope.
    const Positions& withScope(std::u16string_view name, Scope scope) const;

private:
    using SheetKey = std::pair<std::u16string, std::u16string>;
    void enter(size_t position, std::u16string_view name, std::u16string_view sheet);
    void leave(size_t position, std::u16string_view name, std::u16string_view sheet);

    bool _built = false;
    size_t _size = 0;
    std::map<std::u16string, Positions, std::less<>> _bySheet;
    // By (sheet, name with A-Z lower-cased).
    std::map<SheetKey, Positions> _bySheetAndName;
    std::map<std::pair<std::u16string, Scope>, Positions> _byScope;
};

// The sheet a defined name's formula names first (unquoted): the text before
// the first "!" outside apostrophes; none without one.
std::optional<std::u16string> sheetNamedBy(std::u16string_view formula);

}  // namespace tabulix
