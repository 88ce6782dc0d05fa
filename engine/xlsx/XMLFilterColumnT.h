// XMLFilterColumnT: one filterColumn element of a worksheet's autoFilter, as
// the engine's IFilterColumnT: a value list, a top-N filter or one or two
// custom comparisons, switched from one kind to another on demand. An object
// whose column left the sheet stays, detached: it answers as empty and
// refuses changes.
#pragma once

#include "engine/IAutoFilterT.h"
#include "engine/StrConv.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tabulix {

// The text of an operator in a customFilter ("" for a value outside 0..5),
// and back (any other text reads as equal).
std::u16string operatorText(Operator op);
Operator operatorValue(std::u16string_view text);

template <class C, class Flavour>
class XMLFilterColumnT final : public IFilterColumnT<C> {
public:
    using AutoFilterElement =
        std::remove_reference_t<decltype(std::declval<typename Flavour::SheetRoot&>().get_autoFilter())>;
    using Element = std::remove_reference_t<decltype(std::declval<AutoFilterElement&>().get_filterColumn(0))>;

    // "can't create XMLFilterColumnT()" for a null element.
    XMLFilterColumnT(Element* element, bool utf8, std::string* message);
    XMLFilterColumnT(const XMLFilterColumnT&) = delete;
    XMLFilterColumnT& operator=(const XMLFilterColumnT&) = delete;
    ~XMLFilterColumnT() = default;

    int index() override;
    FilterType filterType() override;
    int filterSize() override;
    const C* filter(int index) override;
    void addFilter(const C* value) override;
    bool getTop10(double* value, bool* top, bool* percent) override;
    void setTop10(double value, bool top, bool percent) override;
    bool getCustomFilter(Operator* op1, const C** value1, Operator* op2, const C** value2, bool* andOp) override;
    void setCustomFilter(Operator op1, const C* value1, Operator op2, const C* value2, bool andOp) override;
    void clear() override;

    // The column left the sheet with its element; the object stays for those
    // who hold it.
    void detach() { _element = nullptr; }

private:
    // The element; raises "filter column was removed" once detached.
    Element& element() const;
    // The kind of the filter held, 7 for none (also without a holder).
    FilterType kind() const;
    const C* hold(StrConv& holder, const std::u16string& text);

    Element* _element;
    bool _utf8;
    StrConv _firstText;
    StrConv _secondText;
    std::string* _message;
};

}  // namespace tabulix
