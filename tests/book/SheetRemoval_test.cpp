// A sheet removed from a book of either engine: formulas of the other sheets
// that named it read "#REF!" in its place, with their cells kept, and 3-D
// spans that began or ended on it close in on the sheets left; references to
// other sheets stay. The same before a save and after the read of it.
#include "tests/book/BookTestUtil.h"

#include "engine/tabulix.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabulix;
using ledgerline::test::BookPtr;

class SheetRemoval : public ::testing::TestWithParam<ledgerline::test::Engine> {};

TEST_P(SheetRemoval, FormulasNamingTheSheetReadRef) {
    BookPtr book(GetParam().create());
    ASSERT_TRUE(book);
    for (const char16_t* name : {u"Main", u"Jan", u"Feb", u"Mar", u"Apr"}) ASSERT_TRUE(book->addSheet(name, nullptr));
    struct Case {
        int row;
        const char16_t* written;
        const char16_t* afterJan;  // Jan removed
        const char16_t* afterApr;  // then Apr removed
    } cases[] = {
        {0, u"Jan!A1*2", u"#REF!A1*2", u"#REF!A1*2"},
        {1, u"SUM(Jan!A1:B2)+Feb!C3", u"SUM(#REF!A1:B2)+Feb!C3", u"SUM(#REF!A1:B2)+Feb!C3"},
        {2, u"SUM(Jan:Mar!A1)", u"SUM(Feb:Mar!A1)", u"SUM(Feb:Mar!A1)"},
        {3, u"SUM(Feb:Apr!A1)", u"SUM(Feb:Apr!A1)", u"SUM(Feb:Mar!A1)"},
        {4, u"Apr!B2+Main!A1", u"Apr!B2+Main!A1", u"#REF!B2+Main!A1"},
    };
    ISheet* main = book->getSheet(0);
    for (const auto& c : cases) ASSERT_TRUE(main->writeFormula(c.row, 0, c.written, nullptr)) << book->errorMessage();
    auto check = [&](const char* step, const char16_t* Case::*expected) {
        ISheet* sheet = book->getSheet(0);
        for (const auto& c : cases) {
            const char16_t* text = sheet->readFormula(c.row, 0, nullptr);
            EXPECT_EQ(std::u16string(text ? text : u"(none)"), std::u16string(c.*expected)) << step << " row " << c.row;
        }
    };
    auto reload = [&] {
        const char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
        const std::string bytes(data, size);
        book.reset(GetParam().create());
        ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << book->errorMessage();
    };
    ASSERT_TRUE(book->delSheet(1)) << book->errorMessage();
    check("Jan removed", &Case::afterJan);
    reload();
    check("Jan removed, read again", &Case::afterJan);
    ASSERT_TRUE(book->delSheet(3)) << book->errorMessage();
    check("Apr removed", &Case::afterApr);
    reload();
    check("Apr removed, read again", &Case::afterApr);
}

INSTANTIATE_TEST_SUITE_P(Engines, SheetRemoval, ledgerline::test::bothEngines(), ledgerline::test::engineLabel);
