// xlerror's destructor is its key function: the class's virtual table is
// emitted here once instead of in every file that throws.
#include "engine/xlerror.h"

namespace tabulix {

xlerror::~xlerror() = default;

}  // namespace tabulix
