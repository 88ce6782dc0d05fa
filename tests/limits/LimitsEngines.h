// LimitsEngines: the engines the limit tests run alike (the binary one and
// both Open XML flavours), and a part of a book's saved package.
#pragma once

#include "engine/tabulix.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "tests/support/PackageWalker.h"

#include <gtest/gtest.h>

#include <string>

namespace ledgerline::test {

struct LimitsEngine {
    const char* name;
    tabulix::IBook* (*make)();
    bool openXml;
};

inline const LimitsEngine kLimitsEngines[] = {
    {"binary", tabulix::createXlsBook, false},
    {"Open XML transitional", tabulix::createXlsxBook, true},
    {"Open XML strict",
     [] { return static_cast<tabulix::IBook*>(new tabulix::XMLBookImplT<char16_t, tabulix::excelStrict_tag>()); },
     true},
};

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
