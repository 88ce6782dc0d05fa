// Strict books built by the engine: the same work done on a book of each
// flavour reads back the same and LibreOffice shows the same values; every
// part the strict book saves is of the strict edition, with the strict
// edition's own forms (border sides start and end, conformance="strict").
#include "engine/tabulix.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/XMLBookProxy.h"
#include "tests/support/PackageWalker.h"
#include "tests/support/BookPtr.h"
#include "tests/support/TestSupport.h"
#include "tests/xlsxstrict/BookFacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>

namespace {

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;
using StrictBook = XMLBookImplT<char16_t, excelStrict_tag>;

using ledgerline::test::BookPtr;

std::string saved(IBook& book) {
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    return std::string(data ? data : "", size);
}

std::string entry(const std::string& package, const std::string& name) {
    for (const auto& [n, bytes] : zipEntries(package))
        if (n == name) return bytes;
    return {};
}

// Cells of every kind with formats, fonts and borders, an applied auto
// filter, a merged area, names, page setup, a hyperlink, protection, widths
// and heights, a picture, a copied sheet and an inserted one.
void fill(IBook& book, const std::string& png) {
    ISheet* sheet = book.addSheet(u"Data", nullptr);
    ASSERT_NE(sheet, nullptr) << book.errorMessage();
    int picture = book.addPictureRaw(png.data(), unsigned(png.size()));
    ASSERT_GE(picture, 0) << book.errorMessage();
    sheet->setPicture(2, 5, picture, 1.0, 3, 4, PositionMoveAndSize);
    EXPECT_STREQ(book.errorMessage(), "ok");
    IFont* bold = book.addFont(nullptr);
    bold->setBold(true);
    IFormat* head = book.addFormat(nullptr);
    head->setFont(bold);
    head->setBorderLeft(BorderStyleThin);
    head->setBorderRight(BorderStyleThin);
    IFormat* date = book.addFormat(nullptr);
    date->setNumFormat(NumFormatDate);
    IFormat* money = book.addFormat(nullptr);
    money->setNumFormat(book.addCustomNumFormat(u"#,##0.00 \"EUR\""));
    const char16_t* heads[] = {u"Name", u"Amount", u"When", u"Paid"};
    for (int col = 0; col < 4; ++col) EXPECT_TRUE(sheet->writeString(0, col, heads[col], head, TypeString));
    for (int row = 1; row <= 5; ++row) {
        std::u16string name = u" item " + std::u16string(1, char16_t(u'0' + row));
        EXPECT_TRUE(sheet->writeString(row, 0, name.c_str(), nullptr, TypeString));
        EXPECT_TRUE(sheet->writeNumber(row, 1, row * 1.5, money));
        EXPECT_TRUE(sheet->writeNumber(row, 2, book.datePack(2024, 1, row, 6, 30, 0, 0), date));
        EXPECT_TRUE(sheet->writeBool(row, 3, row % 2 == 0, nullptr, TypeErrorNone));
    }
    // An auto filter keeping two of the five rows, sorted by amount, descending.
    IAutoFilter* filter = sheet->autoFilter();
    ASSERT_NE(filter, nullptr) << book.errorMessage();
    filter->setRef(0, 5, 0, 3);
    filter->column(0)->addFilter(u" item 2");
    filter->column(0)->addFilter(u" item 4");
    EXPECT_TRUE(filter->setSort(1, true));
    sheet->applyFilter();
    EXPECT_STREQ(book.errorMessage(), "ok");
    EXPECT_TRUE(sheet->writeFormula(6, 1, u"SUM(B2:B6)", nullptr));
    EXPECT_TRUE(sheet->writeError(6, 3, TypeErrorNA, nullptr));
    EXPECT_TRUE(sheet->writeString(8, 0, u"merged title", head, TypeString));
    EXPECT_TRUE(sheet->setMerge(8, 9, 0, 2));
    EXPECT_TRUE(sheet->setNamedRange(u"Amounts", 1, 5, 1, 1, -1, false));
    sheet->setLandscape(true);
    sheet->setPaper(PaperA4);
    sheet->addHyperlink(u"https://example.com/a", 0, 0, 5, 5);
    EXPECT_TRUE(sheet->setCol(0, 0, 20, nullptr, false));
    EXPECT_TRUE(sheet->setRow(0, 25, nullptr, false));
    sheet->setProtect(true, u"secret", EnhancedProtectionDefault);
    EXPECT_NE(book.addSheet(u"Copy", sheet), nullptr) << book.errorMessage();
    ISheet* second = book.insertSheet(1, u"Second", nullptr);
    ASSERT_NE(second, nullptr) << book.errorMessage();
    EXPECT_TRUE(second->writeNumber(0, 0, 42, nullptr));
}

TEST(StrictBook, SameWorkInBothFlavoursReadsAndShowsTheSame) {
    const fs::path fixtures(STRICT_FIXTURE_DIR);
    if (!fs::exists(fixtures / "stamp")) GTEST_SKIP() << "the build made no strict fixtures";
    std::string png = readFile(fixtures / "picture.png");
    std::map<bool, std::string> packages;
    std::map<bool, std::vector<std::string>> facts;
    for (bool strict : {false, true}) {
        BookPtr book(strict ? new StrictBook() : createXlsxBook());
        fill(*book, png);
        packages[strict] = saved(*book);
        BookPtr back(createXlsxBook());
        const std::string& bytes = packages[strict];
        ASSERT_TRUE(back->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << back->errorMessage();
        EXPECT_EQ(dynamic_cast<XMLBookProxy<char16_t>&>(*back).holdsStrictBook(), strict);
        facts[strict] = bookFacts(*back);
    }
    EXPECT_EQ(factsDiff(facts[true], facts[false]), "");
    // The filter sorted the five rows by amount, descending, and hid the three it does not keep.
    for (const char* fact : {"hidden\tData\t2", "hidden\tData\t4", "hidden\tData\t6", "cell\tData\tA3\ts\t item 4"})
        EXPECT_NE(std::find(facts[true].begin(), facts[true].end(), fact), facts[true].end()) << fact;
    EXPECT_EQ(strictEditionProblems(packages[true]), std::vector<std::string>{});
    EXPECT_NE(strictEditionProblems(packages[false]), std::vector<std::string>{});

    // The strict edition's own forms.
    std::string styles = entry(packages[true], "xl/styles.xml");
    EXPECT_NE(styles.find("<start style=\"thin\""), std::string::npos) << styles;
    EXPECT_NE(styles.find("<end style=\"thin\""), std::string::npos) << styles;
    EXPECT_EQ(styles.find("<left"), std::string::npos) << styles;
    // A text with spaces at its ends is marked to keep them in both editions.
    for (bool strict : {true, false})
        EXPECT_NE(entry(packages[strict], "xl/sharedStrings.xml").find("xml:space=\"preserve\""), std::string::npos);

    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    fs::path dir = scratchDir();
    std::vector<fs::path> files{dir / "transitional.xlsx", dir / "strict.xlsx"};
    writeFile(files[0], packages[false]);
    writeFile(files[1], packages[true]);
    auto csv = sofficeConvertAll(files, "csv", dir);
    ASSERT_FALSE(csv[0].empty());
    ASSERT_FALSE(csv[1].empty()) << "LibreOffice did not open the strict book";
    EXPECT_NE(readFile(csv[0]).find("\n item 1,"), std::string::npos) << readFile(csv[0]);
    EXPECT_EQ(readFile(csv[1]), readFile(csv[0]));

    // The strict book's picture is on LibreOffice's page.
    if (!haveProgram("pdfimages")) GTEST_SKIP() << "poppler-utils is not installed";
    fs::create_directories(dir / "pdf");
    fs::path pdf = sofficeConvert(files[1], "pdf", dir / "pdf");
    ASSERT_FALSE(pdf.empty()) << "LibreOffice did not print the strict book";
    CommandResult images = run({"pdfimages", "-list", pdf.string()});
    // On the sheet's page and on its copy's.
    static const std::regex picture(R"( image +40 +30 )");
    EXPECT_EQ(std::distance(std::sregex_iterator(images.output.begin(), images.output.end(), picture),
                            std::sregex_iterator()),
              2)
        << images.output;
}

// A new strict book saves a package of the strict edition from the start.
TEST(StrictBook, NewBookIsStrictThroughout) {
    BookPtr book(new StrictBook());
    ASSERT_NE(book->addSheet(u"Only", nullptr), nullptr) << book->errorMessage();
    std::string bytes = saved(*book);
    EXPECT_EQ(strictEditionProblems(bytes), std::vector<std::string>{});
    EXPECT_NE(entry(bytes, "xl/workbook.xml").find("conformance=\"strict\""), std::string::npos);
}

}  // namespace
