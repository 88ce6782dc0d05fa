// wildcardMatch: greedy matching with backtracking to the last "*".
#include "engine/Wildcard.h"

namespace tabulix {

namespace {

template <class Char>
bool match(std::basic_string_view<Char> text, std::basic_string_view<Char> pattern) {
    constexpr Char star = '*';
    size_t t = 0, p = 0;
    // Up to the first "*" every character must match as it stands.
    while (t < text.size() && (p == pattern.size() || pattern[p] != star)) {
        if (p == pattern.size() || pattern[p] != text[t])
            return false;
        ++t, ++p;
    }
    size_t resumePattern = 0, resumeText = 0;  // where to retry after the last "*"
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == star) {
            if (++p == pattern.size())
                return true;
            resumePattern = p;
            resumeText = t + 1;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++t, ++p;
        } else {
            // Let the last "*" swallow one more character and try again.
            p = resumePattern;
            t = resumeText++;
        }
    }
    while (p < pattern.size() && pattern[p] == star)
        ++p;
    return p == pattern.size();
}

}  // namespace

bool wildcardMatch(std::string_view text, std::string_view pattern) { return match(text, pattern); }
bool wildcardMatch(std::u16string_view text, std::u16string_view pattern) { return match(text, pattern); }

}  // namespace tabulix
