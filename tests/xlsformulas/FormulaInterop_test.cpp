// Formula interop of whole .xls files with LibreOffice and Gnumeric: the
// formulas of their .xls files load with the text each program shows in its
// own .xlsx, the formulas we write compute the expected values in both and
// come back from LibreOffice's .xls of our file, and a LibreOffice .xls loaded
// and saved by us keeps every formula and every computed value.
#include "engine/StrConv.h"
#include "engine/tabulix.h"
#include "tests/support/TestSupport.h"
#include "tests/xlsio/XlsioTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string_view>
#include <utility>

using namespace tabulix;
namespace fs = std::filesystem;
namespace t = ledgerline::test;

namespace {

std::string utf8(const char16_t* text) {
    if (!text)
        return "<null>";
    StrConv conv(text);
    return conv.str(false);
}

bool haveOracles() { return t::haveProgram("soffice") && fs::exists(t::systemPython()); }

// Formulas for the Main sheet, one per row of column A; the data they refer to
// sits in Main!C1:E6, on "Other Sheet" (name with a space) and on Two.
const char* const kFormulas[] = {
    "1+2*3", "(1+2)*3", "2^3^2", "-2^2", "-(C1+C2)", "C1-C2-C3", "C1/C2*C3", "50%", "C1*10%",
    "\"ab\"&\"cd\"", "D1&\" \"&D2", "C1=C2", "C1<>C2", "C1<C2", "C1<=C2", "C1>C2", "C1>=C2",
    "0.5+C1", "1E-05*C2", "1E+20", "SUM(C1:C6)", "AVERAGE(C1:C6)", "IF(C1>2,\"big\",\"small\")",
    "AND(C1>0,C2>0)", "OR(C1>5,C2>5)", "NOT(C1=1)", "ROUND(C3/7,2)", "INDEX(C1:E6,2,3)",
    "MATCH(4,C1:C6,0)", "VLOOKUP(2,C1:E6,2,FALSE())", "COUNTIF(C1:C6,\">2\")", "SUMIF(C1:C6,\">2\",E1:E6)",
    "LEFT(D1,2)", "MID(D2,2,3)", "LEN(D3)", "CONCATENATE(D1,\"-\",D2)", "DATE(2024,2,29)",
    "YEAR(DATE(2024,2,29))", "ABS(-C4)", "MAX(C1:C6,100)", "MIN(C1:C6)", "ISERROR(1/0)",
    "$C$1+C$2+$C3", "SUM($C$1:$C$6)", "SUM(C1:D2,E1:E2)", "'Other Sheet'!A1*2", "SUM('Other Sheet'!A1:A3)",
    "Two!B2+Two!$B$3", "Rate*C1", "TRUE()", "FALSE()", "#DIV/0!", "\"text\"", "IF(ISERROR(C1/0),-1,1)",
    "C1*-1", "SUM(C1,C2)/COUNT(C1:C6)", "\"a\"\"b\"", "ROUND(-C3,0)+1E-05",
    "ISERR(#VALUE!)", "IF(C1>9,#REF!,2)", "ISNA(#N/A)", "-C1%", "PI()*2", "COUNTA(D1:D6)", "UPPER(D1)",
    "SUM('Other Sheet:Two'!A1)", "SUM((C1:C3,E1:E3))", "SUM(C1:E3 D2:D5)", "CHOOSE(2,C1,C2,C3)",
    "SUMPRODUCT(C1:C3,E1:E3)", "OFFSET(C1,1,1)", "ROW()", "TODAY()", "SUM(C:C)", "SUM(2:2)", "--C1",
    "Two!$B$2:B3", "\"it's\"&D1", "ISNUMBER(Rate)", "C1^-1", "(C1)", "((C1+C2))*2",
};

// Writes the source .xlsx with openpyxl: the data, the formulas (kFormulas in
// column A, a filled-down formula in B1:B6) and the name Rate.
const char* const kMakeSource = R"PY(
import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook()
main = wb.active
main.title = 'Main'
other = wb.create_sheet('Other Sheet')
two = wb.create_sheet('Two')
for r in range(1, 7):
    main.cell(r, 3, r)
    main.cell(r, 4, 'txt%d' % r)
    main.cell(r, 5, r * 10)
    other.cell(r, 1, r * 1.5)
two['B2'] = 7
two['B3'] = 8
try:
    wb.defined_names.append(DefinedName('Rate', attr_text='Main!$C$6'))
except AttributeError:
    wb.defined_names['Rate'] = DefinedName('Rate', attr_text='Main!$C$6')
# A filled-down column, which LibreOffice keeps as one shared formula.
for r in range(1, 7):
    main.cell(r, 2, '=C%d*2+$E%d-Two!B$2' % (r, r))
for i, f in enumerate(sys.argv[2:]):
    main.cell(i + 1, 1, '=' + f)
wb.save(sys.argv[1])
)PY";

// Prints "sheet!row,col<TAB>formula" for every formula cell of an .xlsx.
const char* const kReadFormulas = R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for i, ws in enumerate(wb.worksheets):
    for row in ws.iter_rows():
        for c in row:
            if c.data_type == 'f' or (isinstance(c.value, str) and c.value.startswith('=')):
                print('%d!%d,%d\t%s' % (i, c.row - 1, c.column - 1, c.value))
)PY";

using FormulaMap = std::map<std::string, std::string>;

FormulaMap parseListing(const std::string& listing) {
    FormulaMap out;
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        auto tab = line.find('\t');
        if (tab != std::string::npos)
            out[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return out;
}

FormulaMap formulasOf(IBook& book) {
    FormulaMap out;
    for (int s = 0; s < book.sheetCount(); ++s) {
        ISheet* sheet = book.getSheet(s);
        for (int r = sheet->firstRow(); r < sheet->lastRow(); ++r)
            for (int c = sheet->firstCol(); c < sheet->lastCol(); ++c)
                if (sheet->isFormula(r, c))
                    out[std::to_string(s) + "!" + std::to_string(r) + "," + std::to_string(c)] =
                        utf8(sheet->readFormula(r, c, nullptr));
    }
    return out;
}

// The differences the two file formats settle themselves, removed from both texts:
std::string normalised(std::string text) {
    // - the leading '=' is part of the cell's text in .xlsx, not of a BIFF formula;
    if (!text.empty() && text[0] == '=')
        text.erase(0, 1);
    // - LibreOffice's .xls stores its functions TRUE() and FALSE() as boolean
    //   constants (which we read as TRUE and FALSE) but writes the function
    //   calls to .xlsx; the empty argument list goes;
    for (const char* fn : {"TRUE()", "FALSE()"})
        for (auto at = text.find(fn); at != std::string::npos; at = text.find(fn, at))
            text.erase(at + std::string(fn).size() - 2, 2);
    // - a negated operand of a percent, stored as x, minus, percent: LibreOffice
    //   binds minus tighter than percent and prints -x%, our parser binds
    //   percent tighter and so we print (-x)%; the same tokens either way;
    text = std::regex_replace(text, std::regex(R"(\(-([A-Z$0-9.]+)\)%)"), "-$1%");
    // - a whole column is the area of rows 1 to 65536 in .xls, which we print
    //   as such (C$1:C$65536) and .xlsx as the column alone (C:C);
    text = std::regex_replace(text, std::regex(R"((\$?[A-Z]{1,2})\$1:(\$?[A-Z]{1,2})\$65536)"), "$1:$2");
    // - LibreOffice writes the reference union as "~" to .xlsx, where .xls
    //   stores the union token that prints as the list separator ",";
    for (auto at = text.find('~'); at != std::string::npos; at = text.find('~', at))
        text[at] = ',';
    // - LibreOffice stores a 3-D reference to one cell as an area of that
    //   cell alone (A1:A1), the same cells as the reference;
    text = std::regex_replace(text, std::regex(R"((\$?[A-Z]{1,2}\$?[0-9]+):\1\b)"), "$1");
    // - a 3-D reference over sheets whose last name needs quotes is quoted
    //   whole by us ('Calc:My Data'!A1) and around the last name alone by
    //   LibreOffice's .xlsx (Calc:'My Data'!A1);
    text = std::regex_replace(text, std::regex(R"(([A-Za-z_][A-Za-z0-9_.]*):'([^']+)'!)"), "'$1:$2'!");
    // - a whole row is the area of columns A to IV, printed as such by us
    //   ($A2:$IV2) and as the row alone in .xlsx (2:2);
    text = std::regex_replace(text, std::regex(R"((^|[^A-Z$])\$?A(\$?[0-9]+):\$?IV(\$?[0-9]+))"), "$1$2:$3");
    // - a number literal is a double in .xls, which each program prints in
    //   its own way (1E+020, 1E+20, 100000000000000000000, 0.00001,
    //   1.0000000000000000818e-5); numbers are compared by value, printed
    //   with 15 significant digits;
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"')
            inString = !inString;
        const bool startsNumber = !inString && (std::isdigit(static_cast<unsigned char>(ch)) || ch == '.') &&
                                  (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) ||
                                               text[i - 1] == '$' || text[i - 1] == '_' || text[i - 1] == '.'));
        if (!startsNumber) {
            out += ch;
            continue;
        }
        char* end = nullptr;
        const double value = std::strtod(text.c_str() + i, &end);
        char printed[40];
        std::snprintf(printed, sizeof printed, "%.15g", value);
        out += printed;
        i = size_t(end - text.c_str()) - 1;
    }
    // - LibreOffice holds no #N/A constant inside a formula: it keeps the
    //   function NA() and writes that to .xlsx, while its .xls has the error
    //   constant #N/A (which is what we read); both mean the same value.
    for (auto at = out.find("NA()"); at != std::string::npos; at = out.find("NA()", at))
        if (at == 0 || !std::isalnum(static_cast<unsigned char>(out[at - 1])))
            out.replace(at, 4, "#N/A");
        else
            ++at;
    return out;
}

std::vector<std::string> formulaArgs() {
    std::vector<std::string> args;
    for (const char* f : kFormulas)
        args.push_back(f);
    return args;
}

// LibreOffice's .xls of the source book, and LibreOffice's .xlsx of that .xls.
struct LibreOfficeFiles {
    fs::path xls, xlsx;
};

LibreOfficeFiles makeLibreOfficeFiles(const fs::path& dir) {
    std::vector<std::string> args{(dir / "source.xlsx").string()};
    for (auto& f : formulaArgs())
        args.push_back(f);
    auto made = t::runPython(kMakeSource, args);
    EXPECT_EQ(made.status, 0) << made.output;
    LibreOfficeFiles files;
    files.xls = t::sofficeConvert(dir / "source.xlsx", "xls", dir / "lo-xls");
    if (!files.xls.empty())
        files.xlsx = t::sofficeConvert(files.xls, "xlsx", dir / "lo-xlsx");
    return files;
}

t::XlsBook loadXls(const fs::path& path) {
    std::string bytes = t::readFile(path);
    t::XlsBook book = t::makeXlsBook();
    EXPECT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << book->errorMessage();
    return book;
}

}  // namespace

TEST(XlsFormulas, LibreOfficeFormulasLoadWithItsText) {
    if (!haveOracles())
        GTEST_SKIP() << "soffice or python3 is missing";
    fs::path dir = t::scratchDir();
    LibreOfficeFiles files = makeLibreOfficeFiles(dir);
    ASSERT_FALSE(files.xlsx.empty());
    auto listing = t::runPython(kReadFormulas, {files.xlsx.string()});
    ASSERT_EQ(listing.status, 0) << listing.output;
    FormulaMap theirs = parseListing(listing.output);
    ASSERT_GE(theirs.size(), std::size(kFormulas));

    t::XlsBook book = loadXls(files.xls);
    FormulaMap ours = formulasOf(*book);
    EXPECT_EQ(ours.size(), theirs.size());
    for (const auto& [cell, text] : theirs) {
        auto found = ours.find(cell);
        ASSERT_NE(found, ours.end()) << cell << " " << text;
        EXPECT_EQ(normalised(found->second), normalised(text)) << cell << ": ours " << found->second;
    }
}

namespace {

// One CSV line split into fields, with quoted fields unquoted.
std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (ch == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (ch == '"') {
            quoted = !quoted;
        } else if (ch == ',' && !quoted) {
            fields.emplace_back();
        } else if (ch != '\r') {
            fields.back() += ch;
        }
    }
    return fields;
}

std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        rows.push_back(csvFields(line));
    return rows;
}

// A formula we write and the value a spreadsheet shows for it.
struct Computed {
    const char16_t* formula;
    const char* value;
};

// Column A holds 2, 4, 6, 8, 10, column B apple, pear, plum, fig, kiwi;
// 'My Data'!A1:A2 holds 100 and 0.25, 'It''s'!A1 holds 42, and the name Rate is Calc!$A$5.
const Computed kComputed[] = {
    {u"SUM(A1:A5)", "30"}, {u"AVERAGE(A1:A5)", "6"}, {u"A1+A2*A3", "26"}, {u"(A1+A2)*A3", "36"},
    {u"2^3^2", "64"}, {u"-2^2", "4"}, {u"A5/A1-1", "4"}, {u"50%*A2", "2"}, {u"MAX(A1:A5)-MIN(A1:A5)", "8"},
    {u"ROUND(10/3,2)", "3.33"}, {u"ABS(-A3)", "6"}, {u"IF(A1>1,\"yes\",\"no\")", "yes"},
    {u"AND(A1>0,A5<5)", "FALSE"}, {u"OR(A1>5,A5>5)", "TRUE"}, {u"NOT(A1=2)", "FALSE"},
    {u"B1&\"-\"&B2", "apple-pear"}, {u"LEFT(B1,3)", "app"}, {u"MID(B2,2,2)", "ea"}, {u"LEN(B3)", "4"},
    {u"CONCATENATE(B4,\" \",B5)", "fig kiwi"}, {u"UPPER(B5)", "KIWI"}, {u"INDEX(A1:B5,3,2)", "plum"},
    {u"MATCH(8,A1:A5,0)", "4"}, {u"VLOOKUP(6,A1:B5,2,FALSE)", "plum"}, {u"COUNTIF(A1:A5,\">4\")", "3"},
    {u"SUMIF(A1:A5,\">4\")", "24"}, {u"'My Data'!A1*'My Data'!A2", "25"}, {u"SUM('My Data'!A1:A2)", "100.25"},
    {u"YEAR(DATE(2024,2,29))+MONTH(DATE(2024,2,29))", "2026"}, {u"DATE(2024,3,1)-DATE(2024,2,1)", "29"},
    {u"ISERROR(1/0)", "TRUE"}, {u"1/0", "#DIV/0!"}, {u"A1<>A2", "TRUE"}, {u"\"a\"<\"b\"", "TRUE"},
    {u"$A$1+A$2+$A3", "12"}, {u"1E+20/1E+19", "10"}, {u"0.5+1E-05", "0.50001"}, {u"Rate*2", "20"},
    {u"SUM(A1:A2,A4:A5)", "24"}, {u"SUM('Calc:My Data'!A1)", "102"}, {u"'It''s'!A1+1", "43"},
    {u"LEN(\"\u00e9\u00fc\u2603\")", "3"}, {u"\"say \"\"hi\"\"\"", "say \"hi\""}, {u"-A1%", "-0.02"},
    {u"IF(A1>5,1,IF(A2>5,2,IF(A3>5,3,4)))", "3"}, {u"SUM(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20)", "210"},
    {u"IV65536+1", "1"}, {u"IF(ISERROR(MATCH(3,A1:A5,0)),-1,1)", "-1"},
};

// The Calc sheet of kComputed, formulas in column D, saved as .xls.
std::string computedBook() {
    t::XlsBook book = t::makeXlsBook();
    ISheet* calc = book->addSheet(u"Calc", nullptr);
    ISheet* data = book->addSheet(u"My Data", nullptr);
    const char16_t* fruit[] = {u"apple", u"pear", u"plum", u"fig", u"kiwi"};
    for (int r = 0; r < 5; ++r) {
        calc->writeNumber(r, 0, 2.0 * (r + 1), nullptr);
        calc->writeString(r, 1, fruit[r], nullptr, TypeString);
    }
    data->writeNumber(0, 0, 100, nullptr);
    data->writeNumber(1, 0, 0.25, nullptr);
    book->addSheet(u"It's", nullptr)->writeNumber(0, 0, 42, nullptr);
    EXPECT_TRUE(calc->setNamedRange(u"Rate", 4, 4, 0, 0, -1, false)) << book->errorMessage();
    int row = 0;
    for (const Computed& c : kComputed) {
        // A boolean result is stored as such (LibreOffice shows a number
        // otherwise), with the wrong value, so only a recalculation shows the
        // expected one; the other results are not stored at all.
        const std::string value = c.value;
        const bool written = value == "TRUE" || value == "FALSE"
                                 ? calc->writeFormulaBool(row, 3, c.formula, value == "FALSE", nullptr)
                                 : calc->writeFormula(row, 3, c.formula, nullptr);
        EXPECT_TRUE(written) << utf8(c.formula) << ": " << book->errorMessage();
        ++row;
    }
    return t::bytesOf(*book);
}

// Column D of a CSV export, one field per formula row.
std::vector<std::string> columnD(const std::string& csv) {
    std::vector<std::string> out;
    for (const auto& fields : csvRows(csv))
        out.push_back(fields.size() > 3 ? fields[3] : std::string());
    return out;
}

// booleansAsNumbers: LibreOffice recalculates a boolean into a cell of the
// General format as 1 or 0 (the value is right, its display differs).
void expectComputed(const std::vector<std::string>& shown, const std::string& program, bool booleansAsNumbers) {
    ASSERT_GE(shown.size(), std::size(kComputed)) << program;
    for (size_t i = 0; i < std::size(kComputed); ++i) {
        const std::string_view value = kComputed[i].value;
        const char* expected = kComputed[i].value;
        if (booleansAsNumbers && value == "TRUE")
            expected = "1";
        else if (booleansAsNumbers && value == "FALSE")
            expected = "0";
        EXPECT_EQ(shown[i], expected) << program << ": " << utf8(kComputed[i].formula);
    }
}

}  // namespace

TEST(XlsFormulas, OurFormulasComputeInLibreOffice) {
    if (!t::haveProgram("soffice"))
        GTEST_SKIP() << "soffice is missing";
    fs::path dir = t::scratchDir();
    t::writeFile(dir / "ours.xls", computedBook());
    fs::path csv = t::sofficeConvert(dir / "ours.xls", "csv", dir / "lo");
    ASSERT_FALSE(csv.empty());
    expectComputed(columnD(t::readFile(csv)), "LibreOffice", true);
}

TEST(XlsFormulas, OurFormulasComputeInGnumeric) {
    if (!t::haveProgram("ssconvert"))
        GTEST_SKIP() << "ssconvert is missing";
    fs::path dir = t::scratchDir();
    t::writeFile(dir / "ours.xls", computedBook());
    // One CSV per sheet: Gnumeric exports the sheet it takes as displayed,
    // and every sheet of a new book carries that flag.
    auto made = t::run({"ssconvert", "--recalc", "-S", (dir / "ours.xls").string(), (dir / "sheet%n.csv").string()});
    ASSERT_EQ(made.status, 0) << made.output;
    expectComputed(columnD(t::readFile(dir / "sheet0.csv")), "Gnumeric", false);
}

// LibreOffice's .xls, loaded and saved by us, keeps every formula's text, and
// LibreOffice computes the same sheet from our file as from its own.
TEST(XlsFormulas, LibreOfficeFormulasSurviveOurSave) {
    if (!haveOracles())
        GTEST_SKIP() << "soffice or python3 is missing";
    fs::path dir = t::scratchDir();
    LibreOfficeFiles files = makeLibreOfficeFiles(dir);
    ASSERT_FALSE(files.xls.empty());
    t::XlsBook book = loadXls(files.xls);
    const FormulaMap before = formulasOf(*book);
    ASSERT_GE(before.size(), std::size(kFormulas));

    const std::string saved = t::bytesOf(*book);
    ASSERT_FALSE(saved.empty()) << book->errorMessage();
    t::writeFile(dir / "ours.xls", saved);
    t::XlsBook back = loadXls(dir / "ours.xls");
    EXPECT_EQ(formulasOf(*back), before);

    fs::path original = t::sofficeConvert(files.xls, "csv", dir / "csv-theirs");
    fs::path ours = t::sofficeConvert(dir / "ours.xls", "csv", dir / "csv-ours");
    ASSERT_FALSE(original.empty());
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(t::readFile(ours), t::readFile(original));
}

// Gnumeric's .xls of the same source book loads with the formula texts
// Gnumeric shows in its own .xlsx of that .xls: a second writer.
TEST(XlsFormulas, GnumericFormulasLoadWithItsText) {
    if (!haveOracles() || !t::haveProgram("ssconvert"))
        GTEST_SKIP() << "soffice, ssconvert or python3 is missing";
    fs::path dir = t::scratchDir();
    std::vector<std::string> args{(dir / "source.xlsx").string()};
    for (auto& f : formulaArgs())
        args.push_back(f);
    auto made = t::runPython(kMakeSource, args);
    ASSERT_EQ(made.status, 0) << made.output;
    const fs::path xls = dir / "gnumeric.xls", xlsx = dir / "gnumeric.xlsx";
    for (auto [from, to] : {std::pair{dir / "source.xlsx", xls}, std::pair{xls, xlsx}}) {
        auto converted = t::run({"ssconvert", from.string(), to.string()});
        ASSERT_EQ(converted.status, 0) << converted.output;
    }
    auto listing = t::runPython(kReadFormulas, {xlsx.string()});
    ASSERT_EQ(listing.status, 0) << listing.output;
    FormulaMap theirs = parseListing(listing.output);
    // Two cells Gnumeric's own .xls and .xlsx disagree on: the 3-D range it
    // cannot parse (ERROR() in .xls, a Gnumeric function in .xlsx) and the
    // union, which its .xls stores as two arguments of SUM.
    for (std::string_view own : {"SUM('Other Sheet:Two'!A1)", "SUM((C1:C3,E1:E3))"}) {
        const auto at = std::find(std::begin(kFormulas), std::end(kFormulas), own);
        ASSERT_NE(at, std::end(kFormulas)) << own;
        theirs.erase("0!" + std::to_string(at - std::begin(kFormulas)) + ",0");
    }
    t::XlsBook book = loadXls(xls);
    FormulaMap ours = formulasOf(*book);
    for (const auto& [cell, text] : theirs) {
        auto found = ours.find(cell);
        ASSERT_NE(found, ours.end()) << cell << " " << text;
        EXPECT_EQ(normalised(found->second), normalised(text)) << cell << ": ours " << found->second;
    }
}

// The formulas we write come back with their text from LibreOffice's .xls of
// our file: LibreOffice understood every token as we meant it.
TEST(XlsFormulas, OurFormulasSurviveLibreOffice) {
    if (!t::haveProgram("soffice"))
        GTEST_SKIP() << "soffice is missing";
    fs::path dir = t::scratchDir();
    t::writeFile(dir / "ours.xls", computedBook());
    fs::path theirs = t::sofficeConvert(dir / "ours.xls", "xls", dir / "lo");
    ASSERT_FALSE(theirs.empty());
    t::XlsBook book = loadXls(theirs);
    ISheet* calc = book->getSheet(0);
    ASSERT_NE(calc, nullptr);
    for (int row = 0; row < int(std::size(kComputed)); ++row)
        EXPECT_EQ(normalised(utf8(calc->readFormula(row, 3, nullptr))), normalised(utf8(kComputed[row].formula)))
            << row;

    // LibreOffice's .xlsx of our file shows the same formula texts to openpyxl.
    fs::path xlsx = t::sofficeConvert(dir / "ours.xls", "xlsx", dir / "x");
    ASSERT_FALSE(xlsx.empty());
    auto shown = t::runPython("import sys,openpyxl\n"
                              "ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                              "for r in range(1, int(sys.argv[2]) + 1): print(ws.cell(r, 4).value)\n",
                              {xlsx.string(), std::to_string(std::size(kComputed))});
    ASSERT_EQ(shown.status, 0) << shown.output;
    std::istringstream lines(shown.output);
    std::string line;
    for (int row = 0; row < int(std::size(kComputed)) && std::getline(lines, line); ++row)
        EXPECT_EQ(normalised(line), normalised(utf8(kComputed[row].formula))) << row;
}
