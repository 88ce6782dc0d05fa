// Column widths between characters and pixels.
#include "engine/ColumnWidth.h"

#include <cmath>

namespace tabulix {

int colSpacing(int d) {
    // The padding jumps from 8 to 16 at a digit width of 13: d = 7 gives 8, d = 13 gives 16, d =
    // 29 gives 24.
    return d < 13 ? 8 : 16 + 8 * ((d - 13) / 16);
}

int colUnitsToPixels(int n, int d) {
    return n * d + colSpacing(d);
}

int colCharsToPixels(double w, int d) {
    const int s = colSpacing(d);
    // Below one character, w scales the whole first character, digit plus padding less 3: d = 7, w
    // = 0.5 gives 6 pixels, and w = 2 gives 19.
    if (w > 1)
        return int(std::trunc(d * w + s - 3 + 0.5));
    return int(std::trunc((d + s - 3) * w + 0.5));
}

double colPixelsToChars(int p, int d) {
    const int s = colSpacing(d);
    if (p >= d - 3 + s)
        return std::floor(double(p - s + 3) / d * 100 + 0.5) / 100;
    return std::floor(double(p) / (d - 3 + s) * 100 + 0.5) / 100;
}

double colCharsToWidth(double w, int d) {
    const int s = colSpacing(d);
    if (w >= 1)
        return std::floor((d * w + s - 3) / d * 256) / 256;
    return std::floor((d + s - 3) * w / d * 256) / 256;
}

int colWidthToPixels(double w, int d) {
    // Adds floor(128/d) in 1/256 steps before flooring: d = 7, w = 8.43 gives 2176.08 / 256 * 7,
    // so 59 pixels.
    return int(std::trunc(std::floor((std::floor(128.0 / d) + w * 256) / 256 * d)));
}

}  // namespace tabulix
