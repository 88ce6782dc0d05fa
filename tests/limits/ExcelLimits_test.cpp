// What Excel refuses although the file formats could carry it: the setters
// refuse it with a message and leave the sheet as it was, in the binary
// engine and in both Open XML flavours alike; formula text written in a
// comma-decimal locale's notation is read in that notation.
#include "tests/limits/LimitsEngines.h"
#include "tests/support/BookPtr.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace tabulix;
using ledgerline::test::BookPtr;
using ledgerline::test::kBookEngines;
using ledgerline::test::BookEngine;
using ledgerline::test::savedPart;

namespace {

std::u16string repeated(char16_t c, size_t n) { return std::u16string(n, c); }

// Formula text as the sheet reads it back, "<none>" for none.
std::u16string formulaAt(ISheet& sheet, int row, int col) {
    const char16_t* text = sheet.readFormula(row, col, nullptr);
    return text ? text : u"<none>";
}

// The saved package's worksheet part.
std::string savedWorksheet(IBook& book) {
    return savedPart(book, "xl/worksheets/sheet1.xml");
}

TEST(ExcelLimits, HyperlinkAddressAndCount) {
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        const std::u16string base = u"https://example.com/";
        const std::u16string longest = base + repeated(u'a', 2079 - base.size());
        sheet->addHyperlink(longest.c_str(), 0, 0, 0, 0);
        EXPECT_STREQ(book->errorMessage(), "ok");
        sheet->addHyperlink((longest + u"a").c_str(), 1, 1, 0, 0);
        EXPECT_STREQ(book->errorMessage(), "string is too long");
        EXPECT_EQ(sheet->hyperlinkSize(), 1);

        // Places inside the book: no relationship each in an Open XML sheet.
        for (int i = 1; i < 65530; ++i) sheet->addHyperlink(u"Data!A1", i % 60000, i % 60000, i / 60000, i / 60000);
        EXPECT_STREQ(book->errorMessage(), "ok");
        ASSERT_EQ(sheet->hyperlinkSize(), 65530);
        sheet->addHyperlink(u"Data!A1", 0, 0, 5, 5);
        EXPECT_STREQ(book->errorMessage(), "too many hyperlinks in the sheet");
        EXPECT_EQ(sheet->hyperlinkSize(), 65530);
        EXPECT_TRUE(sheet->delHyperlink(0));
        sheet->addHyperlink(u"Data!A1", 0, 0, 5, 5);
        EXPECT_STREQ(book->errorMessage(), "ok");
    }
}

TEST(ExcelLimits, HeaderAndFooterOf255Characters) {
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        const std::u16string longest = repeated(u'h', 255);
        for (bool footer : {false, true}) {
            auto set = [&](const std::u16string& text) {
                return footer ? sheet->setFooter(text.c_str(), 0.3) : sheet->setHeader(text.c_str(), 0.3);
            };
            EXPECT_TRUE(set(longest)) << book->errorMessage();
            EXPECT_FALSE(set(longest + u"h"));
            EXPECT_STREQ(book->errorMessage(), "string is too long");
            EXPECT_EQ(std::u16string(footer ? sheet->footer() : sheet->header()), longest);
        }
    }
}

// A cell holds at most 32,767 characters, also as a formula's cached text;
// the cell keeps what it held.
TEST(ExcelLimits, CellTextOf32767Characters) {
    const std::u16string longest = repeated(u'x', 32767);
    const std::u16string longer = longest + u"x";
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        EXPECT_TRUE(sheet->writeFormulaString(0, 0, u"\"a\"", longest.c_str(), nullptr)) << book->errorMessage();
        EXPECT_EQ(std::u16string(sheet->readString(0, 0, nullptr)), longest);
        EXPECT_FALSE(sheet->writeFormulaString(0, 0, u"\"b\"", longer.c_str(), nullptr));
        EXPECT_STREQ(book->errorMessage(), "string is too long");
        EXPECT_EQ(formulaAt(*sheet, 0, 0), u"\"a\"");

        EXPECT_TRUE(sheet->writeString(1, 0, longest.c_str(), nullptr, TypeString)) << book->errorMessage();
        EXPECT_FALSE(sheet->writeString(1, 0, longer.c_str(), nullptr, TypeString));
        EXPECT_STREQ(book->errorMessage(), "string is too long");
        EXPECT_EQ(std::u16string(sheet->readString(1, 0, nullptr)), longest);
    }
}

// Formula text Excel refuses: over 8,192 characters, a string constant over
// 255, a function given a count of arguments it does not take. The cell keeps
// its formula.
TEST(ExcelLimits, FormulaTextExcelRefuses) {
    const char* tooLong = "formula is too long";
    const char* longString = "ShortXLUnicodeString: string is too long";
    const char* arguments = "incorrect number of function parameters";
    // Blanks keep the binary expression small: its record has a limit of its own.
    const std::u16string longest = u"1" + repeated(u' ', 8189) + u"+1";
    const std::u16string string255 = u"LEN(\"" + repeated(u's', 254) + u"\"\"\")";
    const struct {
        std::u16string text;
        const char* message;  // "ok": accepted
    } cases[] = {
        {longest, "ok"},
        {u"=" + longest, "ok"},
        {longest + u" ", tooLong},
        {string255, "ok"},
        {u"LEN(\"" + repeated(u's', 256) + u"\")", longString},
        {u"ROUND(1,2)", "ok"},
        {u"ROUND(1)", arguments},
        {u"ROUND(1,2,3)", arguments},
        {u"IF(A1,1)", "ok"},
        {u"IF(A1)", arguments},
        {u"LEN(\"a\",\"b\")", arguments},
        {u"VLOOKUP(A1,A1:B2,2)", "ok"},
        {u"VLOOKUP(A1,A1:B2)", arguments},
        {u"PI()", "ok"},
        {u"PI(1)", arguments},
        {u"TODAY(1)", arguments},
        {u"SUM(ROUND(1,2),LEN(\"a\"))", "ok"},
        {u"SUM(ROUND(1),2)", arguments},
    };
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr book(engine.make());
        ISheet* sheet = book->addSheet(u"Data", nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text.begin(), c.text.begin() + std::min<size_t>(c.text.size(), 40)));
            ASSERT_TRUE(sheet->writeFormula(0, 0, u"1+2", nullptr));
            const bool written = sheet->writeFormula(0, 0, c.text.c_str(), nullptr);
            EXPECT_STREQ(book->errorMessage(), c.message);
            EXPECT_EQ(written, std::string(c.message) == "ok");
            if (!written) {
                EXPECT_EQ(formulaAt(*sheet, 0, 0), u"1+2");
            }
        }
    }
}

// The 8,192 characters are counted on the text the caller gives, in either
// reference style: neither on the A1 form an R1C1 text is stored in nor on the
// prefixes an Open XML file gives the newer functions' names.
TEST(ExcelLimits, FormulaLengthIsTheCallersText) {
    // 800 calls of CONCAT: 8,001 characters, 12,801 with their prefixes.
    std::u16string concats = u"1";
    for (int i = 0; i < 800; ++i) concats += u"&CONCAT(1)";
    // Blanks an R1C1 text loses on its way to the A1 form.
    const std::u16string blanks = u"1" + repeated(u' ', 8190) + u"+1 ";
    for (const BookEngine& engine : kBookEngines) {
        for (bool r1c1 : {false, true}) {
            SCOPED_TRACE(std::string(engine.name) + (r1c1 ? ", R1C1" : ", A1"));
            BookPtr book(engine.make());
            book->setRefR1C1(r1c1);
            ISheet* sheet = book->addSheet(u"Data", nullptr);
            ASSERT_TRUE(sheet->writeFormula(0, 0, u"1+2", nullptr));
            EXPECT_EQ(sheet->writeFormula(0, 0, concats.c_str(), nullptr), engine.openXml);
            EXPECT_STREQ(book->errorMessage(), engine.openXml ? "ok" : "function isn't supported in xls format");
            EXPECT_TRUE(formulaAt(*sheet, 0, 0) == (engine.openXml ? concats : u"1+2"));
            EXPECT_FALSE(sheet->writeFormula(0, 1, blanks.c_str(), nullptr));
            EXPECT_STREQ(book->errorMessage(), "formula is too long");
            if (!engine.openXml) continue;
            sheet->addDataValidation(ValidationTypeCustom, ValidationOpBetween, 1, 1, 0, 0, concats.c_str(), nullptr,
                                     true, false, true, true, nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
            EXPECT_STREQ(book->errorMessage(), "ok");
        }
    }
}

// The values of an Open XML validation are formulas under the same rules; a
// list of values is a string constant of at most 255 characters.
TEST(ExcelLimits, ValidationFormulas) {
    const std::u16string list255 = u"\"" + repeated(u'a', 253) + u",b\"";
    const struct {
        ValidationType type;
        std::u16string value;
        const char* message;
    } cases[] = {
        {ValidationTypeList, list255, "ok"},
        {ValidationTypeList, u"\"" + repeated(u'a', 254) + u",b\"", "ShortXLUnicodeString: string is too long"},
        {ValidationTypeCustom, u"ROUND(A1,0)=A1", "ok"},
        {ValidationTypeCustom, u"ROUND(A1)=A1", "incorrect number of function parameters"},
        {ValidationTypeCustom, u"A1+" + repeated(u'1', 8190), "formula is too long"},
    };
    for (const BookEngine& engine : kBookEngines) {
        if (!engine.openXml) continue;
        SCOPED_TRACE(engine.name);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.value.begin(), c.value.begin() + std::ptrdiff_t(std::min<size_t>(20, c.value.size()))));
            BookPtr book(engine.make());
            ISheet* sheet = book->addSheet(u"Data", nullptr);
            sheet->addDataValidation(c.type, ValidationOpBetween, 0, 0, 0, 0, c.value.c_str(), nullptr, true, false,
                                     true, true, nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
            EXPECT_STREQ(book->errorMessage(), c.message);
            const bool kept = savedWorksheet(*book).find("dataValidation") != std::string::npos;
            EXPECT_EQ(kept, std::string(c.message) == "ok");
        }
    }
}

// Puts the process's locale back whatever a test did.
class ExcelLimitsLocale : public ::testing::Test {
protected:
    void SetUp() override { _before = std::setlocale(LC_CTYPE, nullptr); }
    void TearDown() override { std::setlocale(LC_CTYPE, _before.c_str()); }

private:
    std::string _before;
};

// In a book of a comma-decimal locale, text that separates arguments with ";"
// writes numbers with a decimal comma; text that uses "," alone keeps reading
// it as the separator. Elsewhere "," is never a decimal comma.
TEST_F(ExcelLimitsLocale, DecimalCommaGoesWithTheSemicolon) {
    ASSERT_TRUE(ledgerline::test::provideLocale("de_DE.UTF-8"));
    const struct {
        const char16_t* written;
        const char16_t* readSemicolon;  // in the comma-decimal book
        const char16_t* readComma;      // in a book of the C locale; null: refused there
    } cases[] = {
        {u"ROUND(1,5;0)", u"ROUND(1.5;0)", nullptr},
        {u"=IF(A1>0,25;1;2,75)", u"IF(A1>0.25;1;2.75)", nullptr},
        {u"SUM(A1,B1;3)", u"SUM(A1;B1;3)", u"SUM(A1,B1,3)"},
        {u"IF(A1;\"1,5\";10,5)", u"IF(A1;\"1,5\";10.5)", nullptr},
        {u"ROUND(1,5)", u"ROUND(1;5)", u"ROUND(1,5)"},
        {u"ROUND(1.5;0)", u"ROUND(1.5;0)", u"ROUND(1.5,0)"},
    };
    for (const BookEngine& engine : kBookEngines) {
        SCOPED_TRACE(engine.name);
        BookPtr german(engine.make());
        ISheet* sheet = german->addSheet(u"Data", nullptr);
        ASSERT_TRUE(german->setLocale("de_DE.UTF-8")) << german->errorMessage();
        BookPtr english(engine.make());
        ISheet* other = english->addSheet(u"Data", nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.written, c.written + std::char_traits<char16_t>::length(c.written)));
            ASSERT_TRUE(german->setLocale("de_DE.UTF-8"));
            EXPECT_TRUE(sheet->writeFormula(0, 0, c.written, nullptr)) << german->errorMessage();
            EXPECT_EQ(formulaAt(*sheet, 0, 0), c.readSemicolon);
            ASSERT_TRUE(english->setLocale("C"));
            EXPECT_EQ(other->writeFormula(0, 0, c.written, nullptr), c.readComma != nullptr) << english->errorMessage();
            if (c.readComma) {
                EXPECT_EQ(formulaAt(*other, 0, 0), c.readComma);
            }
        }
        // An Open XML validation's formula is written in the file's notation too.
        if (!engine.openXml) continue;
        ASSERT_TRUE(german->setLocale("de_DE.UTF-8"));
        sheet->addDataValidation(ValidationTypeCustom, ValidationOpBetween, 0, 0, 0, 0, u"AND(A1>0,5;A1<2)", nullptr,
                                 true, false, true, true, nullptr, nullptr, nullptr, nullptr, ValidationErrStop);
        EXPECT_STREQ(german->errorMessage(), "ok");
        EXPECT_NE(savedWorksheet(*german).find("<formula1>AND(A1>0.5,A1&lt;2)</formula1>"), std::string::npos);
    }
}

}  // namespace
