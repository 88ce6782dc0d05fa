// Formula interop of whole .xls files with LibreOffice and Gnumeric: the
// formulas of LibreOffice's .xls load with the text LibreOffice itself shows,
// the formulas we write compute the expected values in both programs, and a
// LibreOffice .xls loaded and saved by us keeps every formula.
#include "engine/StrConv.h"
#include "engine/tabulix.h"
#include "tests/support/TestSupport.h"
#include "tests/xlsio/XlsioTestUtil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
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
};

// Writes the source .xlsx with openpyxl: the data, the formulas and the name Rate.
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
    // - LibreOffice prints exponents with three digits in .xlsx (1E+020);
    //   the number is the same, so leading zeros of an exponent go;
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"')
            inString = !inString;
        out += ch;
        if (!inString && (ch == '+' || ch == '-') && i > 0 && (text[i - 1] == 'E' || text[i - 1] == 'e') &&
            i > 1 && std::isdigit(static_cast<unsigned char>(text[i - 2])))
            while (i + 2 < text.size() && text[i + 1] == '0' && std::isdigit(static_cast<unsigned char>(text[i + 2])))
                ++i;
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
