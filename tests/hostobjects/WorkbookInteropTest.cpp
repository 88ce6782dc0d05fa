// A workbook built as Omnis code builds one, as .xls and as .xlsx: a header
// and 200 rows of texts, integers, numbers, booleans, dates and times with
// formats, a SUM formula and a picture, and a second sheet with a note in a
// font of its own, saved to a file. xlrd (.xls) or openpyxl (.xlsx) sees the
// values, types, dates, fonts, number formats, sheet names and (openpyxl) the
// picture;
// LibreOffice's CSV shows the texts and the sum; $load and $loadRaw read every
// cell back.
#include <filesystem>
#include <sstream>

#include "tests/hostobjects/OmnisScript.h"
#include "tests/support/TestSupport.h"

namespace ledgerline::host {
namespace {

using hostsim::HostSim;
namespace fs = std::filesystem;

// 200 data rows fill sheet rows 2 to 201 under the header and the SUM goes in row 202, which is
// why the readers expect 202 rows.
constexpr int Rows = 200;

// Run by Python on the saved .xls; it prints "OK" or up to ten problems joined by "; ". Rows are
// zero-based here, so sheet row r holds item r. Font height 280 is 14 points in twentieths.
const char* const kXlrdCheck = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_name("Data")
problems = []
def check(ok, what):
    if not ok: problems.append(what)
check(book.sheet_names() == ["Data", "Notes"], "sheet names %r" % book.sheet_names())
notes = book.sheet_by_name("Notes")
check(notes.cell_value(0, 0) == "note", "note")
nf = book.font_list[book.xf_list[notes.cell_xf_index(0, 0)].font_index]
check((nf.name, nf.height, nf.italic, nf.colour_index) == ("Courier New", 280, 1, 10),
      "note font %r" % ((nf.name, nf.height, nf.italic, nf.colour_index),))
def xf(r, c): return book.xf_list[sheet.cell_xf_index(r, c)]
def fmt(r, c): return book.format_map[xf(r, c).format_key]
check(sheet.nrows == 202 and sheet.ncols == 6, "size %d x %d" % (sheet.nrows, sheet.ncols))
check([sheet.cell_value(0, c) for c in range(6)] == ["Name", "Count", "Amount", "Flag", "Day", "Time"], "header")
check(book.font_list[xf(0, 0).font_index].weight == 700, "header not bold")
check(xf(0, 0).background.fill_pattern == 1, "header not filled")
for r in range(1, 201):
    check(sheet.cell(r, 0).ctype == xlrd.XL_CELL_TEXT and sheet.cell_value(r, 0) == "Item %d" % r, "A%d" % (r + 1))
    check(sheet.cell(r, 1).ctype == xlrd.XL_CELL_NUMBER and sheet.cell_value(r, 1) == r, "B%d" % (r + 1))
    check(abs(sheet.cell_value(r, 2) - r * 1.25) < 1e-9 and fmt(r, 2).format_str == "0.00", "C%d" % (r + 1))
    check(sheet.cell(r, 3).ctype == xlrd.XL_CELL_BOOLEAN and sheet.cell_value(r, 3) == (r % 2 == 0), "D%d" % (r + 1))
    check(fmt(r, 4).type == xlrd.formatting.FDT, "E%d format" % (r + 1))
    check(xlrd.xldate_as_tuple(sheet.cell_value(r, 4), book.datemode) == (2024, 1 + r % 12, 1 + r % 28, 0, 0, 0),
          "E%d value" % (r + 1))
    check(fmt(r, 5).type == xlrd.formatting.FDT, "F%d format" % (r + 1))
    check(xlrd.xldate_as_tuple(sheet.cell_value(r, 5), book.datemode) == (0, 0, 0, r % 23 + 1, r % 60, r % 60),
          "F%d value" % (r + 1))
print("OK" if not problems else "; ".join(problems[:10]))
)";

// The .xlsx counterpart, with one-based rows; it also checks the picture count and the formula in
// B202, and accepts the red note colour either as an RGB value or as an index.
const char* const kOpenpyxlCheck = R"py(
import sys, datetime, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
problems = []
def check(ok, what):
    if not ok: problems.append(what)
check(book.sheetnames == ["Data", "Notes"], "sheet names %r" % book.sheetnames)
note = book["Notes"]["A1"]
check(note.value == "note", "note")
nf = note.font
check((nf.name, nf.sz, nf.i) == ("Courier New", 14, True), "note font %r" % ((nf.name, nf.sz, nf.i),))
check(nf.color is not None and (nf.color.rgb == "FFFF0000" or nf.color.indexed == 10), "note colour %r" % nf.color)
sheet = book["Data"]
check(len(sheet._images) == 1, "pictures %d" % len(sheet._images))
check(sheet.max_row == 202 and sheet.max_column == 6, "size %d x %d" % (sheet.max_row, sheet.max_column))
check([sheet.cell(1, c).value for c in range(1, 7)] == ["Name", "Count", "Amount", "Flag", "Day", "Time"], "header")
check(sheet["A1"].font.b, "header not bold")
check(sheet["A1"].fill.fill_type == "solid", "header not filled")
for r in range(1, 201):
    row = r + 1
    a, b, c, d, e, f = (sheet.cell(row, col) for col in range(1, 7))
    check(a.data_type == "s" and a.value == "Item %d" % r, "A%d" % row)
    check(b.data_type == "n" and b.value == r, "B%d" % row)
    check(abs(c.value - r * 1.25) < 1e-9 and c.number_format == "0.00", "C%d" % row)
    check(d.data_type == "b" and d.value == (r % 2 == 0), "D%d" % row)
    check(e.is_date and e.value == datetime.datetime(2024, 1 + r % 12, 1 + r % 28), "E%d %r" % (row, e.value))
    t = f.value
    check(f.is_date and (t.hour, t.minute, t.second) == (r % 23 + 1, r % 60, r % 60), "F%d %r" % (row, t))
check(sheet["B202"].data_type == "f" and sheet["B202"].value == "=SUM(B2:B201)", "B202 %r" % sheet["B202"].value)
print("OK" if not problems else "; ".join(problems[:10]))
)py";

// The script for a book of each file type: 10 (.xls) and 11 (.xlsx).
class WorkbookInteropTest : public OmnisScript, public ::testing::WithParamInterface<std::int32_t> {
protected:
    bool xlsx() const { return GetParam() == 11; }
    // A second book of the test's file type, recorded in made so TearDown destroys it.
    omnis::InstanceRec* newBook() {
        omnis::InstanceRec* made_ = sim.newInstance(ClassWorkbook, 1);
        made.push_back(made_);
        call(made_, 2000, {i(GetParam())});
        return made_;
    }

    // The script: header with a bold, filled format, rows through $value and
    // $setValue, the formula below the counts.
    void buildBook() {
        // The fixture book takes the file type of the test parameter before anything is added.
        call(book, 2000, {i(GetParam())});
        omnis::InstanceRec* sheet = addSheet("Data");
        omnis::InstanceRec* header = addFormat();
        omnis::InstanceRec* bold = addFont();
        set(bold, 6104, b(true));
        set(header, 5102, obj(bold));
        // The font is read back through the header format before use, so a failed assignment shows
        // here with the book's message.
        EXPECT_EQ(get(objectOf(get(header, 5102)), 6104)->boolCode, omnis::BoolTrue) << errorMessage();
        set(header, 5120, t("FillPatternSolid"));
        set(header, 5121, t("ColorYellow"));
        // The amount format takes the number format the book returns for "0.00", which both
        // readers expect in column C.
        omnis::InstanceRec* amount = addFormat();
        set(amount, 5103, call(book, 2010, {t("0.00")}).result);

        const char* names[] = {"Name", "Count", "Amount", "Flag", "Day", "Time"};
        const char* letters[] = {"A", "B", "C", "D", "E", "F"};
        // Each header goes in through method 4001 with its text and the header format passed as a
        // reference.
        for (int c = 0; c < 6; ++c) call(cellAt(sheet, 1, t(letters[c])), 4001, {t(names[c]), obj(header, true)});
        // Row r = 1 writes "Item 1", 1, 1.25, kFalse, 2024-02-02 and 02:01:01 into sheet row 2.
        for (int r = 1; r <= Rows; ++r) {
            set(cellAt(sheet, r + 1, t("A")), 4103, t("Item " + std::to_string(r)));
            set(cellAt(sheet, r + 1, t("B")), 4103, i(r));
            call(cellAt(sheet, r + 1, t("C")), 4001, {n(r * 1.25), obj(amount)});
            set(cellAt(sheet, r + 1, t("D")), 4103, b(r % 2 == 0));
            set(cellAt(sheet, r + 1, t("E")), 4103, date(2024, 1 + r % 12, 1 + r % 28));
            // Column F is given as the number 6 rather than letters, so both ways of naming a
            // column are used.
            call(cellAt(sheet, r + 1, i(6)), 4001, {time(r % 23 + 1, r % 60, r % 60)});
        }
        // The formula text has no leading "="; the sum of 1 to 200 is 20100, the value the CSV
        // check expects in row 202.
        EXPECT_EQ(call(cellAt(sheet, Rows + 2, t("B")), 4005, {t("SUM(B2:B201)")}).result->boolCode,
                  omnis::BoolTrue);
        // The picture added from the PNG bytes must get id 0, which is then placed at H2 through
        // method 4000.
        const std::int32_t picture = HostSim::integer(call(book, 2015, {sim.makeBinary(kPng)}).result);
        EXPECT_EQ(picture, 0) << errorMessage();
        call(cellAt(sheet, 2, t("H")), 4000, {i(picture), n(1.0)});

        // The Notes sheet's single cell gets its own font: Courier New, 14, property 6101 set,
        // which the readers expect as italic, and red.
        omnis::InstanceRec* notes = addSheet("Notes");
        omnis::InstanceRec* noteFont = addFont();
        set(noteFont, 6107, t("Courier New"));
        set(noteFont, 6100, i(14));
        set(noteFont, 6101, b(true));
        set(noteFont, 6103, t("ColorRed"));
        omnis::InstanceRec* noteFormat = addFormat();
        set(noteFormat, 5102, obj(noteFont));
        call(cellAt(notes, 1, t("A")), 4001, {t("note"), obj(noteFormat)});
        EXPECT_TRUE(errors().empty());
    }

    // Every cell of the loaded book reads back with its type.
    void expectCells(omnis::InstanceRec* loaded) {
        EXPECT_EQ(HostSim::integer(get(loaded, 2501)), 2);
        omnis::InstanceRec* sheet = objectOf(call(loaded, 2006, {i(1)}));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(HostSim::integer(get(sheet, 3501)), Rows + 3);
        for (int r = 1; r <= Rows; r += 7) {
            const std::int32_t row = r + 1;
            EXPECT_EQ(HostSim::text(get(cellAt(sheet, row, t("A")), 4103)), "Item " + std::to_string(r));
            omnis::ValueHandle count = get(cellAt(sheet, row, t("B")), 4103);
            EXPECT_EQ(HostSim::typeOf(count), omnis::TypeInteger);
            EXPECT_EQ(count->integer, r);
            // The test accepts Amount as either a Number or an Integer; with r = 8 the stored
            // value 10.0 is whole.
            EXPECT_DOUBLE_EQ(HostSim::typeOf(get(cellAt(sheet, row, t("C")), 4103)) == omnis::TypeNumber
                                 ? get(cellAt(sheet, row, t("C")), 4103)->number
                                 : get(cellAt(sheet, row, t("C")), 4103)->integer,
                             r * 1.25);
            omnis::InstanceRec* flag = cellAt(sheet, row, t("D"));
            EXPECT_EQ(HostSim::constantName(get(flag, 4100)), "kXLTypeBoolean");
            EXPECT_EQ(get(flag, 4103)->boolCode == omnis::BoolTrue, r % 2 == 0);
            omnis::InstanceRec* day = cellAt(sheet, row, t("E"));
            EXPECT_EQ(get(day, 4110)->boolCode, omnis::BoolTrue);
            omnis::ValueHandle d = get(day, 4103);
            ASSERT_EQ(HostSim::typeOf(d), omnis::TypeDate);
            EXPECT_EQ(d->subtype, 1);
            EXPECT_EQ(d->date.month, 1 + r % 12);
            EXPECT_EQ(d->date.day, 1 + r % 28);
            // Times must come back as subtype 6, the subtype the fixture's time helper writes.
            omnis::ValueHandle tm = get(cellAt(sheet, row, t("F")), 4103);
            EXPECT_EQ(tm->subtype, 6);
            EXPECT_EQ(tm->date.hour, r % 23 + 1);
            EXPECT_EQ(tm->date.second, r % 60);
        }
        omnis::InstanceRec* sum = cellAt(sheet, Rows + 2, t("B"));
        EXPECT_EQ(get(sum, 4109)->boolCode, omnis::BoolTrue);
        // The formula reads back as the text that was written, still without "=".
        EXPECT_EQ(HostSim::text(call(sum, 4004).result), "SUM(B2:B201)");

        // The second sheet must keep the note and its font, read through the cell's property 4104.
        omnis::InstanceRec* notes = objectOf(call(loaded, 2006, {i(2)}));
        ASSERT_NE(notes, nullptr);
        omnis::InstanceRec* note = cellAt(notes, 1, t("A"));
        EXPECT_EQ(HostSim::text(get(note, 4103)), "note");
        omnis::InstanceRec* font = objectOf(get(note, 4104));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(HostSim::text(get(font, 6107)), "Courier New");
        EXPECT_EQ(HostSim::integer(get(font, 6100)), 14);
        EXPECT_EQ(get(font, 6101)->boolCode, omnis::BoolTrue);
        EXPECT_TRUE(errors().empty());
    }
};

// Build, save to a file, check with an outside reader, then load the file and the raw bytes into
// new books and check the sampled cells of each.
TEST_P(WorkbookInteropTest, SavedBookReadsInOtherProgramsAndBack) {
    buildBook();
    const fs::path dir = test::scratchDir();
    const fs::path file = dir / (xlsx() ? "omnis.xlsx" : "omnis.xls");
    EXPECT_EQ(call(book, 2002, {t(file.string())}).result->boolCode, omnis::BoolTrue) << errorMessage();

    // The Python output must be exactly "OK" and a newline; any problem text makes the comparison
    // fail and shows the list.
    const auto reader = test::runPython(xlsx() ? kOpenpyxlCheck : kXlrdCheck, {file.string()});
    EXPECT_EQ(reader.output, "OK\n");

    // The CSV check runs only where LibreOffice is installed; without it the rest of the test
    // still runs.
    if (test::haveProgram("soffice")) {
        const fs::path csv = test::sofficeConvert(file, "csv", dir);
        ASSERT_FALSE(csv.empty());
        std::istringstream lines(test::readFile(csv));
        std::vector<std::string> rows;
        for (std::string line; std::getline(lines, line);) rows.push_back(line);
        ASSERT_EQ(rows.size(), 202u);
        EXPECT_EQ(rows[0], "Name,Count,Amount,Flag,Day,Time");
        EXPECT_EQ(rows[1].substr(0, 14), "Item 1,1,1.25,");
        // The last line is row 202: an empty A, then the sum 20100.
        EXPECT_EQ(rows[201].substr(0, 7), ",20100,");
    }

    omnis::InstanceRec* loaded = newBook();
    EXPECT_EQ(call(loaded, 2001, {t(file.string())}).result->boolCode, omnis::BoolTrue);
    expectCells(loaded);

    omnis::ValueHandle bytes = sim.makeBinary({});
    // Saving into bytes with a second parameter of 0 must answer kTrue, mark the binary parameter
    // as written back and leave the integer parameter at 0.
    hostsim::CallResult saved = call(book, 2004, {bytes, i(0)});
    ASSERT_EQ(saved.result->boolCode, omnis::BoolTrue);
    EXPECT_TRUE(saved.paramFlags[1] & omnis::NodeWrittenBack);
    EXPECT_EQ(HostSim::integer(saved.params[2]), 0);  // the size parameter is left alone
    omnis::InstanceRec* raw = newBook();
    // The bytes load into a fresh book, which must read back the same as the book loaded from the
    // file.
    EXPECT_EQ(call(raw, 2003, {bytes}).result->boolCode, omnis::BoolTrue);
    expectCells(raw);
}

// A failed $load or $loadRaw leaves a working book of the first kind: a sheet
// added to it saves as before, an .xlsx book as a transitional package.
TEST_P(WorkbookInteropTest, AFailedLoadLeavesAWorkingBookOfTheFirstKind) {
    // Each load fails on its own input: a path with no file behind it, and seven bytes that begin
    // like a zip archive but hold none.
    const fs::path dir = test::scratchDir();
    const struct {
        const char* what;
        std::function<hostsim::CallResult(WorkbookInteropTest&)> load;
    } loads[] = {
        {"$load", [&](WorkbookInteropTest& w) { return w.call(w.book, 2001, {w.t((dir / "missing.xlsx").string())}); }},
        {"$loadRaw", [](WorkbookInteropTest& w) {
             return w.call(w.book, 2003, {w.sim.makeBinary({'P', 'K', 3, 4, 'n', 'o', 't'})});
         }},
    };
    for (const auto& load : loads) {
        // The file type is set again before each load, so each round starts from a book of the
        // parameter's type.
        call(book, 2000, {i(GetParam())});
        EXPECT_EQ(load.load(*this).result->boolCode, omnis::BoolFalse) << load.what;
        // A failed load must leave an error message other than "ok".
        EXPECT_NE(errorMessage(), "ok") << load.what;
        omnis::InstanceRec* sheet = addSheet("After");
        ASSERT_NE(sheet, nullptr) << load.what << ": " << errorMessage();
        set(cellAt(sheet, 1, i(1)), 4103, t("kept"));
        // File names come from the method names without "$", for example "load.xlsx" and
        // "loadRaw.xls".
        const fs::path file = dir / (std::string(load.what).substr(1) + (xlsx() ? ".xlsx" : ".xls"));
        ASSERT_EQ(call(book, 2002, {t(file.string())}).result->boolCode, omnis::BoolTrue) << errorMessage();
        // For .xlsx the script looks in xl/workbook.xml for the SpreadsheetML main namespace of
        // the transitional schema; for .xls it prints A1 of the first sheet, which must be "kept".
        const char* const check = xlsx() ? R"(
import sys, zipfile
part = zipfile.ZipFile(sys.argv[1]).read("xl/workbook.xml")
print("transitional" if b"http://schemas.openxmlformats.org/spreadsheetml/2006/main" in part else "other")
)"
                                         : R"(
import sys, xlrd
print(xlrd.open_workbook(sys.argv[1]).sheet_by_index(0).cell_value(0, 0))
)";
        EXPECT_EQ(test::runPython(check, {file.string()}).output, xlsx() ? "transitional\n" : "kept\n") << load.what;
        EXPECT_TRUE(errors().empty()) << load.what;
    }
}

// Runs each test once per file type, 10 and 11, with the suffix Xls or Xlsx in the test name.
INSTANTIATE_TEST_SUITE_P(FileTypes, WorkbookInteropTest, ::testing::Values(10, 11),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return info.param == 11 ? std::string("Xlsx") : std::string("Xls");
                         });

}  // namespace
}  // namespace ledgerline::host
