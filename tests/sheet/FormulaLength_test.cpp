// Formulas longer than one FORMULA record can hold are refused by the
// writers, the cell left as it was, so that the book still saves; a formula
// that just fits is written and saved.
#include "tests/sheet/SheetTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tabulix;
using ledgerline::test::SheetFixture;

namespace {

// count string constants of `length` characters joined by &.
std::u16string joinedTexts(int count, int length) {
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += u'&';
        text += u'"' + std::u16string(size_t(length), char16_t(u'a' + i % 26)) + u'"';
    }
    return text;
}

// 1+1+...: count terms.
std::u16string terms(int count) {
    std::u16string text = u"1";
    for (int i = 1; i < count; ++i)
        text += u"+1";
    return text;
}

bool saves(IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    return book.saveRaw(&data, &size);
}

}  // namespace

TEST(FormulaLength, TooLongForOneRecordIsRefusedAndTheBookStillSaves) {
    const struct {
        const char* what;
        std::u16string text;
    } cases[] = {
        {"20 texts of 250 characters", joinedTexts(20, 250)},
        {"3000 terms", terms(3000)},
        {"16 texts of 255 characters", joinedTexts(16, 255)},
    };
    const std::function<bool(ISheet&, const char16_t*)> writers[] = {
        [](ISheet& s, const char16_t* t) { return s.writeFormula(0, 0, t, nullptr); },
        [](ISheet& s, const char16_t* t) { return s.writeFormulaNumber(0, 0, t, 1, nullptr); },
        [](ISheet& s, const char16_t* t) { return s.writeFormulaString(0, 0, t, u"x", nullptr); },
        [](ISheet& s, const char16_t* t) { return s.writeFormulaBool(0, 0, t, true, nullptr); },
    };
    for (const auto& c : cases)
        for (size_t w = 0; w < std::size(writers); ++w) {
            SCOPED_TRACE(std::string(c.what) + ", writer " + std::to_string(w));
            SheetFixture f;
            ASSERT_TRUE(f.sheet->writeFormula(0, 0, u"1+2", nullptr));
            EXPECT_FALSE(writers[w](*f.sheet, c.text.c_str()));
            EXPECT_EQ(f.message(), "formula is too long");
            EXPECT_EQ(std::u16string(f.sheet->readFormula(0, 0, nullptr)), u"1+2");
            EXPECT_TRUE(saves(*f.book)) << f.message();
        }
}

TEST(FormulaLength, AFormulaThatFitsIsWrittenAndSaved) {
    // 15 texts of 255 characters: 15 x 513 + 14 bytes of tokens, within
    // the 8,224 bytes of a record with its 22 bytes of fields.
    const std::u16string text = joinedTexts(15, 255);
    SheetFixture f;
    ASSERT_TRUE(f.sheet->writeFormula(0, 0, text.c_str(), nullptr)) << f.message();
    EXPECT_TRUE(saves(*f.book)) << f.message();
    const char16_t* back = f.sheet->readFormula(0, 0, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::u16string(back), text);
}
