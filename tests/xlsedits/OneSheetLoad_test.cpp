// Loading one sheet of a book of three (loadSheet, loadPartially, loadRaw
// with a sheet): references to the sheets left out read #REF!, never
// another sheet; the names of those sheets go, names on them no longer show
// on the kept sheet, and the kept sheet's formulas keep their names.
#include "tests/support/TestSupport.h"
#include "tests/xlsedits/EditBooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// All output pointers are null, so only the lookup's result counts; scope is passed through as
// each test gives it.
bool hasName(ISheet& sheet, const char16_t* name, int scope) {
    return sheet.getNamedRange(name, nullptr, nullptr, nullptr, nullptr, scope, nullptr);
}

}  // namespace

// loadSheet and loadPartially read from a path, so the saved book goes to a scratch file; loadRaw
// takes the same bytes from memory.
TEST(OneSheetLoad, ReferencesToSheetsLeftOutReadRef) {
    const std::string bytes = savedBytes(*threeSheetBook());
    ASSERT_FALSE(bytes.empty());
    const fs::path file = scratchDir() / "three.xls";
    writeFile(file, bytes);
    const std::string path = file.string();
    const std::u16string wide(path.begin(), path.end());

    const struct {
        const char* what;
        std::function<bool(IBook&)> load;
    } loads[] = {
        {"loadSheet", [&](IBook& b) { return b.loadSheet(wide.c_str(), 1, nullptr); }},
        {"loadPartially", [&](IBook& b) { return b.loadPartially(wide.c_str(), 1, 0, 10, nullptr); }},
        {"loadRaw", [&](IBook& b) { return b.loadRaw(bytes.data(), unsigned(bytes.size()), 1, -1, -1); }},
    };
    for (const auto& l : loads) {
        SCOPED_TRACE(l.what);
        EditBook book(createXlsBook());
        ASSERT_TRUE(l.load(*book)) << book->errorMessage();
        // The same checks run after a save and a reload, so the #REF! tokens and the dropped names
        // are written to the file, not only shown in memory. Of the five names, only OnB and
        // BLocal are left, hence the count of 2.
        auto check = [](IBook& b, const char* when) {
            SCOPED_TRACE(when);
            ASSERT_EQ(b.sheetCount(), 1);
            ISheet& s = *b.getSheet(0);
            EXPECT_EQ(narrow(b.getSheetName(0)), "B");
            EXPECT_EQ(formulaAt(s, 1, 0), "#REF!A1*100+#REF!A1");
            EXPECT_EQ(formulaAt(s, 2, 0), "B!A1+1");
            EXPECT_EQ(formulaAt(s, 3, 0), "SUM(OnB)");
            EXPECT_FALSE(hasName(s, u"Glob", -2));
            EXPECT_TRUE(hasName(s, u"OnB", -1));
            EXPECT_TRUE(hasName(s, u"BLocal", 0));
            EXPECT_FALSE(hasName(s, u"ALocal", -2));
            EXPECT_FALSE(hasName(s, u"CLocal", -2));
            EXPECT_EQ(s.namedRangeSize(), 2);
        };
        check(*book, "loaded");
        const std::string saved = savedBytes(*book);
        ASSERT_FALSE(saved.empty()) << book->errorMessage();
        check(*loadedBook(saved), "saved and loaded again");
    }
}

// Keeping sheet 0 keeps Glob and ALocal, two names; keeping sheet 2 leaves only CLocal, so the
// names that survive depend on which sheet is loaded, not only on its position in the middle.
TEST(OneSheetLoad, TheFirstAndTheLastSheetKeepTheirOwnReferences) {
    const std::string bytes = savedBytes(*threeSheetBook());
    EditBook first = loadedBook(bytes, 0);
    ASSERT_EQ(first->sheetCount(), 1) << first->errorMessage();
    EXPECT_TRUE(hasName(*first->getSheet(0), u"Glob", -1));
    EXPECT_TRUE(hasName(*first->getSheet(0), u"ALocal", 0));
    EXPECT_EQ(first->getSheet(0)->namedRangeSize(), 2);
    EditBook last = loadedBook(bytes, 2);
    ASSERT_EQ(last->sheetCount(), 1) << last->errorMessage();
    EXPECT_TRUE(hasName(*last->getSheet(0), u"CLocal", 0));
    EXPECT_EQ(last->getSheet(0)->namedRangeSize(), 1);
}
