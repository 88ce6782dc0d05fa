// Reading and writing one constant-typed property of a Format or Font: the
// engine value shown as the host constant of its group, and a new value (a
// constant, an integer or a constant's name) given to the engine setter only
// when its group knows it and it differs from the current one.
#pragma once

#include "host/ConstantMaps.h"
#include "host/Constants.h"
#include "host/HostValue.h"

namespace ledgerline::host {

// An engine value without a constant (a colour a loaded file gives, say)
// reads as its number.
template <class E>
void readConstantProperty(HostValue& out, const ConstantMap<E>& map, ConstantRange range, E current) {
    const std::int32_t host = map.toHost(current);
    if (host >= 1)
        setConstant(out, range.textIdOf(host));
    else
        out.setInt(current);
}

template <class E, class Setter>
void writeConstantProperty(const HostValue& value, const ConstantMap<E>& map, ConstantRange range, E current,
                           Setter set) {
    const std::int32_t host = readConstant(value, range);
    if (host == -1 || !map.isHostValue(host)) return;
    const E engine = map.toEngine(host);
    if (engine != current) set(engine);
}

// A new boolean or integer given to the setter only when it differs.
template <class T, class Setter>
void writeIfChanged(T value, T current, Setter set) {
    if (value != current) set(value);
}

}  // namespace ledgerline::host
