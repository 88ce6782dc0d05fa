// Strict packages of four producers (their transitional books rewritten to
// the strict edition by the repository's script): the factory's book reads
// what openpyxl reads of the transitional originals, saves them all strict,
// reads its own save alike, and LibreOffice shows the same values in ours as
// in the originals.
#include "engine/tabulix.h"
#include "engine/xlsx/XMLBookProxy.h"
#include "tests/support/PackageWalker.h"
#include "tests/support/BookPtr.h"
#include "tests/support/TestSupport.h"
#include "tests/xlsxstrict/BookFacts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

using ledgerline::test::BookPtr;

const fs::path fixtures(STRICT_FIXTURE_DIR);


BookPtr loaded(const fs::path& path) {
    BookPtr book(createXlsxBook());
    EXPECT_TRUE(book->load(path.u16string().c_str(), nullptr)) << path << ": " << book->errorMessage();
    EXPECT_TRUE(dynamic_cast<XMLBookProxy<char16_t>&>(*book).holdsStrictBook()) << path;
    return book;
}

TEST(StrictInterop, ProducersBooksReadSaveAndShowTheSame) {
    if (!fs::exists(fixtures / "stamp")) GTEST_SKIP() << "the build made no strict fixtures";
    fs::path dir = scratchDir();
    std::vector<fs::path> toConvert;
    for (const std::string& name : nonEmptyLines(readFile(fixtures / "books.txt"))) {
        SCOPED_TRACE(name);
        std::vector<std::string> expected = nonEmptyLines(readFile(fixtures / (name + ".txt")));
        BookPtr book = loaded(fixtures / (name + "-strict.xlsx"));
        EXPECT_EQ(factsDiff(bookFacts(*book), expected), "");

        fs::path ours = dir / (name + "-ours.xlsx");
        ASSERT_TRUE(book->save(ours.u16string().c_str(), false)) << book->errorMessage();
        EXPECT_EQ(strictEditionProblems(readFile(ours)), std::vector<std::string>{});
        EXPECT_EQ(factsDiff(bookFacts(*loaded(ours)), expected), "");
        toConvert.push_back(fixtures / (name + ".xlsx"));
        toConvert.push_back(ours);
    }
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    auto csv = sofficeConvertAll(toConvert, "csv", dir);
    for (size_t i = 0; i + 1 < csv.size(); i += 2) {
        SCOPED_TRACE(toConvert[i + 1].filename().string());
        ASSERT_FALSE(csv[i].empty());
        ASSERT_FALSE(csv[i + 1].empty()) << "LibreOffice did not open our strict book";
        EXPECT_FALSE(readFile(csv[i]).empty());
        EXPECT_EQ(readFile(csv[i + 1]), readFile(csv[i]));
    }
}

// A strict package whose writer gave some relationships transitional types
// reads whole, and the save gives them the strict types.
TEST(StrictInterop, MixedRelationshipTypesAreSavedStrict) {
    if (!fs::exists(fixtures / "stamp")) GTEST_SKIP() << "the build made no strict fixtures";
    BookPtr book = loaded(fixtures / "lxw-mixed-strict.xlsx");
    std::vector<std::string> expected = nonEmptyLines(readFile(fixtures / "lxw.txt"));
    EXPECT_EQ(factsDiff(bookFacts(*book), expected), "");
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    EXPECT_EQ(strictEditionProblems(std::string(data, size)), std::vector<std::string>{});
}

}  // namespace
