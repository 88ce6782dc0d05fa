// The widest digit of a font in pixels at 96 dots per inch, the unit column
// widths are counted in. Fonts are not measured yet: every font answers the
// 7 pixels of 10-point Arial, the default font of a new book, until text
// metrics are available; this is the one place the book asks.
#pragma once

#include <string_view>

namespace tabulix {

inline unsigned fontDigitWidth(std::u16string_view /*name*/, int /*points*/) {
    return 7;
}

}  // namespace tabulix
