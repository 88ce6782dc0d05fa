// DecimalComma: formula text in the notation of a comma-decimal locale, where
// ";" separates arguments and "," is the decimal comma (ROUND(1,5;0)).
#pragma once

#include <string>
#include <string_view>

namespace tabulix {

// A text that uses ";" as its list separator (outside strings, quoted names,
// brackets and array constants) is in that notation: each comma that stands
// between the digits of a number becomes ".". A text without such a ";" is
// returned as it is, its commas separating arguments.
std::u16string readDecimalCommas(std::u16string_view text);

}  // namespace tabulix
