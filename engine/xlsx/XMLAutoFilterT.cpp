// XMLAutoFilterT: the range, filter columns and sort state of a worksheet's
// auto filter over the bound autoFilter element.
#include "engine/xlsx/XMLAutoFilterT.h"

#include "engine/CellArea.h"
#include "engine/OutParam.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/Flavour.h"

#include <utility>

namespace tabulix {

// Only stores what it is given; a null element stays legal until a call needs a range, and no hook
// runs here.
template <class C, class F>
XMLAutoFilterT<C, F>::XMLAutoFilterT(Element* element, bool utf8, std::string* message, RefHooks hooks)
    : _element(element), _hooks(std::move(hooks)), _utf8(utf8), _message(message) {}

template <class C, class F>
typename XMLAutoFilterT<C, F>::Element* XMLAutoFilterT<C, F>::current() const {
    // The removed check comes first: detach also nulls _element, and without it a detached filter
    // would report "ref is not found" as though it merely had no range yet.
    if (_removed) throw xlerror("auto filter was removed");
    return _element;
}

template <class C, class F>
typename XMLAutoFilterT<C, F>::Element& XMLAutoFilterT<C, F>::element() const {
    // Used where the filter must already have an element; a null from current becomes "ref is not
    // found".
    Element* found = current();
    if (!found) throw xlerror("ref is not found");
    return *found;
}

template <class C, class F>
void XMLAutoFilterT<C, F>::detach() {
    // Reserving first means the push_back calls below do not reallocate, so no column object is
    // left half moved out of _columns.
    _detached.reserve(_detached.size() + _columns.size());
    for (auto& [colId, column] : _columns) {
        column->detach();
        _detached.push_back(std::move(column));
    }
    _columns.clear();
    // With _element null and _removed set, every later call that checks current() fails with "auto
    // filter was removed".
    _element = nullptr;
    _removed = true;
}

template <class C, class F>
void XMLAutoFilterT<C, F>::readRef(int& rowFirst, int& rowLast, int& colFirst, int& colLast) const {
    const Element* found = current();
    if (!found || !found->isset_ref()) throw xlerror("ref is not found");
    const std::u16string& ref = found->get_ref();
    // A single-cell ref such as "B2" is refused; only a range such as "A1:D10" is read.
    if (ref.find(u':') == std::u16string::npos) throw xlerror("ref has unrecognized format");
    CellArea::read(ref).put(&rowFirst, &rowLast, &colFirst, &colLast);
}

template <class C, class F>
bool XMLAutoFilterT<C, F>::getRef(int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return guarded(*_message, [&] {
        // The ref is read into locals, so the out values are written only once the whole ref has
        // been parsed.
        int r1, r2, c1, c2;
        readRef(r1, r2, c1, c2);
        put(rowFirst, r1), put(rowLast, r2), put(colFirst, c1), put(colLast, c2);
        return true;
    });
}

template <class C, class F>
void XMLAutoFilterT<C, F>::setRef(int rowFirst, int rowLast, int colFirst, int colLast) {
    guarded(*_message, [&] {
        Element* filter = current();
        std::u16string ref = CellArea{rowFirst, colFirst, rowLast, colLast}.text();
        // wanted runs before place, so a range the sheet refuses never creates the sheet's
        // element.
        if (_hooks.wanted) _hooks.wanted(rowFirst, rowLast, colFirst, colLast);
        if (!filter) {
            if (!_hooks.place) throw xlerror("ref is not found");
            filter = _element = &_hooks.place();
        }
        filter->set_ref(ref);
        // set hears of the range only after set_ref has written it.
        if (_hooks.set) _hooks.set();
    });
}

template <class C, class F>
IFilterColumnT<C>* XMLAutoFilterT<C, F>::column(int colId) {
    return guarded(*_message, static_cast<IFilterColumnT<C>*>(nullptr), [&]() -> IFilterColumnT<C>* {
        int r1, r2, c1, c2;
        readRef(r1, r2, c1, c2);
        if (c2 < c1) throw xlerror("ref.colLast < ref.colFirst");
        // colId counts from the range's first column: for C1:E10 (c1 = 2, c2 = 4) ids 0 to 2 pass.
        // The 64-bit sum keeps c2 - c1 from overflowing.
        if (colId < 0 || int64_t(colId) > int64_t(c2) - c1) throw xlerror("colId is out of range");
        // An object already handed out is returned again, so one colId always yields the same
        // pointer.
        if (auto found = _columns.find(colId); found != _columns.end()) return found->second.get();
        size_t at = 0, n = element().size_filterColumn();
        while (at < n && std::as_const(element()).get_filterColumn(at).get_colId() != unsigned(colId)) ++at;
        // With no filterColumn for this colId the loop ends at n, which is also the position of
        // the entry appended here.
        if (at == n) {
            element().append_filterColumn();
            element().get_filterColumn(at).set_colId(unsigned(colId));
        }
        auto& made = _columns[colId];
        // The object points at the element's filterColumn at position at.
        made = std::make_unique<Column>(&element().get_filterColumn(at), _utf8, _message);
        return made.get();
    });
}

template <class C, class F>
int XMLAutoFilterT<C, F>::columnSize() {
    return guarded(*_message, -1, [&] {
        current();
        // Counts the column objects handed out so far, not the element's filterColumn entries.
        return int(_columns.size());
    });
}

template <class C, class F>
IFilterColumnT<C>* XMLAutoFilterT<C, F>::columnByIndex(int index) {
    return guarded(*_message, static_cast<IFilterColumnT<C>*>(nullptr), [&]() -> IFilterColumnT<C>* {
        current();
        if (index < 0 || size_t(index) >= _columns.size()) throw xlerror("index is out of range");
        // The map keeps ascending colId order, so index 0 is the lowest colId handed out.
        return std::next(_columns.begin(), index)->second.get();
    });
}

template <class C, class F>
void XMLAutoFilterT<C, F>::columnsRenumbered(const std::map<unsigned, int>& colIds) {
    // A fresh map avoids collisions: with moves 0->1 and 1->2, rewriting in place would overwrite
    // the object for 1 before it moves.
    std::map<int, std::unique_ptr<Column>> kept;
    _detached.reserve(_detached.size() + _columns.size());
    for (auto& [colId, column] : _columns) {
        auto found = colIds.find(unsigned(colId));
        int now = found == colIds.end() ? colId : found->second;
        if (now >= 0) {
            kept.emplace(now, std::move(column));
        } else {
            column->detach();
            _detached.push_back(std::move(column));
        }
    }
    _columns.swap(kept);
}

// The sort operations leave the message alone when they succeed; a filter
// without a one-column sort to tell records why.
template <class C, class F>
bool XMLAutoFilterT<C, F>::getSortRange(int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
    return quietly(*_message, false, [&] {
        const Element* found = current();
        // An object with no element yet answers the same as a filter without a sort state.
        const auto* state = found ? std::as_const(*found).get_sortState() : nullptr;
        if (!state) throw xlerror("sort state is not found");
        CellArea::read(state->get_ref()).put(rowFirst, rowLast, colFirst, colLast);
        return true;
    });
}

template <class C, class F>
bool XMLAutoFilterT<C, F>::getSort(int* columnIndex, bool* descending) {
    return quietly(*_message, false, [&] {
        int colFirst = -1;
        // Reads only the sort state's first column, so the condition's column is measured from it:
        // state B2:D10 with condition C1:C10 gives 2 - 1 = 1.
        if (!getSortRange(nullptr, nullptr, &colFirst, nullptr)) return false;
        const auto& state = *std::as_const(element()).get_sortState();
        if (state.size_sortCondition() == 0) throw xlerror("sort condition is not found");
        const auto& condition = state.get_sortCondition(0);
        // descending is written before columnIndex is checked, so a null columnIndex still gets
        // this value before the call fails.
        if (descending) *descending = condition.isset_descending() && condition.get_descending();
        if (!columnIndex) throw xlerror("columnIndex can't be null");
        const std::u16string& ref = condition.get_ref();
        const CellArea area = CellArea::read(ref);
        if (ref.find(u':') == std::u16string::npos || area.colFirst != area.colLast)
            throw xlerror("sort condition is not over one column");
        *columnIndex = area.colFirst - colFirst;
        return true;
    });
}

template <class C, class F>
bool XMLAutoFilterT<C, F>::setSort(int columnIndex, bool descending) {
    return guarded(*_message, [&] {
        int r1, r2, c1, c2;
        try {
            // Any ref failure, missing or malformed, reaches the caller as this single message.
            readRef(r1, r2, c1, c2);
        } catch (const xlerror&) {
            throw xlerror("AutoFilter ref is not specified");
        }
        if (columnIndex < 0 || int64_t(columnIndex) > int64_t(c2) - c1) throw xlerror("columnIndex is out of range");
        // Both texts are made before anything changes: a range whose first row
        // is the sheet's last has no rows to sort and is refused here.
        std::u16string stateRef = CellArea{r1 + 1, c1, r2, c2}.text();
        // The condition spans the header row r1 while the state starts one row below it: for
        // A1:C10 with index 2, the state is A2:C10 and the condition C1:C10.
        std::u16string conditionRef = CellArea{r1, c1 + columnIndex, r2, c1 + columnIndex}.text();
        auto& state = element().get_sortState();
        // Earlier conditions are dropped, leaving exactly one condition, the one getSort reads at
        // index 0.
        state.clear_sortCondition();
        state.append_sortCondition();
        auto& condition = state.get_sortCondition(0);
        // Ascending leaves the attribute unset, which getSort reads as false.
        if (descending) condition.set_descending(true);
        condition.set_ref(conditionRef);
        state.set_ref(stateRef);
        return true;
    });
}

// One instantiation for each flavour; the members are defined only in this file.
template class XMLAutoFilterT<char16_t, excelNormal_tag>;
template class XMLAutoFilterT<char16_t, excelStrict_tag>;

}  // namespace tabulix
