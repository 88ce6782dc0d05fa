// The engine library needs one translation unit of its own even before the
// subsystems add theirs; xlerror's key function lives here.
#include "engine/xlerror.h"
