// Sheet names and defined names: the names a book accepts, the quoting of
// sheet names in formula text and its inverse, and LibreOffice reading
// formulas written with our quoting.
#include "engine/SheetName.h"
#include "engine/xlerror.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace tabulix;
namespace test = ledgerline::test;

namespace {

// UTF-16 to UTF-8 and back, enough for the names of these tests (no surrogates).
std::string utf8(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string checkMessage(std::u16string_view name) {
    try {
        checkSheetName(name);
        return "";
    } catch (const xlerror& e) {
        return e.what();
    }
}

std::string definedNameMessage(std::u16string_view name) {
    try {
        checkDefinedName(name);
        return "";
    } catch (const xlerror& e) {
        return e.what();
    }
}

struct Quoting {
    std::u16string_view name;
    std::u16string_view quoted;
};

// Names with what they must become in formula text.
const Quoting kQuoting[] = {
    {u"Sheet1", u"Sheet1"},
    {u"_data", u"_data"},
    {u"Data.2020", u"Data.2020"},
    {u"Übersicht", u"Übersicht"},
    {u"Лист1", u"Лист1"},
    {u"My Sheet", u"'My Sheet'"},
    {u"a-b", u"'a-b'"},
    {u"Bob's-data", u"'Bob''s-data'"},
    {u"Bob's", u"'Bob''s'"},                // an apostrophe alone needs quotes too
    {u"Q1(2019)", u"'Q1(2019)'"},
    {u"2019", u"'2019'"},
    {u"1st", u"'1st'"},
    {u"R&D", u"'R&D'"},
    {u"x+y", u"'x+y'"},
    {u"100%", u"'100%'"},
    {u"A1", u"'A1'"},                       // would read as a cell
    {u"xfd1048576", u"'xfd1048576'"},
    {u"ABC123", u"'ABC123'"},
    {u"XFE1", u"XFE1"},                     // beyond the last column
    {u"ABCD1", u"ABCD1"},
    {u"R1C1", u"'R1C1'"},                   // cells in the R1C1 style
    {u"R", u"'R'"},
    {u"c", u"'c'"},
    {u"RC", u"'RC'"},
    {u"R2C", u"'R2C'"},
    {u"C12", u"'C12'"},
    {u"RCX", u"RCX"},
    {u"A1B", u"A1B"},
    {u"a\u00A0b", u"'a\u00A0b'"},           // a no-break space
    {u"a\u2013b", u"'a\u2013b'"},           // an en dash
    {u"", u""},
};

}  // namespace

TEST(SheetName, CheckAcceptsAndRefuses) {
    const struct {
        std::u16string_view name;
        const char* message;
    } cases[] = {
        {u"Sheet 1", ""},
        {u"Bob's", ""},
        {u"Q1(2019)", ""},
        {u"", "sheet name can't be empty"},
        {u"'quoted", "sheet name has an invalid character"},
        {u"quoted'", "sheet name has an invalid character"},
        {u"'", "sheet name has an invalid character"},
        {u"Sheet[1]", "sheet name has an invalid character"},
        {u"a:b", "sheet name has an invalid character"},
        {u"a\\b", "sheet name has an invalid character"},
        {u"a*b", "sheet name has an invalid character"},
        {u"a?b", "sheet name has an invalid character"},
        {u"a/b", "sheet name has an invalid character"},
        {u"a]", "sheet name has an invalid character"},
    };
    for (const auto& c : cases) EXPECT_EQ(checkMessage(c.name), c.message) << utf8(c.name);
}

// Defined names Excel takes, and those it reads as cell references or
// refuses outright.
TEST(SheetName, DefinedNamesFollowExcelsRules) {
    const char* reference = "name can't be a cell reference";
    const char* start = "name must begin with a letter, an underscore or a backslash";
    const char* invalid = "name has an invalid character";
    const std::u16string longest(255, u'n'), tooLong(256, u'n');
    const struct {
        std::u16string_view name;
        const char* message;
    } cases[] = {
        {u"Total", ""},
        {u"_xlnm.Print_Area", ""},
        {u"_xlnm._FilterDatabase", ""},
        {u"\\area", ""},
        {u"Sales.2020", ""},
        {u"A1B", ""},
        {u"R1C1X", ""},
        {u"CR", ""},
        {u"A0", ""},                // no row 0
        {u"A1048577", ""},          // past the last row
        {u"XFE1", ""},              // past the last column
        {u"ABCD1", ""},
        {u"Übersicht", ""},
        {u"Итог", ""},
        {longest, ""},
        {u"A1", reference},
        {u"a1", reference},
        {u"AB12", reference},
        {u"XFD1048576", reference},
        {u"xfd1", reference},
        {u"IV65536", reference},
        {u"RR1", reference},        // column RR
        {u"TAX2009", reference},    // column TAX of the larger grid
        {u"R1C1", reference},
        {u"r2c3", reference},
        {u"RC", reference},
        {u"R1C", reference},
        {u"rc12", reference},
        {u"R", reference},
        {u"r", reference},
        {u"C", reference},
        {u"c", reference},
        {u"R99999999C99999999", reference},
        {u"1abc", start},
        {u"2019", start},
        {u".name", start},
        {u"$A$1", start},
        {u"?x", start},
        {u"a+b", invalid},
        {u"a!b", invalid},
        {u"a,b", invalid},
        {u"a(b)", invalid},
        {u"a\"b", invalid},
        {u"a#b", invalid},
        {u"a-b", invalid},
        {u"a:b", invalid},
        {u"a'b", invalid},
        {u"a\tb", invalid},
        {u"a\u00D7b", invalid},    // the multiplication sign
        {u"\u00ABx", start},       // a guillemet
        {u"a\\b", ""},
        {u"Итог.2020_x", ""},
        {u"Two words", "space symbol isn't allowed"},
        {u" lead", "space symbol isn't allowed"},
        {tooLong, "name is too long"},
    };
    for (const auto& c : cases) EXPECT_EQ(definedNameMessage(c.name), c.message) << utf8(c.name);
}

TEST(SheetName, QuotesEveryNameThatIsNotAPlainIdentifier) {
    for (const auto& c : kQuoting) EXPECT_EQ(utf8(quoteSheetName(c.name)), utf8(c.quoted)) << utf8(c.name);
}

TEST(SheetName, UnquoteInvertsQuote) {
    std::vector<std::u16string> names = {u"'", u"''", u"a''b", u"'a", u"x'", u"\U0001F600"};
    for (const auto& c : kQuoting) names.emplace_back(c.name);
    for (const auto& name : names) EXPECT_EQ(utf8(unquoteSheetName(quoteSheetName(name))), utf8(name)) << utf8(name);
}

TEST(SheetName, UnquoteStripsOuterQuotesAndUndoublesInnerOnes) {
    const struct {
        std::u16string_view text;
        std::u16string_view name;
    } cases[] = {
        {u"'Bob''s-data'", u"Bob's-data"},
        {u"a''b", u"a'b"},          // undoubled also without outer quotes
        {u"'My Sheet'", u"My Sheet"},
        {u"Sheet1", u"Sheet1"},
        {u"''", u"'"},              // too short to be a quoted name
        {u"'a'", u"a"},
        {u"'''a'", u"'a"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8(unquoteSheetName(c.text)), utf8(c.name)) << utf8(c.text);
}

// A workbook made by openpyxl with one sheet per name and, on the first
// sheet, formulas that refer to each through our quoting; LibreOffice must
// read every formula and reach the right sheet.
TEST(SheetName, LibreOfficeReadsFormulasWithQuotedNames) {
    if (!test::haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    std::vector<std::u16string> names;
    for (const auto& c : kQuoting)
        if (!c.name.empty()) names.emplace_back(c.name);

    const auto dir = test::scratchDir();
    std::ostringstream listing;  // one "name<TAB>quoted" line per sheet
    for (const auto& name : names) listing << utf8(name) << '\t' << utf8(quoteSheetName(name)) << '\n';
    test::writeFile(dir / "names.txt", listing.str());

    const std::string script = R"(
import sys, openpyxl
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
wb = openpyxl.Workbook()
summary = wb.active
summary.title = "Summary"
for i, line in enumerate(lines):
    name, quoted = line.split("\t")
    wb.create_sheet(name)["A1"] = 100 + i
    summary.cell(row=i + 1, column=1, value="=" + quoted + "!A1")
wb.save(sys.argv[2])
)";
    auto made = test::runPython(script, {(dir / "names.txt").string(), (dir / "quoted.xlsx").string()});
    ASSERT_EQ(made.status, 0) << made.output;

    auto csv = test::sofficeConvert(dir / "quoted.xlsx", "csv", dir);
    ASSERT_FALSE(csv.empty()) << "LibreOffice could not convert the workbook";
    std::istringstream values(test::readFile(csv));
    std::string line;
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(std::getline(values, line)) << "missing row for " << utf8(names[i]);
        EXPECT_EQ(line, std::to_string(100 + i)) << utf8(quoteSheetName(names[i]));
    }
}
