// Sheet and book passwords of strict Open XML: the password hashed with
// SHA-512 after a random salt, then rehashed spinCount times with the round
// number, as ISO/IEC 29500 hashes protection passwords.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tabulix {

inline constexpr uint32_t passwordSpinCount = 100000;

// H0 = SHA-512(salt + password as UTF-16LE); Hn = SHA-512(Hn-1 + n-1 as four
// little-endian bytes) for n = 1 .. spinCount; the result is H(spinCount).
std::array<unsigned char, 64> passwordSha512(std::u16string_view password, const std::vector<unsigned char>& salt,
                                             uint32_t spinCount);

// Sixteen bytes from the system's secure random source (xlerror when it fails).
std::vector<unsigned char> randomSalt();

}  // namespace tabulix
