// TokenWalk: the tokens of a BIFF8 parsed expression one after the other,
// by where each starts, without evaluating them. Memory tokens are stepped
// over and the sub-expressions after them are walked like the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace tabulix {

// Calls visit(offset) with the offset of every token's id byte, in order.
// Returns false when a token is unknown or cut short; the walk stops there.
bool forEachToken(std::span<const uint8_t> rgce, const std::function<void(size_t offset)>& visit);

}  // namespace tabulix
