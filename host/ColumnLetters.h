// Column names: the letters of a one-based column number (A to Z, AA to ZZ,
// then three letters) and the number of a one- or two-letter name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ledgerline::host {

// "A" for 1 ... "ZZ" for 702, "AAA" for 703 on; empty below 1.
std::string columnLetters(std::int32_t column);

// 1 for "A" ... 702 for "ZZ"; 0 for any other text (lower-case letters,
// three letters and the empty text included).
std::int32_t columnFromLetters(std::u16string_view letters);

}  // namespace ledgerline::host
