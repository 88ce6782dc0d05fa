// XMLAutoFilterT: the autoFilter element of one worksheet as the engine's
// IAutoFilterT: the filtered range, the filter-column objects handed out so
// far (one per colId, kept until this object dies) and a one-column sort.
// Nothing here hides rows or moves cells: the sheet's applyFilter does.
// A filter without a range is not written: the sheet gets its element with
// the first range set, until then the object answers as a filter without one.
// An object whose filter left the sheet stays, detached, as do the column
// objects of removed columns: they answer as empty and refuse changes.
#pragma once

#include "engine/IAutoFilterT.h"
#include "engine/xlsx/XMLFilterColumnT.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tabulix {

template <class C, class Flavour>
class XMLAutoFilterT final : public IAutoFilterT<C> {
public:
    using Column = XMLFilterColumnT<C, Flavour>;
    using Element = typename Column::AutoFilterElement;

    // The sheet's say on the range: wanted(rowFirst, rowLast, colFirst,
    // colLast) throws to refuse a new range before it is written, place gives
    // the sheet's element when the first range is set on an object made
    // without one, and set hears of the range once it is written. Each may be
    // empty (an object without place keeps a range only over an element).
    struct RefHooks {
        std::function<void(int, int, int, int)> wanted;
        std::function<Element&()> place;
        std::function<void()> set;
    };

    // The element belongs to the worksheet; null until the filter has a
    // range. The message is the book's.
    XMLAutoFilterT(Element* element, bool utf8, std::string* message, RefHooks hooks = {});
    XMLAutoFilterT(const XMLAutoFilterT&) = delete;
    XMLAutoFilterT& operator=(const XMLAutoFilterT&) = delete;
    ~XMLAutoFilterT() = default;

    bool getRef(int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    void setRef(int rowFirst, int rowLast, int colFirst, int colLast) override;
    IFilterColumnT<C>* column(int colId) override;
    int columnSize() override;
    IFilterColumnT<C>* columnByIndex(int index) override;
    bool getSortRange(int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    bool getSort(int* columnIndex, bool* descending) override;
    bool setSort(int columnIndex, bool descending) override;

    // After the sheet renumbered the element's filter columns: each object
    // handed out takes the new colId of its column (old colId -> new, -1 for
    // a column removed, whose object is detached). Colids not listed stay.
    void columnsRenumbered(const std::map<unsigned, int>& colIds);

    // The filter left the sheet with its element; this object and its
    // column objects stay for those who hold them.
    void detach();

private:
    // The element; raises "auto filter was removed" once detached and "ref is
    // not found" while the filter has no element yet.
    Element& element() const;
    // The element or null while there is none yet; raises "auto filter was
    // removed" once detached.
    Element* current() const;
    // The range of ref; raises "ref is not found" or "ref has unrecognized format".
    void readRef(int& rowFirst, int& rowLast, int& colFirst, int& colLast) const;

    std::map<int, std::unique_ptr<Column>> _columns;
    std::vector<std::unique_ptr<Column>> _detached;  // objects of removed columns
    Element* _element;
    RefHooks _hooks;
    bool _removed = false;  // detached from the sheet
    bool _utf8;
    std::string* _message;
};

}  // namespace tabulix
