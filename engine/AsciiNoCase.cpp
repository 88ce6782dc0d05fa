// Comparison of wide texts with ASCII case folding, and ASCII upper case.
#include "engine/AsciiNoCase.h"

#include <algorithm>

namespace tabulix {

namespace {

int lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

}  // namespace

int compareAsciiNoCase(std::u16string_view a, std::u16string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (int d = lower(a[i]) - lower(b[i]))
            return d;
    }
    return (a.size() > b.size()) - (a.size() < b.size());
}

std::u16string upperAscii(std::u16string_view text) {
    std::u16string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; });
    return upper;
}

}  // namespace tabulix
