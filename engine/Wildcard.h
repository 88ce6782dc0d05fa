// wildcardMatch: matches a text against a pattern in which "*" stands for any
// run of characters (including none). Every other character, "?" included,
// matches only itself, with letter case significant.
#pragma once

#include <string_view>

namespace tabulix {

bool wildcardMatch(std::string_view text, std::string_view pattern);
bool wildcardMatch(std::u16string_view text, std::u16string_view pattern);

}  // namespace tabulix
