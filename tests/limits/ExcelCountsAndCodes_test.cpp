// More of what Excel refuses or cuts although the file formats could carry
// it, the same in the binary engine and both Open XML flavours: manual page
// breaks a direction, the default font's size, data validations in a sheet
// and number format codes Excel cannot parse. Codes a file brings are kept.
#include "engine/xlsx/Styles.h"
#include "tests/limits/LimitsEngines.h"
#include "tests/support/BookPtr.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabulix;
using ledgerline::test::BookPtr;
using ledgerline::test::kBookEngines;
using ledgerline::test::BookEngine;
using ledgerline::test::savedPart;

namespace {

// Rows show it (a binary sheet has 256 columns); the Open XML columns are
// checked with the sheet's settings.
TEST(ExcelCounts, PageBreaksOf1026ADirection) {
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        for (int i = 1; i <= 1026; ++i) ASSERT_TRUE(sheet->setHorzPageBreak(i * 3, true)) << book->errorMessage();
        EXPECT_FALSE(sheet->setHorzPageBreak(5000, true));
        EXPECT_STREQ(book->errorMessage(), "number of pagebreaks is exceed limit");
        EXPECT_EQ(sheet->getHorzPageBreakSize(), 1026);
        EXPECT_TRUE(sheet->setHorzPageBreak(3, false));
        EXPECT_TRUE(sheet->setHorzPageBreak(5000, true)) << book->errorMessage();
        if (engine.openXml) {
            EXPECT_NE(savedPart(*book, "xl/worksheets/sheet1.xml").find("<rowBreaks count=\"1026\""), std::string::npos);
        }
    }
}

// Excel shows fonts of 1 to 409 points: the default font is cut to them as
// every font setter cuts a size.
TEST(ExcelCounts, DefaultFontSizeOf1To409Points) {
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        for (auto [given, kept] : {std::pair{500, 409}, {409, 409}, {0, 1}, {-7, 1}, {1, 1}, {12, 12}}) {
            BookPtr book(engine.make());
            book->addSheet(u"Data", nullptr);
            book->setDefaultFont(u"Arial", given);
            EXPECT_STREQ(book->errorMessage(), "ok");
            int size = 0;
            EXPECT_EQ(std::u16string(book->defaultFont(&size)), u"Arial");
            EXPECT_EQ(size, kept) << given;
            if (engine.openXml) {
                EXPECT_NE(savedPart(*book, "xl/styles.xml").find("<sz val=\"" + std::to_string(kept) + "\"/>"),
                          std::string::npos)
                    << given;
            }
        }
    }
}

// 65,534 validation rules in a sheet; the binary engine adds none.
TEST(ExcelCounts, DataValidationsOf65534ASheet) {
    for (const BookEngine& engine : kBookEngines) {
        if (!engine.openXml) continue;
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        auto add = [&](int i) {
            sheet->addDataValidation(ValidationTypeWhole, ValidationOpBetween, i / 16, i / 16, i % 16, i % 16, u"1",
                                     u"9", true, false, true, true, nullptr, nullptr, nullptr, nullptr,
                                     ValidationErrStop);
        };
        for (int i = 0; i < 65534; ++i) {
            add(i);
            ASSERT_STREQ(book->errorMessage(), "ok") << i;
        }
        const std::string before = savedPart(*book, "xl/worksheets/sheet1.xml");
        add(65534);
        EXPECT_STREQ(book->errorMessage(), "too many data validations in the sheet");
        EXPECT_EQ(savedPart(*book, "xl/worksheets/sheet1.xml"), before);
    }
}

// Codes Excel parses are taken; codes it cannot are refused with a message
// and nothing is added.
TEST(ExcelCodes, NumberFormatCodesExcelCannotParseAreRefused) {
    const std::u16string longest = u"0" + std::u16string(254, u'#');
    const struct {
        std::u16string code;
        const char* message;  // "ok": taken
    } cases[] = {
        {u"0.00\"abc\"", "ok"},
        {u"0.00\"a\\\"", "ok"},  // a backslash inside quotes is a character
        {u"[$-409]d-mmm-yy", "ok"},
        {u"[h]:mm:ss", "ok"},
        {u"\\[0\\]", "ok"},
        {u"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", "ok"},
        {u"[>100]0;[<=-100]-0;0", "ok"},
        {u"0;-0;\"zero\";@", "ok"},
        {u"[Color10]0.00;[Red]-0.00", "ok"},
        {u"0;0;0;\"a;b\"", "ok"},
        {u"*;0", "ok"},  // the fill takes the ";" as its character
        {u"_\"0", "ok"},
        {longest, "ok"},
        {u"0.00\"abc", "number format has an unclosed quote"},
        {u"[Red0.00", "number format has an unclosed bracket"},
        {u"0;0;0;@;0", "number format has more than 4 sections"},
        {u"0.00\\", "number format ends with a backslash"},
        {longest + u"#", "string is too long"},
        {u"0" + std::u16string(300, u'#'), "string is too long"},
    };
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.code.begin(), c.code.begin() + std::ptrdiff_t(std::min<size_t>(30, c.code.size()))));
            const int id = book->addCustomNumFormat(c.code.c_str());
            EXPECT_STREQ(book->errorMessage(), c.message);
            if (std::string(c.message) == "ok") {
                ASSERT_GE(id, 164);
                EXPECT_EQ(std::u16string(book->customNumFormat(id)), c.code);
            } else {
                EXPECT_EQ(id, 0);
            }
        }
    }
}

// A code a file brings is kept as it is, read and carried with a copied
// format into either engine's book.
TEST(ExcelCodes, CodesAFileBringsAreKept) {
    const std::u16string odd = u"0.00\"abc";
    XMLBook written;
    written.addSheet(u"Data", nullptr);
    const int id = written.styles()->addCustomNumFormat(odd.c_str());
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(written.saveRaw(&data, &size)) << written.errorMessage();
    BookPtr loaded(createXlsxBook());
    ASSERT_TRUE(loaded->loadRaw(data, size, -1, -1, -1)) << loaded->errorMessage();
    EXPECT_EQ(std::u16string(loaded->customNumFormat(id)), odd);
    IFormat* source = loaded->addFormat(nullptr);
    ASSERT_NE(source, nullptr);
    source->setNumFormat(id);
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        IFormat* copy = book->addFormat(source);
        ASSERT_NE(copy, nullptr) << book->errorMessage();
        EXPECT_EQ(std::u16string(book->customNumFormat(copy->numFormat())), odd);
    }
}

}  // namespace
