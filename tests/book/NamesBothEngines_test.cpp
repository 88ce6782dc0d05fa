// Sheet names and defined names as both engines take them: one name whatever
// its letter case, in any script; one defined name of a name and scope,
// whichever sheet sets it; the characters a defined name may hold.
#include "tests/book/BookTestUtil.h"

#include "engine/tabulix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tabulix;
using ledgerline::test::BookPtr;

class BothEnginesNames : public ::testing::TestWithParam<ledgerline::test::Engine> {
protected:
    // A new book of the engine with the sheets S0, S1 and S2.
    void SetUp() override {
        book.reset(GetParam().create());
        ASSERT_TRUE(book);
        for (const char16_t* name : {u"S0", u"S1", u"S2"}) ASSERT_TRUE(book->addSheet(name, nullptr));
    }
    ISheet& sheet(int index) { return *book->getSheet(index); }
    std::string message() { return book->errorMessage(); }
    // The named ranges of each sheet in turn.
    std::vector<int> rangesPerSheet() {
        std::vector<int> counts;
        for (int i = 0; i < book->sheetCount(); ++i) counts.push_back(sheet(i).namedRangeSize());
        return counts;
    }
    // The book saved to memory and loaded again in its place.
    void saveAndLoad() {
        const char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(book->saveRaw(&data, &size)) << message();
        const std::string bytes(data, size);
        book.reset(GetParam().create());
        ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << message();
    }
    // The first row of the range getNamedRange finds, or -1.
    int rowOf(int at, const char16_t* name, int scope) {
        int rowFirst = -1, rowLast = -1, colFirst = -1, colLast = -1;
        bool hidden = false;
        if (!sheet(at).getNamedRange(name, &rowFirst, &rowLast, &colFirst, &colLast, scope, &hidden)) return -1;
        return rowFirst;
    }

    BookPtr book;
};

namespace {

struct CasePair {
    const char16_t* first;
    const char16_t* second;
};

// Two spellings of one name in several scripts.
const CasePair casePairs[] = {
    {u"Data", u"DATA"},
    {u"Äpfel", u"äpfel"},
    {u"Отчет", u"отчет"},
    {u"Σύνολο", u"σύνολο"},
    {u"Ταμείο", u"ΤΑΜΕΊΟ"},
    {u"Ավելի", u"ԱՎԵԼԻ"},
};

}  // namespace

TEST_P(BothEnginesNames, SheetNamesAreOneWhateverTheirLetterCase) {
    for (const CasePair& pair : casePairs) {
        SCOPED_TRACE(std::string(GetParam().label));
        ISheet* made = book->addSheet(pair.first, nullptr);
        ASSERT_TRUE(made) << message();
        const int count = book->sheetCount();
        EXPECT_EQ(book->addSheet(pair.second, nullptr), nullptr);
        EXPECT_EQ(message(), "book already contains such sheet name");
        EXPECT_EQ(book->insertSheet(0, pair.second, nullptr), nullptr);
        EXPECT_EQ(message(), "book already contains such sheet name");
        sheet(0).setName(pair.second);
        EXPECT_EQ(message(), "book already contains such sheet name");
        EXPECT_EQ(book->sheetCount(), count);
        // A sheet takes another letter case of its own name.
        made->setName(pair.second);
        EXPECT_EQ(message(), "ok");
        EXPECT_EQ(std::u16string(made->name()), pair.second);
    }
    // Names that differ in more than letter case are two names.
    EXPECT_TRUE(book->addSheet(u"Отчеты", nullptr)) << message();
    EXPECT_TRUE(book->addSheet(u"Aepfel", nullptr)) << message();
}

TEST_P(BothEnginesNames, DefinedNamesAreOneWhateverTheirLetterCase) {
    for (const CasePair& pair : casePairs) {
        SCOPED_TRACE(std::string(GetParam().label));
        ASSERT_TRUE(sheet(0).setNamedRange(pair.first, 1, 2, 1, 2, -1, false)) << message();
        EXPECT_EQ(rowOf(0, pair.second, -1), 1);
        // Set in the other letter case: the same name, rewritten.
        ASSERT_TRUE(sheet(0).setNamedRange(pair.second, 4, 5, 1, 2, -1, false)) << message();
        EXPECT_EQ(sheet(0).namedRangeSize(), 1);
        EXPECT_EQ(rowOf(0, pair.first, -1), 4);
        EXPECT_TRUE(sheet(0).delNamedRange(pair.first, -1)) << message();
        EXPECT_EQ(sheet(0).namedRangeSize(), 0);
        EXPECT_EQ(rowOf(0, pair.second, -1), -1);
    }
    // One name of each letter case in one scope, then found in either.
    ASSERT_TRUE(sheet(0).setNamedRange(u"Rate", 1, 1, 1, 1, -1, false));
    ASSERT_TRUE(sheet(0).setNamedRange(u"RATE", 3, 3, 1, 1, -1, false));
    ASSERT_TRUE(sheet(1).setNamedRange(u"rate", 7, 7, 1, 1, 1, false));  // S1's own
    saveAndLoad();
    EXPECT_EQ(rangesPerSheet(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(rowOf(0, u"rAtE", -1), 3);
    EXPECT_EQ(rowOf(1, u"RATE", 1), 7);
    EXPECT_TRUE(sheet(0).delNamedRange(u"RATE", -1)) << message();
    EXPECT_TRUE(sheet(1).delNamedRange(u"Rate", 1)) << message();
    EXPECT_EQ(rangesPerSheet(), (std::vector<int>{0, 0, 0}));
}

TEST_P(BothEnginesNames, ANameSetFromAnotherSheetIsRewrittenThere) {
    ASSERT_TRUE(sheet(0).setNamedRange(u"Book", 1, 1, 1, 1, -1, false));
    ASSERT_TRUE(sheet(1).setNamedRange(u"Book", 2, 2, 1, 1, -1, false)) << message();
    ASSERT_TRUE(sheet(0).setNamedRange(u"Local", 1, 1, 1, 1, 2, false));  // S2's own name over S0
    ASSERT_TRUE(sheet(2).setNamedRange(u"LOCAL", 5, 5, 1, 1, -2, false)) << message();
    ASSERT_TRUE(sheet(1).setNamedRange(u"local", 6, 6, 1, 1, 2, false)) << message();
    EXPECT_EQ(rangesPerSheet(), (std::vector<int>{0, 2, 0}));
    saveAndLoad();
    EXPECT_EQ(rangesPerSheet(), (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(rowOf(1, u"Book", -1), 2);
    EXPECT_EQ(rowOf(1, u"Local", 2), 6);
}

TEST_P(BothEnginesNames, DefinedNamesHoldOnlyTheCharactersExcelTakes) {
    const char* invalid = "name has an invalid character";
    const struct {
        const char16_t* name;
        const char* message;
    } cases[] = {
        {u"a+b", invalid}, {u"a!b", invalid}, {u"a,b", invalid}, {u"a(b)", invalid},
        {u"a\"b", invalid}, {u"a#b", invalid}, {u"a-b", invalid}, {u"a:b", invalid},
        {u"2020", "name must begin with a letter, an underscore or a backslash"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(sheet(0).setNamedRange(c.name, 0, 0, 0, 0, -1, false));
        EXPECT_EQ(message(), c.message);
    }
    EXPECT_EQ(sheet(0).namedRangeSize(), 0);
    for (const char16_t* name : {u"a.b", u"a_b", u"\\a\\b", u"Größe", u"Итог2"})
        EXPECT_TRUE(sheet(0).setNamedRange(name, 0, 0, 0, 0, -1, false)) << message();
    EXPECT_EQ(sheet(0).namedRangeSize(), 5);
}

INSTANTIATE_TEST_SUITE_P(Engines, BothEnginesNames, ledgerline::test::bothEngines(), ledgerline::test::engineLabel);
