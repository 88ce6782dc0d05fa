// Named ranges of a sheet over the book's NAME records.
#include "engine/xls/names/NamedRanges.h"

#include "engine/BuiltinNames.h"
#include "engine/GridLimits.h"
#include "engine/xlerror.h"
#include "engine/xls/names/AreaList.h"

#include <algorithm>

namespace tabulix {

namespace {

// With area false the token is the single-cell form; otherwise it is the area form. The edges are
// stored as given.
std::vector<uint8_t> rangeFormula(uint16_t ixti, uint16_t rowFirst, uint16_t rowLast, uint16_t colFirst,
                                  uint16_t colLast, bool area) {
    return areaTokenBytes({}, AreaToken{.area = area, .ixti = ixti, .rowFirst = rowFirst, .rowLast = rowLast,
                                        .colFirst = colFirst, .colLast = colLast});
}

void indexName(NameIndex& index, size_t position, const Lbl& name) {
    index.append(uint32_t(position), name.displayName());
}

// The record's name is the text; one spelled as a reserved built-in name
// becomes that built-in name, stored as its code as Excel stores it.
void nameRecord(Lbl& name, std::u16string_view text, MemoryPool& pool) {
    // A name spelled as a reserved built-in name is stored as a one-character code and flagged
    // built-in. Any other name is stored as typed, which can throw on length.
    if (std::optional<char16_t> code = reservedNameCode(text)) {
        name.grbit |= Lbl::fBuiltin;
        name.setName(std::u16string(1, *code), pool);
    } else {
        name.setName(text, pool);
    }
}

}  // namespace

void indexNames(NameIndex& index, const std::vector<Lbl>& names, const ListStamp& stamp) {
    // The stamp tells whether the index already stands for this list. If it does, nothing is
    // refiled.
    if (index.current(stamp)) return;
    index.start();
    for (size_t i = 0; i < names.size(); ++i) indexName(index, i, names[i]);
    index.follow(stamp);
}

void appendName(std::vector<Lbl>& names, ListStamp& stamp, NameIndex& index, const Lbl& name) {
    // This is read before the push and touch, because touching the stamp moves it. Only an index
    // that matched the old list can safely file the new name and follow the new stamp; otherwise
    // it waits for the next indexNames.
    const bool follow = index.current(stamp);
    names.push_back(name);
    stamp.touch();
    if (!follow) return;
    indexName(index, names.size() - 1, names.back());
    index.follow(stamp);
}

std::optional<NamedRange> NamedRanges::rangeOf(size_t index) const {
    const Lbl& name = _names[index];
    // Only the first area of a union decides whether the name is a range of this sheet. Example: a
    // first area spanning sheets 1 to 3 makes it a range of sheet 2 but not of sheet 4.
    std::optional<std::vector<AreaToken>> areas = areaList(name.formula());
    if (!areas) return std::nullopt;
    const AreaToken& first = areas->front();
    std::optional<SheetSpan> span = _supBooks.referencedSheets(first.ixti);
    if (!span || _sheet < span->first || _sheet > span->last) return std::nullopt;

    NamedRange r;
    r.rowFirst = first.rowFirst;
    r.rowLast = first.rowLast;
    r.colFirst = first.colFirst;
    r.colLast = first.colLast;
    r.scope = name.scope();
    r.hidden = name.hidden();
    r.partial = areas->size() > 1;
    r.index = index;
    return r;
}

// Scope -2 accepts every scope.
bool NamedRanges::inScope(const Lbl& name, int scope) const { return scope == -2 || name.scope() == scope; }

std::optional<NamedRange> NamedRanges::find(std::u16string_view text, int scope) const {
    // Candidates come in list order and are checked again for scope and sameDefinedName. The first
    // one that is a range of this sheet wins.
    for (uint32_t i : _index.named(text)) {
        if (!inScope(_names[i], scope) || !sameDefinedName(_names[i].displayName(), text)) continue;
        if (std::optional<NamedRange> r = rangeOf(i)) return r;
    }
    return std::nullopt;
}

const std::vector<uint32_t>& NamedRanges::ranges() const {
    // The list is built once by testing every name, then kept in the index until the index drops
    // it.
    if (const std::vector<uint32_t>* known = _index.rangesOf(_sheet)) return *known;
    std::vector<uint32_t> positions;
    for (size_t i = 0; i < _names.size(); ++i)
        if (rangeOf(i)) positions.push_back(uint32_t(i));
    _index.setRangesOf(_sheet, std::move(positions));
    return *_index.rangesOf(_sheet);
}

void NamedRanges::set(std::u16string_view text, uint16_t rowFirst, uint16_t rowLast, uint16_t colFirst,
                      uint16_t colLast, int scope, bool hidden) {
    // This check comes before any lookup, so a rejected name changes nothing.
    if (text.find(u' ') != std::u16string_view::npos) throw xlerror("space symbol isn't allowed");
    const bool oneCell = rowFirst == rowLast && colFirst == colLast;
    // Scope -2 creates the name in this sheet's own scope.
    const int own = scope == -2 ? _sheet : scope;
    const std::vector<uint32_t>& candidates = _index.named(text);
    auto first = [&](auto&& fits) {
        return std::find_if(candidates.begin(), candidates.end(),
                            [&](uint32_t i) { return sameDefinedName(_names[i].displayName(), text) && fits(i); });
    };
    // With scope -2, a name that is already a range of this sheet is preferred in any scope.
    // Otherwise, the name of exactly the target scope is reused wherever it pointed.
    auto found = scope == -2 ? first([&](uint32_t i) { return rangeOf(i).has_value(); }) : candidates.end();
    if (found == candidates.end()) found = first([&](uint32_t i) { return _names[i].scope() == own; });
    const SheetSpan alone{_sheet, _sheet};
    const uint16_t ixti = _supBooks.sheetReference(alone);
    if (found != candidates.end()) {
        Lbl& name = _names[*found];
        const std::optional<std::vector<AreaToken>> was = areaList(name.formula());
        // An area keeps its form; a name that was no range of this sheet alone
        // moves between the sheets' lists.
        const bool area = !oneCell || (was && was->size() == 1 && was->front().area);
        // A name that already covered only this sheet stays on this sheet's list. Anything else
        // may join it or leave another sheet's list, so every sheet's list is dropped.
        const bool wasAlone = was && _supBooks.referencedSheets(was->front().ixti) == alone;
        name.setFormula(rangeFormula(ixti, rowFirst, rowLast, colFirst, colLast, area), _pool);
        // Only the hidden bit changes; the other flags stay.
        name.grbit = uint16_t(hidden ? name.grbit | Lbl::fHidden : name.grbit & ~Lbl::fHidden);
        // A built-in name keeps its code. Other names take the new spelling, so a change of letter
        // case is stored.
        if (!name.builtin()) nameRecord(name, text, _pool);
        if (!wasAlone) _index.forgetRanges();
        return;
    }
    Lbl name;
    name.grbit = hidden ? Lbl::fHidden : 0;
    nameRecord(name, text, _pool);
    // itab is one more than the scope. Example: scope -1 gives 0 (the whole book), and sheet 2
    // gives 3.
    name.itab = uint16_t(own + 1);
    name.setFormula(rangeFormula(ixti, rowFirst, rowLast, colFirst, colLast, !oneCell), _pool);
    appendName(_names, _stamp, _index, name);
    // The new position is added only to a sheet list already built. Otherwise the next ranges()
    // call finds the name by scanning.
    if (_index.rangesOf(_sheet)) _index.enter(_sheet, uint32_t(_names.size() - 1));
}

bool NamedRanges::remove(std::u16string_view text, int scope) {
    // All matches are marked first and removed together, so positions read from the index stay
    // valid during the loop.
    std::vector<bool> gone(_names.size(), false);
    bool removed = false;
    for (uint32_t i : _index.named(text))
        if (inScope(_names[i], scope) && sameDefinedName(_names[i].displayName(), text) && rangeOf(i))
            gone[i] = removed = true;
    if (removed) {
        removeNames(_names, gone, _erase);
        // The stamp moves because positions changed, so the index no longer stands for the list.
        _stamp.touch();
    }
    return removed;
}

void NamedRanges::shift(uint16_t first, uint16_t last, bool rows, bool insert) {
    const int limit = rows ? binaryGrid.lastRow : binaryGrid.lastCol;
    // n is the count of rows or columns. It is zero or less when last comes before first, and then
    // nothing moves.
    const int n = int(last) - int(first) + 1;
    if (n <= 0) return;
    // New position of a first (or last) edge; an area whose cells all went
    // ends up with its last edge before its first.
    auto move = [&](int v, bool lastEdge) {
        // Example with first 5 and last 6, so n is 2. Inserting moves rows 5..9 to 7..11, capped
        // at limit. Removing turns 3..10 into 3..8 and 6..8 into 5..6. An area of 5..6 gives 5..4
        // and is dropped.
        if (insert) return v >= first ? std::min(v + n, limit) : v;
        if (v > last) return v - n;
        if (v >= first) return lastEdge ? int(first) - 1 : int(first);
        return v;
    };
    std::vector<bool> gone(_names.size(), false);
    for (size_t i = 0; i < _names.size(); ++i) {
        Lbl& name = _names[i];
        std::optional<std::vector<AreaToken>> areas = areaList(name.formula());
        if (!areas) continue;
        bool changed = false;
        std::vector<std::vector<uint8_t>> kept;
        for (AreaToken& t : *areas) {
            std::optional<SheetSpan> span = _supBooks.referencedSheets(t.ixti);
            uint16_t& a = rows ? t.rowFirst : t.colFirst;
            uint16_t& b = rows ? t.rowLast : t.colLast;
            // Only areas whose sheets include this one move. An area over every row (or column)
            // keeps its edges.
            const bool moves = span && span->first <= _sheet && _sheet <= span->last && !(a == 0 && b == limit);
            const int na = moves ? move(a, false) : a, nb = moves ? move(b, true) : b;
            if (nb < na) {
                changed = true;
                continue;
            }
            changed = changed || na != a || nb != b;
            a = uint16_t(na);
            b = uint16_t(nb);
            kept.push_back(areaTokenBytes(name.formula(), t));
        }
        // A name whose areas are all gone is removed. Otherwise its formula is rewritten only when
        // some edge moved, so untouched formulas keep their storage.
        if (kept.empty())
            gone[i] = true;
        else if (changed)
            name.setFormula(areaListFormula(kept), _pool);
    }
    removeNames(_names, gone, _erase);
    // The stamp is touched even when no name was removed, because formulas may have changed.
    _stamp.touch();
}

// This may build the sheet's list of named ranges.
size_t NamedRanges::size() const { return ranges().size(); }

std::optional<NamedRange> NamedRanges::at(size_t index, std::u16string* text) const {
    // index counts among this sheet's named ranges, not in the book's list. text is filled only
    // when given.
    const std::vector<uint32_t>& positions = ranges();
    if (index >= positions.size()) return std::nullopt;
    const uint32_t i = positions[index];
    if (text) *text = _names[i].displayName();
    return rangeOf(i);
}

}  // namespace tabulix
