// A text written over a text takes its shared-string entry in place only when
// no other LABELSST record of the book's sheets holds the entry: every way a
// second holder comes about (writes, copies of cells and sheets, loading,
// moved rows) keeps the other cell's text, and deleting the sheet that held
// it frees the entry again. The books are read back by us and by xlrd.
#include "tests/sheet/SheetTestUtil.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

std::u16string text(const char16_t* s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

// The book saved and loaded again.
BookPtr reloaded(IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    BookPtr back(createXlsBook());
    if (!book.saveRaw(&data, &size) || !back->loadRaw(data, size, -1, -1, -1))
        return nullptr;
    return back;
}

// Where the second holder of the text stands once the case has made it.
struct Place {
    int sheet, row, col;
};

struct Case {
    const char* what;
    // Writes "shared" into Sheet1!A1 (or finds it there) and makes a second
    // holder; returns the book to go on with and the holder's place (sheet
    // -1: the holder is gone).
    std::function<Place(BookPtr& book)> make;
    // Entries after A1 takes a new text: 1 when it took its entry in place.
    uint32_t entries;
};

void writeShared(IBook& book, int sheet, int row, int col) {
    ASSERT_TRUE(book.getSheet(sheet)->writeString(row, col, u"shared", nullptr, TypeString)) << book.errorMessage();
}

const Case cases[] = {
    {"a second cell of the sheet",
     [](BookPtr& b) {
         writeShared(*b, 0, 0, 0), writeShared(*b, 0, 5, 2);
         return Place{0, 5, 2};
     },
     2},
    {"a cell of another sheet",
     [](BookPtr& b) {
         b->addSheet(u"Two", nullptr);
         writeShared(*b, 0, 0, 0), writeShared(*b, 1, 3, 3);
         return Place{1, 3, 3};
     },
     2},
    {"a cell copied from it",
     [](BookPtr& b) {
         writeShared(*b, 0, 0, 0);
         EXPECT_TRUE(b->getSheet(0)->copyCell(0, 0, 7, 1));
         return Place{0, 7, 1};
     },
     2},
    {"a copy over a cell that held another text",
     [](BookPtr& b) {
         writeShared(*b, 0, 0, 0);
         EXPECT_TRUE(b->getSheet(0)->writeString(7, 1, u"before", nullptr, TypeString));
         EXPECT_TRUE(b->getSheet(0)->copyCell(0, 0, 7, 1));
         return Place{0, 7, 1};
     },
     3},
    {"a copy of the sheet",
     [](BookPtr& b) {
         writeShared(*b, 0, 0, 0);
         EXPECT_NE(b->insertSheet(1, u"Copy", b->getSheet(0)), nullptr) << b->errorMessage();
         return Place{1, 0, 0};
     },
     2},
    {"a second cell, the book loaded",
     [](BookPtr& b) {
         writeShared(*b, 0, 0, 0), writeShared(*b, 0, 9, 9);
         b = reloaded(*b);
         return Place{0, 9, 9};
     },
     2},
    {"a cell of another sheet, the book loaded",
     [](BookPtr& b) {
         b->addSheet(u"Two", nullptr);
         writeShared(*b, 0, 0, 0), writeShared(*b, 1, 0, 0);
         b = reloaded(*b);
         return Place{1, 0, 0};
     },
     2},
    {"a loaded copy of the sheet",
     [](BookPtr& b) {
         writeShared(*b, 0, 0, 0);
         b = reloaded(*b);
         EXPECT_NE(b->addSheet(u"Copy", b->getSheet(0)), nullptr) << b->errorMessage();
         return Place{1, 0, 0};
     },
     2},
    {"a cell moved down by inserted rows",
     [](BookPtr& b) {
         writeShared(*b, 0, 0, 0), writeShared(*b, 0, 4, 0);
         EXPECT_TRUE(b->getSheet(0)->insertRow(2, 3, false));
         return Place{0, 6, 0};
     },
     2},
    {"a cell moved left by removed columns",
     [](BookPtr& b) {
         writeShared(*b, 0, 0, 0), writeShared(*b, 0, 1, 6);
         EXPECT_TRUE(b->getSheet(0)->removeCol(2, 4, false));
         return Place{0, 1, 3};
     },
     2},
    // A cleared or overwritten cell's record stays in the sheet until it is
    // saved and loaded: it still holds the entry.
    {"a cleared cell",
     [](BookPtr& b) {
         writeShared(*b, 0, 0, 0), writeShared(*b, 0, 2, 2);
         EXPECT_TRUE(b->getSheet(0)->clear(2, 2, 2, 2));
         return Place{-1, 0, 0};
     },
     2},
    {"a cell overwritten by a number",
     [](BookPtr& b) {
         writeShared(*b, 0, 0, 0), writeShared(*b, 0, 2, 2);
         EXPECT_TRUE(b->getSheet(0)->writeNumber(2, 2, 4, nullptr));
         return Place{-1, 0, 0};
     },
     2},
    {"a cleared cell, the book loaded",
     [](BookPtr& b) {
         writeShared(*b, 0, 0, 0), writeShared(*b, 0, 2, 2);
         EXPECT_TRUE(b->getSheet(0)->clear(2, 2, 2, 2));
         b = reloaded(*b);
         return Place{-1, 0, 0};
     },
     1},
    {"a cell of a deleted sheet",
     [](BookPtr& b) {
         b->addSheet(u"Two", nullptr);
         writeShared(*b, 0, 0, 0), writeShared(*b, 1, 0, 0);
         EXPECT_TRUE(b->delSheet(1));
         return Place{-1, 0, 0};
     },
     1},
    {"a cell of a deleted copy of the sheet",
     [](BookPtr& b) {
         writeShared(*b, 0, 0, 0);
         EXPECT_NE(b->addSheet(u"Copy", b->getSheet(0)), nullptr);
         EXPECT_TRUE(b->delSheet(1));
         return Place{-1, 0, 0};
     },
     1},
    {"no other cell",
     [](BookPtr& b) {
         writeShared(*b, 0, 0, 0);
         return Place{-1, 0, 0};
     },
     1},
};

// For each .xls given: "file|sheet|row|col|text" for every text cell, as xlrd reads them.
const char* const kXlrdTexts = R"PY(
import sys, os, xlrd
for path in sys.argv[1:]:
    b = xlrd.open_workbook(path)
    for i in range(b.nsheets):
        s = b.sheet_by_index(i)
        for r in range(s.nrows):
            for c in range(s.ncols):
                if s.cell_type(r, c) == xlrd.XL_CELL_TEXT:
                    print('%s|%d|%d|%d|%s' % (os.path.basename(path), i, r, c, s.cell_value(r, c)))
)PY";

TEST(SharedStringUses, ATextWrittenOverATextKeepsEveryOtherHoldersText) {
    const fs::path dir = scratchDir() / "shared-string-uses";
    fs::create_directories(dir);
    std::vector<std::string> files, expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        BookPtr book(createXlsBook());
        book->addSheet(u"Sheet1", nullptr);
        const Place holder = c.make(book);
        ASSERT_TRUE(book);
        ISheet* first = book->getSheet(0);
        ASSERT_TRUE(first->writeString(0, 0, u"new", nullptr, TypeString)) << book->errorMessage();
        EXPECT_EQ(static_cast<BookImpl&>(*book).sst().strMap.size(), c.entries);
        auto check = [&](IBook& b) {
            EXPECT_EQ(text(b.getSheet(0)->readString(0, 0, nullptr)), u"new");
            if (holder.sheet >= 0) {
                EXPECT_EQ(text(b.getSheet(holder.sheet)->readString(holder.row, holder.col, nullptr)), u"shared");
            }
        };
        check(*book);
        BookPtr back = reloaded(*book);
        ASSERT_TRUE(back);
        check(*back);

        const std::string name = "case" + std::to_string(i) + ".xls";
        const char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(book->saveRaw(&data, &size));
        writeFile(dir / name, std::string(data, size));
        files.push_back((dir / name).string());
        expected.push_back(name + "|0|0|0|new");
        if (holder.sheet >= 0)
            expected.push_back(name + "|" + std::to_string(holder.sheet) + "|" + std::to_string(holder.row) + "|" +
                               std::to_string(holder.col) + "|shared");
    }
    if (!fs::exists(systemPython()))
        GTEST_SKIP() << "python3 is missing";
    const CommandResult read = runPython(kXlrdTexts, files);
    ASSERT_EQ(read.status, 0) << read.output;
    // Every text cell reads what it was given, and there are no others.
    std::vector<std::string> got = nonEmptyLines(read.output);
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << read.output;
}

}  // namespace
