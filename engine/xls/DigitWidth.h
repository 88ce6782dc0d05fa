// The widest digit of a font in pixels at 96 dots per inch, the unit column
// widths are counted in; the one place the binary book asks for it.
#pragma once

#include "engine/TextMetrics.h"

#include <string>
#include <string_view>

namespace tabulix {

inline unsigned fontDigitWidth(std::u16string_view name, int points) {
    const std::u16string face(name);
    const int width = fontMaxDigitWidth(face.c_str(), points);
    return width > 0 ? unsigned(width) : 7u;
}

}  // namespace tabulix
