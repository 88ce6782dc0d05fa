// Cell objects: values by type (numbers at and beyond the 32-bit range,
// dates, also before 1900, times, booleans, errors, blanks), writing with and
// without a type and the answer of $setValue, formulas, formats and fonts,
// and the failures $error receives.
#include <cmath>
#include <limits>

#include "engine/tabulix.h"
#include "tests/hostobjects/OmnisScript.h"

namespace ledgerline::host {
namespace {

using hostsim::HostSim;

// Method ids sent with call(); FailureTable shows the $-method name that each one reports.
constexpr std::uint32_t SetPicture = 4000, SetValue = 4001, Clear = 4002, SetComment = 4003, ReadFormula = 4004,
                        WriteFormula = 4005;
// Property ids for get() and set(); PropType and PropError read back as constant names such as
// kXLTypeNumber.
constexpr std::uint32_t PropType = 4100, PropError = 4101, PropFormat = 4102, PropValue = 4103, PropFont = 4104,
                        PropRow = 4105, PropCol = 4106, PropColLetter = 4107, PropIsFormula = 4109,
                        PropIsDate = 4110;

// Every script runs for a book of each file type: 10 (.xls) and 11 (.xlsx).
class CellTest : public OmnisScript, public ::testing::WithParamInterface<std::int32_t> {
protected:
    // The base SetUp runs first so book exists; the book's message 2000 then gets the file type
    // parameter, and only after that is the sheet added, so the sheet belongs to a book of that
    // type.
    void SetUp() override {
        OmnisScript::SetUp();
        call(book, 2000, {i(GetParam())});
        sheet = addSheet();
    }
    // Rows and columns count from 1; the column is given as an integer here and as letters with
    // t() elsewhere.
    omnis::InstanceRec* cell(std::int32_t row, std::int32_t col = 1) { return cellAt(sheet, row, i(col)); }

    omnis::InstanceRec* sheet = nullptr;
};

// A value reads back as an integer only if it is whole and within the int32 range: 2147483647 and
// -2147483648 do, while 2147483648 and -2147483649 come back as numbers. -0.0 is whole and reads
// back as integer 0. The cell type is kXLTypeNumber in every case.
TEST_P(CellTest, NumbersComeBackAsIntegersOnlyWhenWholeAndWithin32Bits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double written;
        int type;  // host type read back
    } cases[] = {
        {42, omnis::TypeInteger},          {42.5, omnis::TypeNumber},       {2147483647.0, omnis::TypeInteger},
        {2147483648.0, omnis::TypeNumber}, {-2147483648.0, omnis::TypeInteger}, {-2147483649.0, omnis::TypeNumber},
        {1e300, omnis::TypeNumber},        {-0.0, omnis::TypeInteger},
    };
    // Each case writes its own row, so no case reads a value that another case wrote.
    std::int32_t row = 1;
    for (const auto& c : cases) {
        omnis::InstanceRec* at = cell(row++);
        EXPECT_EQ(set(at, PropValue, n(c.written)), 1);
        omnis::ValueHandle read = get(at, PropValue);
        ASSERT_EQ(HostSim::typeOf(read), c.type) << c.written;
        if (c.type == omnis::TypeInteger)
            EXPECT_EQ(read->integer, static_cast<std::int32_t>(c.written));
        else
            EXPECT_EQ(read->number, c.written);
        EXPECT_EQ(HostSim::constantName(get(at, PropType)), "kXLTypeNumber");
    }
    // Numbers that are not finite are refused, by $setValue with a report.
    for (double bad : {nan, HUGE_VAL, -HUGE_VAL}) {
        omnis::InstanceRec* at = cell(row++);
        set(at, PropValue, n(bad));
        // Setting the property leaves the cell empty, and its answer is not checked here.
        EXPECT_EQ(HostSim::constantName(get(at, PropType)), "kXLTypeEmpty");
        EXPECT_EQ(call(at, SetValue, {n(bad)}).result->boolCode, omnis::BoolFalse);
        const ErrorReport report = lastError();
        EXPECT_EQ(report.code, -102);
        EXPECT_EQ(report.longText, "First parameter, value, is not a finite number.");
        EXPECT_EQ(HostSim::constantName(get(at, PropType)), "kXLTypeEmpty");
    }
}

// Without a given type, the host type of the value decides the cell type. With a format and a type
// constant as the second and third parameters, the constant decides; the table pairs each constant
// with the type read back, e.g. k(3) turns integer 42 into the string "42", while k(7) and k(9)
// leave the cell empty.
TEST_P(CellTest, ValuesByTypeWithAndWithoutAGivenType) {
    omnis::InstanceRec* format = addFormat();
    const struct {
        // Params are built by lambdas taking the fixture, because i(), t() and the others make
        // values through its sim; the lambdas that capture use the format made above.
        std::function<Values(CellTest&)> params;
        const char* type;
        std::string text;  // the value's text read back
    } cases[] = {
        {[](CellTest& c) { return Values{c.t("hello")}; }, "kXLTypeString", "hello"},
        {[](CellTest& c) { return Values{c.i(7)}; }, "kXLTypeNumber", "7"},
        {[](CellTest& c) { return Values{c.b(true)}; }, "kXLTypeBoolean", "kTrue"},
        {[&](CellTest& c) { return Values{c.i(42), c.obj(format), c.k(1)}; }, "kXLTypeBlank", ""},
        {[&](CellTest& c) { return Values{c.i(42), c.obj(format), c.k(3)}; }, "kXLTypeString", "42"},
        {[&](CellTest& c) { return Values{c.t("12.5"), c.obj(format), c.k(2)}; }, "kXLTypeNumber", "12"},
        {[&](CellTest& c) { return Values{c.t("x"), c.obj(format), c.k(6)}; }, "kXLTypeBlank", ""},
        {[&](CellTest& c) { return Values{c.t("x"), c.obj(format), c.k(7)}; }, "kXLTypeEmpty", ""},
        {[&](CellTest& c) { return Values{c.t("x"), c.obj(format), c.k(9)}; }, "kXLTypeEmpty", ""},
        // A cell with neither value nor style of its own is a blank in both engines.
        {[](CellTest& c) { return Values{c.sim.makeList()}; }, "kXLTypeBlank", ""},
    };
    std::int32_t row = 1;
    for (const auto& c : cases) {
        omnis::InstanceRec* at = cell(row++);
        // The answer of $setValue is not checked here; the next test but one covers it, and
        // errors() below shows that no case reached $error.
        call(at, SetValue, c.params(*this));
        EXPECT_EQ(HostSim::constantName(get(at, PropType)), c.type) << row - 1;
        EXPECT_EQ(HostSim::text(get(at, PropValue)), c.text) << row - 1;
    }
    EXPECT_TRUE(errors().empty());
}

TEST_P(CellTest, DatesAndTimesKeepTheirKindAndShareOneFormatPerKind) {
    const std::int32_t formatsBefore = HostSim::integer(get(book, 2502));
    omnis::InstanceRec* a = cell(1);
    omnis::InstanceRec* b2 = cell(2);
    omnis::InstanceRec* c = cell(3);
    EXPECT_EQ(set(a, PropValue, date(2024, 2, 29)), 1);  // a date assigned to $value is a date cell
    call(b2, SetValue, {date(1999, 12, 31)});
    call(c, SetValue, {time(13, 45, 30)});
    // Book property 2502 counts formats: the two dates share one format and the time adds a
    // second, so the count grows by 2 and not 3.
    EXPECT_EQ(HostSim::integer(get(book, 2502)), formatsBefore + 2);  // one date format, one time format

    for (omnis::InstanceRec* at : {a, b2, c}) {
        EXPECT_EQ(HostSim::constantName(get(at, PropType)), "kXLTypeDate");
        EXPECT_TRUE(get(at, PropIsDate)->boolCode == omnis::BoolTrue);
    }
    omnis::ValueHandle d = get(a, PropValue);
    ASSERT_EQ(HostSim::typeOf(d), omnis::TypeDate);
    // Subtype 1 marks a date without a time, 6 a time without a date, and 4 (in the pre-1900 test)
    // a date with a time.
    EXPECT_EQ(d->subtype, 1);
    EXPECT_EQ(d->date.year, 2024);
    EXPECT_EQ(d->date.month, 2);
    EXPECT_EQ(d->date.day, 29);
    omnis::ValueHandle tm = get(c, PropValue);
    EXPECT_EQ(tm->subtype, 6);
    EXPECT_EQ(tm->date.hour, 13);
    EXPECT_EQ(tm->date.minute, 45);
    EXPECT_EQ(tm->date.second, 30);

    // Midnight without a date packs to 0: a blank cell with the time format.
    omnis::InstanceRec* midnight = cell(4);
    call(midnight, SetValue, {time(0, 0)});
    EXPECT_EQ(HostSim::constantName(get(midnight, PropType)), "kXLTypeBlank");
    omnis::InstanceRec* format = objectOf(get(midnight, PropFormat));
    // The automatic time format is kept even though the cell is blank; format property 5103 names
    // its number format.
    EXPECT_EQ(HostSim::constantName(get(format, 5103)), "kXLNumFormatCustom_hmm_am");
}

// $setValue answers true only when the value was written. Both false cases, the error type and a
// row past the sheet's end, answer false without reaching $error.
TEST_P(CellTest, SetValueAnswersWhetherTheValueWasWritten) {
    omnis::InstanceRec* format = addFormat();
    const struct {
        std::int32_t row;
        std::function<Values(CellTest&)> params;
        int answer;
    } cases[] = {
        {1, [](CellTest& c) { return Values{c.t("x")}; }, omnis::BoolTrue},
        {2, [](CellTest& c) { return Values{c.date(2024, 1, 2)}; }, omnis::BoolTrue},
        {3, [&](CellTest& c) { return Values{c.i(5), c.obj(format), c.k(7)}; }, omnis::BoolFalse},  // errors write nothing
        {2000000, [](CellTest& c) { return Values{c.i(5)}; }, omnis::BoolFalse},  // beyond every sheet: the engine refuses
    };
    for (const auto& c : cases) {
        // Each case gets a new cell object for its own row.
        const hostsim::CallResult result = call(cell(c.row), SetValue, c.params(*this));
        ASSERT_NE(result.result, nullptr) << c.row;
        EXPECT_EQ(result.result->boolCode, c.answer) << c.row;
    }
    EXPECT_TRUE(errors().empty());
}

// Covers dates before 1900, including the leap day 1600-02-29 and year 100; each must come back
// with the same parts and a valid date.
TEST_P(CellTest, DatesBefore1900ComeBackWithTheirTimes) {
    const struct {
        int year, month, day, hour, minute, second;
    } cases[] = {
        {1800, 1, 1, 0, 0, 0},  {1800, 1, 1, 6, 0, 0}, {1899, 12, 30, 18, 30, 15},
        {1600, 2, 29, 12, 0, 0}, {100, 1, 2, 0, 0, 0},  {1899, 12, 29, 23, 59, 59},
    };
    std::int32_t row = 1;
    for (const auto& c : cases) {
        // An all-zero time counts as no time, so those cases are written as plain dates and read
        // back with subtype 1.
        const bool hasTime = c.hour || c.minute || c.second;
        omnis::InstanceRec* at = cell(row++);
        omnis::ValueHandle value =
            hasTime ? dateTime(c.year, c.month, c.day, c.hour, c.minute, c.second) : date(c.year, c.month, c.day);
        EXPECT_EQ(call(at, SetValue, {value}).result->boolCode, omnis::BoolTrue);
        omnis::ValueHandle read = get(at, PropValue);
        ASSERT_EQ(HostSim::typeOf(read), omnis::TypeDate) << c.year;
        EXPECT_EQ(read->subtype, hasTime ? 4 : 1) << c.year;
        EXPECT_EQ(read->date.dateValid, 1) << c.year;
        EXPECT_EQ(read->date.year, c.year);
        EXPECT_EQ(read->date.month, c.month) << c.year;
        EXPECT_EQ(read->date.day, c.day) << c.year;
        EXPECT_EQ(read->date.hour, c.hour) << c.year;
        EXPECT_EQ(read->date.minute, c.minute) << c.year;
        EXPECT_EQ(read->date.second, c.second) << c.year;
    }
    EXPECT_TRUE(errors().empty());
}

TEST_P(CellTest, ErrorCellsOfALoadedBookReadAsErrorsWithEmptyValues) {
    // The book is made and saved with the engine directly, because the host methods used here have
    // no way to write an error cell.
    tabulix::IBook* made = GetParam() == 11 ? tabulix::createXlsxBook() : tabulix::createXlsBook();
    tabulix::ISheet* s = made->addSheet(u"E", nullptr);
    s->writeError(0, 0, tabulix::TypeErrorDivByZero, nullptr);
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(made->saveRaw(&data, &size));
    // The saved bytes are copied into a host binary value before made->release(), so the host
    // value does not depend on data after release.
    omnis::ValueHandle bytes = sim.makeBinary(std::vector<std::uint8_t>(data, data + size));
    made->release();

    // Book message 2003 gets the saved bytes and 2006 with 1 returns the loaded sheet whose cells
    // are read below.
    call(book, 2003, {bytes});
    omnis::InstanceRec* loaded = objectOf(call(book, 2006, {i(1)}));
    ASSERT_NE(loaded, nullptr) << errorMessage();
    // Row 1, column "A" is the engine's cell (0, 0): the host counts from 1, while writeError
    // above counts from 0.
    omnis::InstanceRec* at = cellAt(loaded, 1, t("A"));
    EXPECT_EQ(HostSim::constantName(get(at, PropType)), "kXLTypeError");
    EXPECT_EQ(HostSim::constantName(get(at, PropError)), "kXLTypeErrorDivByZero");
    EXPECT_EQ(HostSim::text(get(at, PropValue)), "");
    // A cell that was never written reads as kXLTypeErrorNone.
    EXPECT_EQ(HostSim::constantName(get(cellAt(loaded, 2, t("A")), PropError)), "kXLTypeErrorNone");
}

TEST_P(CellTest, FormulasFormatsAndFonts) {
    omnis::InstanceRec* a1 = cell(1);
    omnis::InstanceRec* a2 = cell(2);
    set(a1, PropValue, i(5));
    // A1 holds 5; the formula is only stored and read back as text, and its result is not checked.
    EXPECT_EQ(call(a2, WriteFormula, {t("A1*2")}).result->boolCode, omnis::BoolTrue);
    EXPECT_EQ(get(a2, PropIsFormula)->boolCode, omnis::BoolTrue);
    EXPECT_EQ(HostSim::text(call(a2, ReadFormula).result), "A1*2");
    // Text that is no formula is refused by either book, with the same reason.
    EXPECT_EQ(call(cell(3), WriteFormula, {t("SUM(")}).result->boolCode, omnis::BoolFalse);
    EXPECT_EQ(errorMessage(), "error: function parentheses not found");
    EXPECT_EQ(HostSim::constantName(get(cell(3), PropType)), "kXLTypeEmpty");

    // A cell without a format gets a new one carrying the font.
    omnis::InstanceRec* font = addFont();
    set(font, 6104, b(true));
    omnis::InstanceRec* b1 = cell(1, 2);
    set(b1, PropValue, t("bold"));
    // b1 has a format of its own after this set, and that format carries the bold font.
    EXPECT_EQ(set(b1, PropFont, obj(font)), 1);
    EXPECT_EQ(get(objectOf(get(b1, PropFont)), 6104)->boolCode, omnis::BoolTrue);
    // Objects of another class are ignored.
    omnis::InstanceRec* format = addFormat();
    set(format, 5106, b(true));
    set(b1, PropFormat, obj(font));
    set(b1, PropFont, obj(format));
    EXPECT_EQ(get(objectOf(get(b1, PropFormat)), 5106)->boolCode, omnis::BoolFalse);
    set(b1, PropFormat, obj(format, true));
    EXPECT_EQ(get(objectOf(get(b1, PropFormat)), 5106)->boolCode, omnis::BoolTrue);

    // A letter column is turned into its number: "C" is column 3, while $colLetter of "AB" gives
    // the letters back.
    EXPECT_EQ(HostSim::integer(get(cellAt(sheet, 3, t("C")), PropRow)), 3);
    EXPECT_EQ(HostSim::integer(get(cellAt(sheet, 3, t("C")), PropCol)), 3);
    EXPECT_EQ(HostSim::text(get(cellAt(sheet, 3, t("AB")), PropColLetter)), "AB");
}

// Parameter faults report -102 and the others -2; each report names the $-method and the book's
// key. None of the failing calls writes anything, so the cell ends empty.
TEST_P(CellTest, FailureTable) {
    omnis::InstanceRec* at = cell(1);
    omnis::InstanceRec* font = addFont();
    const struct {
        std::uint32_t method;
        std::function<Values(CellTest&)> params;
        std::int32_t code;
        const char* longText;
        const char* name;
    } cases[] = {
        {SetPicture, [](CellTest&) { return Values{}; }, -102, "First parameter, row, is required.", "$setPicture"},
        {SetPicture, [](CellTest& c) { return Values{c.i(1)}; }, -102,
         "Invalid number of parameters. Takes 2 or 3 parameters.", "$setPicture"},
        {SetPicture, [](CellTest& c) { return Values{c.i(1), c.t("a"), c.i(3)}; }, -102,
         "Second parameter, height, is required.", "$setPicture"},
        {SetPicture, [](CellTest& c) { return Values{c.i(1), c.i(2), c.t("w")}; }, -102,
         "Third parameter, width, is required.", "$setPicture"},
        {SetValue, [](CellTest&) { return Values{}; }, -102, "First parameter, value, is required.", "$setValue"},
        {SetValue, [&](CellTest& c) { return Values{c.i(1), c.obj(font)}; }, -102,
         "Unrecognized second parameter, format.  Expected Format object.", "$setValue"},
        {SetValue, [](CellTest& c) { return Values{c.i(1), c.i(5)}; }, -102,
         "Unrecognized second parameter, format.  Expected Format object.", "$setValue"},
        {SetComment, [](CellTest&) { return Values{}; }, -102, "First parameter, comment, is required.",
         "$setComment"},
        {ReadFormula, [](CellTest&) { return Values{}; }, -2,
         "Cannot return formula for the cell.  Cell does not contain a formula value.", "$readFormula"},
        {WriteFormula, [](CellTest&) { return Values{}; }, -2,
         "Parameter 1 is unrecognized.  Expected Character containing formula.", "$writeFormula"},
    };
    // All cases reuse one cell; lastError reads the report raised by this call.
    for (const auto& c : cases) {
        call(at, c.method, c.params(*this));
        const ErrorReport report = lastError();
        EXPECT_EQ(report.code, c.code) << c.longText;
        EXPECT_EQ(report.longText, c.longText);
        EXPECT_EQ(report.method, c.name);
        EXPECT_EQ(report.instance, book->key);  // a cell's failure reaches the Workbook's $error
    }
    EXPECT_EQ(HostSim::constantName(get(at, PropType)), "kXLTypeEmpty");
}

TEST_P(CellTest, NotSupportedSheetOperationsLeaveTheirTextInTheBook) {
    omnis::InstanceRec* at = cell(2, 2);
    // Book message 2015 stores the PNG and answers an integer id, which $setPicture takes as its
    // first parameter.
    const std::int32_t picture = HostSim::integer(call(book, 2015, {sim.makeBinary(kPng)}).result);
    call(at, SetPicture, {i(picture), n(2.0)});
    // One call gives a scale, the next a height and width; an engine that lacks them may answer
    // not supported, and otherwise the message must be "ok".
    EXPECT_TRUE(notSupportedYet(*this) || errorMessage() == "ok") << errorMessage();
    call(at, SetPicture, {i(picture), i(100), i(200)});
    EXPECT_TRUE(notSupportedYet(*this) || errorMessage() == "ok") << errorMessage();
    call(at, SetComment, {t("note"), t("me")});
    if (!notSupportedYet(*this) && errorMessage() != "not supported") {
        EXPECT_EQ(HostSim::text(get(at, 4108)), "note");
    }
    // Unsupported operations leave their text only in the message and raise no $error.
    EXPECT_TRUE(errors().empty());
}

// Row 0, INT32_MIN and an instance constructed without a sheet all fail the same way: -2 with no
// method name. Their $value reads empty and setting it answers 0.
TEST_P(CellTest, CellsBelowRowOneAndBareCellsAreUnusable) {
    omnis::InstanceRec* bare = sim.newInstance(ClassCell, 1);
    made.push_back(bare);
    for (omnis::InstanceRec* at : {cell(0), cell(INT32_MIN), bare}) {
        ASSERT_NE(at, nullptr);
        call(at, SetValue, {i(1)});
        const ErrorReport report = lastError();
        EXPECT_EQ(report.code, -2);
        EXPECT_EQ(report.longText, "Internal Error.  Object dependencies are not setup.");
        EXPECT_EQ(report.method, "");
        EXPECT_TRUE(get(at, PropValue)->empty);
        EXPECT_EQ(set(at, PropValue, i(1)), 0);
    }
    // The failed cells leave row 1 untouched, so it still reads empty.
    omnis::InstanceRec* first = cell(1);
    EXPECT_EQ(HostSim::constantName(get(first, PropType)), "kXLTypeEmpty");
}

// Each TEST_P runs once for file type 10 and once for 11, with Xls or Xlsx added to the test name.
INSTANTIATE_TEST_SUITE_P(FileTypes, CellTest, ::testing::Values(10, 11),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return info.param == 11 ? std::string("Xlsx") : std::string("Xls");
                         });

}  // namespace
}  // namespace ledgerline::host
