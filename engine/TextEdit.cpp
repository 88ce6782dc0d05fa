// Find-and-replace, splitting and space encoding of wide texts.
#include "engine/TextEdit.h"

#include <algorithm>

namespace tabulix {

// The search resumes just past each inserted replacement, so a replacement that contains search
// cannot loop forever: text "aa", search "a", replacement "aa" gives "aaa", then "aaaa" from
// position 4 finds nothing.
bool replaceAll(std::u16string& text, std::u16string_view search, std::u16string_view replacement) {
    if (text.empty() || search.empty())
        return false;
    bool replaced = false;
    for (size_t pos = text.find(search); pos != std::u16string::npos;
         pos = text.find(search, pos + replacement.size())) {
        text.replace(pos, search.size(), replacement);
        replaced = true;
    }
    return replaced;
}

bool splitAt(std::u16string_view text, std::u16string_view separators, std::u16string& before,
             std::u16string& after) {
    const size_t pos = text.find_first_of(separators);
    if (pos == std::u16string_view::npos)
        return false;
    before.assign(text.substr(0, pos));
    // std::min keeps the start of after within text, so substr does not throw when the skip runs
    // past the end; text "k=v" with separators "=" gives "k" and "v".
    after.assign(text.substr(std::min(text.size(), pos + separators.size())));
    return true;
}

std::u16string encodeSpaces(std::u16string_view text) {
    std::u16string out;
    // Only a lower bound, since each space grows by two units.
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c == u' ')
            out += u"%20";
        else
            out += c;
    }
    return out;
}

}  // namespace tabulix
