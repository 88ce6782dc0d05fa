// The books these edits save, as LibreOffice and xlrd read them: a
// LibreOffice file whose array formula refused the writes into it and whose
// first name was removed (its cells, shared formula and validation list
// still use Second), our books after each kind of name removal, one sheet
// of three loaded and saved, a format copied from a file that defined id 50,
// and a book that refused a formula too long to save. One LibreOffice start
// makes the fixture, one reads every result.
#include "tests/support/TestSupport.h"
#include "tests/xlsedits/EditBooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// LibreOffice's source: Data!A1:A3 = 1..3, B1:B3 = 10..30, the array
// {=A1:A3*B1:B3} over D1:D3, the names First (A1) and Second (A2:A3),
// C1 = SUM(Second), C2 = First*2, F1:F4 = An+SUM(Second) (one shared
// formula) and a validation list of Second on E1.
const char* const kMakeFixture = R"PY(
import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Data'
for r in range(1, 4):
    ws.cell(r, 1, r)
    ws.cell(r, 2, r * 10)
ws['D1'] = '=A1:A3*B1:B3'
ws.formula_attributes['D1'] = {'t': 'array', 'ref': 'D1:D3'}
for n, ref in (('First', 'Data!$A$1'), ('Second', 'Data!$A$2:$A$3')):
    wb.defined_names.append(DefinedName(n, attr_text=ref))
ws['C1'] = '=SUM(Second)'
ws['C2'] = '=First*2'
for r in range(1, 5):
    ws.cell(r, 6, '=A%d+SUM(Second)' % r)
dv = DataValidation(type='list', formula1='Second')
ws.add_data_validation(dv)
dv.add('E1')
wb.save(sys.argv[1])
)PY";

// For every .xls given: "file|sheets|names" as xlrd reads them, the number
// format of Sheet1!A1 and the cached values of Data!D1:D3 where there are.
const char* const kXlrd = R"PY(
import sys, os, xlrd
for path in sys.argv[1:]:
    f = os.path.basename(path)
    b = xlrd.open_workbook(path, formatting_info=True)
    print('%s|sheets|%s' % (f, ','.join(b.sheet_names())))
    print('%s|names|%s' % (f, ','.join(sorted(n.name for n in b.name_obj_list))))
    s = b.sheet_by_index(0)
    if s.nrows > 0 and s.ncols > 0:
        xf = b.xf_list[s.cell_xf_index(0, 0)]
        print('%s|format|%s' % (f, b.format_map[xf.format_key].format_str))
    if b.sheet_names()[0] == 'Data':
        print('%s|D|%s' % (f, ','.join('%g' % s.cell_value(r, 3) for r in range(3))))
)PY";

// For every .xlsx given: "file|sheet!cell|formula|value" for each cell, and
// "file|validation|formula" for each validation of the first sheet.
const char* const kOpenpyxl = R"PY(
import sys, os, openpyxl
for path in sys.argv[1:]:
    f = os.path.splitext(os.path.basename(path))[0]
    formulas = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    for ws in formulas.worksheets:
        for row in ws.iter_rows():
            for c in row:
                if c.value is None:
                    continue
                v = values[ws.title][c.coordinate].value
                if isinstance(v, float) and v == int(v):
                    v = int(v)
                print('%s|%s!%s|%s|%s|%s' % (f, ws.title, c.coordinate, c.value, v, c.number_format))
    for dv in formulas.worksheets[0].data_validations.dataValidation:
        print('%s|validation|%s' % (f, dv.formula1))
)PY";

std::set<std::string> lines(const std::string& text) {
    std::set<std::string> out;
    for (const std::string& line : nonEmptyLines(text))
        out.insert(line);
    return out;
}

void save(IBook& book, const fs::path& file) {
    const std::string bytes = savedBytes(book);
    ASSERT_FALSE(bytes.empty()) << file << ": " << book.errorMessage();
    writeFile(file, bytes);
}

}  // namespace

TEST(XlsEditInterop, EditedBooksReadByLibreOfficeAndXlrd) {
    if (!haveProgram("soffice") || !fs::exists(systemPython()))
        GTEST_SKIP() << "soffice or python3 is missing";
    const fs::path dir = scratchDir();
    const fs::path out = dir / "out";
    fs::create_directories(out);

    // LibreOffice's file: the writes into its array are refused, its first
    // name goes.
    ASSERT_EQ(runPython(kMakeFixture, {(dir / "lo.xlsx").string()}).status, 0);
    const fs::path loXls = sofficeConvert(dir / "lo.xlsx", "xls", dir / "fixture");
    ASSERT_FALSE(loXls.empty());
    EditBook lo = loadedBook(readFile(loXls));
    ASSERT_EQ(lo->sheetCount(), 1) << lo->errorMessage();
    ISheet& data = *lo->getSheet(0);
    ASSERT_EQ(formulaAt(data, 1, 3), "A1:A3*B1:B3");
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(data.writeNumber(row, 3, 7, nullptr));
        EXPECT_EQ(std::string(lo->errorMessage()), "can't change part of an array");
        EXPECT_FALSE(data.writeString(row, 3, u"x", nullptr, TypeString));
        EXPECT_FALSE(data.writeFormula(row, 3, u"1", nullptr));
        EXPECT_FALSE(data.copyCell(0, 0, row, 3));
    }
    ASSERT_TRUE(data.delNamedRange(u"First", -1)) << lo->errorMessage();
    EXPECT_EQ(formulaAt(data, 0, 2), "SUM(Second)");
    EXPECT_EQ(formulaAt(data, 1, 2), "#REF!*2");
    EXPECT_EQ(formulaAt(data, 3, 5), "A4+SUM(Second)");
    save(*lo, out / "lo-edited.xls");

    // Our books after each kind of removal.
    const struct {
        const char* file;
        void (*remove)(IBook&);
    } removals[] = {
        {"del-name.xls", [](IBook& b) { b.getSheet(0)->delNamedRange(u"First", -1); }},
        {"clear-print-area.xls", [](IBook& b) { b.getSheet(0)->clearPrintArea(); }},
        {"remove-row.xls", [](IBook& b) { b.getSheet(0)->removeRow(10, 10, true); }},
        {"del-sheet.xls", [](IBook& b) { b.delSheet(1); }},
    };
    for (const auto& r : removals) {
        EditBook book = namesBook();
        r.remove(*book);
        save(*book, out / r.file);
    }
    // One sheet of three, loaded and saved.
    EditBook one = loadedBook(savedBytes(*threeSheetBook()), 1);
    save(*one, out / "one-sheet.xls");
    // A format copied from a file that defined it as id 50.
    const std::string formatFile = fileWithFormat50();
    EditBook source = loadedBook(formatFile);
    EditBook copied(createXlsBook());
    copied->addSheet(u"Sheet1", nullptr)->writeNumber(0, 0, 1234.5, copied->addFormat(source->format(21)));
    save(*copied, out / "format.xls");
    // A formula too long to save was refused; the book saves.
    EditBook longFormula(createXlsBook());
    ISheet* s = longFormula->addSheet(u"Sheet1", nullptr);
    s->writeFormula(0, 0, u"1+2", nullptr);
    std::u16string tooLong = u"1";
    for (int i = 1; i < 3000; ++i)
        tooLong += u"+1";
    EXPECT_FALSE(s->writeFormula(0, 0, tooLong.c_str(), nullptr));
    save(*longFormula, out / "long.xls");

    std::vector<fs::path> files;
    std::vector<std::string> args;
    for (const auto& entry : fs::directory_iterator(out)) {
        files.push_back(entry.path());
        args.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    std::sort(args.begin(), args.end());

    const CommandResult xlrd = runPython(kXlrd, args);
    ASSERT_EQ(xlrd.status, 0) << xlrd.output;
    const std::set<std::string> x = lines(xlrd.output);
    for (const char* expected : {
             "lo-edited.xls|names|Second",
             "lo-edited.xls|D|10,40,90",
             "del-name.xls|names|ColH,OtherLocal,Print_Area,Print_Titles,RowTen,Second",
             "clear-print-area.xls|names|ColH,First,OtherLocal,Print_Titles,RowTen,Second",
             "remove-row.xls|names|ColH,First,OtherLocal,Print_Area,Print_Titles,Second",
             "del-sheet.xls|sheets|Sheet1",
             "del-sheet.xls|names|ColH,First,Print_Area,Print_Titles,RowTen,Second",
             "one-sheet.xls|sheets|B",
             "one-sheet.xls|names|BLocal,Glob,OnB",
             "format.xls|format|#,##0.00 \"EUR\"",
         })
        EXPECT_TRUE(x.count(expected)) << expected << "\n" << xlrd.output;

    const std::vector<fs::path> xlsx = sofficeConvertAll(files, "xlsx", dir / "lo");
    std::vector<std::string> xlsxArgs;
    for (const fs::path& p : xlsx) {
        ASSERT_FALSE(p.empty());
        xlsxArgs.push_back(p.string());
    }
    const CommandResult read = runPython(kOpenpyxl, xlsxArgs);
    ASSERT_EQ(read.status, 0) << read.output;
    const std::set<std::string> o = lines(read.output);
    for (const char* expected : {
             "lo-edited|Data!C1|=SUM(Second)|5|General",
             "lo-edited|Data!F1|=A1+SUM(Second)|6|General",
             "lo-edited|Data!F4|=A4+SUM(Second)|5|General",
             "lo-edited|Data!D1|=A1:A3*B1:B3|10|General",
             "lo-edited|Data!D3|90|90|General",
             "lo-edited|validation|Second",
             "del-name|Sheet1!C1|=SUM(Second)|1000|General",
             "clear-print-area|Sheet1!C1|=SUM(Second)|1000|General",
             "clear-print-area|Sheet1!C2|=First*2|2|General",
             "remove-row|Sheet1!C1|=SUM(Second)|1000|General",
             "del-sheet|Sheet1!C1|=SUM(Second)|1000|General",
             "one-sheet|B!A3|=B!A1+1|11|General",
             "one-sheet|B!A4|=SUM(OnB)|#REF!|General",  // B!A2 is #REF! now
             "format|Sheet1!A1|1234.5|1234.5|#,##0.00\" EUR\"",  // LibreOffice's spelling
             "long|Sheet1!A1|=1+2|3|General",
         })
        EXPECT_TRUE(o.count(expected)) << expected << "\n" << read.output;
    // The references to the sheets left out are errors, never other sheets.
    bool sawRef = false;
    for (const std::string& line : o)
        if (line.rfind("one-sheet|B!A2|", 0) == 0) {
            sawRef = true;
            EXPECT_NE(line.find("#REF!"), std::string::npos) << line;
        }
    EXPECT_TRUE(sawRef) << read.output;
}
