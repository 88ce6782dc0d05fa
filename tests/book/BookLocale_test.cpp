// The process's character-type locale as books set and restore it.
#include "tests/book/BookTestUtil.h"

#include "engine/tabulix.h"
#include "engine/xls/BookImplT.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace tabulix;
using ledgerline::test::messageOf;
using ledgerline::test::newXlsBook;

namespace {

std::string currentCtype() {
    return std::setlocale(LC_CTYPE, nullptr);
}

}  // namespace

// Puts the test process's locale back whatever a test did. (Outside the
// unnamed namespace: the tests derive from it.)
class BookLocale : public ::testing::Test {
protected:
    void SetUp() override { _before = currentCtype(); }
    void TearDown() override { std::setlocale(LC_CTYPE, _before.c_str()); }

private:
    std::string _before;
};

TEST_F(BookLocale, LastBookRestoresWhatTheFirstFound) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.utf8"), nullptr);
    const std::string original = currentCtype();

    auto first = newXlsBook();
    ASSERT_TRUE(first->setLocale("C"));
    auto second = newXlsBook();
    ASSERT_TRUE(second->setLocale("C"));
    EXPECT_EQ(currentCtype(), "C");

    // The first book goes while the second lives: the locale stays.
    first.reset();
    EXPECT_EQ(currentCtype(), "C");
    second.reset();
    EXPECT_EQ(currentCtype(), original);
}

TEST_F(BookLocale, DestroyedInCreationOrderToo) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.utf8"), nullptr);
    const std::string original = currentCtype();
    auto first = newXlsBook();
    auto second = newXlsBook();
    second->setLocale("C");
    second.reset();
    first->setLocale("C");
    first.reset();
    EXPECT_EQ(currentCtype(), original);
}

TEST_F(BookLocale, SetLocale) {
    auto book = newXlsBook();
    auto* impl = static_cast<BookImpl*>(book.get());

    EXPECT_TRUE(book->setLocale("C"));
    EXPECT_EQ(messageOf(*book), "ok");
    EXPECT_EQ(impl->separator(), u',');

    EXPECT_FALSE(book->setLocale("Klingon_Qo'noS.1252"));
    EXPECT_EQ(messageOf(*book), "setlocale error (2)");
    EXPECT_EQ(impl->separator(), u',');  // a refused name changes nothing
    EXPECT_EQ(currentCtype(), "C");

    EXPECT_FALSE(book->setLocale(nullptr));
    EXPECT_EQ(messageOf(*book), "setlocale error (1)");

    EXPECT_TRUE(book->setLocale("C.utf8"));
    EXPECT_EQ(impl->separator(), u',');
}

TEST_F(BookLocale, ARefusedNameKeepsTheSeparatorInBothEngines) {
    // Names no runtime knows, some of them naming a decimal-comma country.
    const char* refused[] = {"de_DE.NO-SUCH-CHARSET", "German_Germany.NOPE", "no_SUCH.locale"};
    for (IBook* (*create)() : {createXlsBook, createXlsxBook}) {
        IBook* book = create();
        ASSERT_TRUE(book->setLocale("C"));
        ISheet* sheet = book->addSheet(u"S", nullptr);
        ASSERT_TRUE(sheet->writeFormula(0, 0, u"SUM(1,2)", nullptr));
        for (const char* name : refused) {
            EXPECT_FALSE(book->setLocale(name)) << name;
            EXPECT_STREQ(book->errorMessage(), "setlocale error (2)");
            EXPECT_EQ(currentCtype(), "C");
            EXPECT_EQ(std::u16string(sheet->readFormula(0, 0, nullptr)), u"SUM(1,2)") << name;
        }
        book->release();
    }
}
