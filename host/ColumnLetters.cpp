// Column letters and back.
#include "host/ColumnLetters.h"

#include <algorithm>

namespace ledgerline::host {

std::string columnLetters(std::int32_t column) {
    std::string letters;
    // Bijective base 26: each pass takes (n - 1) % 26 as the last letter, then continues with (n -
    // 1) / 26, so 28 gives 'B', then n = 1 gives 'A', reversed to "AB".
    for (std::int64_t n = column; n > 0; n = (n - 1) / 26) letters += static_cast<char>('A' + (n - 1) % 26);
    std::reverse(letters.begin(), letters.end());
    return letters;
}

std::int32_t columnFromLetters(std::u16string_view letters, std::int32_t lastColumn) {
    if (letters.empty() || letters.size() > 3) return 0;
    std::int32_t column = 0;
    for (char16_t c : letters) {
        if (c < u'A' || c > u'Z') return 0;
        column = 26 * column + (c - u'A' + 1);
    }
    // One or two letters are always accepted, three letters only up to lastColumn, so "XFE" with
    // lastColumn 16384 (value 16385) gives 0.
    return letters.size() < 3 || column <= lastColumn ? column : 0;
}

}  // namespace ledgerline::host
