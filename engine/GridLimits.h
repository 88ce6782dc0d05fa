// GridLimits: the last row and column of the binary grid (65,536 rows by 256
// columns) and of the Open XML one (1,048,576 rows by 16,384 columns, A to
// XFD), and the messages that name them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulix {

// A grid's last row and column, zero-based, and the messages for a row or a
// column outside it.
struct GridLimits {
    int lastRow;
    int lastCol;
    const char* rowMessage;  // "row must be in range 0-<lastRow>"
    const char* colMessage;  // "col must be in range 0-<lastCol>"

    constexpr int rows() const { return lastRow + 1; }
    constexpr int cols() const { return lastCol + 1; }
    constexpr bool holds(int64_t row, int64_t col) const {
        return row >= 0 && row <= lastRow && col >= 0 && col <= lastCol;
    }
};

inline constexpr GridLimits binaryGrid{65535, 255, "row must be in range 0-65535", "col must be in range 0-255"};
inline constexpr GridLimits openXmlGrid{1048575, 16383, "row must be in range 0-1048575",
                                        "col must be in range 0-16383"};

// "<what> must be in range 0-<last>": the message for a bound the caller names
// ("firstRow", "colLast").
inline std::string rangeMessage(std::string_view what, int last) {
    return std::string(what) + " must be in range 0-" + std::to_string(last);
}

}  // namespace tabulix
