// The sheets of the built-in names a file keeps without one.
#include "engine/xls/names/BuiltinNameScopes.h"

#include "engine/BuiltinNames.h"
#include "engine/LittleEndian.h"

#include <optional>
#include <set>
#include <span>
#include <utility>

namespace tabulix {

namespace {

// The class-free id of a token (the reference-class id of a 3-D token).
uint8_t referenceClassId(uint8_t ptg) { return ptg >= 0x20 && ptg < 0x80 ? uint8_t(0x20 | (ptg & 0x1F)) : ptg; }

// The EXTERNSHEET entry of the formula's first token when it is a 3-D cell,
// area or their #REF! forms, also behind a PtgMemFunc.
std::optional<uint16_t> firstSheetReference(std::span<const uint8_t> f) {
    size_t at = !f.empty() && referenceClassId(f[0]) == 0x29 ? 3 : 0;
    if (f.size() < at + 3) return std::nullopt;
    const uint8_t ptg = referenceClassId(f[at]);
    if (ptg < 0x3A || ptg > 0x3D) return std::nullopt;
    return le::load16(f.data() + at + 1);
}

std::optional<char16_t> reservedCode(const Lbl& name) { return reservedNameCode(name.displayName()); }

}  // namespace

bool scopeBuiltinNames(std::vector<Lbl>& names, const SupBooks& supBooks, int sheetCount, const NameEraser& erase) {
    std::vector<size_t> loose;
    std::set<std::pair<char16_t, int>> taken;  // the sheets that have each built-in name
    for (size_t i = 0; i < names.size(); ++i)
        if (std::optional<char16_t> code = reservedCode(names[i])) {
            if (names[i].scope() < 0)
                loose.push_back(i);
            else
                taken.emplace(*code, names[i].scope());
        }
    if (loose.empty())
        return false;
    std::vector<bool> gone(names.size(), false);
    for (size_t i : loose) {
        std::optional<uint16_t> ixti = firstSheetReference(names[i].formula());
        std::optional<SheetSpan> span = ixti ? supBooks.referencedSheets(*ixti) : std::nullopt;
        const bool placed = span && span->first == span->last && span->first >= 0 && span->first < sheetCount &&
                            taken.emplace(*reservedCode(names[i]), span->first).second;
        if (placed)
            names[i].itab = uint16_t(span->first + 1);
        else
            gone[i] = true;
    }
    removeNames(names, gone, erase);
    return true;
}

}  // namespace tabulix
