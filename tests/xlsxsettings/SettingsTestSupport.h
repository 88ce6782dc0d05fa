// Helpers of the sheet settings tests: whether saved markup holds a piece.
#pragma once

#include <string>

namespace ledgerline::test {

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace ledgerline::test
