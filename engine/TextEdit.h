// Find-and-replace, splitting and space encoding of wide texts.
#pragma once

#include <string>
#include <string_view>

namespace tabulix {

// Replaces every occurrence of search in text; the inserted replacements are
// never searched again. False when nothing was replaced (or text or search is empty).
bool replaceAll(std::u16string& text, std::u16string_view search, std::u16string_view replacement);

// Splits text at the first character that occurs in separators: before gets
// what precedes it, after what follows the separator (skipping as many
// characters as separators holds). False, with both parts untouched, when
// no such character occurs.
bool splitAt(std::u16string_view text, std::u16string_view separators, std::u16string& before,
             std::u16string& after);

// A copy of text with each space written "%20" (relationship targets).
std::u16string encodeSpaces(std::u16string_view text);

}  // namespace tabulix
