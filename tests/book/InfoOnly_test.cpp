// A book loaded for its information only (loadInfo) holds its sheet list
// without the sheets: every operation answers from that list or refuses,
// none reaches for a sheet that is not there.
#include "tests/book/BookTestUtil.h"
#include "tests/support/TestSupport.h"
#include "tests/xlsio/XlsioTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace tabulix;
namespace fs = std::filesystem;
using ledgerline::test::BookPtr;
using ledgerline::test::messageOf;
using ledgerline::test::newXlsBook;

TEST(InfoOnly, EverySheetOperationAnswersFromTheListOrRefuses) {
    // Three sheets, each holding one number, saved as bytes to a file for loadInfo to read.
    BookPtr made = newXlsBook();
    for (const char16_t* name : {u"One", u"Two", u"Three"})
        made->addSheet(name, nullptr)->writeNumber(0, 0, 1, nullptr);
    const fs::path file = ledgerline::test::scratchDir() / "three.xls";
    ledgerline::test::writeFile(file, ledgerline::test::bytesOf(*made));
    const std::string path = file.string();
    const std::u16string wide(path.begin(), path.end());

    BookPtr book = newXlsBook();
    // The type and name queries below answer from the sheet list alone.
    ASSERT_TRUE(book->loadInfo(wide.c_str())) << messageOf(*book);
    ASSERT_EQ(book->sheetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(book->sheetType(i), SheetTypeSheet);
        EXPECT_EQ(messageOf(*book), "ok");
    }
    EXPECT_EQ(std::u16string(book->getSheetName(2)), u"Three");
    EXPECT_EQ(book->sheetType(3), SheetTypeUnknown);
    EXPECT_EQ(messageOf(*book), "index is out of range");

    // The calls that need sheets fail with this message because the list holds three entries while
    // no sheet is loaded.
    const std::string integrity = "integrity error: _boundSheets.size() != _sheets.size()";
    const struct {
        const char* what;
        std::function<bool()> call;
        std::string message;
    } refused[] = {
        {"getSheet", [&] { return book->getSheet(0) != nullptr; }, "index is out of range"},
        {"addSheet", [&] { return book->addSheet(u"Four", nullptr) != nullptr; }, integrity},
        {"insertSheet", [&] { return book->insertSheet(0, u"Four", nullptr) != nullptr; }, integrity},
        {"delSheet", [&] { return book->delSheet(0); }, "index is out of range"},
        {"moveSheet", [&] { return book->moveSheet(0, 2); }, "srcIndex is out of range"},
        {"saveRaw", [&] { return !ledgerline::test::bytesOf(*book).empty(); }, integrity},
    };
    // Every refused call leaves the sheet count at 3.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(messageOf(*book), c.message);
        EXPECT_EQ(book->sheetCount(), 3);
    }
}
