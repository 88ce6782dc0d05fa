// Unicode simple case folding of wide texts, as spreadsheet programs compare
// sheet names and defined names: Äpfel and äpfel, Отчет and отчет, Σύνολο and
// σύνολο are one name. A fixed table of the scripts with letter case in the
// Basic Multilingual Plane (Latin, Greek, Coptic, Cyrillic, Armenian,
// Georgian, Glagolitic, fullwidth forms and the like), never the process
// locale; units outside it and surrogates stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace tabulix {

// The unit's simple case folding (mostly its lower-case letter).
char16_t foldCase(char16_t c);
// The text with each unit folded.
std::u16string foldCase(std::u16string_view text);

// Negative, zero or positive as a sorts before, equal to or after b, comparing
// folded units.
int compareFolded(std::u16string_view a, std::u16string_view b);

inline bool equalFolded(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && compareFolded(a, b) == 0;
}

// Key comparator of ordered maps of sheet and defined names.
struct FoldedLess {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const { return compareFolded(a, b) < 0; }
};

}  // namespace tabulix
