// Hyperlinks and ignored errors as the sheet makes them, against independent
// readers: a book saved with them opens in xlrd and in LibreOffice with every
// target and location intact, and loads back with its links and ranges.
#include "engine/tabulix.h"
#include "tests/records/HyperlinkListing.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

using BookPtr = std::unique_ptr<IBook, void (*)(IBook*)>;

// Wraps a new book in a unique_ptr whose deleter calls release(), so each book is released when
// its pointer leaves scope, also when an ASSERT returns from the test early.
BookPtr newBook() {
    return BookPtr(createXlsBook(), [](IBook* b) { b->release(); });
}

}  // namespace

TEST(LinkInterop, HyperlinksAndIgnoredErrorsSurviveASaveAndOpenElsewhere) {
    const struct {
        const char16_t* text;
        std::u16string target;
    } links[] = {
        {u"web", u"https://host/page#part"},
        {u"file", u"book.xls#Sheet1!A1"},
        {u"here", u"Links!B2"},
        {u"mail", u"mailto:a@example.com"},
    };
    const fs::path dir = scratchDir();
    const fs::path file = dir / "links.xls";
    const std::string narrowPath = file.string();
    // The narrow path is widened one char to one char16_t, the form that save and load take here.
    const std::u16string path(narrowPath.begin(), narrowPath.end());
    {
        // This book lives in its own block, so it is released before a second book loads the same
        // file.
        BookPtr book = newBook();
        ISheet* sheet = book->addSheet(u"Links", nullptr);
        ASSERT_NE(sheet, nullptr);
        for (int row = 0; row < int(std::size(links)); ++row) {
            sheet->writeString(row, 0, links[row].text, nullptr, TypeString);
            sheet->addHyperlink(links[row].target.c_str(), row, row, 0, 0);
            // addHyperlink is judged by the book's message; a refused target stops the test here
            // and not later at the reading back.
            ASSERT_EQ(std::string(book->errorMessage()), "ok");
        }
        // Rows 0 to 5 of column 1, in the argument order first row, first column, last row, last
        // column.
        ASSERT_TRUE(sheet->addIgnoredError(0, 1, 5, 1, IgnoredError(1)));
        ASSERT_TRUE(book->save(path.c_str(), false)) << book->errorMessage();
    }

    BookPtr loaded = newBook();
    ASSERT_TRUE(loaded->load(path.c_str(), nullptr)) << loaded->errorMessage();
    ISheet* sheet = loaded->getSheet(0);
    ASSERT_EQ(sheet->hyperlinkSize(), int(std::size(links)));
    for (int i = 0; i < int(std::size(links)); ++i) {
        int rowFirst = -1, rowLast = -1, colFirst = -1, colLast = -1;
        EXPECT_EQ(std::u16string(sheet->hyperlink(i, &rowFirst, &rowLast, &colFirst, &colLast)), links[i].target);
        // Each link was placed on the row equal to its index, so the first row also shows that the
        // order of the links survived.
        EXPECT_EQ(rowFirst, i);
    }
    // The ignored-error range came back with its group: adding it again is refused.
    EXPECT_FALSE(sheet->addIgnoredError(0, 1, 5, 1, IgnoredError(1)));
    EXPECT_EQ(std::string(loaded->errorMessage()), "ignored error already exists");

    // The rest needs outside programs; GTEST_SKIP ends the test here only after the library's own
    // round trip has already passed.
    if (!haveProgram(systemPython())) GTEST_SKIP() << "no /usr/bin/python3";
    auto xlrd = xlrdHyperlinks(file);
    ASSERT_EQ(xlrd.status, 0) << xlrd.output;
    // As expected here, xlrd splits the file link into file and location, gives the in-book link
    // no URL and prints None for a part that is absent.
    EXPECT_EQ(xlrd.output,
              "0 url https://host/page#part None\n"
              "1 local file book.xls Sheet1!A1\n"
              "2 workbook None Links!B2\n"
              "3 url mailto:a@example.com None\n");

    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
    const fs::path xlsx = sofficeConvert(file, "xlsx", dir);
    // An empty path from the conversion means LibreOffice produced no xlsx file.
    ASSERT_FALSE(xlsx.empty()) << "LibreOffice did not open the workbook";
    auto opened = openpyxlHyperlinks(xlsx);
    ASSERT_EQ(opened.status, 0) << opened.output;
    // Read back through openpyxl, the fragment of the web link comes out as its location "part",
    // while xlrd above kept it inside the URL.
    EXPECT_EQ(opened.output,
              "web https://host/page part\n"
              "file book.xls Sheet1!A1\n"
              "here None Links!B2\n"
              "mail mailto:a@example.com None\n");
}
