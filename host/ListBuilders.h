// The lists Omnis asks for: object classes, methods (each with a list of its
// parameters), properties and constants. Each builder fills the list the
// call's return value already holds, or a new list that becomes the return
// value. Each answers 1.
#pragma once

#include <cstdint>
#include <span>

#include "host/CallContext.h"
#include "host/ClassTables.h"

namespace ledgerline::host {

omnis::MsgResult listObjects(CallContext& context, std::span<const ObjectClassRow> rows);
omnis::MsgResult listMethodRows(CallContext& context, std::span<const MethodRow> rows);
omnis::MsgResult listPropertyRows(CallContext& context, std::span<const PropertyRow> rows);
// One row (id, text) for every id from first to last whose text is not empty.
omnis::MsgResult listConstants(CallContext& context, std::uint32_t first, std::uint32_t last);

}  // namespace ledgerline::host
