// Books other programs write: BIFF5 books with their formulas, code pages and
// rich-text cells load with the texts and formulas they hold and are saved as
// BIFF8 files that xlrd and LibreOffice read the same; records that are
// longer or shorter than the layout asks load where the data is clear.
#include "engine/StrConv.h"
#include "tests/records/RecordBytes.h"
#include "tests/support/TestSupport.h"
#include "tests/xls/CfbBuilder.h"
#include "tests/xlsio/XlsioTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

using namespace tabulix;
namespace fs = std::filesystem;
namespace t = ledgerline::test;

namespace {

// The paths as arguments of a script.
std::vector<std::string> strings(const std::vector<fs::path>& paths) {
    return {paths.begin(), paths.end()};
}

std::string utf8(std::u16string_view text) {
    const std::u16string copy(text);
    return StrConv(copy.c_str()).str(true);
}

// A BIFF8 book of one sheet with extra records before the globals' EOF and
// before the sheet's WINDOW2.
std::string biff8Book(const std::string& globals, const std::string& sheet) {
    using t::record, t::u16, t::u32, t::f64;
    std::string book = t::workbookWithCells("S", t::record(0x0203, u16(0) + u16(0) + u16(15) + f64(2.5)) + sheet, 1, 1);
    const std::string sheetBof = u16(0x0809) + u16(16) + u16(0x0600) + u16(0x0010);
    const size_t at = book.find(sheetBof);
    return book.insert(at - 4, globals);
}

// Saves what loads and returns the saved file's path; empty when the load failed.
fs::path loadAndSave(const std::string& stream, const fs::path& file, std::string* error) {
    t::XlsBook book = t::makeXlsBook();
    const std::string bytes = t::saveNew(stream);
    if (!book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) {
        *error = book->errorMessage();
        return {};
    }
    t::writeFile(file, t::bytesOf(*book));
    return file;
}

// The ids of the records of a saved file's workbook stream, in order.
std::vector<uint16_t> recordIds(const std::string& file) {
    t::LoadedXls loaded(file);
    loaded.load();
    const std::string stream = loaded.readAll();
    std::vector<uint16_t> ids;
    for (size_t at = 0; at + 4 <= stream.size();) {
        const auto byte = [&](size_t i) { return uint16_t(uint8_t(stream[at + i])); };
        ids.push_back(uint16_t(byte(0) | byte(1) << 8));
        at += 4 + size_t(byte(2) | byte(3) << 8);
    }
    return ids;
}

// Sheet names and cell values xlrd reads from each file, one line each.
std::string xlrdCells(const std::vector<fs::path>& files) {
    auto r = t::runPython("import sys, xlrd\n"
                          "for f in sys.argv[1:]:\n"
                          "    b = xlrd.open_workbook(f)\n"
                          "    print([(s.name, [s.row_values(r) for r in range(s.nrows)]) for s in b.sheets()])\n",
                          strings(files));
    return r.output;
}


// A BIFF5 book in a code page: its sheet is named with the text, A1 holds
// it with a note of the text twice (in two NOTE records), A2 a number in
// the format "text"0, A3 the text as a rich-text cell (regular, then bold
// from its third character) and A4 the formula ="text"&"!"; a drawing
// object and an embedded chart stand in their BIFF5 layouts.
std::string biff5Book(uint16_t codePage, const std::string& text) {
    using t::record, t::u16, t::u32, t::u8, t::f64;
    const uint8_t n = uint8_t(text.size());
    auto font = [&](uint16_t weight) {
        return record(0x0031, u16(200) + u16(0) + u16(0x7FFF) + u16(weight) + u16(0) + u8(0) + u8(0) + u8(0) + u8(0) +
                                  u8(5) + "Arial");
    };
    const std::string format = "\"" + text + "\"0";
    std::string globals = record(0x0809, u16(0x0500) + u16(0x0005) + u16(0x0DBB) + u16(0x07CC)) +
                          record(0x0042, u16(codePage)) + font(400) + font(700) +
                          record(0x041E, u16(164) + u8(uint8_t(format.size())) + format) +
                          record(0x00E0, u16(0) + u16(0) + u16(0xFFF5) + u16(0x0020) + u32(0) + u32(0)) +
                          record(0x00E0, u16(0) + u16(164) + u16(0x0001) + u16(0x0420) + u32(0) + u32(0)) +
                          record(0x0085, u32(0) + u8(0) + u8(0) + u8(n) + text) + record(0x000A, "");
    const std::string formula = u8(0x17) + u8(n) + text + u8(0x17) + u8(1) + "!" + u8(0x08);
    const std::string note = record(0x001C, u16(0) + u16(0) + u16(uint16_t(2 * n + 1)) + text + " ") +
                             record(0x001C, u16(0xFFFF) + u16(0) + u16(n) + text);
    std::string sheet = record(0x0809, u16(0x0500) + u16(0x0010) + u16(0x0DBB) + u16(0x07CC)) +
                        record(0x0200, u16(0) + u16(4) + u16(0) + u16(1) + u16(0)) +
                        record(0x0204, u16(0) + u16(0) + u16(1) + u16(n) + text) +
                        record(0x0203, u16(1) + u16(0) + u16(1) + f64(3)) +
                        record(0x00D6, u16(2) + u16(0) + u16(1) + u16(n) + text + u8(2) + u8(0) + u8(0) + u8(2) + u8(1)) +
                        record(0x0006, u16(3) + u16(0) + u16(1) + f64(0) + u16(0) + u32(0) +
                                           u16(uint16_t(formula.size())) + formula) +
                        note + record(0x005D, std::string(30, '\1')) +
                        record(0x0809, u16(0x0500) + u16(0x0020) + u16(0x0DBB) + u16(0x07CC)) +
                        record(0x1001, u16(1)) + record(0x000A, "") + record(0x023E, u16(0x06B6) + u16(0) + u16(0) + u32(0)) + record(0x000A, "");
    return globals + sheet;
}

}  // namespace

// Records another program wrote a little differently: each file loads, and
// the file we save from it opens in xlrd and LibreOffice with its value.
TEST(FieldBooks, RecordsBeyondTheLayoutLoadWhereTheDataIsClear) {
    using t::record, t::u16, t::u32, t::u8;
    const std::string chart = record(0x0809, u16(0x0600) + u16(0x0020) + u32(0) + u32(0)) + record(0x1001, u16(1)) +
                              record(0x0000, u16(0)) + record(0x000A, "");
    const std::string sst = record(0x00FC, u32(3) + u32(3) + u16(2) + u8(0) + "hi");
    struct Case {
        const char* what;
        std::string globals, sheet;
    } cases[] = {
        {"a 4-byte PROTECT in the globals and the sheet", record(0x0012, u16(1) + u16(0)), record(0x0012, u32(1))},
        {"COUNTRY in the globals and in the sheet", record(0x008C, u16(7) + u16(49)), record(0x008C, u16(7) + u16(49))},
        {"COUNTRY in the sheet only", "", record(0x008C, u16(33) + u16(33))},
        {"a longer WINDOW1 and DATE1904", record(0x003D, std::string(18, '\0') + u16(0)) + record(0x0022, u32(0)),
         ""},
        {"a shared-string table that declares three strings and holds one", sst,
         record(0x00FD, u16(1) + u16(0) + u16(15) + u32(0))},
        {"a record id 0 inside an embedded chart", "", chart},
    };
    fs::path dir = t::scratchDir() / "beyond";
    fs::create_directories(dir);
    std::vector<fs::path> saved;
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string error;
        fs::path file = loadAndSave(biff8Book(cases[i].globals, cases[i].sheet), dir / ("case" + std::to_string(i) + ".xls"), &error);
        ASSERT_FALSE(file.empty()) << cases[i].what << ": " << error;
        saved.push_back(file);
    }

    // One COUNTRY, in the globals, with the values the file brought.
    for (size_t i : {1, 2}) {
        t::LoadedXls loaded(t::readFile(saved[i]));
        loaded.load();
        const std::string stream = loaded.readAll();
        const std::string country = record(0x008C, i == 1 ? u16(7) + u16(49) : u16(33) + u16(33));
        EXPECT_NE(stream.find(country), std::string::npos) << cases[i].what;
        EXPECT_EQ(stream.find(record(0x008C, "").substr(0, 2), stream.find(country) + 1), std::string::npos)
            << cases[i].what;
    }
    const std::string cells = xlrdCells(saved);
    std::string expected;
    for (size_t i = 0; i < std::size(cases); ++i)
        expected += i == 4 ? "[('S', [[2.5], ['hi']])]\n" : "[('S', [[2.5]])]\n";
    EXPECT_EQ(cells, expected);
    const std::vector<fs::path> csvs = t::sofficeConvertAll(saved, "csv", dir / "lo");
    for (size_t i = 0; i < csvs.size(); ++i) {
        ASSERT_FALSE(csvs[i].empty()) << cases[i].what;
        EXPECT_EQ(t::readFile(csvs[i]), i == 4 ? "2.5\nhi\n" : "2.5\n") << cases[i].what;
    }
}

// Gnumeric's BIFF5 file of formulas of every token kind: each reads as the
// text LibreOffice shows for it, and the BIFF8 file we save holds the same
// formulas and values for LibreOffice (which recomputes them) and xlrd.
TEST(FieldBooks, BiffFiveFormulasReadAndSaveAsBiffEight) {
    if (!t::haveProgram("ssconvert"))
        GTEST_SKIP() << "ssconvert is not installed";
    fs::path dir = t::scratchDir();
    auto made = t::runPython(R"(
import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Main'
o = wb.create_sheet('Other'); t = wb.create_sheet('Sheet Two')
for r in range(1, 6):
    ws.cell(r, 1, r * 1.5); o.cell(r, 1, r * 100); t.cell(r, 2, r + 0.25)
ws['B1'] = '=A1*2'
ws['B2'] = '=$A$1+A$2-$A3'
ws['C1'] = '=SUM(A1:A5)'
ws['C2'] = '=SUM($A$1:A$5)'
ws['D1'] = "=Other!A1+'Sheet Two'!B2"
ws['D2'] = '=SUM(Other!A1:A3)'
ws['E1'] = '=SUM(Total)'
ws['F1'] = '="te""xt"&A1'
ws['G1'] = '=IF(A1>1,"pos","neg")'
ws['H1'] = '=ROUND(A2,1)'
ws['I1'] = '=MAX(A1,A2,A3)'
for r in range(1, 6):
    ws.cell(r, 10, '=A%d*10' % r)
ws['K1'] = '=A1:A2*2'
ws.formula_attributes['K1'] = {'t': 'array', 'ref': 'K1:K2'}
ws['L1'] = '=A1^2+50%'
ws['M1'] = '=IF(A1<>0,1,NA())'
ws['N1'] = '=CHOOSE(2,A1,A2,A3)'
o['B1'] = '=Local*2'
wb.defined_names.append(DefinedName('Total', attr_text='Main!$A$1:$A$5'))
wb.defined_names.append(DefinedName('Local', attr_text='Other!$A$2', localSheetId=1))
wb.save(sys.argv[1])
)",
                             {(dir / "source.xlsx").string()});
    ASSERT_EQ(made.status, 0) << made.output;
    const fs::path original = dir / "gnumeric5.xls";
    auto converted = t::run({"ssconvert", "-T", "Gnumeric_Excel:excel_biff7", (dir / "source.xlsx").string(),
                             original.string()});
    ASSERT_EQ(converted.status, 0) << converted.output;

    // Sheet, row, column, formula and value of every formula cell LibreOffice shows.
    const char* formulas = "import sys, openpyxl\n"
                           "f = openpyxl.load_workbook(sys.argv[1])\n"
                           "v = openpyxl.load_workbook(sys.argv[1], data_only=True)\n"
                           "for ws in f:\n"
                           "    for row in ws.iter_rows():\n"
                           "        for c in row:\n"
                           "            if isinstance(c.value, str) and c.value.startswith('='):\n"
                           "                print(ws.title, c.row - 1, c.column - 1, c.value[1:], v[ws.title][c.coordinate].value,\n"
                           "                      sep='\\t')\n";
    fs::path before = t::sofficeConvert(original, "xlsx", dir / "lo1");
    ASSERT_FALSE(before.empty());
    auto shown = t::runPython(formulas, {before.string()});
    ASSERT_EQ(shown.status, 0) << shown.output;

    const std::string bytes = t::readFile(original);
    t::XlsBook book = t::makeXlsBook();
    ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << book->errorMessage();
    std::istringstream lines(shown.output);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string sheetName, row, col, text;
        std::getline(fields, sheetName, '\t'), std::getline(fields, row, '\t'), std::getline(fields, col, '\t');
        std::getline(fields, text, '\t');
        ISheet* sheet = nullptr;
        for (int s = 0; s < book->sheetCount(); ++s)
            if (utf8(book->getSheet(s)->name()) == sheetName)
                sheet = book->getSheet(s);
        ASSERT_NE(sheet, nullptr) << line;
        const char16_t* ours = sheet->readFormula(std::stoi(row), std::stoi(col), nullptr);
        // LibreOffice misses the sheet's own name in Gnumeric's file.
        EXPECT_EQ(ours ? utf8(ours) : book->errorMessage(), text == "#NAME?*2" ? "Local*2" : text) << line;
        ++count;
    }
    EXPECT_GE(count, 20) << shown.output;

    const fs::path resaved = dir / "ours.xls";
    t::writeFile(resaved, t::bytesOf(*book));
    fs::path after = t::sofficeConvert(resaved, "xlsx", dir / "lo2");
    ASSERT_FALSE(after.empty());
    std::string expected = shown.output;
    const size_t local = expected.find("#NAME?*2\t#NAME?");
    ASSERT_NE(local, std::string::npos) << expected;
    expected.replace(local, 15, "Local*2\t400");
    EXPECT_EQ(t::runPython(formulas, {after.string()}).output, expected);
    EXPECT_EQ(xlrdCells({resaved}), xlrdCells({original}));

    t::XlsBook again = t::makeXlsBook();
    const std::string ourBytes = t::readFile(resaved);
    ASSERT_TRUE(again->loadRaw(ourBytes.data(), unsigned(ourBytes.size()), -1, -1, -1)) << again->errorMessage();
    EXPECT_EQ(utf8(again->getSheet(0)->readFormula(0, 6, nullptr)), "IF(A1>1,\"pos\",\"neg\")");
}

// BIFF5 texts are in the file's code page: sheet names, cells, notes,
// number formats, rich-text cells and formula strings read as the
// characters written, and after our save xlrd and LibreOffice read the same
// texts, and xlrd the rich-text cell's runs.
TEST(FieldBooks, BiffFiveTextsReadInTheirCodePage) {
    struct Case {
        uint16_t codePage;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {1252, "\x63\x61\x66\xE9\x20\x85\x20\x80", u"caf\u00e9 \u2026 \u20ac"},
        {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", u"\u041f\u0440\u0438\u0432\u0435\u0442"},
        {1253, "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1", u"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1"},
        {10000, "\x43\x61\x66\x8E\x20\xC4", u"Caf\u00e9 \u0192"},
    };
    fs::path dir = t::scratchDir();
    std::vector<fs::path> saved;
    std::string expected, wanted;
    for (const Case& c : cases) {
        const std::string bytes = t::saveNew(biff5Book(c.codePage, c.bytes));
        // Left for the whole-file fuzzer's seeds.
        t::writeFile(dir / ("biff5-" + std::to_string(c.codePage) + ".xls"), bytes);
        t::XlsBook book = t::makeXlsBook();
        ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << book->errorMessage();
        ISheet* sheet = book->getSheet(0);
        EXPECT_EQ(std::u16string(sheet->name()), c.text) << c.codePage;
        EXPECT_EQ(std::u16string(sheet->readString(0, 0, nullptr)), c.text) << c.codePage;
        EXPECT_EQ(std::u16string(sheet->readString(2, 0, nullptr)), c.text) << c.codePage;
        const char16_t* note = sheet->readComment(0, 0);
        ASSERT_NE(note, nullptr) << c.codePage;
        EXPECT_EQ(std::u16string(note), c.text + u" " + c.text) << c.codePage;
        EXPECT_EQ(std::u16string(book->customNumFormat(sheet->cellFormat(1, 0)->numFormat())), u"\"" + c.text + u"\"0")
            << c.codePage;
        const char16_t* formula = sheet->readFormula(3, 0, nullptr);
        ASSERT_NE(formula, nullptr) << book->errorMessage();
        EXPECT_EQ(std::u16string(formula), u"\"" + c.text + u"\"&\"!\"") << c.codePage;
        saved.push_back(dir / ("saved-" + std::to_string(c.codePage) + ".xls"));
        const std::string file = t::bytesOf(*book);
        t::writeFile(saved.back(), file);
        // BIFF5 layouts stay out of the BIFF8 file: the one OBJ is the
        // note's, and no chart substream is left.
        const std::vector<uint16_t> ids = recordIds(file);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x005D), 1) << c.codePage;
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x0809), 2) << c.codePage;
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x1001), 0) << c.codePage;
        const std::string text = utf8(c.text);
        expected += text + "|" + text + "|\"" + text + "\"0|" + text + "|[(0, 400), (2, 700)]|" + text + " " + text + "\n";
        wanted += text + "|" + text + "|\"" + text + "\"0|" + text + "|=\"" + text + "\"&\"!\"|" + text + " " + text +
                  "\n";
    }

    auto xlrd = t::runPython("import sys, xlrd\n"
                             "for f in sys.argv[1:]:\n"
                             "    b = xlrd.open_workbook(f, formatting_info=True)\n"
                             "    s = b.sheet_by_index(0)\n"
                             "    fmt = b.format_map[b.xf_list[s.cell_xf_index(1, 0)].format_key].format_str\n"
                             "    runs = [(o, b.font_list[i].weight) for o, i in s.rich_text_runlist_map.get((2, 0), [])]\n"
                             "    print('|'.join([s.name, s.cell_value(0, 0), fmt, s.cell_value(2, 0), str(runs),\n"
                             "                    s.cell_note_map[(0, 0)].text]))\n",
                             strings(saved));
    EXPECT_EQ(xlrd.output, expected);

    const std::vector<fs::path> converted = t::sofficeConvertAll(saved, "xlsx", dir / "lo");
    for (const fs::path& xlsx : converted)
        ASSERT_FALSE(xlsx.empty());
    auto libreOffice = t::runPython("import sys, openpyxl\n"
                                    "for f in sys.argv[1:]:\n"
                                    "    ws = openpyxl.load_workbook(f).worksheets[0]\n"
                                    "    print('|'.join([ws.title, ws['A1'].value, ws['A2'].number_format, ws['A3'].value,\n"
                                    "                     ws['A4'].value, ws['A1'].comment.text]))\n",
                                    strings(converted));
    EXPECT_EQ(libreOffice.output, wanted);
}

// A BIFF5 book keeps the streams and storages beside its "Book" stream when
// it is saved with a "Workbook" stream: document properties, the OLE class
// stream and pivot caches in a storage, small and large.
TEST(FieldBooks, Biff5BookKeepsItsOtherStreams) {
    auto bytes = [](size_t n, char seed) {
        std::string s(n, '\0');
        for (size_t i = 0; i < n; ++i) s[i] = char(seed + i * 7 + i / 253);
        return s;
    };
    const std::vector<t::CfbStream> others = {
        {u"\x05SummaryInformation", bytes(300, 1)},
        {u"\x05" u"DocumentSummaryInformation", bytes(250, 2)},
        {u"\x01" u"CompObj", bytes(100, 3)},
        {u"Ctls", bytes(5000, 4)},
        {u"0001", bytes(700, 5), u"_SX_DB"},
        {u"0002", bytes(4500, 6), u"_SX_DB"},
        {u"0001", bytes(90, 7), u"_SX_DB_CUR"},
    };
    std::vector<t::CfbStream> streams = {{u"Book", biff5Book(1252, "abc")}};
    streams.insert(streams.end(), others.begin(), others.end());
    const std::string file = t::buildCfb(streams);
    t::XlsBook book = t::makeXlsBook();
    ASSERT_TRUE(book->loadRaw(file.data(), unsigned(file.size()), -1, -1, -1)) << book->errorMessage();
    const fs::path saved = t::scratchDir() / "biff5-streams.xls";
    const std::string path = saved.string();
    const std::u16string name(path.begin(), path.end());
    ASSERT_TRUE(book->save(name.c_str(), false)) << book->errorMessage();

    t::XlsBook back = t::makeXlsBook();
    ASSERT_TRUE(back->load(name.c_str(), nullptr)) << back->errorMessage();
    EXPECT_EQ(std::u16string(back->getSheet(0)->readString(0, 0, nullptr)), u"abc");

    // olefile reads each stream back byte for byte (a position-weighted
    // sum stands for the bytes); the old name is gone.
    auto weighted = [](const std::string& b) {
        uint32_t sum = 0;
        for (size_t i = 0; i < b.size(); ++i) sum += uint32_t(i + 1) * uint8_t(b[i]);
        return sum;
    };
    std::vector<std::string> args = {saved.string()};
    std::string expected = "Workbook\n";
    for (const t::CfbStream& s : others) {
        std::string path = s.storage.empty() ? "" : utf8(s.storage) + "/";
        for (char16_t c : s.name) path += c < 32 ? "\\x0" + std::to_string(int(c)) : std::string(1, char(c));
        args.push_back(path);
        expected += path + " " + std::to_string(s.bytes.size()) + " " + std::to_string(weighted(s.bytes)) + "\n";
    }
    const auto r = t::runPython("import sys, olefile\n"
                                "o = olefile.OleFileIO(sys.argv[1])\n"
                                "print('Workbook' if o.exists('Workbook') and not o.exists('Book') else 'no Workbook')\n"
                                "for p in sys.argv[2:]:\n"
                                "    n = p.encode().decode('unicode_escape')\n"
                                "    d = o.openstream(n).read() if o.exists(n) else b''\n"
                                "    print(p, len(d), sum((i + 1) * b for i, b in enumerate(d)) % 2**32)\n",
                                args);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, expected);
}
