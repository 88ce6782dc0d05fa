// The corpus run: every book the fixture and interop scripts make (openpyxl,
// xlwt, libxlsxwriter, LibreOffice, Gnumeric, and strict packages rewritten
// from theirs) and two books of ours, read whole, sheet by sheet, by rows, for
// their information and (.xls) without empty cells, then saved and read back
// through their engine: every read gives the cells the whole read gave, and
// the saved book reads back with every value equal; what a strict package
// saves is strict in every part. Packages the tests made hostile must be
// refused with a message. The counts are printed.
#include "engine/tabulix.h"
#include "tests/support/PackageWalker.h"
#include "tests/support/BookPtr.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tabulix;
namespace fs = std::filesystem;

using Book = ledgerline::test::BookPtr;

// One cell as the engine reads it.
struct CellValue {
    // Only the fields that readCells fills for the cell's type move from these defaults, so the
    // defaulted operator== compares two cells by exactly what was read of them.
    CellType type = TypeEmpty;
    bool formula = false;
    bool date = false;
    double number = 0;
    std::u16string text;  // a string, or the formula
    bool flag = false;
    CellError error = TypeErrorNone;
    // Set only for formula cells: the engine's formula text, or "(none)" when it returns none. The
    // string value of a string cell goes to text.
    std::u16string formulaText;

    bool operator==(const CellValue&) const = default;
};

using Cells = std::map<std::pair<int, int>, CellValue>;

struct SheetValues {
    std::u16string name;
    bool worksheet = false;  // false: a chart sheet or a sheet the book gives no object for
    bool capped = false;     // its used area was larger than the run reads
    // Keyed by (row, column), so iteration runs row by row and then column by column, which
    // difference relies on to report the first mismatch in reading order.
    Cells cells;
};

struct BookValues {
    std::vector<SheetValues> sheets;
};

// Cells read of one sheet at most; a larger used area is read up to here.
constexpr std::size_t kCellCap = 300000;

// Walks every position from firstRow up to, but not including, lastRow, and likewise for the
// columns, counting empty positions too. The caller must pass capped as false, or no row is read.
// When the count passes kCellCap, capped is set and the walk ends, so a capped sheet keeps only
// its leading rows. Empty cells are skipped; every other cell stores its type, its formula text if
// any, and the one value its type carries.
Cells readCells(ISheet& sheet, bool& capped) {
    Cells cells;
    std::size_t visited = 0;
    for (int r = sheet.firstRow(); r < sheet.lastRow() && !capped; ++r)
        for (int c = sheet.firstCol(); c < sheet.lastCol(); ++c) {
            // The count is checked before the cell is read, so at most kCellCap positions are
            // read; the position that would be number 300001 sets capped instead.
            if (++visited > kCellCap) {
                capped = true;
                break;
            }
            CellValue v;
            v.type = sheet.cellType(r, c);
            if (v.type == TypeEmpty) continue;
            v.formula = sheet.isFormula(r, c);
            if (v.formula) {
                // A null result is stored as "(none)", so two reads that both return null still
                // compare equal, and a null never reaches the u16string constructor.
                const char16_t* f = sheet.readFormula(r, c, nullptr);
                v.formulaText = f ? f : u"(none)";
            }
            switch (v.type) {
            case TypeNumber:
                v.number = sheet.readNumber(r, c, nullptr);
                // The date flag is taken for numbers only; every other type keeps date false.
                v.date = sheet.isDate(r, c);
                break;
            case TypeString: {
                const char16_t* s = sheet.readString(r, c, nullptr);
                v.text = s ? s : u"(none)";
                break;
            }
            case TypeBoolean: v.flag = sheet.readBool(r, c, nullptr); break;
            case TypeError: v.error = sheet.readError(r, c); break;
            default: break;
            }
            cells[{r, c}] = std::move(v);
        }
    return cells;
}

// Every sheet of the book gets an entry at its own index, so two BookValues line up by index. Only
// sheets of SheetTypeSheet for which getSheet returns an object are read; the rest keep worksheet
// false and no cells.
BookValues readBook(IBook& book) {
    BookValues values;
    for (int i = 0; i < book.sheetCount(); ++i) {
        SheetValues sheet;
        const char16_t* name = book.getSheetName(i);
        sheet.name = name ? name : u"";
        if (book.sheetType(i) == SheetTypeSheet) {
            if (ISheet* s = book.getSheet(i)) {
                sheet.worksheet = true;
                sheet.cells = readCells(*s, sheet.capped);
            }
        }
        values.sheets.push_back(std::move(sheet));
    }
    return values;
}

// Used only in failure messages: each character outside ASCII becomes '?'.
std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? char(c) : '?';
    return out;
}

// The first difference between two sets of cells, or an empty text.
std::string difference(const Cells& expected, const Cells& got) {
    // Walks the expected cells in key order. The first one that got lacks, or holds with any field
    // different, is reported with every field shown as expected/got. Only after that is a cell
    // present in got alone reported. For example, an expected number 1 read back as 2 at (0,0)
    // gives "cell (0,0): type …, number 1/2, …".
    for (const auto& [at, value] : expected) {
        auto it = got.find(at);
        std::ostringstream where;
        where << "cell (" << at.first << "," << at.second << ")";
        if (it == got.end()) return where.str() + " is missing";
        const CellValue& other = it->second;
        if (other == value) continue;
        where << ": type " << value.type << "/" << other.type << ", formula '" << narrow(value.formulaText) << "'/'"
              << narrow(other.formulaText) << "', number " << value.number << "/" << other.number << ", date "
              << value.date << "/" << other.date << ", text '" << narrow(value.text) << "'/'" << narrow(other.text)
              << "', bool " << value.flag << "/" << other.flag << ", error " << value.error << "/" << other.error;
        return where.str();
    }
    for (const auto& [at, value] : got)
        if (!expected.count(at))
            return "cell (" + std::to_string(at.first) + "," + std::to_string(at.second) + ") is extra";
    return {};
}

// Both bounds are inclusive: first 5 and last 7 keep rows 5, 6 and 7.
Cells rowsOf(const Cells& cells, int first, int last) {
    Cells out;
    for (const auto& [at, value] : cells)
        if (at.first >= first && at.first <= last) out.emplace(at, value);
    return out;
}

// Drops cells of TypeBlank, which carry no value. Both sides of the comparison against
// loadWithoutEmptyCells pass through this filter.
Cells withoutBlanks(const Cells& cells) {
    Cells out;
    for (const auto& [at, value] : cells)
        if (value.type != TypeBlank) out.emplace(at, value);
    return out;
}

// Packages the tests made broken on purpose; every other file must load.
const std::set<std::string> kHostile = {
    "bomb-lying.xlsx", "case-collision.xlsx", "no-content-types.xlsx", "no-workbook.xlsx", "no-workbook-rels.xlsx",
    "not-a-zip.xlsx",  "size-4gb.xlsx",       "size-ffffffff.xlsx",    "truncated.xlsx",   "two-workbooks.xlsx",
};

// The extension is compared exactly as written, so ".XLS" is not picked up.
bool isBook(const fs::path& path) {
    static const std::set<std::string> extensions = {".xls", ".xlsx", ".xlsm", ".xltx", ".xltm"};
    return extensions.count(path.extension().string()) > 0;
}

// True when the bytes start with these four signature bytes. check uses this, not the extension,
// to choose between the .xls and the Open XML engine.
bool isCompoundFile(const std::string& bytes) { return bytes.rfind("\xD0\xCF\x11\xE0", 0) == 0; }

// Two books of ours: cells of every kind, formats, a merge, three sheets.
void fillOurs(IBook& book) {
    // Fifty rows on the first sheet, one kind of cell per column: a text with non-ASCII
    // characters, a number, a bool, a number in the day format, an error on every seventh row, a
    // blank cell in the day format, and a formula. They are followed by a string formula, a bool
    // formula and a merge.
    ISheet* sheet = book.addSheet(u"Ours", nullptr);
    ASSERT_NE(sheet, nullptr) << book.errorMessage();
    IFormat* day = book.addFormat(nullptr);
    day->setNumFormat(14);
    for (int r = 0; r < 50; ++r) {
        std::u16string label = u"line \u00e9\u4e2d ";
        label.push_back(char16_t(u'A' + r % 26));
        sheet->writeString(r, 0, label.c_str(), nullptr, TypeString);
        sheet->writeNumber(r, 1, r * 1.5 - 7, nullptr);
        sheet->writeBool(r, 2, r % 3 == 0, nullptr, TypeErrorNone);
        sheet->writeNumber(r, 3, 45000 + r, day);
        if (r % 7 == 0) sheet->writeError(r, 4, TypeErrorDivByZero, nullptr);
        sheet->writeBlank(r, 5, day);
        std::u16string formula = u"B1*2";
        // The second character becomes the row digit. For r = 10, r % 9 is 1, which gives "B2*2"
        // with the stored result 2.0.
        formula[1] = char16_t(u'1' + r % 9);
        sheet->writeFormulaNumber(r, 6, formula.c_str(), 2.0 * (r % 9), nullptr);
    }
    sheet->writeFormulaString(60, 0, u"\"a\"&\"b\"", u"ab", nullptr);
    sheet->writeFormulaBool(60, 1, u"1>0", true, nullptr);
    sheet->setMerge(70, 71, 0, 3);
    ISheet* second = book.addSheet(u"Second sheet", nullptr);
    // The only cell lies far from the origin, so this sheet's used area starts at neither row 0
    // nor column 0.
    second->writeNumber(200, 100, 3.25, nullptr);
    book.addSheet(u"Blank", nullptr);
}

// The test requires xls + xlsx + strict + refused to equal files. A file that fails to load
// without being listed as hostile therefore fails that total as well as its own check.
struct Counts {
    int files = 0, xls = 0, xlsx = 0, strict = 0, refused = 0;
    long sheets = 0, cells = 0, capped = 0;
};

class CorpusRun : public ::testing::Test {
protected:
    // Every book file in the corpus folders, and ours.
    std::vector<fs::path> corpus() {
        std::vector<fs::path> files;
        // CORPUS_DIRS holds folders separated by ':'. A folder that does not exist is skipped.
        std::stringstream dirs(CORPUS_DIRS);
        for (std::string dir; std::getline(dirs, dir, ':');) {
            if (!fs::exists(dir)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(dir))
                if (entry.is_regular_file() && isBook(entry.path())) files.push_back(entry.path());
        }
        // Sorting gives a fixed order. The two books of ours are appended after the corpus files,
        // so they are always checked last.
        std::sort(files.begin(), files.end());
        const fs::path dir = ledgerline::test::scratchDir();
        for (bool xlsx : {false, true}) {
            Book book(xlsx ? createXlsxBook() : createXlsBook());
            fillOurs(*book);
            const fs::path path = dir / (xlsx ? "ours.xlsx" : "ours.xls");
            EXPECT_TRUE(book->save(path.u16string().c_str(), false)) << book->errorMessage();
            files.push_back(path);
        }
        return files;
    }

    // true selects the .xls engine; false selects the Open XML engine.
    static Book newBook(bool compound) { return Book(compound ? createXlsBook() : createXlsxBook()); }

    void check(const fs::path& path) {
        SCOPED_TRACE(path.string());
        const std::string bytes = ledgerline::test::readFile(path);
        const bool compound = isCompoundFile(bytes);
        // A package counts as strict only by sitting in a folder named "strict".
        const bool strict = path.parent_path().filename() == "strict";
        const std::u16string name = path.u16string();
        ++counts.files;

        Book whole = newBook(compound);
        if (!whole->load(name.c_str(), nullptr)) {
            const std::string message = whole->errorMessage();
            // A file counts as hostile by its name alone. A file named in kHostile that does load
            // goes through every check below like any other file.
            if (kHostile.count(path.filename().string())) {
                EXPECT_NE(message, "ok");
                ++counts.refused;
            } else {
                ADD_FAILURE() << "not read: " << message;
            }
            return;
        }
        // Each loaded file is counted once: compound first, then strict, otherwise .xlsx.
        ++(compound ? counts.xls : strict ? counts.strict : counts.xlsx);
        const BookValues values = readBook(*whole);
        counts.sheets += long(values.sheets.size());
        for (const SheetValues& sheet : values.sheets) {
            counts.cells += long(sheet.cells.size());
            // true adds 1, so this counts capped sheets, not cells.
            counts.capped += sheet.capped;
        }

        // For its information: the sheets' names. A read for information
        // never changes the flavour of an Open XML book, so a strict package
        // is read so by a book that has read one before.
        Book info = newBook(compound);
        if (strict) {
            ASSERT_TRUE(info->load(name.c_str(), nullptr)) << info->errorMessage();
        }
        ASSERT_TRUE(info->loadInfo(name.c_str())) << info->errorMessage();
        ASSERT_EQ(info->sheetCount(), int(values.sheets.size()));
        for (int i = 0; i < info->sheetCount(); ++i)
            EXPECT_EQ(std::u16string(info->getSheetName(i)), values.sheets[size_t(i)].name) << i;

        // Sheet by sheet, and the first sheet's second to fourth used rows.
        for (size_t i = 0; i < values.sheets.size() && i < 8; ++i) {
            // Only the first eight sheets are loaded one by one. Chart sheets and capped sheets
            // are skipped, because the whole read of a capped sheet holds only part of its cells.
            const SheetValues& expected = values.sheets[i];
            if (!expected.worksheet || expected.capped) continue;
            Book one = newBook(compound);
            ASSERT_TRUE(one->loadSheet(name.c_str(), int(i), nullptr)) << i << ": " << one->errorMessage();
            ASSERT_EQ(one->sheetCount(), 1) << i;
            EXPECT_EQ(std::u16string(one->getSheetName(0)), expected.name);
            ISheet* sheet = one->getSheet(0);
            ASSERT_NE(sheet, nullptr) << i << ": " << one->errorMessage();
            bool capped = false;
            EXPECT_EQ(difference(expected.cells, readCells(*sheet, capped)), "") << "sheet " << i;
            if (i == 0 && !expected.cells.empty()) {
                // The map's first key has the smallest used row. If that is row 4, the partial
                // load covers rows 5 to 7. Both sides are then cut to those rows, so cells the
                // partial load returns outside them are not compared.
                const int first = expected.cells.begin()->first.first + 1, last = first + 2;
                Book rows = newBook(compound);
                ASSERT_TRUE(rows->loadPartially(name.c_str(), 0, first, last, nullptr)) << rows->errorMessage();
                ISheet* part = rows->getSheet(0);
                ASSERT_NE(part, nullptr) << rows->errorMessage();
                EXPECT_EQ(difference(rowsOf(expected.cells, first, last), rowsOf(readCells(*part, capped), first, last)),
                          "")
                    << "rows " << first << "-" << last;
            }
        }
        // Only compound books are loaded without empty cells. Blanks are removed from both sides,
        // so only cells holding values are compared.
        if (compound) {
            Book dense = newBook(true);
            ASSERT_TRUE(dense->loadWithoutEmptyCells(name.c_str())) << dense->errorMessage();
            const BookValues got = readBook(*dense);
            ASSERT_EQ(got.sheets.size(), values.sheets.size());
            for (size_t i = 0; i < got.sheets.size(); ++i) {
                if (values.sheets[i].capped) continue;
                EXPECT_EQ(difference(withoutBlanks(values.sheets[i].cells), withoutBlanks(got.sheets[i].cells)), "")
                    << "without empty cells, sheet " << i;
            }
        }

        // Saved and read back through the same engine.
        const char* data = nullptr;
        // The whole book, as loaded, is saved to memory and read back by a fresh book of the same
        // engine.
        unsigned size = 0;
        ASSERT_TRUE(whole->saveRaw(&data, &size)) << whole->errorMessage();
        if (strict) {
            // For a strict package, the saved bytes must produce no problems at all, which is an
            // empty list.
            EXPECT_EQ(ledgerline::test::strictEditionProblems(std::string(data, size)), std::vector<std::string>{});
        }
        Book again = newBook(compound);
        ASSERT_TRUE(again->loadRaw(data, size, -1, -1, -1)) << again->errorMessage();
        const BookValues reread = readBook(*again);
        ASSERT_EQ(reread.sheets.size(), values.sheets.size());
        for (size_t i = 0; i < reread.sheets.size(); ++i) {
            EXPECT_EQ(reread.sheets[i].name, values.sheets[i].name);
            EXPECT_EQ(reread.sheets[i].worksheet, values.sheets[i].worksheet) << i;
            // The cells of every sheet are compared here, capped sheets included.
            EXPECT_EQ(difference(values.sheets[i].cells, reread.sheets[i].cells), "") << "saved, sheet " << i;
        }
    }

    // Accumulated across every call to check within the single test, then printed and totalled at
    // its end.
    Counts counts;
};

TEST_F(CorpusRun, EveryBookReadsInEveryWayAndSavesWithItsValues) {
    const std::vector<fs::path> files = corpus();
    // The two books of ours are always present, so more than two files means at least one corpus
    // file was found.
    ASSERT_GT(files.size(), 2u) << "the build made no corpus";
    for (const fs::path& path : files) check(path);
    std::printf(
        "corpus: %d files: %d .xls, %d .xlsx, %d strict read and saved; %d hostile refused; "
        "%ld sheets, %ld cells compared, %ld sheets capped at %zu cells\n",
        counts.files, counts.xls, counts.xlsx, counts.strict, counts.refused, counts.sheets,
        counts.cells, counts.capped, kCellCap);
    EXPECT_EQ(counts.xls + counts.xlsx + counts.strict + counts.refused, counts.files);
}

}  // namespace
