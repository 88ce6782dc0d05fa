// Texts that hold "_x" and four hexadecimal digits, followed by a character
// the file can only carry escaped, read back as written: from memory, from
// our saved file, and from LibreOffice's file made from ours. Cell texts and
// a formula's cached text go through one escape.
#include "engine/StrConv.h"
#include "engine/tabulix.h"
#include "tests/support/BookPtr.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

std::u16string followedBy(std::u16string_view lead, char16_t unit) { return std::u16string(lead) + unit; }

// Each text names its case; every one was read back changed when the "_"
// of "_x0041" was left bare before a unit written as an escape.
const std::vector<std::u16string>& escapeTexts() {
    static const std::vector<std::u16string> texts = {
        followedBy(u"_x0041", 0x0001),     followedBy(u"_x0041", 0x000B), followedBy(u"_x0041", 0xFFFF),
        followedBy(u"a_x00e9", 0xFFFE),    followedBy(u"_x0041", 0xDC00), u"_x0041",
        u"_x0041_",                        u"__x0041__",                  followedBy(u"x_x005F_x0041", 0x0002),
        u"plain text with _ and _x and _x4",
    };
    return texts;
}

// Column 0: shared strings; column 1: the cached text of a formula that
// names the cell beside it (LibreOffice computes it again).
void writeTexts(ISheet& sheet) {
    const auto& texts = escapeTexts();
    for (size_t i = 0; i < texts.size(); ++i) {
        const int row = int(i);
        ASSERT_TRUE(sheet.writeString(row, 0, texts[i].c_str(), nullptr, TypeString)) << i;
        const std::string cell = "A" + std::to_string(row + 1);
        const std::u16string expr(cell.begin(), cell.end());
        ASSERT_TRUE(sheet.writeFormulaString(row, 1, expr.c_str(), texts[i].c_str(), nullptr)) << i;
    }
}

void expectTexts(ISheet& sheet, const char* where, int columns) {
    const auto& texts = escapeTexts();
    for (size_t i = 0; i < texts.size(); ++i)
        for (int col = 0; col < columns; ++col) {
            const char16_t* got = sheet.readString(int(i), col, nullptr);
            ASSERT_NE(got, nullptr) << where << ": row " << i << " column " << col;
            EXPECT_EQ(std::u16string(got), texts[i]) << where << ": row " << i << " column " << col;
        }
}

IBook* reloaded(IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    IBook* again = createXlsxBook();
    EXPECT_TRUE(again->loadRaw(data, size, -1, -1, -1)) << again->errorMessage();
    return again;
}

}  // namespace

TEST(TextEscapes, ReadBackAsWrittenInMemoryAndAfterASave) {
    BookPtr book(createXlsxBook());
    ISheet* sheet = book->addSheet(u"Texts", nullptr);
    writeTexts(*sheet);
    expectTexts(*sheet, "in memory", 2);
    BookPtr again(reloaded(*book));
    expectTexts(*again->getSheet(0), "after a save", 2);
}

TEST(TextEscapes, LibreOfficeReadsOurTextsAsWritten) {
    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    BookPtr book(createXlsxBook());
    ISheet* sheet = book->addSheet(u"Texts", nullptr);
    writeTexts(*sheet);
    const fs::path dir = scratchDir();
    const fs::path ours = dir / "ours.xlsx";
    ASSERT_TRUE(book->save(ours.u16string().c_str(), false)) << book->errorMessage();
    // Every text quoted, in UTF-8: the shared one and the formula's result,
    // which LibreOffice computes again from it.
    const fs::path csv = sofficeConvert(ours, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true", dir);
    ASSERT_FALSE(csv.empty()) << "LibreOffice did not convert";
    const std::vector<std::string> lines = nonEmptyLines(readFile(csv));
    const auto& texts = escapeTexts();
    ASSERT_EQ(lines.size(), texts.size()) << readFile(csv);
    for (size_t i = 0; i < texts.size(); ++i) {
        // UTF-8 has no form for an unpaired surrogate: LibreOffice shows "?".
        if (texts[i].find(char16_t(0xDC00)) != std::u16string::npos) continue;
        const std::string quoted = "\"" + std::string(StrConv(texts[i].c_str()).str(true)) + "\"";
        EXPECT_EQ(lines[i], quoted + "," + quoted) << "row " << i;
    }
}
