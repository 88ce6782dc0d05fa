// The areas of a defined name's formula, read and written.
#include "engine/xls/names/AreaList.h"

#include "engine/LittleEndian.h"
#include "engine/formula/RgceRef.h"
#include "engine/xls/names/AreaTokens.h"

namespace tabulix {

namespace {

constexpr uint8_t ptgUnion = 0x10;
constexpr uint8_t ptgParen = 0x15;

// A token id in any of its three classes (reference, value, array).
bool isToken(uint8_t ptg, uint8_t reference) { return ptg == reference || ptg == reference + 0x20 || ptg == reference + 0x40; }

}  // namespace

std::optional<std::vector<AreaToken>> areaList(std::span<const uint8_t> f) {
    size_t i = 0;
    // PtgMemFunc in any class; its size must fit in the formula, and the area tokens start after
    // its 3 bytes.
    if (!f.empty() && isToken(f[0], 0x29)) {  // PtgMemFunc: its size, then the union it stands for
        if (f.size() < 3 || size_t(3) + le::load16(f.data() + 1) > f.size()) return std::nullopt;
        i = 3;
    }
    std::vector<AreaToken> areas;
    // Tracks the RPN stack depth: each area pushes one, a union pops two and pushes one,
    // parentheses change nothing. area, area, union goes 1, 2, 1.
    size_t operands = 0;
    while (i < f.size()) {
        const uint8_t ptg = f[i];
        if (isToken(ptg, ptgArea3d) || isToken(ptg, ptgRef3d)) {
            AreaToken t;
            t.at = i;
            t.area = isToken(ptg, ptgArea3d);
            const size_t size = t.area ? area3dSize : ref3dSize;
            // A token cut off by the end of the formula rejects the formula.
            if (f.size() - i < size) return std::nullopt;
            const uint8_t* p = f.data() + i;
            t.ixti = le::load16(p + 1);
            t.rowFirst = le::load16(p + 3);
            t.rowLast = t.area ? le::load16(p + 5) : t.rowFirst;
            t.colFirst = uint16_t(le::load16(p + (t.area ? 7 : 5)) & RgceLoc::columnMask);
            t.colLast = t.area ? uint16_t(le::load16(p + 9) & RgceLoc::columnMask) : t.colFirst;
            areas.push_back(t);
            ++operands;
            i += size;
        } else if (ptg == ptgUnion && operands >= 2) {
            --operands;
            ++i;
        } else if (ptg == ptgParen && operands >= 1) {
            ++i;
        } else {
            // Any other token, or a union or parenthesis without enough operands, means the
            // formula is not a plain area list.
            return std::nullopt;
        }
    }
    // Exactly one value must remain, so "area area" without a union is refused.
    if (operands != 1) return std::nullopt;
    return areas;
}

std::vector<uint8_t> areaTokenBytes(std::span<const uint8_t> f, const AreaToken& t) {
    const size_t size = t.area ? area3dSize : ref3dSize;
    std::vector<uint8_t> bytes(size);
    // Copying the old token keeps its class and its relative-reference bits; only when t.at lies
    // past the formula is a new reference-class token started from zeros.
    if (t.at + size <= f.size())
        bytes.assign(f.begin() + ptrdiff_t(t.at), f.begin() + ptrdiff_t(t.at + size));
    else
        bytes[0] = t.area ? ptgArea3d : ptgRef3d;
    uint8_t* p = bytes.data();
    // Keeps the bits outside the column mask from the word already in the token and puts the
    // column into the masked bits.
    auto column = [](const uint8_t* word, uint16_t col) {
        return uint16_t((le::load16(word) & ~RgceLoc::columnMask) | col);
    };
    le::store16(p + 1, t.ixti);
    le::store16(p + 3, t.rowFirst);
    if (t.area) {
        le::store16(p + 5, t.rowLast);
        le::store16(p + 7, column(p + 7, t.colFirst));
        le::store16(p + 9, column(p + 9, t.colLast));
    } else {
        le::store16(p + 5, column(p + 5, t.colFirst));
    }
    return bytes;
}

std::vector<uint8_t> areaListFormula(const std::vector<std::vector<uint8_t>>& tokens) {
    if (tokens.size() == 1) return tokens.front();
    // The unions follow RPN order: A, B, union, C, union. Three 11-byte areas give 3 + 33 + 2 = 38
    // bytes with a size field of 35. An empty list yields just the PtgMemFunc with size 0.
    std::vector<uint8_t> f = {0x29, 0, 0};
    for (size_t k = 0; k < tokens.size(); ++k) {
        f.insert(f.end(), tokens[k].begin(), tokens[k].end());
        if (k > 0) f.push_back(ptgUnion);
    }
    le::store16(f.data() + 1, uint16_t(f.size() - 3));
    return f;
}

}  // namespace tabulix
