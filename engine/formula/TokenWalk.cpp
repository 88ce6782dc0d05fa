// Token sizes of BIFF8 parsed expressions.
#include "engine/formula/TokenWalk.h"

#include "engine/LittleEndian.h"

#include <optional>

namespace tabulix {

namespace {

// The bytes after the id of the token at `at`, when they can be told.
std::optional<size_t> operandSize(std::span<const uint8_t> rgce, size_t at) {
    const uint8_t id = rgce[at];
    const size_t left = rgce.size() - at - 1;
    const uint8_t* p = rgce.data() + at + 1;
    if (id >= 0x03 && id <= 0x16) return 0;  // operators, parentheses, a missing argument
    switch (id) {
    case 0x01: case 0x02: return 4;          // PtgExp, PtgTbl
    case 0x17:                                // PtgStr: count, flags, characters
        if (left < 2) return std::nullopt;
        return 2 + size_t(p[0]) * ((p[1] & 0x01) ? 2 : 1);
    case 0x18: return 5;                      // the extended tokens
    case 0x19:                                // PtgAttr; CHOOSE has its jump table
        if (left < 1) return std::nullopt;
        if (p[0] == 0x04) {
            if (left < 3) return std::nullopt;
            return 3 + (size_t(le::load16(p + 1)) + 1) * 2;
        }
        return 3;
    case 0x1C: case 0x1D: return 1;
    case 0x1E: return 2;
    case 0x1F: return 8;
    default: break;
    }
    if (id < 0x20 || id >= 0x80) return std::nullopt;
    switch (id & 0x1F) {  // the operand tokens, any class
    case 0x00: return 7;                                // PtgArray
    case 0x01: return 2;                                // PtgFunc
    case 0x02: return 3;                                // PtgFuncVar
    case 0x03: case 0x04: case 0x0A: case 0x0C: return 4;  // PtgName, PtgRef, PtgRefErr, PtgRefN
    case 0x05: case 0x0B: case 0x0D: return 8;          // PtgArea, PtgAreaErr, PtgAreaN
    case 0x06: case 0x07: case 0x08: return 6;          // PtgMemArea, PtgMemErr, PtgMemNoMem
    case 0x09: return 2;                                // PtgMemFunc
    case 0x19: case 0x1A: case 0x1C: return 6;          // PtgNameX, PtgRef3d, PtgRefErr3d
    case 0x1B: case 0x1D: return 10;                    // PtgArea3d, PtgAreaErr3d
    default: return std::nullopt;
    }
}

}  // namespace

bool forEachToken(std::span<const uint8_t> rgce, const std::function<void(size_t offset)>& visit) {
    size_t at = 0;
    while (at < rgce.size()) {
        const std::optional<size_t> size = operandSize(rgce, at);
        if (!size || *size > rgce.size() - at - 1) return false;
        visit(at);
        at += 1 + *size;
    }
    return true;
}

}  // namespace tabulix
