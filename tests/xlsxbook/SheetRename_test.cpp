// A sheet's rename in an Open XML book: every formula that names the sheet
// follows, in cells (plain, shared masters, arrays), data validations and
// conditional formats of every sheet, quoted as the new name needs, also in
// the saved file; texts and other sheets' references stay as they are.
#include "BookTestSupport.h"

#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/XMLSheetImplT.h"
#include "engine/xlsx/ZipPackageWriter.h"
#include "tests/support/PackageWalker.h"

#include <string>

namespace ledgerline::test {
namespace {

using tabulix::XMLBook;
using tabulix::XMLSheet;

// The first sheet of the package: formulas naming "Other" in every place a
// worksheet keeps formulas.
const char* renameMain =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
    "<row r=\"1\"><c r=\"A1\"><f>Other!A1*2</f><v>2</v></c>"
    "<c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">Other!A1+'My Sheet'!A1</f></c>"
    "<c r=\"C1\"><f t=\"array\" ref=\"C1:C2\">SUM(Other!A1:A3*2)</f></c>"
    "<c r=\"D1\"><f>\"Other!A1\"&amp;OtherX!A1&amp;SUM(Other!A1:Other!B2)</f></c></row>"
    "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" si=\"0\"/></c></row>"
    "<row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/></c><c r=\"D3\"><f>SUM(Main:Other!A1)</f></c></row>"
    "</sheetData>"
    "<conditionalFormatting sqref=\"A1\">"
    "<cfRule type=\"expression\" priority=\"1\"><formula>Other!$A$1&gt;1</formula></cfRule>"
    "<cfRule type=\"colorScale\" priority=\"2\"><colorScale><cfvo type=\"formula\" val=\"Other!$B$1\"/>"
    "<cfvo type=\"max\"/><color rgb=\"FF000000\"/><color rgb=\"FFFFFFFF\"/></colorScale></cfRule>"
    "</conditionalFormatting>"
    "<dataValidations count=\"1\"><dataValidation type=\"list\" sqref=\"E1\">"
    "<formula1>Other!$A$1:$A$3</formula1></dataValidation></dataValidations>"
    "</worksheet>";

std::unique_ptr<XMLBook> renameBook() {
    auto made = bookWithSheets({u"Main", u"Other", u"My Sheet"});
    EXPECT_TRUE(made->getSheet(1)->writeFormula(0, 0, u"Other!B1+Main!A1", nullptr)) << made->errorMessage();
    EXPECT_TRUE(made->getSheet(2)->writeFormula(0, 0, u"'My Sheet'!B1+Other!A1", nullptr)) << made->errorMessage();
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(made->saveRaw(&data, &size)) << made->errorMessage();
    std::vector<std::unique_ptr<tabulix::BinaryFile>> parts;
    tabulix::ZipPackageWriter writer;
    for (auto& [name, bytes] : zipEntries(std::string(data, size))) {
        if (name == "xl/worksheets/sheet1.xml") bytes = renameMain;
        parts.push_back(std::make_unique<tabulix::BinaryFile>(bytes.data(), bytes.size()));
        writer.addPart(std::u16string(name.begin(), name.end()), *parts.back());
    }
    writer.close();
    std::string package = writer.takeBuffer();
    auto book = std::make_unique<XMLBook>();
    EXPECT_TRUE(book->loadRaw(package.data(), unsigned(package.size()), -1, -1, -1)) << book->errorMessage();
    return book;
}

std::u16string formulaAt(XMLBook& book, int sheet, int row, int col) {
    const char16_t* text = book.getSheet(sheet)->readFormula(row, col, nullptr);
    return text ? text : u"(none)";
}

std::string partText(XMLBook& book, int sheet) {
    std::string out;
    static_cast<tabulix::XFile&>(*static_cast<XMLSheet*>(book.getSheet(sheet))).save(out);
    return out;
}

TEST(SheetRename, EveryFormulaFollowsAndIsSaved) {
    auto book = renameBook();
    ASSERT_EQ(book->sheetCount(), 3);
    book->getSheet(1)->setName(u"Sheet2");
    ASSERT_STREQ(book->errorMessage(), "ok");
    book->getSheet(2)->setName(u"Plain");
    ASSERT_STREQ(book->errorMessage(), "ok");
    book->getSheet(1)->setName(u"Q1 Data");
    ASSERT_STREQ(book->errorMessage(), "ok");
    struct Case {
        int sheet, row, col;
        const char16_t* formula;
    } cases[] = {
        {0, 0, 0, u"'Q1 Data'!A1*2"},
        {0, 0, 1, u"'Q1 Data'!A1+Plain!A1"},
        {0, 1, 1, u"'Q1 Data'!A2+Plain!A2"},  // a shared member reads its master's new text
        {0, 2, 1, u"'Q1 Data'!A3+Plain!A3"},
        {0, 0, 2, u"SUM('Q1 Data'!A1:A3*2)"},
        {0, 0, 3, u"\"Other!A1\"&OtherX!A1&SUM('Q1 Data'!A1:'Q1 Data'!B2)"},
        {0, 2, 3, u"SUM('Main:Q1 Data'!A1)"},
        {1, 0, 0, u"'Q1 Data'!B1+Main!A1"},
        {2, 0, 0, u"Plain!B1+'Q1 Data'!A1"},
    };
    auto again = [&] {
        const char* data = nullptr;
        unsigned size = 0;
        EXPECT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
        auto read = std::make_unique<XMLBook>();
        EXPECT_TRUE(read->loadRaw(data, size, -1, -1, -1)) << read->errorMessage();
        return read;
    }();
    for (XMLBook* b : {book.get(), again.get()}) {
        for (const auto& c : cases)
            EXPECT_EQ(formulaAt(*b, c.sheet, c.row, c.col), c.formula) << c.sheet << ":" << c.row << "," << c.col;
        std::string xml = partText(*b, 0);
        for (const char* kept : {"<formula>&apos;Q1 Data&apos;!$A$1>1</formula>", "val=\"&apos;Q1 Data&apos;!$B$1\"",
                                 "<formula1>&apos;Q1 Data&apos;!$A$1:$A$3</formula1>"})
            EXPECT_NE(xml.find(kept), std::string::npos) << kept << "\n" << xml;
        EXPECT_EQ(xml.find("Other!$"), std::string::npos) << xml;
    }
}

// A rename to another letter case, or one no formula names, changes no text
// but the case of the references.
TEST(SheetRename, CaseOnlyAndUnnamedSheets) {
    auto book = renameBook();
    book->getSheet(1)->setName(u"OTHER");
    ASSERT_STREQ(book->errorMessage(), "ok");
    EXPECT_EQ(formulaAt(*book, 0, 0, 0), u"OTHER!A1*2");
    book->getSheet(0)->setName(u"Start");
    ASSERT_STREQ(book->errorMessage(), "ok");
    EXPECT_EQ(formulaAt(*book, 0, 2, 3), u"SUM(Start:OTHER!A1)");
    EXPECT_EQ(formulaAt(*book, 1, 0, 0), u"OTHER!B1+Start!A1");
    EXPECT_EQ(formulaAt(*book, 0, 0, 3), u"\"Other!A1\"&OtherX!A1&SUM(OTHER!A1:OTHER!B2)");
}

// A rename visits only the sheets whose formulas may name a sheet: every way
// a formula comes into a sheet puts it on that list, after a rename has found
// it naming none as well.
TEST(SheetRename, FormulasEnteredAfterARenameFollowTheNext) {
    auto book = bookWithSheets({u"A", u"B", u"C"});
    book->getSheet(0)->setName(u"A1st");  // the first pass finds no formula naming a sheet
    ASSERT_STREQ(book->errorMessage(), "ok");
    ASSERT_TRUE(book->getSheet(2)->writeFormula(0, 0, u"B!A1", nullptr)) << book->errorMessage();
    book->getSheet(0)->addDataValidation(tabulix::ValidationTypeList, tabulix::ValidationOpBetween, 0, 0, 0, 0,
                                         u"B!$A$1:$A$3", nullptr, true, true, false, false, nullptr, nullptr,
                                         nullptr, nullptr, tabulix::ValidationErrStop);
    ASSERT_STREQ(book->errorMessage(), "ok");
    book->getSheet(1)->setName(u"Budget");
    EXPECT_EQ(formulaAt(*book, 2, 0, 0), u"Budget!A1");
    EXPECT_NE(partText(*book, 0).find("<formula1>Budget!$A$1:$A$3</formula1>"), std::string::npos) << partText(*book, 0);

    // A copy of a sheet that names one, and a sheet read from a file.
    ASSERT_NE(book->addSheet(u"D", book->getSheet(2)), nullptr) << book->errorMessage();
    book->getSheet(1)->setName(u"Costs");
    EXPECT_EQ(formulaAt(*book, 3, 0, 0), u"Costs!A1");
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    auto read = std::make_unique<XMLBook>();
    ASSERT_TRUE(read->loadRaw(data, size, -1, -1, -1)) << read->errorMessage();
    read->getSheet(1)->setName(u"Totals");
    EXPECT_EQ(formulaAt(*read, 2, 0, 0), u"Totals!A1");
    EXPECT_EQ(formulaAt(*read, 3, 0, 0), u"Totals!A1");

    // A sheet removed and another in its part's place.
    ASSERT_TRUE(read->delSheet(2)) << read->errorMessage();
    ASSERT_NE(read->addSheet(u"E", nullptr), nullptr) << read->errorMessage();
    ASSERT_TRUE(read->getSheet(3)->writeFormula(0, 0, u"Totals!C3", nullptr)) << read->errorMessage();
    read->getSheet(1)->setName(u"Final");
    EXPECT_EQ(formulaAt(*read, 2, 0, 0), u"Final!A1");
    EXPECT_EQ(formulaAt(*read, 3, 0, 0), u"Final!C3");
}

}  // namespace
}  // namespace ledgerline::test
