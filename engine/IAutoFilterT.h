// IAutoFilterT and IFilterColumnT: the auto filter of an Open XML sheet and
// its filter columns. The sheet owns both; neither is deleted through the
// interface, so neither has a virtual destructor. The declaration order is
// the slot order.
#pragma once

#include "engine/enums.h"

namespace tabulix {

// The filter of one column of the filtered range.
template <class C>
class IFilterColumnT {
public:
    virtual int index() = 0;
    virtual FilterType filterType() = 0;
    virtual int filterSize() = 0;
    virtual const C* filter(int index) = 0;
    virtual void addFilter(const C* value) = 0;
    virtual bool getTop10(double* value, bool* top, bool* percent) = 0;
    virtual void setTop10(double value, bool top, bool percent) = 0;
    virtual bool getCustomFilter(Operator* op1, const C** value1, Operator* op2, const C** value2,
                                 bool* andOp) = 0;
    virtual void setCustomFilter(Operator op1, const C* value1, Operator op2, const C* value2,
                                 bool andOp) = 0;
    virtual void clear() = 0;

protected:
    ~IFilterColumnT() = default;
};

// The filtered range of a sheet, its filter columns and a one-column sort.
template <class C>
class IAutoFilterT {
public:
    virtual bool getRef(int* rowFirst, int* rowLast, int* colFirst, int* colLast) = 0;
    virtual void setRef(int rowFirst, int rowLast, int colFirst, int colLast) = 0;
    virtual IFilterColumnT<C>* column(int colId) = 0;
    virtual int columnSize() = 0;
    virtual IFilterColumnT<C>* columnByIndex(int index) = 0;
    virtual bool getSortRange(int* rowFirst, int* rowLast, int* colFirst, int* colLast) = 0;
    virtual bool getSort(int* columnIndex, bool* descending) = 0;
    virtual bool setSort(int columnIndex, bool descending) = 0;

protected:
    ~IAutoFilterT() = default;
};

using IFilterColumn = IFilterColumnT<char16_t>;
using IAutoFilter = IAutoFilterT<char16_t>;

}  // namespace tabulix
