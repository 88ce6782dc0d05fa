// Comparison of wide texts without regard to letter case. Only the ASCII
// letters are folded (to lower case), never through the process locale, so
// the order of package part names is the same on every machine.
#pragma once

#include <string_view>

namespace tabulix {

// Negative, zero or positive as a sorts before, equal to or after b, comparing
// UTF-16 units after lower-casing A-Z.
int compareNoCase(std::u16string_view a, std::u16string_view b);

inline bool equalNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && compareNoCase(a, b) == 0;
}

// Key comparator of ordered maps of part names and package keys.
struct NoCaseLess {
    using is_transparent = void;  // look up with views and pointers without building a string
    bool operator()(std::u16string_view a, std::u16string_view b) const { return compareNoCase(a, b) < 0; }
};

}  // namespace tabulix
