// $populateWithList and $extractList: header styles and their failures,
// format rows checked before anything changes, one sheet "Sheet1" whatever
// the book held, date kinds and their shared formats, dates before 1900,
// lists that do not fit, writes the engine refuses (numbers that are not
// finite among them) and the Boolean answer, rows the host refuses, and every
// extract style over one used area.
#include <cmath>
#include <iterator>
#include <limits>

#include "host/ColumnLetters.h"
#include "tests/hostobjects/OmnisScript.h"

namespace ledgerline::host {
namespace {

using hostsim::HostSim;

// Every test here reaches the two list methods through these numbers; the $error reports they make
// name them "$populateFromList" and "$extractList".
constexpr std::uint32_t Populate = 2016, Extract = 2017;

// Helpers shared by the list tests; every instance they hand back comes through objectOf, so it is
// recorded in made and destroyed in TearDown.
class ListTransferTest : public OmnisScript {
public:
    // A list of three columns and two rows: text, integer, number.
    omnis::ValueHandle smallList() {
        omnis::ValueHandle list = sim.makeList();
        defineColumn(list, "name");
        defineColumn(list, "count", omnis::TypeInteger);
        defineColumn(list, "amount", omnis::TypeNumber);
        const char* names[] = {"alpha", "beta"};
        for (int r = 1; r <= 2; ++r) {
            putCell(list, r, 1, t(names[r - 1]));
            putCell(list, r, 2, i(r * 10));
            // Row 1 holds "alpha", 10, 1.5 and row 2 holds "beta", 20, 2.5; with no header list
            // row 2 lands in sheet row 2, with a header it moves to row 3.
            putCell(list, r, 3, n(r + 0.5));
        }
        return list;
    }
    // Tests fetch the first sheet again after every populate rather than keep a pointer from
    // before it.
    omnis::InstanceRec* firstSheet() { return objectOf(call(book, 2006, {i(1)})); }
    // The column is given as letters in text, so "B" reads column 2 of the given one-based row.
    omnis::ValueHandle value(omnis::InstanceRec* sheet, int row, const char* col) {
        return get(cellAt(sheet, row, t(col)), 4103);
    }
    std::vector<std::string> sheetNames() {
        std::vector<std::string> names;
        // The integer read from property 2501 bounds the loop, so one tag is read for each sheet
        // index from 1 up to it.
        const int count = HostSim::integer(get(book, 2501));
        for (int s = 1; s <= count; ++s) {
            omnis::InstanceRec* sheet = objectOf(call(book, 2006, {i(s)}));
            // A sheet's name is not a property: its A1 tag names it in these tests.
            names.push_back(HostSim::text(value(sheet, 1, "Z")));
        }
        return names;
    }
};

// Three header styles over the same list: with no style the data start in row 1, style 1 writes
// the column names above them, style 2 writes the row given as third parameter.
TEST_F(ListTransferTest, HeaderStylesWriteTheListBelowTheirHeader) {
    omnis::ValueHandle list = smallList();
    call(book, Populate, {list});
    omnis::InstanceRec* sheet = firstSheet();
    EXPECT_EQ(HostSim::integer(get(book, 2501)), 1);
    EXPECT_EQ(HostSim::text(value(sheet, 1, "A")), "alpha");
    EXPECT_EQ(HostSim::integer(value(sheet, 2, "B")), 20);
    EXPECT_EQ(value(sheet, 2, "C")->number, 2.5);

    // Style 1 puts the column names in row 1 and pushes every data row down one, so "beta" from
    // list row 2 is read at A3.
    call(book, Populate, {list, i(1)});
    sheet = firstSheet();
    EXPECT_EQ(HostSim::integer(get(book, 2501)), 1);
    EXPECT_EQ(HostSim::text(value(sheet, 1, "B")), "count");
    EXPECT_EQ(HostSim::text(value(sheet, 3, "A")), "beta");
    // The header cell's format is read through 4102 and its font through 5102; the style 1 header
    // expects kTrue in both flags checked, a medium border and 11 in font property 6100.
    omnis::InstanceRec* header = objectOf(get(cellAt(sheet, 1, t("A")), 4102));
    EXPECT_EQ(get(header, 5106)->boolCode, omnis::BoolTrue);
    EXPECT_EQ(HostSim::constantName(get(header, 5113)), "kXLBorderStyleMedium");
    omnis::InstanceRec* font = objectOf(get(header, 5102));
    EXPECT_EQ(get(font, 6104)->boolCode, omnis::BoolTrue);
    EXPECT_EQ(HostSim::integer(get(font, 6100)), 11);

    // The header row keeps each value's kind: 2024 goes in as an integer and reads back as one,
    // not as text.
    omnis::ValueHandle headerRow = sim.makeList(true);
    putCell(headerRow, 1, 1, t("Who"));
    putCell(headerRow, 1, 2, i(2024));
    call(book, Populate, {list, i(2), headerRow});
    sheet = firstSheet();
    EXPECT_EQ(HostSim::text(value(sheet, 1, "A")), "Who");
    EXPECT_EQ(HostSim::integer(value(sheet, 1, "B")), 2024);
    EXPECT_EQ(HostSim::text(value(sheet, 2, "A")), "alpha");
    EXPECT_TRUE(errors().empty());

    // Styles outside 0-255 read as 0.
    for (std::int32_t style : {-1, 300}) {
        // Both -1 and 300 are expected to behave as style 0, so no header is written and "alpha"
        // stays in A1.
        call(book, Populate, {list, i(style)});
        EXPECT_EQ(HostSim::text(value(firstSheet(), 1, "A")), "alpha") << style;
    }
    EXPECT_TRUE(errors().empty());
}

// The book starts with one sheet "Mine"; each case must fail with the book still holding one sheet
// and the same number of formats, so parameters are checked before the book is cleared.
TEST_F(ListTransferTest, FailuresBeforeAnyChange) {
    addSheet("Mine");
    omnis::InstanceRec* font = addFont();
    // This format instance comes straight from the host simulation rather than from the book, and
    // the table expects it to be refused in a format row just as a font is.
    omnis::InstanceRec* unset = sim.newInstance(ClassFormat, 1);
    made.push_back(unset);
    omnis::InstanceRec* format = addFormat();
    const std::int32_t formats = HostSim::integer(get(book, 2502));
    // A one-row format list: columns 1 and 3 hold the book's format (3 as a reference) and column
    // 2 the value under test, so each refusal names column 2.
    auto formatRow = [&](omnis::ValueHandle second) {
        omnis::ValueHandle row = sim.makeList(true);
        putCell(row, 1, 1, obj(format));
        putCell(row, 1, 2, second);
        putCell(row, 1, 3, obj(format, true));
        return row;
    };
    // Cases: a text or an empty list as data, style 2 with no header row, style 3 with no format
    // row, style 4, and format rows holding an integer, a font or an unregistered format.
    const struct {
        std::function<Values(ListTransferTest&)> params;
        std::int32_t code;
        const char* longText;
    } cases[] = {
        {[](ListTransferTest& l) { return Values{l.t("list")}; }, -102, "List in 1st parameter not recognized."},
        {[](ListTransferTest& l) { return Values{l.sim.makeList(true)}; }, -102,
         "List in 1st parameter not recognized."},
        {[](ListTransferTest& l) { return Values{l.smallList(), l.i(2)}; }, -102,
         "Missing header row in 3rd parameter."},
        {[](ListTransferTest& l) { return Values{l.smallList(), l.i(3), l.sim.makeList()}; }, -102,
         "Missing format row in 4th parameter."},
        {[](ListTransferTest& l) { return Values{l.smallList(), l.i(4)}; }, -104, "Style 4 is not valid."},
        {[&](ListTransferTest& l) { return Values{l.smallList(), l.i(3), l.sim.makeList(), formatRow(l.i(7))}; },
         -102, "Invalid definition in contents of 4th parameter, formatRow.  Expected kObject."},
        {[&](ListTransferTest& l) { return Values{l.smallList(), l.i(3), l.sim.makeList(), formatRow(l.obj(font))}; },
         -102, "Found object in 4th parameter, formatRow, but couldn't resolve object contents in column 2."},
        {[&](ListTransferTest& l) { return Values{l.smallList(), l.i(3), l.sim.makeList(), formatRow(l.obj(unset))}; },
         -102, "Found object in 4th parameter, formatRow, but couldn't resolve object contents in column 2."},
    };
    // lastError takes only the reports made since the previous check, so each case is judged on
    // the report of its own call.
    for (const auto& c : cases) {
        call(book, Populate, c.params(*this));
        const ErrorReport report = lastError();
        EXPECT_EQ(report.code, c.code) << c.longText;
        EXPECT_EQ(report.longText, c.longText);
        EXPECT_EQ(report.method, "$populateFromList");
        EXPECT_EQ(HostSim::integer(get(book, 2501)), 1);
        EXPECT_EQ(HostSim::integer(get(book, 2502)), formats);
    }
    // An object of no registered instance gives its column no format.
    omnis::InstanceRec* stranger = sim.newBareInstance(ClassFormat, 1);
    // Style 3 with a format row whose object matches no instance still succeeds; row 1 is taken by
    // the header, so "alpha" lands in A2.
    call(book, Populate, {smallList(), i(3), sim.makeList(), formatRow(obj(stranger))});
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(HostSim::text(value(firstSheet(), 2, "A")), "alpha");
}

// Loading a three-sheet book and populating it twice must end each time with one sheet, and a book
// loaded from the result must already hold "Sheet1".
TEST_F(ListTransferTest, AlwaysOneSheetNamedSheet1) {
    // A loaded three-sheet book whose first sheet is already "Sheet1".
    for (const char* name : {"Sheet1", "Two", "Three"}) set(cellAt(addSheet(name), 1, t("Z")), 4103, t(name));
    omnis::ValueHandle bytes = sim.makeBinary({});
    // Method 2004 writes the book into the binary value and 2003 loads it back, the pair the
    // interop tests use for their raw save and $loadRaw.
    call(book, 2004, {bytes});
    call(book, 2003, {bytes});
    EXPECT_EQ(sheetNames(), (std::vector<std::string>{"Sheet1", "Two", "Three"}));
    // Round one starts from the loaded three sheets, round two from the one sheet round one left;
    // both must give the same single sheet.
    for (int round = 0; round < 2; ++round) {
        call(book, Populate, {smallList()});
        EXPECT_TRUE(errors().empty());
        EXPECT_EQ(HostSim::integer(get(book, 2501)), 1);
        omnis::InstanceRec* sheet = firstSheet();
        EXPECT_EQ(HostSim::text(value(sheet, 1, "A")), "alpha");
        EXPECT_EQ(HostSim::text(value(sheet, 1, "Z")), "");  // a new sheet, not an old one
    }
    // The file keeps the name: another program sees "Sheet1".
    call(book, 2004, {bytes});
    omnis::InstanceRec* other = sim.newInstance(ClassWorkbook, 1);
    made.push_back(other);
    call(other, 2003, {bytes});
    // Adding a sheet named "Sheet1" to the reloaded book must be refused with the duplicate-name
    // message and leave it at one sheet, which shows the name was saved.
    call(other, 2005, {t("Sheet1")});
    EXPECT_EQ(lastError().longText, "Worksheet object returned empty. Error: book already contains such sheet name");
    EXPECT_EQ(HostSim::integer(get(other, 2501)), 1);
}

// Many date cells must not make many formats: the whole list adds only four, one for each kind of
// date value written.
TEST_F(ListTransferTest, DatesShareOneFormatPerKind) {
    omnis::ValueHandle list = sim.makeList();
    omnis::HostDate empty;
    for (int r = 1; r <= 1000; ++r) {
        // Month 1 + r % 12 runs 1 to 12 and day 1 + r % 28 runs 1 to 28, so every one of the 1000
        // dates is valid; row 5 gives 2020-06-06.
        putCell(list, r, 1, date(2020, 1 + r % 12, 1 + r % 28));
        putCell(list, r, 2, dateTime(2021, 3, 1 + r % 28, r % 24, r % 60, 7));
    }
    // Times with and without seconds get different formats: 9:30 takes the h:mm format, 9:30:15
    // the one with seconds.
    putCell(list, 1, 3, time(9, 30));
    putCell(list, 2, 3, time(9, 30, 15));
    // A date value with no valid part, in subtype 4, is written as a blank cell with the General
    // format.
    putCell(list, 3, 3, sim.makeDate(empty, 4));
    putCell(list, 4, 3, sim.makeList());  // no value of a cell's kind: nothing written
    const std::int32_t before = HostSim::integer(get(book, 2502));
    call(book, Populate, {list});
    EXPECT_EQ(HostSim::integer(get(book, 2502)), before + 4);  // 14, 22, 18 and 19
    omnis::InstanceRec* sheet = firstSheet();
    const struct {
        int row;
        const char* col;
        const char* type;
        const char* format;
    } cases[] = {
        {1, "A", "kXLTypeDate", "kXLNumFormatDate"},
        {1, "B", "kXLTypeDate", "kXLNumFormatCustom_mdyyyy_hmm"},
        {1, "C", "kXLTypeDate", "kXLNumFormatCustom_hmm_am"},
        {2, "C", "kXLTypeDate", "kXLNumFormatCustom_hmmss_am"},
        {3, "C", "kXLTypeBlank", "kXLNumFormatGeneral"},
        {4, "C", "kXLTypeEmpty", nullptr},
    };
    for (const auto& c : cases) {
        omnis::InstanceRec* at = cellAt(sheet, c.row, t(c.col));
        EXPECT_EQ(HostSim::constantName(get(at, 4100)), c.type) << c.row << c.col;
        if (c.format) {
            EXPECT_EQ(HostSim::constantName(get(objectOf(get(at, 4102)), 5103)), c.format) << c.row << c.col;
        }
    }
    // Row 500 was written with hour 500 % 24 = 20 and must read back as subtype 4 with that hour.
    omnis::ValueHandle read = value(sheet, 500, "B");
    EXPECT_EQ(read->subtype, 4);
    EXPECT_EQ(read->date.hour, 500 % 24);
}

// A list over the limit is refused before any write: the book keeps its one sheet "Kept".
TEST_F(ListTransferTest, ListsThatDoNotFitAreRefusedWhole) {
    addSheet("Kept");
    omnis::ValueHandle tall = sim.makeList();
    // 65536 empty rows plus the style 1 header make 65537, one past the 65536 rows the message
    // allows for the book's starting file type.
    tall->list->rows.resize(65536);
    call(book, Populate, {tall, i(1)});
    ErrorReport report = lastError();
    EXPECT_EQ(report.code, -102);
    EXPECT_EQ(report.longText, "List does not fit in a worksheet.  At most 65536 rows and 256 columns.");
    omnis::ValueHandle wide = sim.makeList();
    putCell(wide, 1, 257, i(1));
    call(book, Populate, {wide});
    EXPECT_EQ(lastError().code, -102);
    EXPECT_EQ(HostSim::integer(get(book, 2501)), 1);

    // A text too long for a cell: the other cells are written, the first refusal is reported.
    omnis::ValueHandle list = smallList();
    // A 40000-character text in row 1 column 2; that one write fails with code -2, while later
    // cells such as B2 and C2 are still written.
    putCell(list, 1, 2, t(std::string(40000, 'x')));
    call(book, Populate, {list});
    report = lastError();
    EXPECT_EQ(report.code, -2);
    EXPECT_EQ(report.longText, "Unable to write row 1, column 2.  Error: string is too long");
    omnis::InstanceRec* sheet = firstSheet();
    EXPECT_EQ(HostSim::integer(value(sheet, 2, "B")), 20);
    EXPECT_EQ(value(sheet, 2, "C")->number, 2.5);
}

// Each file type has its own limits, and the style 1 header row counts against the rows: 65536
// data rows need 65537 sheet rows, too many for type 10 but within type 11.
TEST_F(ListTransferTest, EachFileTypeTakesListsUpToItsSheetLimits) {
    const struct {
        std::int32_t fileType;
        std::size_t rows;
        std::size_t columns;
        bool fits;
    } cases[] = {
        {10, 65536, 1, false},  {10, 1, 257, false},   {10, 1, 256, true},
        {11, 65536, 1, true},   {11, 1, 257, true},    {11, 1, 16384, true},
        {11, 1, 16385, false},  {11, 1048576, 1, false},
    };
    for (const auto& c : cases) {
        call(book, 2000, {i(c.fileType)});
        omnis::ValueHandle list = sim.makeList();
        list->list->rows.resize(c.rows);
        // Writing only the last cell gives the list exactly rows x columns, with every other cell
        // empty.
        putCell(list, c.rows, c.columns, i(7));
        call(book, Populate, {list, i(1)});  // the header row counts
        const ErrorReport report = lastError();
        if (!c.fits) {
            EXPECT_EQ(report.code, -102) << c.fileType << " " << c.rows << "x" << c.columns;
            EXPECT_EQ(report.longText, c.fileType == 11
                                           ? "List does not fit in a worksheet.  At most 1048576 rows and 16384 columns."
                                           : "List does not fit in a worksheet.  At most 65536 rows and 256 columns.");
            // After a refusal here the book is expected to hold no sheets.
            EXPECT_EQ(HostSim::integer(get(book, 2501)), 0);
            continue;
        }
        EXPECT_EQ(report.code, 0) << c.fileType << " " << c.rows << "x" << c.columns << " " << report.longText;
        omnis::InstanceRec* sheet = firstSheet();
        ASSERT_NE(sheet, nullptr);
        omnis::InstanceRec* last =
            cellAt(sheet, static_cast<std::int32_t>(c.rows) + 1, i(static_cast<std::int32_t>(c.columns)));
        ASSERT_NE(last, nullptr) << c.fileType << " " << c.columns << " " << lastError().longText;
        EXPECT_EQ(HostSim::integer(get(last, 4103)), 7) << c.fileType << " " << c.rows << "x" << c.columns;
    }
}

// NaN and both infinities sit in rows 2 to 4 between the finite values of rows 1 and 5.
TEST_F(ListTransferTest, NumbersThatAreNotFiniteAreRefusedOnBothFileTypes) {
    const double values[] = {1.5, std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, 2};
    for (std::int32_t fileType : {10, 11}) {
        call(book, 2000, {i(fileType)});
        omnis::ValueHandle list = sim.makeList();
        defineColumn(list, "amount", omnis::TypeNumber);
        for (std::size_t r = 0; r < std::size(values); ++r) putCell(list, r + 1, 1, n(values[r]));
        const hostsim::CallResult result = call(book, Populate, {list});
        ASSERT_NE(result.result, nullptr) << fileType;
        EXPECT_EQ(result.result->boolCode, omnis::BoolFalse) << fileType;
        const ErrorReport report = lastError();
        EXPECT_EQ(report.code, -2) << fileType;
        // Only the first refused write is reported: row 2, the NaN, although rows 3 and 4 fail as
        // well.
        EXPECT_EQ(report.longText, "Unable to write row 2, column 1.  Error: value is not a finite number");
        // The finite values are written, the others leave their cells empty.
        omnis::InstanceRec* sheet = firstSheet();
        EXPECT_EQ(value(sheet, 1, "A")->number, 1.5) << fileType;
        EXPECT_EQ(HostSim::integer(value(sheet, 5, "A")), 2) << fileType;
        for (int row : {2, 3, 4})
            EXPECT_EQ(HostSim::constantName(get(cellAt(sheet, row, t("A")), 4100)), "kXLTypeEmpty") << row;
    }
}

// The Boolean answer is kTrue only for a complete write; a refused style and a single refused cell
// both answer kFalse.
TEST_F(ListTransferTest, PopulateAnswersKTrueOnlyWhenEveryValueWasWritten) {
    const hostsim::CallResult written = call(book, Populate, {smallList(), i(1)});
    ASSERT_NE(written.result, nullptr);
    EXPECT_EQ(written.result->boolCode, omnis::BoolTrue);
    EXPECT_TRUE(errors().empty());
    // Refused parameters and refused writes alike.
    const hostsim::CallResult badStyle = call(book, Populate, {smallList(), i(4)});
    ASSERT_NE(badStyle.result, nullptr);
    EXPECT_EQ(badStyle.result->boolCode, omnis::BoolFalse);
    EXPECT_EQ(lastError().code, -104);
    omnis::ValueHandle list = smallList();
    putCell(list, 1, 2, t(std::string(40000, 'x')));
    const hostsim::CallResult tooLong = call(book, Populate, {list});
    ASSERT_NE(tooLong.result, nullptr);
    EXPECT_EQ(tooLong.result->boolCode, omnis::BoolFalse);
    EXPECT_EQ(lastError().code, -2);
}

// Dates before 1900 must come back through $extractList with subtype and every field intact, on
// both file types.
TEST_F(ListTransferTest, DatesBefore1900GoOutAndComeBackOnBothFileTypes) {
    for (std::int32_t fileType : {10, 11}) {
        call(book, 2000, {i(fileType)});
        omnis::ValueHandle list = sim.makeList();
        // Subtype 1 is the one the fixture's date helper writes and 4 the one its dateTime helper
        // writes; extracted values must keep them.
        defineColumn(list, "day", omnis::TypeDate, 1);
        defineColumn(list, "moment", omnis::TypeDate, 4);
        putCell(list, 1, 1, date(1800, 1, 1));
        putCell(list, 1, 2, dateTime(1800, 1, 1, 6, 0, 0));
        putCell(list, 2, 1, date(1899, 12, 30));
        putCell(list, 2, 2, dateTime(1899, 12, 29, 18, 30, 15));
        EXPECT_EQ(call(book, Populate, {list}).result->boolCode, omnis::BoolTrue) << fileType;
        // Populate wrote no header, and extract with no parameters must return exactly the two
        // written rows.
        const hostsim::CallResult r = call(book, Extract);
        ASSERT_EQ(HostSim::rowCount(r.result), 2u) << fileType;
        const struct {
            std::size_t row, column;
            int subtype, year, month, day, hour, minute, second;
        } cases[] = {
            {1, 1, 1, 1800, 1, 1, 0, 0, 0},
            {1, 2, 4, 1800, 1, 1, 6, 0, 0},
            {2, 1, 1, 1899, 12, 30, 0, 0, 0},
            {2, 2, 4, 1899, 12, 29, 18, 30, 15},
        };
        for (const auto& c : cases) {
            omnis::ValueHandle d = HostSim::cell(r.result, c.row, c.column);
            ASSERT_EQ(HostSim::typeOf(d), omnis::TypeDate) << fileType << " " << c.row << "," << c.column;
            EXPECT_EQ(d->subtype, c.subtype);
            EXPECT_EQ(d->date.year, c.year);
            EXPECT_EQ(d->date.month, c.month);
            EXPECT_EQ(d->date.day, c.day);
            EXPECT_EQ(d->date.hour, c.hour);
            EXPECT_EQ(d->date.minute, c.minute);
            EXPECT_EQ(d->date.second, c.second);
        }
    }
    EXPECT_TRUE(errors().empty());
}

// SetUp adds sheet "S" with a used area from C3 to D5: texts "h1" and "h2" in row 3, then 1 and
// 2.5, then "x" and kTrue.
class ExtractTest : public ListTransferTest {
public:
    // A sheet used from C3 to D5: a header row, then numbers, texts and booleans.
    void SetUp() override {
        ListTransferTest::SetUp();
        omnis::InstanceRec* sheet = addSheet("S");
        set(cellAt(sheet, 3, t("C")), 4103, t("h1"));
        set(cellAt(sheet, 3, t("D")), 4103, t("h2"));
        set(cellAt(sheet, 4, t("C")), 4103, i(1));
        set(cellAt(sheet, 4, t("D")), 4103, n(2.5));
        set(cellAt(sheet, 5, t("C")), 4103, t("x"));
        set(cellAt(sheet, 5, t("D")), 4103, b(true));
    }
    // Column "h2" matches a header text of the sheet and "zz" matches none; the styles that use
    // the definition take their column names from it.
    omnis::ValueHandle definition() {
        omnis::ValueHandle list = sim.makeList();
        defineColumn(list, "h2", omnis::TypeNumber);
        defineColumn(list, "zz", omnis::TypeInteger);
        return list;
    }
};

// Per style: 0 keeps row 3 as data under letter names, 1 drops it, 2 turns it into names; 3 to 5
// take the definition's names, 3 keeping the header row and 5 also taking column 1's Number type.
TEST_F(ExtractTest, EveryStyleOverOneUsedArea) {
    const struct {
        std::int32_t style;
        std::vector<std::string> names;
        std::size_t rows;
        int firstType;  // type of output column 1
    } cases[] = {
        {0, {"C", "D"}, 3, omnis::TypeCharacter}, {1, {"C", "D"}, 2, omnis::TypeInteger},
        {2, {"h1", "h2"}, 2, omnis::TypeInteger}, {3, {"h2", "zz"}, 3, omnis::TypeCharacter},
        {4, {"h2", "zz"}, 2, omnis::TypeInteger}, {5, {"h2", "zz"}, 2, omnis::TypeNumber},
    };
    for (const auto& c : cases) {
        hostsim::CallResult r = call(book, Extract, {i(c.style), definition()});
        ASSERT_EQ(HostSim::typeOf(r.result), omnis::TypeList) << c.style;
        EXPECT_EQ(HostSim::rowCount(r.result), c.rows) << c.style;
        ASSERT_EQ(r.result->list->columns.size(), c.names.size()) << c.style;
        for (std::size_t k = 0; k < c.names.size(); ++k) EXPECT_EQ(columnName(r.result, k + 1), c.names[k]);
        EXPECT_EQ(r.result->list->columns[0].type, c.firstType) << c.style;
    }
    // Style 5 fills the column its header names and leaves the other empty.
    hostsim::CallResult mapped = call(book, Extract, {i(5), definition()});
    EXPECT_EQ(HostSim::cell(mapped.result, 1, 1)->number, 2.5);
    EXPECT_EQ(HostSim::cell(mapped.result, 2, 1)->boolCode, omnis::BoolTrue);
    EXPECT_EQ(HostSim::cell(mapped.result, 1, 2), nullptr);
    // Style 1: exact whole numbers as Integers, others as Numbers, then the texts and booleans.
    hostsim::CallResult plain = call(book, Extract, {i(1)});
    EXPECT_EQ(HostSim::typeOf(HostSim::cell(plain.result, 1, 1)), omnis::TypeInteger);
    EXPECT_EQ(HostSim::typeOf(HostSim::cell(plain.result, 1, 2)), omnis::TypeNumber);
    EXPECT_EQ(HostSim::text(HostSim::cell(plain.result, 2, 1)), "x");
    EXPECT_TRUE(errors().empty());
}

TEST_F(ExtractTest, Failures) {
    const struct {
        std::function<Values(ExtractTest&)> params;
        std::int32_t code;
        const char* longText;
    } cases[] = {
        {[](ExtractTest& e) { return Values{e.i(6)}; }, -102, ""},
        {[](ExtractTest& e) { return Values{e.i(3)}; }, -102, "List in 2nd parameter is not recognized."},
        {[](ExtractTest& e) { return Values{e.i(5), e.sim.makeList(true)}; }, -102,
         "List in 2nd parameter is not recognized."},
    };
    // Style 6, style 3 with no definition list and style 5 with an empty one are each refused with
    // -102 and no result at all.
    for (const auto& c : cases) {
        EXPECT_EQ(call(book, Extract, c.params(*this)).result, nullptr);
        const ErrorReport report = lastError();
        EXPECT_EQ(report.code, c.code);
        EXPECT_EQ(report.longText, c.longText);
        EXPECT_EQ(report.method, "$extractList");
    }
    // The host refusing rows: the rows so far and a report.
    sim.refuseRows = true;
    hostsim::CallResult partial = call(book, Extract, {i(0)});
    sim.refuseRows = false;
    EXPECT_EQ(HostSim::typeOf(partial.result), omnis::TypeList);
    EXPECT_EQ(HostSim::rowCount(partial.result), 0u);
    const ErrorReport report = lastError();
    EXPECT_EQ(report.code, -2);
    EXPECT_EQ(report.longText, "Unable to add row 1 to the list.");

    // A new workbook with no sheets gives code -105.
    omnis::InstanceRec* empty = sim.newInstance(ClassWorkbook, 1);
    made.push_back(empty);
    call(empty, Extract);
    const ErrorReport none = lastError();
    EXPECT_EQ(none.code, -105);
    EXPECT_EQ(none.longText, "Invalid sheet count.  Expected greater then 0, got 0.");
}

// 256 columns are written and extract returns 255 of them, the last named "IU" and holding 255.
TEST_F(ListTransferTest, ThreeHundredUsedColumnsGive255) {
    omnis::ValueHandle wide = sim.makeList();
    for (int c = 1; c <= 256; ++c) putCell(wide, 1, c, i(c));
    call(book, Populate, {wide});
    hostsim::CallResult r = call(book, Extract);
    EXPECT_EQ(r.result->list->columns.size(), 255u);
    EXPECT_EQ(columnName(r.result, 255), "IU");
    EXPECT_EQ(HostSim::integer(HostSim::cell(r.result, 1, 255)), 255);
}

// Each case converts both ways; under a limit of 16384 every name converts back, under 256
// two-letter names up to "ZZ" (702) still convert and three-letter names give 0.
TEST(ColumnLetters, BothWays) {
    const struct {
        std::int32_t number;
        const char* letters;
    } cases[] = {{1, "A"},    {26, "Z"},    {27, "AA"},   {52, "AZ"}, {53, "BA"},
                 {255, "IU"}, {702, "ZZ"},  {703, "AAA"}, {16384, "XFD"}};
    for (const auto& c : cases) {
        EXPECT_EQ(columnLetters(c.number), c.letters);
        const std::string s = c.letters;
        const std::u16string letters(s.begin(), s.end());
        EXPECT_EQ(columnFromLetters(letters, 16384), c.number);
        EXPECT_EQ(columnFromLetters(letters, 256), c.number <= 702 ? c.number : 0);
    }
    // "XFE" is 16385, one past the limit, and gives 0.
    EXPECT_EQ(columnFromLetters(u"XFE", 16384), 0);
    // "AAAA" is 18279 and still gives 0 under a limit of INT32_MAX.
    EXPECT_EQ(columnFromLetters(u"AAAA", INT32_MAX), 0);
    EXPECT_EQ(columnFromLetters(u"", 16384), 0);
    // Zero and negative numbers give no letters; INT32_MAX gives seven.
    EXPECT_EQ(columnLetters(0), "");
    EXPECT_EQ(columnLetters(INT32_MIN), "");
    EXPECT_EQ(columnLetters(INT32_MAX), "FXSHRXW");
}

}  // namespace
}  // namespace ledgerline::host
