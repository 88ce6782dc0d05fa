// LimitsEngines: the engines the limit tests run alike (tests/support/
// BookEngines.h), and a part of a book's saved package.
#pragma once

#include "engine/tabulix.h"
#include "tests/support/BookEngines.h"
#include "tests/support/PackageWalker.h"

#include <gtest/gtest.h>

#include <string>

namespace ledgerline::test {

// The part of that name in the book's saved package; empty when it has none.
inline std::string savedPart(tabulix::IBook& book, const std::string& part) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    for (const auto& [name, bytes] : zipEntries(std::string(data, size)))
        if (name == part) return bytes;
    return {};
}

}  // namespace ledgerline::test
