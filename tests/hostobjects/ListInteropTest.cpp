// A 1,000-row list of texts, integers, numbers, booleans and dates (dates,
// date-times, times with and without seconds) written with every header
// style into .xls and .xlsx books: xlrd or openpyxl sees one sheet "Sheet1",
// the values, the date formats and the header's font, wrapping and border;
// LibreOffice's CSV shows the texts; $extractList reads the saved books back
// under every style, and reads a book LibreOffice wrote from openpyxl's file.
#include <filesystem>
#include <sstream>

#include "tests/hostobjects/OmnisScript.h"
#include "tests/support/TestSupport.h"

namespace ledgerline::host {
namespace {

using hostsim::HostSim;
namespace fs = std::filesystem;

// Rows in the list; the Python checks and the expected counts below write 1000 and 1001 out, so
// they must change with it.
constexpr int Rows = 1000;

// Runs under xlrd on an .xls file, taking the path and header style as arguments. With a style,
// row 0 is the header, checked for its font, wrapping and bottom border, and data starts one row
// lower. Each data row i is compared with what makeList put in row i, and the date column's format
// key is chosen by i % 4. It prints OK or at most ten problems.
const char* const kXlrdCheck = R"(
import sys, xlrd
path, style = sys.argv[1], int(sys.argv[2])
book = xlrd.open_workbook(path, formatting_info=True)
problems = []
def check(ok, what):
    if not ok: problems.append(what)
check(book.sheet_names() == ["Sheet1"], "sheets %r" % book.sheet_names())
sheet = book.sheet_by_index(0)
top = 1 if style else 0
check(sheet.nrows == 1000 + top, "rows %d" % sheet.nrows)
def xf(r, c): return book.xf_list[sheet.cell_xf_index(r, c)]
if style:
    h = xf(0, 0)
    font = book.font_list[h.font_index]
    check(font.weight == 700 and font.height == 220, "header font")
    check(h.alignment.text_wrapped == 1, "header not wrapped")
    check(h.border.bottom_line_style == 2, "header border")
    if style == 1:
        check([sheet.cell_value(0, c) for c in range(5)] == ["name", "count", "amount", "flag", "when"], "names")
kinds = {0: (14,), 1: (19,), 2: (22,), 3: (18,)}
for i in range(1, 1001):
    r = i - 1 + top
    check(sheet.cell_value(r, 0) == "Row %d" % i, "A%d" % r)
    check(sheet.cell(r, 1).ctype == xlrd.XL_CELL_NUMBER and sheet.cell_value(r, 1) == i, "B%d" % r)
    check(sheet.cell_value(r, 2) == i * 0.5 + 0.25, "C%d" % r)
    check(sheet.cell(r, 3).ctype == xlrd.XL_CELL_BOOLEAN and sheet.cell_value(r, 3) == (i % 3 == 0), "D%d" % r)
    check(xf(r, 4).format_key in kinds[i % 4], "E%d format %d" % (r, xf(r, 4).format_key))
if style == 3:
    check(book.font_list[xf(top, 0).font_index].weight == 700, "bold column")
    check(book.format_map[xf(top, 2).format_key].format_str == "0.00", "0.00 column")
    check(xf(top, 3).background.fill_pattern == 1, "filled column")
print("OK" if not problems else "; ".join(problems[:10]))
)";

// The same checks for .xlsx under openpyxl, with rows and columns counted from 1, so data row i
// sits at row i + top.
const char* const kOpenpyxlCheck = R"py(
import sys, openpyxl
from openpyxl.styles.numbers import BUILTIN_FORMATS
path, style = sys.argv[1], int(sys.argv[2])
book = openpyxl.load_workbook(path)
problems = []
def check(ok, what):
    if not ok: problems.append(what)
check(book.sheetnames == ["Sheet1"], "sheets %r" % book.sheetnames)
sheet = book.worksheets[0]
top = 1 if style else 0
check(sheet.max_row == 1000 + top, "rows %d" % sheet.max_row)
if style:
    h = sheet.cell(1, 1)
    check(h.font.b and h.font.sz == 11, "header font")
    check(h.alignment.wrap_text, "header not wrapped")
    check(h.border.bottom.style == "medium", "header border %r" % h.border.bottom.style)
    if style == 1:
        check([sheet.cell(1, c).value for c in range(1, 6)] == ["name", "count", "amount", "flag", "when"], "names")
kinds = {0: 14, 1: 19, 2: 22, 3: 18}
for i in range(1, 1001):
    r = i + top
    check(sheet.cell(r, 1).value == "Row %d" % i, "A%d" % r)
    check(sheet.cell(r, 2).data_type == "n" and sheet.cell(r, 2).value == i, "B%d" % r)
    check(sheet.cell(r, 3).value == i * 0.5 + 0.25, "C%d" % r)
    check(sheet.cell(r, 4).data_type == "b" and sheet.cell(r, 4).value == (i % 3 == 0), "D%d" % r)
    e = sheet.cell(r, 5)
    check(e.is_date and e.number_format == BUILTIN_FORMATS[kinds[i % 4]], "E%d format %r" % (r, e.number_format))
if style == 3:
    check(sheet.cell(top + 1, 1).font.b, "bold column")
    check(sheet.cell(top + 1, 3).number_format == "0.00", "0.00 column")
    check(sheet.cell(top + 1, 4).fill.fill_type == "solid", "filled column")
print("OK" if not problems else "; ".join(problems[:10]))
)py";

// Writes an .xlsx with one sheet named Made, a header row and 20 rows, whose fifth column holds a
// date formatted yyyy-mm-dd with the row's number as its day.
const char* const kOpenpyxlBook = R"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Made"
ws.append(["label", "whole", "part", "yes", "day"])
for i in range(1, 21):
    ws.append(["L%d" % i, i, i / 4, i % 2 == 0, datetime.date(2022, 5, i)])
ws["E2"].number_format = "yyyy-mm-dd"
for r in range(2, 22): ws.cell(r, 5).number_format = "yyyy-mm-dd"
wb.save(sys.argv[1])
)";

// The scripts for books of each file type: 10 (.xls) and 11 (.xlsx).
class ListInteropTest : public OmnisScript, public ::testing::WithParamInterface<std::int32_t> {
public:
    // Every test starts from the fixture's book, set by method 2000 to the parameter's file type.
    void SetUp() override {
        OmnisScript::SetUp();
        call(book, 2000, {i(GetParam())});
    }
    bool xlsx() const { return GetParam() == 11; }
    std::string extension() const { return xlsx() ? "xlsx" : "xls"; }
    // A further Workbook of the same file type, kept in made with the fixture's own objects.
    omnis::InstanceRec* newBook() {
        omnis::InstanceRec* made_ = sim.newInstance(ClassWorkbook, 1);
        made.push_back(made_);
        call(made_, 2000, {i(GetParam())});
        return made_;
    }

    // Five columns typed character, integer, number, boolean and date. Row r holds "Row r", r,
    // r*0.5+0.25, whether r divides by 3, and a date-column value whose kind follows r % 4. Row 1,
    // for example, holds "Row 1", 1, 0.75, false and time(2, 1, 2).
    omnis::ValueHandle makeList() {
        omnis::ValueHandle list = sim.makeList();
        defineColumn(list, "name");
        defineColumn(list, "count", omnis::TypeInteger);
        defineColumn(list, "amount", omnis::TypeNumber);
        defineColumn(list, "flag", omnis::TypeBoolean);
        defineColumn(list, "when", omnis::TypeDate);
        for (int r = 1; r <= Rows; ++r) {
            putCell(list, r, 1, t("Row " + std::to_string(r)));
            putCell(list, r, 2, i(r));
            putCell(list, r, 3, n(r * 0.5 + 0.25));
            putCell(list, r, 4, b(r % 3 == 0));
            // The four kinds are a date, a time with seconds, a date-time and a time without
            // seconds, which the checks below tell apart by format and subtype.
            switch (r % 4) {
            case 0: putCell(list, r, 5, date(2023, 1 + r % 12, 1 + r % 28)); break;
            case 1: putCell(list, r, 5, time(1 + r % 23, r % 60, 1 + r % 59)); break;
            case 2: putCell(list, r, 5, dateTime(2024, 1 + r % 12, 1 + r % 28, r % 24, r % 60, 5)); break;
            default: putCell(list, r, 5, time(1 + r % 23, r % 60)); break;
            }
        }
        return list;
    }

    // A Workbook holding the list under a header style, saved to `file`.
    void populateAndSave(int style, const fs::path& file) {
        // Each call gets its own book. Style 2 and above add a one-row header list of short names,
        // and style 3 also adds a one-row list with one format per column.
        omnis::InstanceRec* target = newBook();
        Values params = {makeList(), i(style)};
        if (style >= 2) {
            omnis::ValueHandle header = sim.makeList(true);
            const char* names[] = {"N", "C", "A", "F", "W"};
            for (int c = 1; c <= 5; ++c) putCell(header, 1, c, t(names[c - 1]));
            params.push_back(header);
        }
        if (style == 3) {
            // The bold format gets a new font with 6104 set true, written into its 5102.
            omnis::InstanceRec* bold = objectOf(call(target, 2008));
            omnis::InstanceRec* boldFont = objectOf(call(target, 2009));
            set(boldFont, 6104, b(true));
            set(bold, 5102, obj(boldFont));
            omnis::InstanceRec* twoPlaces = objectOf(call(target, 2008));
            set(twoPlaces, 5103, call(target, 2010, {t("0.00")}).result);
            omnis::InstanceRec* filled = objectOf(call(target, 2008));
            set(filled, 5120, t("FillPatternSolid"));
            omnis::ValueHandle formats = sim.makeList(true);
            putCell(formats, 1, 1, obj(bold));
            putCell(formats, 1, 2, obj(objectOf(call(target, 2008))));
            putCell(formats, 1, 3, obj(twoPlaces, true));
            putCell(formats, 1, 4, obj(filled));
            putCell(formats, 1, 5, obj(sim.newBareInstance(ClassFormat, 1)));  // no format: dates keep theirs
            params.push_back(formats);
        }
        // Method 2016 writes the list with the chosen style and extra lists; no report may follow,
        // and method 2002 must then save the book to the file.
        call(target, 2016, params);
        EXPECT_TRUE(errors().empty()) << style;
        EXPECT_EQ(call(target, 2002, {t(file.string())}).result->boolCode, omnis::BoolTrue);
    }

    // Calls method 2017 with the style, adding the definition list only when one is given.
    hostsim::CallResult extract(omnis::InstanceRec* from, int style, omnis::ValueHandle definition = nullptr) {
        Values params = {i(style)};
        if (definition) params.push_back(definition);
        return call(from, 2017, params);
    }
};

// Each of styles 0 to 3 is saved and checked by the script for the file type. Where LibreOffice is
// installed, the style 1 file is then checked as CSV. Finally that file is loaded and extracted
// under styles 0 to 5.
TEST_P(ListInteropTest, EveryHeaderStyleReadsInOtherProgramsAndBack) {
    const fs::path dir = test::scratchDir();
    std::vector<fs::path> files;
    for (int style = 0; style <= 3; ++style) {
        files.push_back(dir / ("style" + std::to_string(style) + "." + extension()));
        populateAndSave(style, files.back());
        const auto checked =
            test::runPython(xlsx() ? kOpenpyxlCheck : kXlrdCheck, {files.back().string(), std::to_string(style)});
        // The script's print adds the newline, so a passing run gives exactly "OK\n".
        EXPECT_EQ(checked.output, "OK\n") << style;
    }

    if (test::haveProgram("soffice")) {
        // files[1] is style 1, whose header row holds the column names, so the CSV has 1001 lines.
        // Row 1 shows 1*0.5+0.25 = 0.75, and row 1000 shows 500.25.
        const fs::path csv = test::sofficeConvert(files[1], "csv", dir);
        ASSERT_FALSE(csv.empty());
        std::istringstream lines(test::readFile(csv));
        std::vector<std::string> rows;
        for (std::string line; std::getline(lines, line);) rows.push_back(line);
        ASSERT_EQ(rows.size(), 1001u);
        EXPECT_EQ(rows[0], "name,count,amount,flag,when");
        EXPECT_EQ(rows[1].substr(0, 13), "Row 1,1,0.75,");
        EXPECT_EQ(rows[1000].substr(0, 21), "Row 1000,1000,500.25,");
    }

    omnis::InstanceRec* loaded = newBook();
    ASSERT_EQ(call(loaded, 2001, {t(files[1].string())}).result->boolCode, omnis::BoolTrue);
    // definition names five columns a to e. mapping asks for three columns by name, one of which,
    // missing, is not in the book, and it gives when the subtype 4 that the style 5 case reads
    // back.
    omnis::ValueHandle definition = sim.makeList();
    for (const char* name : {"a", "b", "c", "d", "e"}) defineColumn(definition, name);
    omnis::ValueHandle mapping = sim.makeList();
    defineColumn(mapping, "when", omnis::TypeDate, 4);
    defineColumn(mapping, "count", omnis::TypeInteger);
    defineColumn(mapping, "missing", omnis::TypeNumber);
    // Styles 0 and 3 read the header row as data, giving 1001 rows; the others take it as the
    // header. Names are letters for styles 0 and 1, come from the header for 2, and come from the
    // definition or mapping for 3 to 5.
    const struct {
        int style;
        omnis::ValueHandle definition;
        std::vector<std::string> names;
        std::size_t rows;
    } cases[] = {
        {0, nullptr, {"A", "B", "C", "D", "E"}, 1001},
        {1, nullptr, {"A", "B", "C", "D", "E"}, 1000},
        {2, nullptr, {"name", "count", "amount", "flag", "when"}, 1000},
        {3, definition, {"a", "b", "c", "d", "e"}, 1001},
        {4, definition, {"a", "b", "c", "d", "e"}, 1000},
        {5, mapping, {"when", "count", "missing"}, 1000},
    };
    for (const auto& c : cases) {
        hostsim::CallResult r = extract(loaded, c.style, c.definition);
        ASSERT_EQ(HostSim::typeOf(r.result), omnis::TypeList) << c.style;
        EXPECT_EQ(HostSim::rowCount(r.result), c.rows) << c.style;
        ASSERT_EQ(r.result->list->columns.size(), c.names.size());
        for (std::size_t k = 0; k < c.names.size(); ++k) EXPECT_EQ(columnName(r.result, k + 1), c.names[k]);
        const std::size_t top = c.rows == 1001 ? 1 : 0;  // the header row read as data
        // In the mapping case, row 2 of when has subtype 4, row 7 of count is 7, and the missing
        // column gives null cells; the shared checks below do not apply.
        if (c.style == 5) {
            EXPECT_EQ(HostSim::cell(r.result, 2, 1)->subtype, 4);
            EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, 7, 2)), 7);
            EXPECT_EQ(HostSim::cell(r.result, 1, 3), nullptr);
            continue;
        }
        // With the header read as data, column 2's first cell is the text count, and the column
        // reads as character.
        if (top) {
            EXPECT_EQ(r.result->list->columns[1].type, omnis::TypeCharacter);
        }
        // Otherwise each column takes the type of the list column it came from.
        if (!top) {
            const int types[] = {omnis::TypeCharacter, omnis::TypeInteger, omnis::TypeNumber, omnis::TypeBoolean,
                                 omnis::TypeDate};
            for (int k = 0; k < 5; ++k) EXPECT_EQ(r.result->list->columns[k].type, types[k]) << c.style;
        }
        // Rows 1 to 4 cover each date kind once, and row 999 checks the far end.
        for (int row : {1, 2, 3, 4, 999}) {
            const std::size_t at = row + top;
            EXPECT_EQ(HostSim::text(HostSim::cell(r.result, at, 1)), "Row " + std::to_string(row));
            EXPECT_EQ(HostSim::typeOf(HostSim::cell(r.result, at, 2)), omnis::TypeInteger);
            EXPECT_EQ(HostSim::typeOf(HostSim::cell(r.result, at, 3)), omnis::TypeNumber);
            omnis::ValueHandle when = HostSim::cell(r.result, at, 5);
            ASSERT_EQ(HostSim::typeOf(when), omnis::TypeDate);
            // Subtype by row % 4: the date gives 1, the date-time 4 and both times 6, so row 999
            // (999 % 4 = 3) expects 6.
            const int subtypes[] = {1, 6, 4, 6};
            EXPECT_EQ(when->subtype, subtypes[row % 4]) << row;
        }
    }
    EXPECT_TRUE(errors().empty());
}

// Skipped without LibreOffice. openpyxl writes made.xlsx, and LibreOffice converts it to the type
// under test. Extracting under style 2 must then give the 20 rows, with the header's names as
// column names.
TEST_P(ListInteropTest, ExtractsABookLibreOfficeWrote) {
    if (!test::haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
    const fs::path dir = test::scratchDir();
    const fs::path source = dir / "made.xlsx";
    ASSERT_EQ(test::runPython(kOpenpyxlBook, {source.string()}).status, 0);
    // LibreOffice writes the file type under test, beside openpyxl's file.
    const fs::path out = dir / "libreoffice";
    // A separate output directory, because LibreOffice names its output after the source; for
    // .xlsx the converted file would otherwise land on openpyxl's own path.
    fs::create_directories(out);
    const fs::path written = test::sofficeConvert(source, extension(), out);
    ASSERT_FALSE(written.empty());
    ASSERT_EQ(call(book, 2001, {t(written.string())}).result->boolCode, omnis::BoolTrue) << errorMessage();
    hostsim::CallResult r = extract(book, 2);
    ASSERT_EQ(HostSim::rowCount(r.result), 20u);
    const std::vector<std::string> names = {"label", "whole", "part", "yes", "day"};
    for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(columnName(r.result, k + 1), names[k]);
    for (int row = 1; row <= 20; ++row) {
        EXPECT_EQ(HostSim::text(HostSim::cell(r.result, row, 1)), std::string("L").append(std::to_string(row)));
        EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, row, 2)), row);
        omnis::ValueHandle part = HostSim::cell(r.result, row, 3);
        // part holds row/4, which may come back as an integer when whole: row 4 gives 1 and row 2
        // gives 0.5.
        EXPECT_DOUBLE_EQ(HostSim::typeOf(part) == omnis::TypeInteger ? part->integer : part->number, row / 4.0);
        EXPECT_EQ(HostSim::cell(r.result, row, 4)->boolCode == omnis::BoolTrue, row % 2 == 0);
        omnis::ValueHandle day = HostSim::cell(r.result, row, 5);
        ASSERT_EQ(HostSim::typeOf(day), omnis::TypeDate);
        // The year and month the openpyxl script wrote, with the row as the day.
        EXPECT_EQ(day->date.year, 2022);
        EXPECT_EQ(day->date.month, 5);
        EXPECT_EQ(day->date.day, row);
    }
    EXPECT_TRUE(errors().empty());
}

// Runs each test once for .xls (10) and once for .xlsx (11), naming the instances Xls and Xlsx.
INSTANTIATE_TEST_SUITE_P(FileTypes, ListInteropTest, ::testing::Values(10, 11),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return info.param == 11 ? std::string("Xlsx") : std::string("Xls");
                         });

}  // namespace
}  // namespace ledgerline::host
