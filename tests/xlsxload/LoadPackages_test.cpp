// Packages other programs write, read in both flavours: parts present but not
// bound, rows and cells without references, dates as ISO 8601 text, an empty
// style, a format naming a fill past the list, positions past the sheet.
// What loads is saved, read back, and read by openpyxl (strict saves through
// one LibreOffice conversion first) with the same values.
#include "engine/tabulix.h"
#include "tests/support/PackageWalker.h"
#include "tests/support/BookPtr.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

using ledgerline::test::BookPtr;

const char* const flavours[] = {"", "-strict"};

fs::path fixture(const std::string& name) { return fs::path(LOAD_FIXTURE_DIR) / (name + ".xlsx"); }

std::u16string wide(const fs::path& path) {
    std::string s = path.string();
    return std::u16string(s.begin(), s.end());
}

BookPtr loaded(const fs::path& path) {
    BookPtr book(createXlsxBook());
    EXPECT_TRUE(book->load(wide(path).c_str(), nullptr)) << path << ": " << book->errorMessage();
    return book;
}

double serial(IBook& book, int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return book.datePack(y, m, d, h, mi, s, ms);
}

// A cell's expected value: a number (dates as serials), or a text when text is set.
struct Cell {
    int row, col;
    double number = 0;
    bool date = false;
    const char16_t* text = nullptr;
};

void expectCells(IBook& book, const std::vector<Cell>& cells, const std::string& what) {
    ISheet* sheet = book.getSheet(0);
    ASSERT_NE(sheet, nullptr) << what;
    for (const Cell& c : cells) {
        std::string where = what + " row " + std::to_string(c.row) + " col " + std::to_string(c.col);
        if (!c.text) {
            EXPECT_EQ(sheet->cellType(c.row, c.col), TypeNumber) << where;
            EXPECT_NEAR(sheet->readNumber(c.row, c.col, nullptr), c.number, 1e-9) << where << ": " << book.errorMessage();
        } else {
            const char16_t* text = sheet->readString(c.row, c.col, nullptr);
            EXPECT_EQ(std::u16string(text ? text : u"(none)"), c.text) << where << ": " << book.errorMessage();
        }
        EXPECT_EQ(sheet->isDate(c.row, c.col), c.date) << where;
    }
}

// The A1 reference of a zero-based cell (columns up to ZZ).
std::string ref(int row, int col) {
    std::string letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

// One package's case: the cells to read, and what else to do or check on
// the loaded book (which may change it: its changes are read back too).
struct Case {
    std::string name;
    std::vector<Cell> cells;
    std::function<void(IBook&, const std::string&, std::vector<Cell>&)> more;
};

// What openpyxl reads of the saves (strict ones after one LibreOffice
// conversion to transitional) holds the cells expected of each.
void readElsewhere(const std::map<std::string, std::pair<fs::path, std::vector<Cell>>>& saves, const fs::path& dir) {
    std::vector<fs::path> strict, read;
    for (const auto& [name, save] : saves)
        (name.find("-strict") != std::string::npos ? strict : read).push_back(save.first);
    fs::path converted = dir / "libreoffice";
    fs::create_directories(converted);
    std::vector<fs::path> outputs = sofficeConvertAll(strict, "xlsx", converted);
    ASSERT_EQ(outputs.size(), strict.size());
    for (size_t i = 0; i < strict.size(); ++i) {
        ASSERT_FALSE(outputs[i].empty()) << "LibreOffice did not convert " << strict[i];
        read.push_back(outputs[i]);
    }
    std::vector<std::string> args;
    for (const auto& p : read) args.push_back(p.string());
    CommandResult result = runPython(readFile(fs::path(LOAD_SCRIPTS) / "read_saved.py"), args);
    ASSERT_EQ(result.status, 0) << result.output;
    std::map<std::string, std::map<std::string, std::string>> seen;
    for (const std::string& line : nonEmptyLines(result.output)) {
        size_t a = line.find('\t'), b = line.find('\t', a + 1);
        ASSERT_NE(b, std::string::npos) << line;
        std::string file = line.substr(0, a);
        seen[file.substr(0, file.rfind('.'))][line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
    }
    for (const auto& [name, save] : saves) {
        const auto& got = seen[name];
        EXPECT_EQ(got.count("error"), 0u) << name << ": " << (got.count("error") ? got.at("error") : "");
        // LibreOffice reads dates of type "d" to the second, and a time
        // alone of that type as text.
        bool libreOffice = name.find("-strict") != std::string::npos;
        for (const Cell& c : save.second) {
            if (libreOffice && c.date && c.number < 1) continue;
            auto it = got.find(ref(c.row, c.col));
            ASSERT_NE(it, got.end()) << name << " " << ref(c.row, c.col);
            if (!c.text)
                EXPECT_NEAR(std::stod(it->second), c.number, libreOffice ? 1.0 / 86400 : 1e-9)
                    << name << " " << it->first;
            else
                EXPECT_EQ(std::u16string(it->second.begin(), it->second.end()), c.text) << name << " " << it->first;
        }
    }
}

// Each case in both flavours: loaded, checked, saved, the save loaded and
// checked again; then every save read elsewhere.
void runCases(const std::vector<Case>& cases) {
    fs::path dir = scratchDir();
    std::map<std::string, std::pair<fs::path, std::vector<Cell>>> saves;
    for (const Case& c : cases)
        for (const char* flavour : flavours) {
            std::string what = c.name + flavour;
            BookPtr book = loaded(fixture(what));
            expectCells(*book, c.cells, what);
            std::vector<Cell> all = c.cells;
            if (c.more) c.more(*book, what, all);
            fs::path saved = dir / (what + "-saved.xlsx");
            EXPECT_TRUE(book->save(wide(saved).c_str(), false)) << what << ": " << book->errorMessage();
            BookPtr again = loaded(saved);
            expectCells(*again, all, what + " saved");
            saves[what + "-saved"] = {saved, all};
        }
    readElsewhere(saves, dir);
}

// New strings and a new format in a book whose parts were not bound.
void writeStrings(IBook& book, const std::string& what, std::vector<Cell>& cells) {
    ISheet* sheet = book.getSheet(0);
    EXPECT_TRUE(sheet->writeString(1, 0, u"first", nullptr, TypeString)) << what << ": " << book.errorMessage();
    EXPECT_TRUE(sheet->writeString(1, 1, u"second", nullptr, TypeString)) << what << ": " << book.errorMessage();
    EXPECT_GE(book.formatSize(), 2) << what;
    EXPECT_GE(book.fontSize(), 1) << what;
    IFormat* format = book.addFormat(nullptr);
    ASSERT_NE(format, nullptr) << what << ": " << book.errorMessage();
    format->setNumFormat(NumFormatDate);
    EXPECT_TRUE(sheet->writeNumber(1, 2, 46001, format)) << what << ": " << book.errorMessage();
    cells.push_back({1, 0, 0, false, u"first"});
    cells.push_back({1, 1, 0, false, u"second"});
    cells.push_back({1, 2, 46001.0, true});
}

// Shared strings and style sheets in the package that its content types or
// the workbook's relationships leave unbound: the book reads and keeps them,
// and new strings and formats go where the saved package finds them.
TEST(LoadPackages, PartsNotBound) {
    std::vector<Case> cases;
    for (const char* state : {"no-override", "no-rel", "other-target"}) {
        cases.push_back({std::string("ss-") + state, {{0, 0, 0, false, u"old"}, {0, 1, 1.5}}, writeStrings});
        cases.push_back({std::string("styles-") + state, {{0, 0, 46000.0, true}}, writeStrings});
    }
    runCases(cases);
}

// Sheets in forms other producers write: ISO 8601 date cells (dates, and
// still dates after a save); rows and cells without r following the one
// before them, found by their positions; an empty s (the first format); a
// format naming a fill and a border past the lists (fillers hold a pattern).
TEST(LoadPackages, SheetReading) {
    BookPtr dates(createXlsxBook());
    std::vector<Cell> positioned;
    for (int k = 0; k < 5; ++k) positioned.push_back({k, 0, double(k + 1)});
    positioned.push_back({6, 0, 7.0});
    positioned.push_back({6, 4, 9.0});
    positioned.push_back({6, 5, 10.0});
    for (int k = 0; k < 300; ++k) positioned.push_back({7, k, double(k)});
    std::vector<Case> cases = {
        {"date-cells",
         {{0, 0, serial(*dates, 2026, 12, 13, 10, 30), true},
          {0, 1, serial(*dates, 2026, 12, 13), true},
          {0, 2, 0.4375, true},
          {0, 3, serial(*dates, 1999, 2, 28, 23, 59, 59, 500), true}},
         {}},
        {"rows-without-r", positioned,
         [](IBook& book, const std::string& what, std::vector<Cell>& cells) {
             ISheet* sheet = book.getSheet(0);
             EXPECT_EQ(sheet->firstRow(), 0) << what;
             EXPECT_EQ(sheet->lastRow(), 8) << what;
             EXPECT_EQ(sheet->lastCol(), 300) << what;
             EXPECT_EQ(sheet->cellType(5, 0), TypeEmpty) << what;
             // A write finds the cell a read finds.
             EXPECT_EQ(sheet->readNumber(6, 1, nullptr), 8) << what;
             ASSERT_TRUE(sheet->writeNumber(6, 1, 80, nullptr)) << book.errorMessage();
             EXPECT_EQ(sheet->lastRow(), 8) << what;
             EXPECT_EQ(sheet->lastCol(), 300) << what;
             cells.push_back({6, 1, 80.0});
         }},
        {"style-empty", {{0, 0, 3.0}, {0, 1, 4.0, true}},
         [](IBook& book, const std::string& what, std::vector<Cell>&) {
             IFormat* format = nullptr;
             EXPECT_EQ(book.getSheet(0)->readNumber(0, 0, &format), 3) << what;
             EXPECT_EQ(format, book.format(0)) << what;
         }},
        {"fill-past-list", {{0, 0, 5.0}},
         [](IBook& book, const std::string& what, std::vector<Cell>&) {
             const char* data = nullptr;
             unsigned size = 0;
             ASSERT_TRUE(book.saveRaw(&data, &size)) << what << ": " << book.errorMessage();
             std::string styles;
             for (const auto& [name, bytes] : zipEntries(std::string(data, size)))
                 if (name == "xl/styles.xml") styles = bytes;
             EXPECT_EQ(styles.find("<fill/>"), std::string::npos) << what;
             EXPECT_NE(styles.find("<fills count=\"6\">"), std::string::npos) << what << ": " << styles;
         }},
        // A sheet binding r to a namespace of its own: the save, whose kept
        // attributes go under a prefix of their own, is read elsewhere too.
        {"foreign-r-prefix", {{0, 0, 7.0}}, {}},
    };
    runCases(cases);
}

// Positions past the sheet are refused as a cell reference past it is, in
// both flavours with the same message: the strict package's own reason.
TEST(LoadPackages, PositionsPastTheSheet) {
    struct Refused {
        const char* name;
        const char* message;  // the message starts with it
    } cases[] = {
        {"cellref-past-grid", "Value greater than specified maximum (r)"},
        {"row-past-grid", "row 1048577 is past the sheet's last row 1048576"},
        {"row-far-past-grid", "row 2147483647 is past the sheet's last row 1048576"},
        {"cell-past-xfd", "a cell of row 1 is past the sheet's last column XFD"},
    };
    for (const Refused& c : cases)
        for (const char* flavour : flavours) {
            std::string what = c.name + std::string(flavour);
            BookPtr book(createXlsxBook());
            ASSERT_NE(book->addSheet(u"Kept", nullptr), nullptr);
            EXPECT_FALSE(book->load(wide(fixture(what)).c_str(), nullptr)) << what;
            EXPECT_EQ(std::string(book->errorMessage()).rfind(c.message, 0), 0u) << what << ": " << book->errorMessage();
            EXPECT_EQ(book->sheetCount(), 1) << what;
        }
}

}  // namespace
