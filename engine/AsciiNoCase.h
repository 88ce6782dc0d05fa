// Comparison of wide texts without regard to ASCII letter case, for names the
// file formats define as ASCII (package part names, file extensions, content
// types, XML names, function names in formulas): only A-Z are folded (to
// lower case), never through the process locale, so the order of part names
// is the same on every machine; and the ASCII upper case of a text.
// Names a user gives (sheets, defined names, tables) compare by CaseFold.h.
#pragma once

#include <string>
#include <string_view>

namespace tabulix {

// Negative, zero or positive as a sorts before, equal to or after b, comparing
// UTF-16 units after lower-casing A-Z.
int compareAsciiNoCase(std::u16string_view a, std::u16string_view b);

inline bool equalAsciiNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && compareAsciiNoCase(a, b) == 0;
}

inline bool startsWithAsciiNoCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && equalAsciiNoCase(text.substr(0, prefix.size()), prefix);
}

// The text with a-z in upper case, every other unit as it is.
std::u16string upperAscii(std::u16string_view text);

// Key comparator of ordered maps of part names and package keys.
struct AsciiNoCaseLess {
    using is_transparent = void;  // look up with views and pointers without building a string
    bool operator()(std::u16string_view a, std::u16string_view b) const { return compareAsciiNoCase(a, b) < 0; }
};

}  // namespace tabulix
