// Row and column layout between us and other spreadsheet software: widths,
// heights, hidden lines, outline levels, merges and summary flags we write
// read the same in xlrd and (through LibreOffice's .xlsx) in openpyxl; the
// .xls LibreOffice and Gnumeric make of an openpyxl book reads as openpyxl
// reads that book, before and after our save; fitted columns show every
// number whole in LibreOffice's PDF; and edits of a LibreOffice .xls compute
// in LibreOffice like openpyxl's edits of the same book. LibreOffice starts
// once per output format for the whole suite.
#include "engine/ColumnWidth.h"
#include "engine/tabulix.h"
#include "engine/xls/sheet/SheetImplT.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XlsInternals.h"
#include "tests/xlsio/XlsioTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

using namespace tabulix;
namespace t = ledgerline::test;
namespace fs = std::filesystem;

namespace {

// The views cover the first 16 columns and 32 rows; openpyxlLayout filters with the same two
// bounds, so a change here must be made in that script too.
constexpr int viewCols = 16;
constexpr int viewRows = 32;

// What a reader shows of a sheet's layout, for the first lines of the sheet.
struct LineView {
    double size = 0;  // characters or points; not compared for hidden lines
    bool hidden = false;
    int level = 0;
};

// Both parseView and ourView fill an entry for every line in range, so expectSameLayout can look
// up any index of one view in the other. Each merge is first row, last row, first column, last
// column, all from 0 and inclusive; ours, openpyxl's and xlrd's are all brought to that form. The
// summary flags start true, as a book that states nothing is read.
struct LayoutView {
    std::map<int, LineView> cols, rows;
    std::set<std::array<int, 4>> merges;
    bool summaryBelow = true, summaryRight = true;
    std::set<int> sizedCols;   // columns whose width the reader was given
};

// openpyxl's view of an .xlsx: widths in characters, heights in points.
const char* openpyxlLayout = R"(
import openpyxl, sys
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for d in ws.column_dimensions.values():
    for c in range(d.min or 1, (d.max or d.min or 1) + 1):
        if c <= 16:
            print('col', c - 1, d.width if d.width is not None else -1, int(bool(d.hidden)), d.outline_level or 0)
for r, d in ws.row_dimensions.items():
    if r <= 32:
        print('row', r - 1, d.height if d.height is not None else -1, int(bool(d.hidden)), d.outline_level or 0)
for m in ws.merged_cells.ranges:
    print('merge', m.min_row - 1, m.max_row - 1, m.min_col - 1, m.max_col - 1)
o = ws.sheet_properties.outlinePr
print('summary', int(o is None or o.summaryBelow is not False), int(o is None or o.summaryRight is not False))
print('defaultrow', ws.sheet_format.defaultRowHeight)
)";

// Starts from defaults for every line, so lines openpyxl does not list still compare. A column
// with no stored width counts as 8.43 characters wide, and a row with no stored height takes the
// sheet's default row height, or 15 points when no defaultrow line came.
LayoutView parseView(const std::string& text) {
    LayoutView view;
    double defaultHeight = 15;
    // The defaultrow line is printed last, but it is looked up before the records are read because
    // the row defaults need it. The 11 skipped characters are "defaultrow " with its space.
    const size_t at = text.find("defaultrow ");
    if (at != std::string::npos)
        defaultHeight = std::stod(text.substr(at + 11));
    for (int c = 0; c < viewCols; ++c)
        view.cols[c] = {8.43, false, 0};
    for (int r = 0; r < viewRows; ++r)
        view.rows[r] = {defaultHeight, false, 0};
    std::istringstream in(text);
    std::string kind;
    // Each record starts with its kind word, and the fields that follow are read in the order the
    // script prints them.
    while (in >> kind) {
        if (kind == "col" || kind == "row") {
            // This at is the line index and hides the outer at, which is the defaultrow position.
            int at = 0, hidden = 0, level = 0;
            double size = 0;
            in >> at >> size >> hidden >> level;
            if (kind == "col") {
                // A stored .xlsx width in characters of the digit, padding taken off.
                view.cols[at] = {size < 0 ? 8.43 : colPixelsToChars(colWidthToPixels(size, 7), 7), hidden != 0, level};
                // Only columns that had a stored width are recorded, so a default 8.43 is compared
                // only when the caller passes allSized.
                if (size >= 0)
                    view.sizedCols.insert(at);
            } else {
                // A height of -1 means none was stored, and the row keeps the sheet default.
                view.rows[at] = {size < 0 ? defaultHeight : size, hidden != 0, level};
            }
        } else if (kind == "merge") {
            std::array<int, 4> m{};
            in >> m[0] >> m[1] >> m[2] >> m[3];
            view.merges.insert(m);
        } else if (kind == "summary") {
            // If the summary fields cannot be read, both flags stay true, as for a book without
            // outline properties.
            int below = 1, right = 1;
            in >> below >> right;
            view.summaryBelow = below != 0, view.summaryRight = right != 0;
        } else {
            // Other kinds, such as defaultrow, have the rest of their line skipped, so their
            // numbers are not read as kind words.
            std::string rest;
            std::getline(in, rest);
        }
    }
    return view;
}

// Our own view through the sheet's getters.
LayoutView ourView(ISheet* sheet) {
    // The sheet must really be a SheetImpl; outline levels come from its internal records because
    // the getters used here give only sizes and hidden flags.
    SheetImpl& s = static_cast<SheetImpl&>(*sheet);
    LayoutView view;
    for (int c = 0; c < viewCols; ++c) {
        const ColInfo* info = nullptr;
        for (const ColInfo& i : XlsInternals::colInfos(s))
            if (i.colFirst <= c && c <= i.colLast && !info)
                info = &i;
        view.cols[c] = {sheet->colWidth(c), sheet->colHidden(c), info ? info->outlineLevel() : 0};
    }
    for (int r = 0; r < viewRows; ++r) {
        int level = 0;
        // Rows without a Row record keep level 0, though their height still comes from rowHeight.
        for (const Row& row : s.rows())
            if (row.rw == r) {
                level = row.outlineLevel();
                break;
            }
        view.rows[r] = {sheet->rowHeight(r), sheet->rowHidden(r), level};
    }
    for (int i = 0; i < sheet->mergeSize(); ++i) {
        std::array<int, 4> m{};
        // merge fills first row, last row, first column, last column, the same order parseView
        // stores.
        sheet->merge(i, &m[0], &m[1], &m[2], &m[3]);
        view.merges.insert(m);
    }
    view.summaryBelow = sheet->groupSummaryBelow();
    view.summaryRight = sheet->groupSummaryRight();
    return view;
}

// Widths are compared where both sides were given one (allSized: every
// column of want counts). Neither LibreOffice nor Gnumeric carries the
// summary positions (their WSBOOL always has both set), so they are
// compared only between our own files.
void expectSameLayout(const LayoutView& got, const LayoutView& want, const std::string& who, double widthSlack,
                      double heightSlack, bool allSized, bool summaries = false) {
    // Only the lines of want are checked, and got must hold each index; both view builders fill
    // all of them.
    for (const auto& [c, w] : want.cols) {
        const LineView& g = got.cols.at(c);
        EXPECT_EQ(g.hidden, w.hidden) << who << " column " << c;
        EXPECT_EQ(g.level, w.level) << who << " column " << c;
        // Hidden lines have no width compared. Otherwise a width counts when allSized is set or
        // want had a stored width for that column, within widthSlack.
        if (!w.hidden && (allSized || want.sizedCols.count(c))) {
            EXPECT_NEAR(g.size, w.size, widthSlack) << who << " column " << c;
        }
    }
    for (const auto& [r, w] : want.rows) {
        const LineView& g = got.rows.at(r);
        EXPECT_EQ(g.hidden, w.hidden) << who << " row " << r;
        EXPECT_EQ(g.level, w.level) << who << " row " << r;
        if (!w.hidden) {
            EXPECT_NEAR(g.size, w.size, heightSlack) << who << " row " << r;
        }
    }
    // Merges must match as whole sets, so an extra or a missing area fails.
    EXPECT_EQ(got.merges, want.merges) << who;
    if (summaries) {
        EXPECT_EQ(got.summaryBelow, want.summaryBelow) << who;
        EXPECT_EQ(got.summaryRight, want.summaryRight) << who;
    }
}

// Our layout book: widths, heights, hidden lines, merges, row and column
// groups three levels deep (some collapsed) and both summary flags turned.
t::XlsBook ourLayoutBook() {
    // Cell values are r*100+c, so row 3, column 5 holds 305. The last argument of setCol hides the
    // column, which is why column 3 is hidden.
    t::XlsBook book = t::makeXlsBook();
    ISheet* s = book->addSheet(u"Layout", nullptr);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 14; ++c)
            s->writeNumber(r, c, r * 100 + c, nullptr);
    s->setCol(0, 0, 20, nullptr, false);
    s->setCol(1, 2, 5.5, nullptr, false);
    s->setCol(3, 3, 12, nullptr, true);
    s->setRow(0, 30, nullptr, false);
    s->setRow(1, 8.25, nullptr, false);
    // Heights here are in points; xlrd reports them in twentieths, so 30 reads as 600 and 8.25 as
    // 165.
    s->setRowHidden(4, true);
    s->setMerge(0, 1, 4, 6);
    s->setMerge(5, 7, 0, 1);
    // Nested groups add levels: rows 10-20 get level 1, rows 12-15 level 2, and rows 13-14 level
    // 3. The true on the innermost group hides 13 and 14, which xlrd sees as "row 13 255 1 3".
    s->groupRows(10, 20, false);
    s->groupRows(12, 15, false);
    s->groupRows(13, 14, true);
    // Columns 8-12 are grouped the same way as the rows: column 10 is at level 3 and hidden, and
    // 12 is at level 1.
    s->groupCols(8, 12, false);
    s->groupCols(9, 11, false);
    s->groupCols(10, 10, true);
    // Below is off and right is on, so the pair is told apart from the all-set default; xlrd shows
    // it as "wsbool 0 1".
    s->setGroupSummaryBelow(false);
    s->setGroupSummaryRight(true);
    return book;
}

const char* theirLayoutScript = R"(
import openpyxl, sys
from openpyxl.worksheet.properties import Outline
wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Layout'
for r in range(1, 26):
    for c in range(1, 15):
        ws.cell(r, c, r * 100 + c)
for letter, width in (('A', 25.7109375), ('B', 6.2109375), ('C', 6.2109375), ('F', 15.7109375)):
    ws.column_dimensions[letter].width = width
ws.column_dimensions['D'].width = 12.7109375
ws.column_dimensions['D'].hidden = True
for letter, level, hidden in (('I', 1, 0), ('J', 2, 0), ('K', 3, 1), ('L', 2, 0), ('M', 1, 0)):
    ws.column_dimensions[letter].outline_level = level
    ws.column_dimensions[letter].hidden = bool(hidden)
ws.row_dimensions[1].height = 30
ws.row_dimensions[2].height = 8.25
ws.row_dimensions[5].hidden = True
for r in range(11, 22):
    ws.row_dimensions[r].outline_level = 3 if r in (14, 15) else 2 if 13 <= r <= 16 else 1
    ws.row_dimensions[r].hidden = r in (14, 15)
ws.merge_cells('E1:G2')
ws.merge_cells('A6:B8')
ws.sheet_properties.outlinePr = Outline(summaryBelow=False, summaryRight=True)
wb.save(sys.argv[1])
)";

// The source of the edits: values, plain and filled-down formulas, an array
// formula, merges, a comment, a custom height, a row group and a name.
const char* editSourceScript = R"(
import openpyxl, sys
from openpyxl.comments import Comment
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Data'
for r in range(1, 31):
    ws.cell(r, 1, r)
    ws.cell(r, 2, '=A%d*2' % r)
    ws.cell(r, 8, r * 1000)
    ws.cell(r, 9, '=H%d+A%d' % (r, r))
ws['C1'] = '=SUM(A1:A30)'
ws['D2'] = '=A2:A4*10'
ws.formula_attributes['D2'] = {'t': 'array', 'ref': 'D2:D4'}
ws.merge_cells('E5:F6')
ws.merge_cells('E20:F22')
ws['G8'] = 'noted'
ws['G8'].comment = Comment('a note', 'me')
ws.row_dimensions[3].height = 30
for r in range(10, 13):
    ws.row_dimensions[r].outline_level = 1
wb.defined_names.append(DefinedName('vals', attr_text='Data!$A$12:$A$15'))
wb.save(sys.argv[1])
)";

// The five edits, each as we do it and as openpyxl does it to the source.
struct Edit {
    // name labels the messages and output files. ours returns false when our edit fails, and
    // openpyxl is a snippet spliced into a script where wb and ws are already bound.
    const char* name;
    std::function<bool(ISheet*)> ours;
    const char* openpyxl;
};

// Our calls take first and last indexes from 0, while openpyxl takes a 1-based start and a count.
// For example, insertRow(5, 6) and insert_rows(6, 2) both put two rows in front of 1-based row 6,
// and removeRow(7, 9) matches delete_rows(8, 3).
const Edit edits[] = {
    {"clear", [](ISheet* s) { return s->clear(19, 21, 0, 1); },
     "for r in range(20, 23):\n    for c in (1, 2): ws.cell(r, c).value = None"},
    {"insertRow", [](ISheet* s) { return s->insertRow(5, 6, true); }, "ws.insert_rows(6, 2)"},
    {"removeRow", [](ISheet* s) { return s->removeRow(7, 9, true); }, "ws.delete_rows(8, 3)"},
    {"insertCol", [](ISheet* s) { return s->insertCol(4, 4, false); }, "ws.insert_cols(5, 1)"},
    {"removeCol", [](ISheet* s) { return s->removeCol(4, 5, false); }, "ws.delete_cols(5, 2)"},
};

// Prints one line per record as kind and numbers. Merge and name ends are turned from half-open to
// inclusive so they match our merge output, and the wsbool bits are read from the Workbook stream
// itself.
const char* xlrdLayout = R"(
import xlrd, sys
b = xlrd.open_workbook(sys.argv[1], formatting_info=True); s = b.sheet_by_index(0)
for c in sorted(s.colinfo_map):
    i = s.colinfo_map[c]; print('col', c, i.width, int(i.hidden), i.outline_level)
for r in sorted(s.rowinfo_map):
    i = s.rowinfo_map[r]; print('row', r, i.height, int(i.hidden), i.outline_level)
for m in sorted(s.merged_cells):
    print('merge', m[0], m[1] - 1, m[2], m[3] - 1)
for (r, c) in sorted(s.cell_note_map):
    print('note', r, c)
import olefile, struct
data = olefile.OleFileIO(sys.argv[1]).openstream('Workbook').read()
pos, bofs = 0, 0
while pos + 4 <= len(data):
    rid, size = struct.unpack_from('<HH', data, pos)
    if rid == 0x0809:
        bofs += 1
    if rid == 0x0081 and bofs == 2:
        v = struct.unpack_from('<H', data, pos + 4)[0]
        print('wsbool', (v >> 6) & 1, (v >> 7) & 1)
    pos += 4 + size
for n in b.name_obj_list:
    if n.name == 'vals':
        _, r0, r1, c0, c1 = n.area2d()
        print('name', r0, r1 - 1, c0, c1 - 1)
)";

t::XlsBook loadBook(const fs::path& file) {
    t::XlsBook book = t::makeXlsBook();
    // A failed load is reported without stopping the test, and the empty book is still returned.
    if (!book->load(file.u16string().c_str(), nullptr))
        ADD_FAILURE() << "load " << file << ": " << book->errorMessage();
    return book;
}

// Narrow columns of numbers in several formats and texts in several fonts.
t::XlsBook fitBook(bool fit) {
    t::XlsBook book = t::makeXlsBook();
    ISheet* s = book->addSheet(u"Fit", nullptr);
    auto format = [&](int numFormat) {
        IFormat* f = book->addFormat(nullptr);
        f->setNumFormat(numFormat);
        return f;
    };
    // The custom format appends a quoted word, so the fitted column must also hold "98,765.4
    // units".
    const int custom = book->addCustomNumFormat(u"#,##0.0 \"units\"");
    s->writeNumber(0, 0, 1234567.891, nullptr);
    s->writeNumber(0, 1, 1234567.891, format(NumFormatNumber_sep_d2));
    s->writeNumber(0, 2, 45000, format(NumFormatDate));
    s->writeNumber(0, 3, 0.12345, format(NumFormatPercent_d2));
    s->writeNumber(0, 4, 98765.4, format(custom));
    s->writeNumber(1, 0, 0.000123456789, nullptr);
    // Three fonts of different faces and sizes, one bold, give texts whose widths differ for the
    // same string. Each text sits on its own row with a number in the next column.
    const std::pair<const char16_t*, int> fonts[] = {{u"Arial", 10}, {u"Times New Roman", 16}, {u"Courier New", 12}};
    for (int i = 0; i < 3; ++i) {
        IFont* font = book->addFont(nullptr);
        font->setName(fonts[i].first);
        font->setSize(fonts[i].second);
        font->setBold(i == 1);
        IFormat* f = book->addFormat(nullptr);
        f->setFont(font);
        s->writeString(2 + i, i, u"Wide text here", f, TypeString);
        s->writeNumber(2 + i, i + 1, 1, nullptr);
    }
    // Columns 0-5 are narrowed to 2 characters so that, without fitting, LibreOffice shows numbers
    // as ###; the before book relies on that.
    s->setCol(0, 5, 2, nullptr, false);
    // The fitted area, rows and columns 0 to 10, covers every written cell.
    if (fit)
        s->setAutoFitArea(0, 0, 10, 10);
    return book;
}

// Tests that convert with LibreOffice skip without it and without the system Python.
bool haveOracles() { return t::haveProgram("soffice") && fs::exists(t::systemPython()); }

// A file our layout book is saved to.
fs::path ourLayoutFile(const fs::path& dir) {
    fs::path file = dir / "ours.xls";
    t::writeFile(file, t::bytesOf(*ourLayoutBook()));
    return file;
}

// The result is a set, so duplicate lines fold together and order is ignored; comparisons with it
// are of contents only.
std::set<std::string> lines(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.insert(line);
    return out;
}

TEST(LayoutInterop, XlrdReadsOurLayoutExactly) {
    if (!fs::exists(t::systemPython()))
        GTEST_SKIP() << "python3 is missing";
    const fs::path file = ourLayoutFile(t::scratchDir());
    t::XlsBook book = loadBook(file);
    SheetImpl& s = static_cast<SheetImpl&>(*book->getSheet(0));
    // The expected lines come from our own records, so the set comparison checks that xlrd reads
    // every record as we stored it, no more and no less.
    std::set<std::string> want;
    auto add = [&](const std::string& kind, std::initializer_list<int> values) {
        std::ostringstream line;
        line << kind;
        for (int v : values)
            line << ' ' << v;
        want.insert(line.str());
    };
    for (const ColInfo& c : XlsInternals::colInfos(s))
        for (int col = c.colFirst; col <= c.colLast; ++col)
            add("col", {col, c.coldx, int(c.hidden()), c.outlineLevel()});
    for (const Row& r : s.rows())
        add("row", {r.rw, r.miyRw, int(r.hidden()), r.outlineLevel()});
    for (int i = 0; i < s.mergeSize(); ++i) {
        int a, b, c, d;
        s.merge(i, &a, &b, &c, &d);
        add("merge", {a, b, c, d});
    }
    // Booleans become 0 or 1 in the line, as the script prints its bits.
    add("wsbool", {s.groupSummaryBelow(), s.groupSummaryRight()});
    auto r = t::runPython(xlrdLayout, {file.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::set<std::string> got = lines(r.output);
    EXPECT_EQ(got, want);
    // What was asked for is what xlrd sees.
    for (const char* line : {"col 0 5303 0 0", "col 3 3255 1 0", "col 10 2340 1 3", "col 12 2340 0 1",
                             "row 0 600 0 0", "row 1 165 0 0", "row 4 255 1 0", "row 13 255 1 3", "row 15 255 0 2",
                             "row 20 255 0 1", "merge 0 1 4 6", "merge 5 7 0 1", "wsbool 0 1"})
        EXPECT_TRUE(got.count(line)) << line;
}

TEST(LayoutInterop, OpenpyxlReadsOurLayoutThroughLibreOffice) {
    if (!haveOracles())
        GTEST_SKIP() << "soffice or python3 is missing";
    const fs::path dir = t::scratchDir();
    const fs::path file = ourLayoutFile(dir);
    const fs::path xlsx = t::sofficeConvert(file, "xlsx", dir / "lo");
    ASSERT_FALSE(xlsx.empty());
    auto r = t::runPython(openpyxlLayout, {xlsx.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    t::XlsBook book = loadBook(file);
    const LayoutView ours = ourView(book->getSheet(0));
    // The slack is 0.1 for widths and heights, and every column of ours is compared, so a width
    // LibreOffice drops shows up as openpyxl's default 8.43.
    expectSameLayout(parseView(r.output), ours, "LibreOffice's .xlsx", 0.1, 0.1, true);
    // Checks that our view holds the deepest level, so the match above does not pass on empty
    // outlines.
    EXPECT_EQ(ours.rows.at(14).level, 3);
}

TEST(LayoutInterop, TheirLayoutReadsAsOpenpyxlReadsIt) {
    if (!haveOracles())
        GTEST_SKIP() << "soffice or python3 is missing";
    const fs::path dir = t::scratchDir();
    const fs::path theirs = dir / "theirs.xlsx";
    auto made = t::runPython(theirLayoutScript, {theirs.string()});
    ASSERT_EQ(made.status, 0) << made.output;
    auto r = t::runPython(openpyxlLayout, {theirs.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    // openpyxl's reading of its own book is the reference for both converters.
    const LayoutView want = parseView(r.output);
    std::vector<fs::path> files{t::sofficeConvert(theirs, "xls", dir / "lo")};
    ASSERT_FALSE(files[0].empty());
    // Gnumeric is added only when ssconvert is installed; LibreOffice's file is always checked.
    if (t::haveProgram("ssconvert")) {
        files.push_back(dir / "gnumeric.xls");
        auto g = t::run({"ssconvert", theirs.string(), files.back().string()});
        ASSERT_EQ(g.status, 0) << g.output;
    }
    for (const fs::path& file : files) {
        t::XlsBook book = loadBook(file);
        const LayoutView view = ourView(book->getSheet(0));
        // Each program keeps widths in units of its own: two pixels of slack.
        expectSameLayout(view, want, file.string(), 0.25, 0.1, false);
        // Our save keeps all of it.
        const std::string saved = t::bytesOf(*book);
        t::XlsBook back = t::makeXlsBook();
        ASSERT_TRUE(back->loadRaw(saved.data(), unsigned(saved.size()), -1, -1, -1)) << back->errorMessage();
        // Our reload is compared with what we loaded with no slack and with the summary flags,
        // because both sides are our own reading.
        expectSameLayout(ourView(back->getSheet(0)), view, file.string() + " saved by us", 0, 0, true, true);
    }
}

TEST(LayoutInterop, FittedColumnsShowEveryNumberWhole) {
    if (!haveOracles() || !t::haveProgram("pdftotext"))
        GTEST_SKIP() << "soffice or pdftotext is missing";
    const fs::path dir = t::scratchDir();
    t::writeFile(dir / "before.xls", t::bytesOf(*fitBook(false)));
    t::writeFile(dir / "after.xls", t::bytesOf(*fitBook(true)));
    // Both files are converted in one run, so LibreOffice starts once for the PDF format.
    const auto pdf = t::sofficeConvertAll({dir / "before.xls", dir / "after.xls"}, "pdf", dir / "lo");
    ASSERT_FALSE(pdf[0].empty());
    ASSERT_FALSE(pdf[1].empty());
    auto text = [](const fs::path& file) {
        auto r = t::run({"pdftotext", "-layout", file.string(), "-"});
        EXPECT_EQ(r.status, 0) << r.output;
        return r.output;
    };
    const std::string before = text(pdf[0]), after = text(pdf[1]);
    // The narrow book must show ### so that the check after fitting proves something.
    EXPECT_NE(before.find("###"), std::string::npos) << before;
    EXPECT_EQ(after.find("###"), std::string::npos) << after;
    // Each shown string is one format's rendering of a written number, and each must appear whole.
    for (const char* shown : {"1234567.891", "1,234,567.89", "12.35%", "98,765.4 units", "0.000123456789"})
        EXPECT_NE(after.find(shown), std::string::npos) << shown << " in\n" << after;
}

// The five edits on LibreOffice's .xls of one source book: LibreOffice
// computes our result as it computes openpyxl's edit of the source, and
// xlrd sees merges, notes, heights, levels and the name moved.
TEST(LayoutInterop, EditsAgainstLibreOffice) {
    if (!haveOracles())
        GTEST_SKIP() << "soffice or python3 is missing";
    const fs::path dir = t::scratchDir();
    const fs::path sourceXlsx = dir / "source.xlsx";
    auto made = t::runPython(editSourceScript, {sourceXlsx.string()});
    ASSERT_EQ(made.status, 0) << made.output;
    // The LibreOffice .xls is the input of our edits, while openpyxl edits the .xlsx it came from.
    const fs::path source = t::sofficeConvert(sourceXlsx, "xls", dir / "lo-xls");
    ASSERT_FALSE(source.empty());
    std::vector<fs::path> inputs;
    std::map<std::string, fs::path> edited;
    for (const Edit& e : edits) {
        const fs::path expected = dir / ("expected-" + std::string(e.name) + ".xlsx");
        const std::string script = std::string("import openpyxl, sys\nwb = openpyxl.load_workbook(sys.argv[1])\n"
                                               "ws = wb.active\n") + e.openpyxl + "\nwb.save(sys.argv[2])\n";
        auto r = t::runPython(script, {sourceXlsx.string(), expected.string()});
        ASSERT_EQ(r.status, 0) << r.output;
        t::XlsBook book = loadBook(source);
        ASSERT_TRUE(e.ours(book->getSheet(0))) << e.name << ": " << book->errorMessage();
        const fs::path ours = dir / ("ours-" + std::string(e.name) + ".xls");
        t::writeFile(ours, t::bytesOf(*book));
        edited[e.name] = ours;
        inputs.push_back(ours);
        // Inputs alternate ours then openpyxl's, so edit i's CSVs sit at 2i and 2i+1 after a
        // single conversion run.
        inputs.push_back(expected);
    }
    const auto csv = t::sofficeConvertAll(inputs, "csv", dir / "lo-csv");
    for (size_t i = 0; i < std::size(edits); ++i) {
        ASSERT_FALSE(csv[2 * i].empty()) << edits[i].name;
        ASSERT_FALSE(csv[2 * i + 1].empty()) << edits[i].name;
        // The CSVs must be equal byte for byte, values computed by LibreOffice included.
        EXPECT_EQ(t::readFile(csv[2 * i]), t::readFile(csv[2 * i + 1])) << edits[i].name;
    }

    // Column and wsbool lines are dropped because a row insertion leaves them as they were; row,
    // merge, note and name lines remain.
    auto view = [](const fs::path& file) {
        auto r = t::runPython(xlrdLayout, {file.string()});
        EXPECT_EQ(r.status, 0) << r.output;
        std::set<std::string> out;
        for (const std::string& line : lines(r.output))
            if (line.rfind("col", 0) != 0 && line.rfind("wsbool", 0) != 0)
                out.insert(line);
        return out;
    };
    const std::set<std::string> inserted = view(edited["insertRow"]);
    // Two rows in front of row 6: what lay from there on is two rows lower.
    for (const std::string& line : view(source)) {
        std::istringstream in(line);
        std::string kind, rest;
        int a = 0, b = 0;
        in >> kind >> a >> b;
        // rest keeps its leading space, so a rebuilt line reads like xlrd's.
        std::getline(in, rest);
        auto text = [&](int first, int second) {
            std::ostringstream out;
            out << kind << ' ' << first << ' ' << second << rest;
            return out.str();
        };
        std::string moved = line;
        // A row line holds index then height, so only the index moves.
        if (kind == "row" && a >= 5) {
            moved = text(a + 2, b);
        } else if ((kind == "merge" || kind == "name") && a >= 5) {
            moved = text(a + 2, b + 2);
        } else if (kind == "merge" && b >= 5) {
            // An area reaching into the band ends before it; its rest follows it.
            EXPECT_TRUE(inserted.count(text(a, 4))) << line;
            moved = text(7, b + 2);
        } else if (kind == "note" && a >= 5) {
            moved = text(a + 2, b);
        }
        EXPECT_TRUE(inserted.count(moved)) << moved << " (from " << line << ")";
    }
    EXPECT_TRUE(inserted.count("note 9 6"));
    EXPECT_TRUE(inserted.count("name 13 16 0 0"));
    const std::set<std::string> removed = view(edited["removeRow"]);
    // Removing rows 7-9 takes three rows off what lies below them: E20:F22, rows 19-21, becomes
    // 16-18, and the name over rows 11-14 becomes rows 8-11.
    EXPECT_TRUE(removed.count("merge 16 18 4 5"));
    EXPECT_TRUE(removed.count("name 8 11 0 0"));
    // openpyxl sees the name follow through LibreOffice's .xlsx.
    const auto xlsx = t::sofficeConvertAll({edited["insertRow"], edited["removeRow"]}, "xlsx", dir / "lo-xlsx");
    const char* names = "import openpyxl, sys\n"
                        "for n in openpyxl.load_workbook(sys.argv[1]).defined_names.definedName:\n"
                        "    print(n.name, n.attr_text)\n";
    // Index 0 is the insertRow file and 1 the removeRow file, in the order given to the
    // conversion; the 1-based ranges match 13-16 and 8-11 above.
    const std::pair<size_t, const char*> wantNames[] = {{0, "vals Data!$A$14:$A$17"}, {1, "vals Data!$A$9:$A$12"}};
    for (const auto& [i, want] : wantNames) {
        ASSERT_FALSE(xlsx[i].empty());
        auto r = t::runPython(names, {xlsx[i].string()});
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(lines(r.output).count(want)) << r.output;
    }
    // The comment of G8 lay in the removed rows.
    EXPECT_TRUE(std::none_of(removed.begin(), removed.end(),
                             [](const std::string& line) { return line.rfind("note", 0) == 0; }));
}

}  // namespace
