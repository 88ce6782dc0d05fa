// The check every number written into a cell, size or margin passes: NaN and
// the infinities are no value spreadsheet programs can store or show, and
// no page margin is negative.
#pragma once

#include <cmath>

#include "engine/xlerror.h"

namespace tabulix {

// Throws xlerror "value is not a finite number" for NaN and the infinities.
inline void checkFinite(double value) {
    if (!std::isfinite(value)) throw xlerror("value is not a finite number");
}

// Throws as checkFinite does, and xlerror "margin can't be negative" for a
// margin below 0 (Excel refuses such a page setup).
inline void checkMargin(double margin) {
    checkFinite(margin);
    if (margin < 0) throw xlerror("margin can't be negative");
}

}  // namespace tabulix
