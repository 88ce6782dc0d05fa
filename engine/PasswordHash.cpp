// The legacy password verifier: the units are folded in from the last to the
// first, the verifier rotated left by one within 15 bits before each, then the
// length likewise, then the constant 0xCE4B.
#include "engine/PasswordHash.h"

namespace tabulix {

namespace {

uint16_t rotate15(uint16_t v) { return static_cast<uint16_t>(((v >> 14) & 1) | ((v << 1) & 0x7FFF)); }

}  // namespace

uint16_t passwordHash(std::u16string_view password) {
    uint16_t verifier = 0;
    for (auto it = password.rbegin(); it != password.rend(); ++it)
        verifier = rotate15(verifier) ^ *it;
    verifier = rotate15(verifier) ^ static_cast<uint16_t>(password.size());
    return verifier ^ 0xCE4B;
}

}  // namespace tabulix
