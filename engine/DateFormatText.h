// Whether a number-format code shows a date or a time: a code is a date
// format when it holds any of the letters m, d, y, h, s (either case)
// outside double quotes and square brackets.
#pragma once

namespace tabulix {

bool isDateFormatText(const char16_t* text);

}  // namespace tabulix
