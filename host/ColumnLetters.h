// Column names: the letters of a one-based column number (A to Z, AA to ZZ,
// then three letters) and the number of a name of one to three letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ledgerline::host {

// "A" for 1 ... "ZZ" for 702, "AAA" for 703 on; empty below 1.
std::string columnLetters(std::int32_t column);

// 1 for "A" ... 702 for "ZZ", and for three letters ("AAA" is 703, "XFD"
// 16384) their number when it is at most lastColumn; 0 for any other text
// (lower-case letters, four letters and the empty text included).
std::int32_t columnFromLetters(std::u16string_view letters, std::int32_t lastColumn);

}  // namespace ledgerline::host
