// Md4: the MD4 message digest (RFC 1320), which identifies the pictures of a
// binary book. Our own, since current crypto libraries no longer offer it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tabulix {

using Md4Digest = std::array<uint8_t, 16>;

// The digest of n bytes, the state words in little-endian order as RFC 1320 prints it.
Md4Digest md4(const void* data, size_t n);

}  // namespace tabulix
