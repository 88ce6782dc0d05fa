// The 16-bit password verifier of protected sheets and workbooks: the legacy
// hash of the binary spreadsheet format (also the sheet-protection "password"
// attribute of Open XML).
#pragma once

#include <cstdint>
#include <string_view>

namespace tabulix {

// Each UTF-16 unit of the password stands for one byte of the published
// algorithm, and the unit count (modulo 65536) for its length byte.
uint16_t passwordHash(std::u16string_view password);

}  // namespace tabulix
