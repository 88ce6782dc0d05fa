// Reading of the SCENPROTECT and OBJPROTECT flags.
#include "engine/xls/records/ProtectionFlags.h"

#include "engine/xls/Xls.h"
#include "engine/xls/records/RecordIo.h"

namespace tabulix {

uint64_t LenientFlagRecord::read(Xls& xls, uint16_t size) {
    uint8_t b[2];
    uint64_t n = readLenient(xls, size, b, 2);
    _value = uint16_t(b[0] | (b[1] << 8));
    return n;
}

}  // namespace tabulix
