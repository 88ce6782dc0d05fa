// Strict books built by the engine: every part they save is of the strict
// edition, and what they hold reads back through the factory's proxy.
#include "engine/tabulix.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/XMLBookProxy.h"
#include "tests/support/PackageWalker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace tabulix;
using ledgerline::test::strictEditionProblems;
using ledgerline::test::zipEntries;
using StrictBook = XMLBookImplT<char16_t, excelStrict_tag>;

struct Releaser {
    void operator()(IBook* book) const { book->release(); }
};
using BookPtr = std::unique_ptr<IBook, Releaser>;

std::string saved(IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    return std::string(data ? data : "", size);
}

TEST(StrictBook, SmokeAllStrict) {
    BookPtr book(new StrictBook());
    ISheet* sheet = book->addSheet(u"Data", nullptr);
    ASSERT_NE(sheet, nullptr) << book->errorMessage();
    EXPECT_TRUE(sheet->writeNumber(0, 0, 2.5, nullptr));
    EXPECT_TRUE(sheet->writeString(1, 0, u"text", nullptr, TypeString));
    std::string bytes = saved(*book);
    EXPECT_EQ(strictEditionProblems(bytes), std::vector<std::string>{});
    BookPtr back(createXlsxBook());
    EXPECT_TRUE(back->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << back->errorMessage();
    EXPECT_TRUE(dynamic_cast<XMLBookProxy<char16_t>*>(back.get())->holdsStrictBook());
    ISheet* s = back->getSheet(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->readNumber(0, 0, nullptr), 2.5);
    EXPECT_EQ(std::u16string(s->readString(1, 0, nullptr)), u"text");
}

}  // namespace
