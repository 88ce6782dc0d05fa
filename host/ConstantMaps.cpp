// The eleven constant maps, pair by pair.
#include "host/ConstantMaps.h"

#include <vector>

namespace ledgerline::host {

namespace {

using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Host values first..last against engine values from `engineFirst` on.
Pairs& addRun(Pairs& pairs, std::int32_t first, std::int32_t last, std::int32_t engineFirst) {
    // Host value v pairs with engineFirst + (v - first): run(1, 8, AlignHGeneral) pairs 1 with
    // AlignHGeneral and 8 with AlignHGeneral + 7. When first > last, nothing is added.
    for (std::int32_t v = first; v <= last; ++v) pairs.emplace_back(v, engineFirst + (v - first));
    return pairs;
}

// Starts a fresh list, whereas addRun appends, so a map can join several runs, as numFormatMap
// does.
Pairs run(std::int32_t first, std::int32_t last, std::int32_t engineFirst) {
    Pairs pairs;
    return addRun(pairs, first, last, engineFirst);
}

}  // namespace

const ConstantMap<tabulix::CellError>& cellErrorMap() {
    // These pairs are listed one by one, so the engine values need not be consecutive. A host
    // value outside 1 to 8 gives TypeErrorNull.
    static const Pairs pairs = {{1, tabulix::TypeErrorNull}, {2, tabulix::TypeErrorDivByZero},
                                {3, tabulix::TypeErrorValue}, {4, tabulix::TypeErrorRef},
                                {5, tabulix::TypeErrorName},  {6, tabulix::TypeErrorNum},
                                {7, tabulix::TypeErrorNA},    {8, tabulix::TypeErrorNone}};
    static const ConstantMap<tabulix::CellError> map(pairs, tabulix::TypeErrorNull);
    return map;
}

const ConstantMap<tabulix::AlignH>& alignHMap() {
    // Host 1 to 8 maps to eight consecutive engine values starting at AlignHGeneral. Any other
    // host value becomes AlignHGeneral, and the map is built once, on the first call.
    static const Pairs pairs = run(1, 8, tabulix::AlignHGeneral);
    static const ConstantMap<tabulix::AlignH> map(pairs, tabulix::AlignHGeneral);
    return map;
}

const ConstantMap<tabulix::AlignV>& alignVMap() {
    static const Pairs pairs = run(1, 5, tabulix::AlignVTop);
    static const ConstantMap<tabulix::AlignV> map(pairs, tabulix::AlignVTop);
    return map;
}

const ConstantMap<tabulix::BorderDiagonal>& borderDiagonalMap() {
    static const Pairs pairs = run(1, 4, tabulix::BorderDiagonalNone);
    static const ConstantMap<tabulix::BorderDiagonal> map(pairs, tabulix::BorderDiagonalNone);
    return map;
}

const ConstantMap<tabulix::BorderStyle>& borderStyleMap() {
    static const Pairs pairs = run(1, 14, tabulix::BorderStyleNone);
    static const ConstantMap<tabulix::BorderStyle> map(pairs, tabulix::BorderStyleNone);
    return map;
}

const ConstantMap<tabulix::Color>& colorMap() {
    // The lambda runs once to build the list: host 1 to 58 follow the run, then host 59 and 60 are
    // added by hand for ColorTooltip and ColorAuto, which lie outside the run.
    static const Pairs pairs = [] {
        Pairs p = run(1, 58, tabulix::ColorBlack);  // palette 8 to 63, default foreground 64 and background 65
        p.emplace_back(59, tabulix::ColorTooltip);
        p.emplace_back(60, tabulix::ColorAuto);
        return p;
    }();
    // A host value outside 1 to 60 gives ColorAuto rather than a palette colour.
    static const ConstantMap<tabulix::Color> map(pairs, tabulix::ColorAuto);
    return map;
}

const ConstantMap<tabulix::FillPattern>& fillPatternMap() {
    static const Pairs pairs = run(1, 19, tabulix::FillPatternNone);
    static const ConstantMap<tabulix::FillPattern> map(pairs, tabulix::FillPatternNone);
    return map;
}

const ConstantMap<tabulix::NumFormat>& numFormatMap() {
    static const Pairs pairs = [] {
        // Two runs: host 1 to 23 count up from NumFormatGeneral, then host 24 restarts at
        // NumFormatNumber_sep_negbra, so host 36 is twelve past that value.
        Pairs p = run(1, 23, tabulix::NumFormatGeneral);          // 0 to 22
        return addRun(p, 24, 36, tabulix::NumFormatNumber_sep_negbra);  // 37 to 49
    }();
    static const ConstantMap<tabulix::NumFormat> map(pairs, tabulix::NumFormatGeneral);
    return map;
}

const ConstantMap<tabulix::Paper>& paperMap() {
    static const Pairs pairs = run(1, 42, tabulix::PaperDefault);
    static const ConstantMap<tabulix::Paper> map(pairs, tabulix::PaperDefault);
    return map;
}

const ConstantMap<tabulix::Script>& scriptMap() {
    static const Pairs pairs = run(1, 3, tabulix::ScriptNormal);
    static const ConstantMap<tabulix::Script> map(pairs, tabulix::ScriptNormal);
    return map;
}

const ConstantMap<tabulix::Underline>& underlineMap() {
    // Listed pair by pair; any host value outside 1 to 5 gives UnderlineNone.
    static const Pairs pairs = {{1, tabulix::UnderlineNone},
                                {2, tabulix::UnderlineSingle},
                                {3, tabulix::UnderlineDouble},
                                {4, tabulix::UnderlineSingleAcc},
                                {5, tabulix::UnderlineDoubleAcc}};
    static const ConstantMap<tabulix::Underline> map(pairs, tabulix::UnderlineNone);
    return map;
}

}  // namespace ledgerline::host
