// Column letters and back.
#include "host/ColumnLetters.h"

#include <algorithm>

namespace ledgerline::host {

std::string columnLetters(std::int32_t column) {
    std::string letters;
    for (std::int64_t n = column; n > 0; n = (n - 1) / 26) letters += static_cast<char>('A' + (n - 1) % 26);
    std::reverse(letters.begin(), letters.end());
    return letters;
}

std::int32_t columnFromLetters(std::u16string_view letters) {
    auto number = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + 1 : 0; };
    if (letters.size() == 1) return number(letters[0]);
    if (letters.size() == 2 && number(letters[0]) && number(letters[1]))
        return 26 * number(letters[0]) + number(letters[1]);
    return 0;
}

}  // namespace ledgerline::host
