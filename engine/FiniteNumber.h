// The check every number written into a cell, size or margin passes: NaN and
// the infinities are no value spreadsheet programs can store or show.
#pragma once

#include <cmath>

#include "engine/xlerror.h"

namespace tabulix {

// Throws xlerror "value is not a finite number" for NaN and the infinities.
inline void checkFinite(double value) {
    if (!std::isfinite(value)) throw xlerror("value is not a finite number");
}

}  // namespace tabulix
