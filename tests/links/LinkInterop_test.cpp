// Hyperlinks as the sheet makes them, against independent readers: a small
// workbook whose HLINK records our writer produced opens in xlrd and in
// LibreOffice with every target and location intact.
#include "tests/records/RecordBytes.h"
#include "tests/sheet/SheetTestUtil.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// A workbook of one sheet, "Links", whose column A holds the texts and whose
// hyperlinks are the given HLINK records.
std::string workbook(const std::vector<std::string>& texts, const std::string& hlinks) {
    const std::string bof = u16(0x0600) + u16(0x0005) + u16(0x209A) + u16(0x07CD) + u32(0xC0C9) + u32(0x306);
    const std::string eof = record(0x000A, "");
    std::string globals = record(0x0809, bof) + record(0x0042, u16(1200));
    const std::string name = "Links";
    const uint32_t sheetOffset = uint32_t(globals.size() + 4 + 8 + name.size() + eof.size());
    globals += record(0x0085, u32(sheetOffset) + u8(0) + u8(0) + u8(uint8_t(name.size())) + u8(0) + name) + eof;

    std::string sheet = record(0x0809, bof.substr(0, 2) + u16(0x0010) + bof.substr(4)) +
                        record(0x0200, u32(0) + u32(uint32_t(texts.size())) + u16(0) + u16(1) + u16(0));
    for (size_t row = 0; row < texts.size(); ++row)
        sheet += record(0x0204, u16(uint16_t(row)) + u16(0) + u16(15) + u16(uint16_t(texts[row].size())) + u8(0) +
                                    texts[row]);
    sheet += record(0x023E, u16(0x06B6) + u16(0) + u16(0) + u16(0x40) + u16(0) + std::string(8, '\0'));
    return globals + sheet + hlinks + eof;
}

}  // namespace

TEST(LinkInterop, SheetHyperlinksOpenInXlrdAndLibreOffice) {
    if (!haveProgram(systemPython())) GTEST_SKIP() << "no /usr/bin/python3";
    const std::vector<std::pair<std::string, std::u16string>> links = {
        {"web", u"https://host/page#part"},
        {"file", u"book.xls#Sheet1!A1"},
        {"here", u"Links!B2"},
        {"mail", u"mailto:a@example.com"},
    };
    SheetFixture f;
    std::vector<std::string> texts;
    for (size_t row = 0; row < links.size(); ++row) {
        texts.push_back(links[row].first);
        f.sheet->addHyperlink(links[row].second.c_str(), int(row), int(row), 0, 0);
        ASSERT_EQ(f.message(), "ok");
    }
    const std::string hlinks = writtenBy([&](Xls& x) {
        uint64_t n = 0;
        for (const HLink& link : f.impl().hyperlinks()) n += link.write(x);
        return n;
    });
    const fs::path dir = scratchDir();
    const fs::path file = dir / "links.xls";
    writeFile(file, saveNew(workbook(texts, hlinks)));

    auto xlrd = runPython(
        "import xlrd,sys\n"
        "s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "for h in s.hyperlink_list: print(h.frowx, h.type, h.url_or_path, h.textmark)\n",
        {file.string()});
    ASSERT_EQ(xlrd.status, 0) << xlrd.output;
    EXPECT_EQ(xlrd.output,
              "0 url https://host/page#part None\n"
              "1 local file book.xls Sheet1!A1\n"
              "2 workbook None Links!B2\n"
              "3 url mailto:a@example.com None\n");

    if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
    const fs::path xlsx = sofficeConvert(file, "xlsx", dir);
    ASSERT_FALSE(xlsx.empty()) << "LibreOffice did not open the workbook";
    auto opened = runPython(
        "import openpyxl,sys\n"
        "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
        "for row in ws.iter_rows(min_col=1, max_col=1):\n"
        "    c=row[0]; h=c.hyperlink\n"
        "    print(c.value, h.target if h else None, h.location if h else None)\n",
        {xlsx.string()});
    ASSERT_EQ(opened.status, 0) << opened.output;
    EXPECT_EQ(opened.output,
              "web https://host/page part\n"
              "file book.xls Sheet1!A1\n"
              "here None Links!B2\n"
              "mail mailto:a@example.com None\n");
}

TEST(LinkInterop, HyperlinksAndIgnoredErrorsSurviveABookSaveAndLoad) {
    const std::u16string targets[] = {u"https://host/page#part", u"book.xls#Sheet1!A1", u"Links!B2"};
    const fs::path dir = scratchDir();
    const fs::path file = dir / "saved.xls";
    const std::string narrowPath = file.string();
    const std::u16string path(narrowPath.begin(), narrowPath.end());
    {
        std::unique_ptr<IBook, void (*)(IBook*)> book(createXlsBook(), [](IBook* b) { b->release(); });
        ISheet* sheet = book->addSheet(u"Links", nullptr);
        ASSERT_NE(sheet, nullptr);
        for (int row = 0; row < 3; ++row) {
            sheet->writeString(row, 0, u"link", nullptr, TypeString);
            sheet->addHyperlink(targets[row].c_str(), row, row, 0, 0);
        }
        ASSERT_TRUE(sheet->addIgnoredError(0, 1, 5, 1, IgnoredError(1)));
        ASSERT_TRUE(book->save(path.c_str(), false)) << book->errorMessage();
    }
    std::unique_ptr<IBook, void (*)(IBook*)> loaded(createXlsBook(), [](IBook* b) { b->release(); });
    ASSERT_TRUE(loaded->load(path.c_str(), nullptr)) << loaded->errorMessage();
    ISheet* sheet = loaded->getSheet(0);
    ASSERT_EQ(sheet->hyperlinkSize(), 3);
    for (int i = 0; i < 3; ++i) {
        int rowFirst = -1, rowLast = -1, colFirst = -1, colLast = -1;
        EXPECT_EQ(std::u16string(sheet->hyperlink(i, &rowFirst, &rowLast, &colFirst, &colLast)), targets[i]);
        EXPECT_EQ(rowFirst, i);
    }
    // The ignored-error range came back with its group: adding it again is refused.
    EXPECT_FALSE(sheet->addIgnoredError(0, 1, 5, 1, IgnoredError(1)));
    EXPECT_EQ(std::string(loaded->errorMessage()), "ignored error already exists");

    if (!haveProgram(systemPython())) GTEST_SKIP() << "no /usr/bin/python3";
    auto xlrd = runPython(
        "import xlrd,sys\n"
        "s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "for h in s.hyperlink_list: print(h.frowx, h.type, h.url_or_path, h.textmark)\n",
        {file.string()});
    ASSERT_EQ(xlrd.status, 0) << xlrd.output;
    EXPECT_EQ(xlrd.output,
              "0 url https://host/page#part None\n"
              "1 local file book.xls Sheet1!A1\n"
              "2 workbook None Links!B2\n");
}
