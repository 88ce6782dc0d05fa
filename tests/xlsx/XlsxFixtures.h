// The Open XML tests' fixtures, made by make_fixtures.py when the tests are
// built, and small helpers over books and packages.
#pragma once

#include "engine/tabulix.h"
#include "tests/support/PackageWalker.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ledgerline::test {

// The folder holding the fixtures the build made; empty when it holds none.
const std::filesystem::path& xlsxFixtures();

struct BookReleaser {
    void operator()(tabulix::IBook* book) const { book->release(); }
};
using BookPtr = std::unique_ptr<tabulix::IBook, BookReleaser>;

BookPtr newXlsxBook();
std::u16string wide(const std::filesystem::path& path);

}  // namespace ledgerline::test

#define SKIP_WITHOUT_FIXTURES() \
    if (ledgerline::test::xlsxFixtures().empty()) GTEST_SKIP() << "the build made no Open XML fixtures"
