// XMLFilterColumnT: the filter of one column of an auto filter over the bound
// filterColumn element.
#include "engine/xlsx/XMLFilterColumnT.h"

#include "engine/StatusMessage.h"
#include "engine/XmlEscape.h"
#include "engine/xlerror.h"
#include "engine/xlsx/Flavour.h"

namespace tabulix {

namespace {

// Entries follow the Operator values, 0 (equal) to 5 (notEqual). Both operatorText and
// operatorValue index this array by the enum value, so the order must match.
constexpr std::u16string_view operatorTexts[] = {u"equal",    u"greaterThan",     u"greaterThanOrEqual",
                                                 u"lessThan", u"lessThanOrEqual", u"notEqual"};

}  // namespace

std::u16string operatorText(Operator op) {
    // Values outside 0..5 give an empty string, e.g. Operator(6) gives u"".
    if (op < 0 || op > OperatorNotEqual) return {};
    return std::u16string(operatorTexts[op]);
}

// Linear search; a text not in the table, such as "beginsWith", falls through and reads as
// OperatorEqual.
Operator operatorValue(std::u16string_view text) {
    for (int i = 0; i <= OperatorNotEqual; ++i)
        if (operatorTexts[i] == text) return Operator(i);
    return OperatorEqual;
}

template <class C, class F>
XMLFilterColumnT<C, F>::XMLFilterColumnT(Element* element, bool utf8, std::string* message)
    : _element(element), _utf8(utf8), _message(message) {
    // A null element is refused here, so _element can become null only through detach().
    if (!element) throw xlerror("can't create XMLFilterColumnT()");
}

template <class C, class F>
typename XMLFilterColumnT<C, F>::Element& XMLFilterColumnT<C, F>::element() const {
    // After detach() each public call fails at this point and guarded records the message.
    if (!_element) throw xlerror("filter column was removed");
    return *_element;
}

template <class C, class F>
FilterType XMLFilterColumnT<C, F>::kind() const {
    // The const accessor yields a pointer that is null when no filter is held, so this query never
    // changes the element.
    const auto* holder = std::as_const(element()).get_choice();
    // Unknown kinds above FilterNotSet are reported as not set rather than cast through.
    if (!holder || holder->kind() > FilterNotSet) return FilterNotSet;
    return FilterType(holder->kind());
}

template <class C, class F>
const C* XMLFilterColumnT<C, F>::hold(StrConv& holder, const std::u16string& text) {
    // The text is copied into the caller-chosen holder, and the returned pointer lives there until
    // that holder is next assigned. Two holders let both custom values be returned together.
    holder.assign(text.c_str());
    return holder.wstr(_utf8);
}

template <class C, class F>
int XMLFilterColumnT<C, F>::index() {
    // -1 is the fallback when the element is gone or the read fails.
    return guarded(*_message, -1, [&] { return int(element().get_colId()); });
}

template <class C, class F>
FilterType XMLFilterColumnT<C, F>::filterType() {
    return guarded(*_message, FilterNotSet, [&] {
        // With no filter held, the message is recorded but no error is raised, so kind() still
        // returns FilterNotSet.
        if (!std::as_const(element()).get_choice()) recordMessage(*_message, "filter if not found");
        return kind();
    });
}

template <class C, class F>
int XMLFilterColumnT<C, F>::filterSize() {
    return guarded(*_message, 0, [&] {
        // Only a value filter has a list to count; any other kind yields the fallback 0 through
        // the error.
        if (kind() != FilterValue) throw xlerror("value filter is not found");
        return int(element().get_choice().get_filters().size_filter());
    });
}

template <class C, class F>
const C* XMLFilterColumnT<C, F>::filter(int index) {
    return guarded(*_message, static_cast<const C*>(nullptr), [&]() -> const C* {
        if (kind() != FilterValue) throw xlerror("value filter is not found");
        auto& filters = element().get_choice().get_filters();
        // An entry without a val is treated like an index past the end.
        if (index < 0 || size_t(index) >= filters.size_filter() || !filters.get_filter(size_t(index)).isset_val())
            throw xlerror("index is out of range");
        // The result shares _firstText with getCustomFilter's first value, so either call
        // overwrites the other's text.
        return hold(_firstText, filters.get_filter(size_t(index)).get_val());
    });
}

template <class C, class F>
void XMLFilterColumnT<C, F>::addFilter(const C* value) {
    guarded(*_message, [&] {
        StrConv text;
        // A null value is stored as an empty text entry.
        text.assign(value ? value : u"");
        std::u16string val = text.wstr(_utf8);
        // The text is checked before the list grows, so a rejected value appends nothing.
        checkXmlText(val);
        auto& filters = element().get_choice().get_filters();
        filters.append_filter();
        filters.get_filter(filters.size_filter() - 1).set_val(val);
    });
}

template <class C, class F>
bool XMLFilterColumnT<C, F>::getTop10(double* value, bool* top, bool* percent) {
    return guarded(*_message, [&] {
        if (kind() != FilterTop10) throw xlerror("top10 filter is not found");
        const auto& top10 = element().get_choice().get_top10();
        // Absent attributes read as value 0, top true and percent false.
        if (value) *value = top10.isset_val() ? top10.get_val() : 0.0;
        if (top) *top = top10.isset_top() ? top10.get_top() : true;
        if (percent) *percent = top10.isset_percent() ? top10.get_percent() : false;
        return true;
    });
}

template <class C, class F>
void XMLFilterColumnT<C, F>::setTop10(double value, bool top, bool percent) {
    guarded(*_message, [&] {
        // The negated test also refuses NaN, since every comparison with NaN is false. 1 and 500
        // are allowed; 0.5 or 501 fails.
        if (!(value >= 1 && value <= 500)) throw xlerror("setTop10: value is out of range");
        auto& top10 = element().get_choice().get_top10();
        top10.set_val(value);
        top10.set_top(top);
        top10.set_percent(percent);
    });
}

template <class C, class F>
bool XMLFilterColumnT<C, F>::getCustomFilter(Operator* op1, const C** value1, Operator* op2, const C** value2,
                                             bool* andOp) {
    // The outputs are cleared before guarded runs, so on failure the texts are null and andOp is
    // false. op1 and op2 are left untouched.
    if (value1) *value1 = nullptr;
    if (value2) *value2 = nullptr;
    if (andOp) *andOp = false;
    return guarded(*_message, [&] {
        if (kind() != FilterCustom) throw xlerror("custom filter is not found");
        const auto& custom = element().get_choice().get_customFilters();
        if (custom.isset_and() && andOp) *andOp = custom.get_and();
        bool result = false;  // a first comparison with its value
        // result becomes true only when the first comparison carries a val; its operator alone
        // does not count.
        if (custom.size_customFilter() >= 1) {
            const auto& first = custom.get_customFilter(0);
            if (first.isset_operator() && op1) *op1 = operatorValue(first.get_operator());
            if (first.isset_val()) {
                result = true;
                if (value1) *value1 = hold(_firstText, first.get_val());
            }
        }
        if (custom.size_customFilter() >= 2) {
            const auto& second = custom.get_customFilter(1);
            if (second.isset_operator() && op2) *op2 = operatorValue(second.get_operator());
            if (second.isset_val() && value2) *value2 = hold(_secondText, second.get_val());
        }
        // A list without a first comparison to tell has no custom filter to give.
        if (!result) throw xlerror("custom filter is not found");
        return true;
    });
}

template <class C, class F>
void XMLFilterColumnT<C, F>::setCustomFilter(Operator op1, const C* value1, Operator op2, const C* value2,
                                             bool andOp) {
    guarded(*_message, [&] {
        // Both texts are checked before any entry is written, so a bad value2 also keeps value1
        // out.
        for (const C* value : {value1, value2})
            if (value) checkXmlText(value);
        // The list holds two comparisons at most: a third overwrites the second.
        auto add = [&](Operator op, const C* value) {
            StrConv text;
            text.assign(value);
            std::u16string val = text.wstr(_utf8);
            auto& custom = element().get_choice().get_customFilters();
            if (custom.size_customFilter() < 2) custom.append_customFilter();
            auto& last = custom.get_customFilter(custom.size_customFilter() - 1);
            last.set_operator(operatorText(op));
            last.set_val(val);
        };
        // Trace from an empty list: value1 appends entry 0 and value2 appends entry 1. A later
        // call with only value1 rewrites entry 1, the last one, not entry 0.
        if (value1) add(op1, value1);
        if (value2) add(op2, value2);
        // The and flag is set even when both values are null, which still reaches the
        // custom-filter list through the non-const accessors.
        element().get_choice().get_customFilters().set_and(andOp);
    });
}

template <class C, class F>
void XMLFilterColumnT<C, F>::clear() {
    guarded(*_message, [&] {
        // The clear runs only when a filter is held, so an empty column stays untouched.
        if (std::as_const(element()).get_choice()) element().get_choice().clear_choice();
    });
}

template class XMLFilterColumnT<char16_t, excelNormal_tag>;
template class XMLFilterColumnT<char16_t, excelStrict_tag>;

}  // namespace tabulix
