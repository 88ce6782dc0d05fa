// Reading and writing of ObjFmla.
#include "engine/xls/drawing/ObjFmla.h"

#include "engine/xls/drawing/ByteCursor.h"

#include <algorithm>

namespace tabulix {

// An odd count fails. A count beyond the record's end takes only the bytes that are left, while
// cbFmla still holds the count read.
void ObjFmla::read(ByteCursor& in) {
    const char* message = "error in record ObjFmla";
    cbFmla = in.u16(message);
    if (cbFmla % 2) throw xlerror(message);
    in.bytes(bytes, std::min<size_t>(cbFmla, in.left()), message);
}

void ObjFmla::append(std::vector<uint8_t>& out) const {
    // For example, cbFmla 8 with 6 bytes kept writes 8, and an edited formula of 10 bytes writes
    // 10.
    put16(out, cbFmla > bytes.size() ? cbFmla : uint16_t(bytes.size()));
    putBytes(out, bytes);
}

}  // namespace tabulix
