// Books we save, read by others: xlrd sees every cell's value, type and
// format and the sheet names; LibreOffice and Gnumeric give the expected
// CSV; a record walker over the compound file checks the globals' record
// order and that each BOUNDSHEET points at its sheet's BOF. A save that
// fails halfway leaves the old file whole and no temporary file behind.
#include "tests/support/TestSupport.h"
#include "tests/xlsio/XlsioTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tabulix;
namespace fs = std::filesystem;
namespace t = ledgerline::test;

namespace {

fs::path saveBook(IBook& book, const fs::path& dir, const char* name) {
    fs::path path = dir / name;
    std::u16string wide;
    for (char c : path.string())
        wide.push_back(char16_t(uint8_t(c)));
    EXPECT_TRUE(book.save(wide.c_str(), true)) << book.errorMessage();
    return path;
}

// Every non-empty cell as xlrd sees it: row, column, type, value, number
// format and whether its font is bold.
constexpr const char* xlrdDump = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
for sheet in book.sheets():
    print('sheet', sheet.name, sheet.nrows, sheet.ncols)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == 0:
                continue
            xf = book.xf_list[cell.xf_index]
            fmt = book.format_map[xf.format_key].format_str
            # Both the weight and xlrd's own flag (a bit older formats used) say bold.
            font = book.font_list[xf.font_index]
            bold = int(font.weight >= 700) if (font.weight >= 700) == bool(font.bold) else -1
            print(r, c, cell.ctype, repr(cell.value), fmt, bold)
)";

// The records of the workbook stream: id, offset and size per line.
constexpr const char* recordWalk = R"(
import sys, struct, olefile
data = olefile.OleFileIO(sys.argv[1]).openstream('Workbook').read()
at = 0
while at + 4 <= len(data):
    rid, size = struct.unpack_from('<HH', data, at)
    if rid == 0:
        break  # the padding after the last substream
    extra = ''
    if rid == 0x0085:
        extra = ' %d' % struct.unpack_from('<I', data, at + 4)[0]
    if rid == 0x0809:
        extra = ' dt=%d' % struct.unpack_from('<H', data, at + 6)[0]
    print('%04X %d%s' % (rid, at, extra))
    at += 4 + size
)";

}  // namespace

TEST(BookSave, XlrdReadsEveryCellKindWithItsFormat) {
    fs::path dir = t::scratchDir();
    t::XlsBook book = t::everyCellKindBook();
    fs::path file = saveBook(*book, dir, "kinds.xls");
    auto result = t::runPython(xlrdDump, {file.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.substr(0, result.output.find_last_not_of('\n') + 1) + "\n",
              "sheet Data 8 2\n"
              "0 0 1 'Name' General 1\n"
              "0 1 1 'Value' General 1\n"
              "1 0 1 'pi' General 0\n"
              "1 1 2 3.14159 General 0\n"
              "2 0 1 'int' General 0\n"
              "2 1 2 42.0 General 0\n"
              "3 0 1 'big' General 0\n"
              "3 1 2 1e+300 General 0\n"
              "4 0 1 'yes' General 0\n"
              "4 1 4 1 General 0\n"
              "5 0 1 'err' General 0\n"
              "5 1 5 7 General 0\n"
              "6 0 1 'blank' General 0\n"
              "6 1 6 '' m/d/yy 0\n"
              "7 0 1 'date' General 0\n"
              "7 1 3 45351.0 m/d/yy 0\n"
              "sheet Second 3 3\n"
              "0 0 1 '\u00fcn\u00efc\u00f6d\u00e9 \u2603' General 0\n"
              "2 2 2 -7.5 General 0\n");
}

TEST(BookSave, LibreOfficeAndGnumericGiveTheExpectedCsv) {
    fs::path dir = t::scratchDir();
    t::XlsBook book = t::everyCellKindBook();
    fs::path file = saveBook(*book, dir, "kinds.xls");
    const std::string dataCsv = "Name,Value\npi,3.14159\nint,42\nbig,1E+300\nyes,1\nerr,#DIV/0!\nblank,\n";

    // LibreOffice takes a BOOLERR cell of a General format for the number 1.
    fs::path csv = t::sofficeConvert(file, "csv", dir / "lo");
    ASSERT_FALSE(csv.empty());
    std::string lo = t::readFile(csv);
    EXPECT_EQ(lo.substr(0, dataCsv.size()), dataCsv) << lo;
    EXPECT_NE(lo.find("date,"), std::string::npos) << lo;

    if (!t::haveProgram("ssconvert"))
        GTEST_SKIP() << "ssconvert is not installed";
    auto result = t::run({"ssconvert", "-S", file.string(), (dir / "gn%n.csv").string()});
    ASSERT_EQ(result.status, 0) << result.output;
    std::string first = t::readFile(dir / "gn0.csv");
    EXPECT_EQ(first.substr(0, 20), "Name,Value\npi,3.1415") << first;
    EXPECT_NE(first.find("int,42\n"), std::string::npos) << first;
    EXPECT_NE(first.find("yes,TRUE\n"), std::string::npos) << first;
    EXPECT_NE(first.find("err,#DIV/0!\n"), std::string::npos) << first;
    EXPECT_EQ(t::readFile(dir / "gn1.csv"), "\"\u00fcn\u00efc\u00f6d\u00e9 \u2603\",,\n,,\n,,-7.5\n");
}

// Rows whose cells arrive further right than their blocks reach, left to
// right and right to left, hold every value when LibreOffice reads them.
TEST(BookSave, RowsWrittenInAnyColumnOrderKeepEveryValueInLibreOffice) {
    fs::path dir = t::scratchDir();
    t::XlsBook book = t::makeXlsBook();
    ISheet* sheet = book->addSheet(u"Wide", nullptr);
    auto label = [](int c) {
        char text[8];
        std::snprintf(text, sizeof text, "s%d", c);
        return std::string(text);
    };
    std::string expected[2];
    for (int c = 0; c < 30; ++c) {
        sheet->writeNumber(0, c, c * 1.5, nullptr);
        char number[16];
        std::snprintf(number, sizeof number, "%g", c * 1.5);
        expected[0].append(c ? "," : "").append(number);
        expected[1].append(c ? "," : "").append(label(c));
    }
    for (int c = 29; c >= 0; --c) {
        const std::string text = label(c);
        sheet->writeString(1, c, std::u16string(text.begin(), text.end()).c_str(), nullptr, TypeString);
    }
    fs::path file = saveBook(*book, dir, "wide.xls");
    fs::path csv = t::sofficeConvert(file, "csv", dir / "lo");
    ASSERT_FALSE(csv.empty());
    EXPECT_EQ(t::readFile(csv), expected[0] + "\n" + expected[1] + "\n");
}

// Numbers written as RK records (the upper half of a double) and as NUMBER
// records, among them integers and hundredths an RK could also hold, read
// back by xlrd as exactly the doubles written. LibreOffice keeps 15
// significant digits and no sign of zero (its Open XML copy, read by
// openpyxl, says so), which every form must come through with.
TEST(BookSave, XlrdAndLibreOfficeReadEveryNumberBitForBit) {
    const double values[] = {1.5, -0.0, 123456789.0, -536870912.0, 0.01, 2.56, -12345.67, 655350.5,
                             std::ldexp(1.0, 40) / 100, 1.0 / 3, 1e-300, 536870913.0, 0.1 + 0.2};
    fs::path dir = t::scratchDir();
    t::XlsBook book = t::makeXlsBook();
    ISheet* sheet = book->addSheet(u"Numbers", nullptr);
    std::vector<std::string> hexes;
    for (int row = 0; row < int(std::size(values)); ++row) {
        ASSERT_TRUE(sheet->writeNumber(row, 0, values[row], nullptr));
        char hex[40];
        std::snprintf(hex, sizeof hex, "%a", values[row]);
        hexes.push_back(hex);
    }
    const fs::path ours = saveBook(*book, dir, "numbers.xls");
    const fs::path theirs = t::sofficeConvert(ours, "xlsx", dir / "lo");
    ASSERT_FALSE(theirs.empty());
    for (const fs::path& file : {ours, theirs}) {
        SCOPED_TRACE(file.string());
        std::vector<std::string> args = hexes;
        args.insert(args.begin(), file.string());
        auto result = t::runPython(R"(
import sys, math
if sys.argv[1].endswith('.xls'):
    import xlrd
    sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
    value = lambda row: sheet.cell_value(row, 0)
else:
    import openpyxl
    sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
    value = lambda row: float(sheet.cell(row + 1, 1).value)
exact = sys.argv[1].endswith('.xls')
for row, text in enumerate(sys.argv[2:]):
    want, got = float.fromhex(text), value(row)
    if not exact:
        want = abs(float('%.15g' % want)) if want == 0 else float('%.15g' % want)
    if got != want or math.copysign(1, got) != math.copysign(1, want):
        print('row', row, 'wrote', want.hex(), 'read', got.hex())
)",
                                   args);
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(result.output, "");
    }
}

TEST(BookSave, GlobalsOfANewBookFollowTheFixedOrder) {
    fs::path dir = t::scratchDir();
    t::XlsBook book = t::makeXlsBook();
    fs::path file = saveBook(*book, dir, "empty.xls");
    auto result = t::runPython(recordWalk, {file.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    std::string ids;
    for (size_t at = 0; at < result.output.size(); at = result.output.find('\n', at) + 1)
        ids += result.output.substr(at, 4) + " ";
    EXPECT_EQ(ids,
              "0809 00E1 00C1 00E2 005C 0042 0161 013D 009C 0019 0012 0013 01AF 01BC 003D 0040 008D 0022 000E "
              "01B7 00DA 0031 0031 0031 0031 0031 00E0 00E0 00E0 00E0 00E0 00E0 00E0 00E0 00E0 00E0 00E0 00E0 "
              "00E0 00E0 00E0 00E0 00E0 00E0 00E0 00E0 00E0 0293 0293 0293 0293 0293 0293 0160 008C 01C1 00FC "
              "00FF 000A ");
}

TEST(BookSave, EachBoundSheetPointsAtItsSheetsBof) {
    fs::path dir = t::scratchDir();
    t::XlsBook book = t::everyCellKindBook();
    book->addSheet(u"Third", nullptr);
    fs::path file = saveBook(*book, dir, "three.xls");
    auto result = t::runPython(recordWalk, {file.string()});
    ASSERT_EQ(result.status, 0) << result.output;
    std::vector<std::string> pointers, bofs;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("0085 ", 0) == 0)
            pointers.push_back(line.substr(line.rfind(' ') + 1));
        if (line.rfind("0809 ", 0) == 0 && line.find("dt=16") != std::string::npos)
            bofs.push_back(line.substr(5, line.find(' ', 5) - 5));
    }
    ASSERT_EQ(pointers.size(), 3u) << result.output;
    EXPECT_EQ(pointers, bofs) << result.output;
}

TEST(BookSave, SavingTwiceWritesTheSameBytes) {
    t::XlsBook book = t::everyCellKindBook();
    std::string first = t::bytesOf(*book);
    ASSERT_FALSE(first.empty()) << book->errorMessage();
    EXPECT_EQ(t::bytesOf(*book), first);
}

// The save runs in a child process whose files may not grow past 64 KiB, so
// the new file's writing fails part way through.
TEST(BookSave, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    fs::path dir = t::scratchDir();
    t::XlsBook small = t::everyCellKindBook();
    fs::path file = saveBook(*small, dir, "keep.xls");
    const std::string before = t::readFile(file);

    t::XlsBook big = t::makeXlsBook();
    ISheet* sheet = big->addSheet(u"Big", nullptr);
    for (int r = 0; r < 20000; ++r)
        for (int c = 0; c < 4; ++c)
            sheet->writeNumber(r, c, r * 0.5 + c, nullptr);

    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::u16string wide;
        for (char c : file.string())
            wide.push_back(char16_t(uint8_t(c)));
        bool saved = big->save(wide.c_str(), true);
        bool reported = std::string(big->errorMessage()) != "ok";
        _exit(!saved && reported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save should have failed and said so";
    EXPECT_EQ(t::readFile(file), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"keep.xls"});
}
