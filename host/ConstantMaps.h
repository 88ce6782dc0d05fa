// The maps between the component's published constants (host values, which
// start at 1 in every mapped group) and the engine's enumeration values, in
// both directions. A lookup finds the exact key: a host value outside a map
// gives 0 (automatic, 32767, for colours) and an engine value without a host
// constant gives 0, so setters test isHostValue first.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <utility>

#include "engine/enums.h"

namespace ledgerline::host {

template <typename Engine>
class ConstantMap {
public:
    // The pairs (host value, engine value); both sides distinct.
    ConstantMap(std::span<const std::pair<std::int32_t, std::int32_t>> pairs, Engine outside)
        : _outside(outside) {
        for (const auto& [host, engine] : pairs) _forward.emplace(host, engine);
        for (const auto& [host, engine] : _forward) _reverse[engine] = host;
    }

    Engine toEngine(std::int32_t host) const {
        const auto it = _forward.find(host);
        return it != _forward.end() ? static_cast<Engine>(it->second) : _outside;
    }
    std::int32_t toHost(std::int32_t engine) const {
        const auto it = _reverse.find(engine);
        return it != _reverse.end() ? it->second : 0;
    }
    bool isHostValue(std::int32_t host) const { return _forward.count(host) != 0; }

private:
    std::map<std::int32_t, std::int32_t> _forward;
    std::map<std::int32_t, std::int32_t> _reverse;
    Engine _outside;
};

// Each map is built on its first use and kept for the life of the process.
const ConstantMap<tabulix::CellError>& cellErrorMap();
const ConstantMap<tabulix::AlignH>& alignHMap();
const ConstantMap<tabulix::AlignV>& alignVMap();
const ConstantMap<tabulix::BorderDiagonal>& borderDiagonalMap();
const ConstantMap<tabulix::BorderStyle>& borderStyleMap();
const ConstantMap<tabulix::Color>& colorMap();
const ConstantMap<tabulix::FillPattern>& fillPatternMap();
const ConstantMap<tabulix::NumFormat>& numFormatMap();
const ConstantMap<tabulix::Paper>& paperMap();
const ConstantMap<tabulix::Script>& scriptMap();
const ConstantMap<tabulix::Underline>& underlineMap();

}  // namespace ledgerline::host
