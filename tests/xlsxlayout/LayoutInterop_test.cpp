// Sheet structure against other tools: openpyxl reads the widths, heights,
// hidden flags, formats, merged areas, outline levels, summary flags and
// shifted names we write; LibreOffice computes a book edited by inserts,
// removals, clears and copies as expected; we read openpyxl's layout as
// openpyxl reads it.
#include "LayoutTestSupport.h"

#include "engine/ColumnWidth.h"
#include "tests/support/TestSupport.h"

#include <cstdio>

using namespace tabulix;
using namespace ledgerline::test;
namespace fs = std::filesystem;

namespace {

// Formats with six decimals, the same "%.6f" the Python scripts use, so widths and heights from
// both sides compare as identical text; snprintf cuts anything longer than the buffer rather than
// writing past it.
std::string fixed(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    return buffer;
}

// save takes a UTF-16 path, so the filesystem path is converted first; a failed ASSERT here ends
// only this helper, so the calling test goes on and fails later at its comparison.
void saveTo(XMLBook& book, const fs::path& file) {
    std::u16string path = file.u16string();
    ASSERT_TRUE(book.save(path.c_str(), true)) << book.errorMessage();
}

// Appends a defined name straight into the workbook XML; only a local of 0 or more writes
// localSheetId, so the default -1 gives a global name, which openpyxl reports with localSheetId
// None.
void addName(XMLBook& book, const char16_t* name, const char16_t* text, int local = -1) {
    auto& names = book.root().get_definedNames();
    names.append_definedName();
    auto& entry = names.back_definedName();
    entry.set_name(name);
    entry.set_value(text);
    if (local >= 0) entry.set_localSheetId(unsigned(local));
}

// B:C gets width 20 and the solid format, then B alone gets 12, so the entry splits into 2-2 and
// 3-3; inserting a row at the top moves every row, merge and name down one, and removing 0-based
// row 3 then drops the hidden row, which had moved to row 4, along with the name "gone", whose A3
// had moved there too.
TEST(LayoutInterop, OpenpyxlReadsOurLayout) {
    fs::path dir = scratchDir();
    XMLBook book;
    book.setLocale("C");
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"Sheet1", nullptr));
    ASSERT_NE(book.addSheet(u"Other", nullptr), nullptr);
    IFormat* solid = book.addFormat(nullptr);
    solid->setFillPattern(FillPatternSolid);
    ASSERT_TRUE(sheet->setCol(0, 0, 8.43, nullptr, false));
    ASSERT_TRUE(sheet->setCol(1, 2, 20, solid, false));
    ASSERT_TRUE(sheet->setColHidden(4, true));
    ASSERT_TRUE(sheet->setCol(1, 1, 12, nullptr, false));  // cuts the entry of B:C
    ASSERT_TRUE(sheet->setRow(1, 30, solid, false));
    ASSERT_TRUE(sheet->setRow(2, 0, nullptr, true));
    sheet->writeString(0, 0, u"title", nullptr, TypeString);
    ASSERT_TRUE(sheet->setMerge(0, 0, 0, 3));
    ASSERT_TRUE(sheet->setMerge(5, 6, 1, 2));
    ASSERT_TRUE(sheet->groupRows(8, 10, false));
    ASSERT_TRUE(sheet->groupRows(9, 9, true));
    ASSERT_TRUE(sheet->groupCols(6, 8, true));
    sheet->setGroupSummaryBelow(false);
    sheet->setGroupSummaryRight(false);
    addName(book, u"block", u"Sheet1!$A$1:$B$2");
    addName(book, u"sum", u"SUM(Sheet1!$A$1,Sheet1!$B$2)");
    addName(book, u"pair", u"Sheet1!$A$1,Other!$A$1");
    addName(book, u"_xlnm.Print_Titles", u"Sheet1!$1:$1", 0);
    addName(book, u"gone", u"Sheet1!$A$3");
    ASSERT_TRUE(sheet->insertRow(0, 0, true));
    ASSERT_TRUE(sheet->removeRow(3, 3, true));

    // What we hold, in the form the script prints.
    std::string expected;
    // The col lines are built from our own entries, so the check is that openpyxl reads whatever
    // we hold; only the first cols element is read, and the script's "sorted" line requires there
    // to be just one.
    const auto& cols = std::as_const(sheet->root()).get_cols(0);
    for (size_t i = 0; i < cols.size_col(); ++i) {
        const auto& e = cols.get_col(i);
        expected += "col " + std::to_string(e.get_min()) + "-" + std::to_string(e.get_max()) + " " +
                    fixed(e.get_width()) + " " + (e.get_hidden() ? "1" : "0") + " " +
                    std::to_string(int(e.get_outlineLevel())) + " " + (e.isset_style() ? "styled" : "plain") + "\n";
    }
    // Row 2's height 30 and format are now on row 3; the grouped rows 9-11 are back at those
    // numbers after the insert and removal above them, with row 10 hidden at level 2 and the
    // collapsed flag on row 11; A1:D1 became A2:D2, B6:C7 moved down and back, print titles went
    // from $1:$1 to $2:$2, block and pair shift their Sheet1 refs by one while Other!$A$1 stays,
    // and the SUM name keeps its text.
    expected +=
        "row 3 30.000000 0 0 0 styled\n"
        "row 9 - 0 1 0 plain\n"
        "row 10 - 1 2 0 plain\n"
        "row 11 - 0 1 1 plain\n"  // the collapsed flag after the folded row
        "merged A2:D2 B6:C7\n"
        "summary False False\n"
        "titles $2:$2\n"
        "name block None Sheet1!$A$2:$B$3\n"
        "name pair None Sheet1!$A$2,Other!$A$1\n"
        "name sum None SUM(Sheet1!$A$1,Sheet1!$B$2)\n"
        "sorted\n";
    fs::path file = dir / "layout.xlsx";
    saveTo(book, file);
    // Rows with no height, hidden flag, level or collapsed flag are skipped, matching the rows we
    // list; the last lines read the sheet's raw XML and require col spans in increasing,
    // non-overlapping order inside a single cols element.
    const char* script = R"PY(
import sys, zipfile, re, openpyxl
path = sys.argv[1]
wb = openpyxl.load_workbook(path)
ws = wb["Sheet1"]
for key in sorted(ws.column_dimensions, key=lambda k: ws.column_dimensions[k].min or 0):
    cd = ws.column_dimensions[key]
    print("col %d-%d %.6f %d %d %s" % (cd.min, cd.max, cd.width, cd.hidden, cd.outlineLevel or 0,
          "styled" if cd.style_id else "plain"))
for r in sorted(ws.row_dimensions):
    rd = ws.row_dimensions[r]
    if rd.ht is None and not rd.hidden and not rd.outlineLevel and not rd.collapsed:
        continue
    print("row %d %s %d %d %d %s" % (r, "-" if rd.ht is None else "%.6f" % rd.ht, rd.hidden, rd.outlineLevel or 0,
          rd.collapsed, "styled" if rd.s else "plain"))
print("merged " + " ".join(sorted(str(m) for m in ws.merged_cells.ranges)))
op = ws.sheet_properties.outlinePr
print("summary %s %s" % (op.summaryBelow, op.summaryRight))
print("titles %s" % ws.print_title_rows)
for dn in sorted(wb.defined_names.definedName, key=lambda d: d.name):
    print("name %s %s %s" % (dn.name, dn.localSheetId, dn.attr_text))
xml = zipfile.ZipFile(path).read("xl/worksheets/sheet1.xml").decode()
spans = [(int(a), int(b)) for a, b in re.findall(r'<col min="(\d+)" max="(\d+)"', xml)]
ok = all(a <= b for a, b in spans) and all(spans[i][1] < spans[i + 1][0] for i in range(len(spans) - 1))
print("sorted" if ok and xml.count("<cols>") == 1 else "unsorted %r" % spans)
)PY";
    // The whole output text is compared, so any extra or missing line from openpyxl fails the
    // test.
    auto result = runPython(script, {file.string()});
    EXPECT_EQ(result.output, expected);
}

TEST(LayoutInterop, LibreOfficeComputesAnEditedBook) {
    fs::path dir = scratchDir();
    XMLBook book;
    book.setLocale("C");
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"Edited", nullptr));
    for (int r = 0; r < 6; ++r) sheet->writeNumber(r, 0, r + 1, nullptr);
    // B1:B6 is one shared group reading A1*2 .. A6*2.
    for (int r = 0; r < 6; ++r) {
        // B1 holds the text and the ref B1:B6 while each member's text is emptied, so only the
        // shared index 0 ties B2:B6 to the master.
        ASSERT_TRUE(sheet->writeFormula(r, 1, r == 0 ? u"A1*2" : u"0", nullptr));
        auto& f = sheet->findCell(r, 1)->get_f();
        f.set_t(u"shared");
        f.set_si(0);
        if (r == 0)
            f.set_ref(u"B1:B6");
        else
            f.set_value(u"");
    }
    sheet->writeFormula(0, 2, u"SUM(A1:A6)", nullptr);
    sheet->writeString(0, 3, u"x", nullptr, TypeString);
    sheet->writeNumber(1, 3, 5, nullptr);
    // In turn: a row is inserted at 0-based 2 and A3 set to 100, the row then holding 5 is
    // removed, a column is inserted at B so the formulas move to C and D and the text to E, row 5
    // is cleared, A1 is copied to B3, and column E is removed.
    ASSERT_TRUE(sheet->insertRow(2, 2, true));
    ASSERT_TRUE(sheet->writeNumber(2, 0, 100, nullptr));
    ASSERT_TRUE(sheet->removeRow(5, 5, true));
    ASSERT_TRUE(sheet->insertCol(1, 1, true));
    ASSERT_TRUE(sheet->clear(4, 4, 0, 5));
    ASSERT_TRUE(sheet->copyCell(0, 0, 2, 1));
    ASSERT_TRUE(sheet->removeCol(4, 4, true));
    fs::path file = dir / "edited.xlsx";
    saveTo(book, file);

    fs::path csvDir = dir / "csv";
    fs::create_directories(csvDir);
    // LibreOffice converts the saved book to CSV in csvDir; an empty entry in the result means no
    // output was made for that input.
    auto converted = sofficeConvertAll({file}, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true", csvDir);
    ASSERT_EQ(converted.size(), 1u);
    ASSERT_FALSE(converted[0].empty()) << "LibreOffice did not convert";
    std::string csv;
    for (const auto& entry : fs::directory_iterator(csvDir)) csv += readFile(entry.path());
    // Carriage returns are dropped so line ends compare alike on every platform.
    std::erase(csv, '\r');
    std::string trimmed;
    // Trailing commas are cut so empty cells at a row's end do not count, and every line ends in
    // "\n"; the cleared row 5 becomes an empty line.
    for (size_t start = 0; start < csv.size();) {
        size_t end = csv.find('\n', start);
        if (end == std::string::npos) end = csv.size();
        std::string line = csv.substr(start, end - start);
        while (!line.empty() && line.back() == ',') line.pop_back();
        trimmed += line + "\n";
        start = end + 1;
    }
    // D1 sums 1, 2, 100, 3 and 6 to 112, since row 5's 4 was cleared and the 5 removed; B3 holds
    // the 1 copied from A1; and the "x" and 5 of column E are gone.
    EXPECT_EQ(trimmed, "1,,2,112\n2,,4\n100,1\n3,,200\n\n6,,12\n");
}

TEST(LayoutInterop, OpenpyxlLayoutReadsHereAsThere) {
    fs::path dir = scratchDir();
    fs::path file = dir / "theirs.xlsx";
    const char* make = R"PY(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Theirs"
ws["A1"] = 1
ws.column_dimensions["B"].width = 25.5
ws.column_dimensions["D"].hidden = True
ws.row_dimensions[3].height = 42
ws.row_dimensions[4].hidden = True
ws.merge_cells("B2:D3")
ws.merge_cells("F7:F9")
ws.row_dimensions.group(6, 8, outline_level=1, hidden=True)
ws.column_dimensions.group("H", "J", outline_level=2)
ws.sheet_properties.outlinePr.summaryBelow = False
wb.save(sys.argv[1])
)PY";
    auto made = runPython(make, {file.string()});
    // The file must exist before it can be loaded, so a failing script stops the test and shows
    // its output.
    ASSERT_EQ(made.status, 0) << made.output;
    // Each column 1-11 is mapped to the dimension covering it; a width prints only when
    // customWidth is set, and a column with no dimension prints "-", 0 and 0.
    const char* read = R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
widths = {}
for key, cd in ws.column_dimensions.items():
    for c in range(cd.min, cd.max + 1):
        widths[c] = cd
for c in range(1, 12):
    cd = widths.get(c)
    print("col %d %s %d %d" % (c, "%.6f" % cd.width if cd and cd.customWidth else "-", bool(cd and cd.hidden),
          (cd.outlineLevel or 0) if cd else 0))
for r in range(1, 11):
    rd = ws.row_dimensions[r]
    print("row %d %s %d %d" % (r, "-" if rd.ht is None else "%.6f" % rd.ht, bool(rd.hidden), rd.outlineLevel or 0))
print("merged " + " ".join(str(m) for m in ws.merged_cells.ranges))
print("summary %s %s" % (ws.sheet_properties.outlinePr.summaryBelow, ws.sheet_properties.outlinePr.summaryRight))
)PY";
    auto theirs = runPython(read, {file.string()});

    XMLBook book;
    std::u16string path = file.u16string();
    ASSERT_TRUE(book.load(path.c_str(), nullptr)) << book.errorMessage();
    auto* sheet = static_cast<XMLSheet*>(book.getSheet(0));
    ASSERT_NE(sheet, nullptr);
    // The book's maxDigitWidth sets the pixel scale that width conversions go through.
    const int d = book.styles()->maxDigitWidth();
    std::string ours;
    for (int c = 0; c < 11; ++c) {
        // A custom width reads back as the characters its pixels hold.
        std::string width = "-";
        const auto& root = std::as_const(sheet->root());
        for (size_t i = 0; i < root.size_cols(); ++i)
            for (size_t j = 0; j < root.get_cols(i).size_col(); ++j) {
                const auto& e = root.get_cols(i).get_col(j);
                if (e.get_min() <= unsigned(c + 1) && unsigned(c + 1) <= e.get_max() && e.get_customWidth()) {
                    // colWidth must equal the stored width taken to pixels at digit width d and
                    // back, while the printed width is the raw stored value, as openpyxl prints
                    // it.
                    EXPECT_DOUBLE_EQ(sheet->colWidth(c), colPixelsToChars(colWidthToPixels(e.get_width(), d), d));
                    width = fixed(e.get_width());
                }
            }
        // When several entries cover the column, the last one in document order gives the level.
        int level = 0;
        for (size_t i = 0; i < root.size_cols(); ++i)
            for (size_t j = 0; j < root.get_cols(i).size_col(); ++j) {
                const auto& e = root.get_cols(i).get_col(j);
                if (e.get_min() <= unsigned(c + 1) && unsigned(c + 1) <= e.get_max()) level = e.get_outlineLevel();
            }
        ours += "col " + std::to_string(c + 1) + " " + width + " " + (sheet->colHidden(c) ? "1" : "0") + " " +
                std::to_string(level) + "\n";
    }
    for (int r = 0; r < 10; ++r) {
        const auto* row = sheet->findRow(r);
        // A height prints only when the row element has its own ht, mirroring openpyxl's None for
        // rows without one.
        std::string height = row && row->isset_ht() ? fixed(sheet->rowHeight(r)) : "-";
        ours += "row " + std::to_string(r + 1) + " " + height + " " + (sheet->rowHidden(r) ? "1" : "0") + " " +
                std::to_string(row && row->isset_outlineLevel() ? row->get_outlineLevel() : 0) + "\n";
    }
    ours += "merged";
    // Merged areas are listed in stored order because the script prints openpyxl's ranges
    // unsorted.
    for (int i = 0; i < sheet->mergeSize(); ++i) {
        int r1, r2, c1, c2;
        ASSERT_TRUE(sheet->merge(i, &r1, &r2, &c1, &c2));
        ours += ' ';
        // merge returns first row, last row, first col, last col, but CellArea takes each corner
        // as a row and col pair, so the arguments are reordered.
        ours += narrow(CellArea{r1, c1, r2, c2}.text());
    }
    ours += "\nsummary ";
    // Spelled like Python booleans to match the script.
    ours += sheet->groupSummaryBelow() ? "True " : "False ";
    ours += sheet->groupSummaryRight() ? "True\n" : "False\n";
    EXPECT_EQ(ours, theirs.output);
}

}  // namespace
