// A cell format copied from another book keeps its number format: a format
// the source's file defined, also under an id of the built-in range (as
// Gnumeric's files define id 50), travels as its text to a custom id of the
// target, binary or Open XML; built-in ids the file did not define stay.
#include "tests/xlsedits/EditBooks.h"

#include "engine/xls/BookImplT.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

using BookPtr = EditBook;
BookPtr newXlsBook() { return BookPtr(createXlsBook()); }

}  // namespace

TEST(FormatCopy, FormatsTheSourceFileDefinedTravelAsText) {
    const std::string file = fileWithFormat50();
    BookPtr source = newXlsBook();
    ASSERT_TRUE(source->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1)) << source->errorMessage();
    IFormat* euro = source->format(21);
    ASSERT_EQ(euro->numFormat(), 50);
    ASSERT_EQ(std::u16string(source->customNumFormat(50)), kEuro);

    struct Target {
        const char* what;
        IBook* (*make)();
    };
    for (const Target& t : {Target{"binary", createXlsBook}, Target{"Open XML", createXlsxBook}}) {
        SCOPED_TRACE(t.what);
        BookPtr target(t.make());
        IFormat* copy = target->addFormat(euro);
        ASSERT_NE(copy, nullptr) << target->errorMessage();
        EXPECT_GE(copy->numFormat(), 164);
        const char16_t* text = target->customNumFormat(copy->numFormat());
        EXPECT_EQ(std::u16string(text ? text : u"<none>"), kEuro);
        // A built-in id the file did not define means the same everywhere.
        EXPECT_EQ(target->addFormat(source->format(22))->numFormat(), NumFormatNumber_sep);
    }

    // Within its own book the format keeps its id; saved, the copy's text is
    // in the file.
    EXPECT_EQ(source->addFormat(euro)->numFormat(), 50);
    BookPtr target = newXlsBook();
    target->addSheet(u"Sheet1", nullptr);
    IFormat* copy = target->addFormat(euro);
    target->getSheet(0)->writeNumber(0, 0, 1234.5, copy);
    const std::string saved = savedBytes(*target);
    BookPtr back = newXlsBook();
    ASSERT_TRUE(back->loadRaw(saved.data(), unsigned(saved.size()), -1, -1, -1)) << back->errorMessage();
    IFormat* cell = back->getSheet(0)->cellFormat(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(std::u16string(back->customNumFormat(cell->numFormat())), kEuro);
}
