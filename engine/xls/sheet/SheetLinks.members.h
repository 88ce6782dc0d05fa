// The binary sheet's hyperlinks, ignored errors and tables, and its answers
// to the data-validation and auto-filter operations, which binary books do
// not carry.
#include "engine/xls/sheet/SheetImplT.h"

#include "engine/CellArea.h"
#include "engine/ExcelLimits.h"
#include "engine/OutParam.h"
#include "engine/StatusMessage.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xlerror.h"

#include <utility>

namespace tabulix {

namespace {

// Message used when an index is negative or past the last entry.
constexpr const char* indexOutOfRange = "index is out of range";
// Message recorded by each data-validation call.
constexpr const char* validationUnsupported = "function is not supported for xls files";
// The feature type of a table (a list) in FEATURE11/12.
constexpr uint16_t isfList = 5;

// A checked range with its corners in order, as a record must hold it.
Ref8 orderedRange(int rowFirst, int colFirst, int rowLast, int colLast) {
    // Corners are swapped into order, so rows 5..2 are stored as 2..5.
    const CellArea area = CellArea{rowFirst, colFirst, rowLast, colLast}.inOrder();
    return Ref8(uint16_t(area.rowFirst), uint16_t(area.colFirst), uint16_t(area.rowLast), uint16_t(area.colLast));
}

}  // namespace

// ---------------------------------------------------------------- hyperlinks

template <class C>
int SheetImplT<C>::hyperlinkSize() {
    return guarded(message(), [&] { return int(_hyperlinks.size()); });
}

template <class C>
const C* SheetImplT<C>::hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return guarded(message(), [&]() -> const C* {
        // Negative indexes are rejected with the same message as too-large ones.
        if (index < 0 || size_t(index) >= _hyperlinks.size()) throw xlerror(indexOutOfRange);
        const HLink& link = _hyperlinks[size_t(index)];
        put(rowFirst, link.range.rwFirst);
        put(rowLast, link.range.rwLast);
        put(colFirst, link.range.colFirst);
        put(colLast, link.range.colLast);
        const std::u16string target = link.object.target(false);
        // The returned pointer points into _text, which the next hyperlink or table call
        // reassigns.
        _text.assign(target.c_str());
        return _text.wstr(false);
    });
}

template <class C>
bool SheetImplT<C>::delHyperlink(int index) {
    return guarded(message(), [&] {
        if (index < 0 || size_t(index) >= _hyperlinks.size()) throw xlerror(indexOutOfRange);
        // Later hyperlinks move down one index.
        _hyperlinks.erase(_hyperlinks.begin() + index);
        return true;
    });
}

template <class C>
void SheetImplT<C>::addHyperlink(const C* target, int rowFirst, int rowLast, int colFirst, int colLast) {
    guarded(message(), [&] {
        checkRowCol(rowFirst, colFirst);
        checkRowCol(rowLast, colLast);
        // A null target is checked as an empty one.
        checkNewHyperlink(target ? std::u16string_view(target) : std::u16string_view(), _hyperlinks.size());
        HLink link;
        link.range = orderedRange(rowFirst, colFirst, rowLast, colLast);
        link.object.setTarget(target ? std::u16string(target) : std::u16string());
        // An HLINK cannot continue into CONTINUE records: a target too long
        // for one record is refused here rather than when the book is saved.
        recordSize(link.dataSize(), "HLink");
        _hyperlinks.push_back(std::move(link));
    });
}

// ---------------------------------------------------------------- ignored errors

template <class C>
bool SheetImplT<C>::addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast, IgnoredError iError) {
    return guarded(message(), [&] {
        checkRowCol(rowFirst, colFirst);
        checkRowCol(rowLast, colLast);
        const Ref8 range = orderedRange(rowFirst, colFirst, rowLast, colLast);
        const uint16_t r1 = range.rwFirst, c1 = range.colFirst, r2 = range.rwLast, c2 = range.colLast;
        const auto flags = uint8_t(iError);

        // All ignored errors share a single formula-errors group, created on first use.
        FeatGroup* group = nullptr;
        for (FeatGroup& g : _feats)
            if (g.header.isf == FeatHdr::isfFormulaErrors) {
                group = &g;
                break;
            }
        if (!group) {
            group = &_feats.emplace_back();
            group->header.setIsf(FeatHdr::isfFormulaErrors);
        }

        Feat* last = nullptr;
        // Only features with exactly the same error flags are considered; one whose range already
        // contains the new range makes the call fail.
        for (FeatEntry& entry : group->feats) {
            Feat& feat = entry.feat;
            if (feat.isf != Feat::isfFormulaErrors || feat.featureFlags() != flags) continue;
            for (const Ref8& r : feat.ranges)
                if (r.contains(r1, c1, r2, c2)) throw xlerror("ignored error already exists");
            last = &feat;
        }
        // The new range joins the last feature with the same flags, so these flags never get a
        // second feature.
        if (last) return last->addRange(r1, c1, r2, c2);

        // No feature has these flags yet: a new one is made holding only this range.
        FeatEntry entry;
        entry.feat.setIsf(Feat::isfFormulaErrors);
        entry.feat.setFeatureFlags(flags);
        entry.feat.addRange(r1, c1, r2, c2);
        group->feats.push_back(std::move(entry));
        return true;
    });
}

// ---------------------------------------------------------------- tables

template <class C>
int SheetImplT<C>::tableSize() {
    // Only list features are counted, so the count matches the indexes table accepts.
    return guarded(message(), [&] {
        int count = 0;
        for (const TableGroup& g : _tables)
            for (const TableEntry& t : g.tables)
                if (t.feature.isf == isfList) ++count;
        return count;
    });
}

template <class C>
void SheetImplT<C>::addTableNames(TableNames& names) const {
    // Adds the name of every list feature to names, changing nothing on the sheet.
    for (const TableGroup& g : _tables)
        for (const TableEntry& t : g.tables)
            if (t.feature.isf == isfList) names.insert(t.feature.name());
}

template <class C>
const C* SheetImplT<C>::table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                              int* headerRowCount, int* totalsRowCount) {
    return guarded(message(), [&]() -> const C* {
        int at = 0;
        for (const TableGroup& g : _tables)
            for (const TableEntry& t : g.tables) {
                // at advances only for list features, because the || stops at the first test for
                // any other kind.
                if (t.feature.isf != isfList || at++ != index) continue;
                const Feature& f = t.feature;
                put(rowFirst, f.rowFirst());
                put(rowLast, f.rowLast());
                put(colFirst, f.colFirst());
                put(colLast, f.colLast());
                put(headerRowCount, int(f.headerRowCount()));
                put(totalsRowCount, int(f.totalsRowCount()));
                const std::u16string name = f.name();
                _text.assign(name.c_str());
                return _text.wstr(false);
            }
        // Reached for a negative index or one past the last list feature.
        throw xlerror("index is out of range");
    });
}

// ---------------------------------------------------------------- filter and validation

// A binary sheet has no auto filter: these change nothing, not even the message.
template <class C>
IAutoFilterT<C>* SheetImplT<C>::autoFilter() {
    // No filter object is ever handed out.
    return nullptr;
}

template <class C>
void SheetImplT<C>::applyFilter() {}

template <class C>
void SheetImplT<C>::removeFilter() {}

template <class C>
void SheetImplT<C>::addDataValidation(ValidationType, ValidationOperator, int, int, int, int, const C*, const C*,
                                      bool, bool, bool, bool, const C*, const C*, const C*, const C*,
                                      ValidationErrorStyle) {
    // The arguments are ignored; only the message changes.
    recordMessage(message(), validationUnsupported);
}

template <class C>
void SheetImplT<C>::addDataValidationDouble(ValidationType, ValidationOperator, int, int, int, int, double, double,
                                            bool, bool, bool, bool, const C*, const C*, const C*, const C*,
                                            ValidationErrorStyle) {
    recordMessage(message(), validationUnsupported);
}

template <class C>
void SheetImplT<C>::removeDataValidations() {
    // Nothing is removed; only the message changes.
    recordMessage(message(), validationUnsupported);
}

}  // namespace tabulix
