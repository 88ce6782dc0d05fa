// Worksheet objects: columns by number and letters, the methods' parameters
// and failure texts, merges written back to the caller, properties (margins
// that are not finite refused), and the operations the sheet does not
// support yet.
#include <cmath>
#include <limits>

#include "tests/hostobjects/OmnisScript.h"

namespace ledgerline::host {
namespace {

using hostsim::HostSim;

// Worksheet method ids used by more than one test. The names follow the methods they call.
constexpr std::uint32_t Cell = 3000, ColWidth = 3001, RowHeight = 3002, SetCol = 3003, SetRow = 3004,
                        GetMerge = 3005, SetMerge = 3006, DelMerge = 3007, GroupCols = 3012, Clear = 3013,
                        InsertCol = 3015, SetNamedRange = 3023, DelNamedRange = 3024;

// Every script runs for a book of each file type: 10 (.xls) and 11 (.xlsx).
class WorksheetTest : public OmnisScript, public ::testing::WithParamInterface<std::int32_t> {
protected:
    // Each test begins with a new book of the parameter's file type and one sheet added to it.
    void SetUp() override {
        OmnisScript::SetUp();
        call(book, 2000, {i(GetParam())});
        sheet = addSheet();
    }
    omnis::InstanceRec* sheet = nullptr;
};

TEST_P(WorksheetTest, CellColumnsByNumberOrCapitalLetters) {
    // Three-letter columns are accepted only in .xlsx books. In .xls they are expected to be
    // refused, so w3 maps their column to 0.
    const std::int32_t xlsx = GetParam() == 11;
    auto w3 = [xlsx](std::int32_t column) { return xlsx ? column : 0; };
    const struct {
        std::function<omnis::ValueHandle(WorksheetTest&)> column;
        std::int32_t col;  // one-based; 0 when refused
    } cases[] = {
        {[](WorksheetTest& w) { return w.i(3); }, 3},     {[](WorksheetTest& w) { return w.t("C"); }, 3},
        {[](WorksheetTest& w) { return w.t("AB"); }, 28}, {[](WorksheetTest& w) { return w.t("W"); }, 23},
        {[](WorksheetTest& w) { return w.t("ZZ"); }, 702}, {[](WorksheetTest& w) { return w.t("b"); }, 0},
        {[](WorksheetTest& w) { return w.t(""); }, 0},
        // Three letters name columns within the book's grid: up to XFD in an
        // .xlsx book, none in an .xls book (its last column is IV).
        {[](WorksheetTest& w) { return w.t("AAA"); }, w3(703)},  {[](WorksheetTest& w) { return w.t("XFD"); }, w3(16384)},
        {[](WorksheetTest& w) { return w.t("XFE"); }, 0},       {[](WorksheetTest& w) { return w.t("ZZZ"); }, 0},
        {[](WorksheetTest& w) { return w.t("AAAA"); }, 0},      {[](WorksheetTest& w) { return w.t("AbC"); }, 0},
        {[](WorksheetTest& w) { return w.i(0); }, 0},     {[](WorksheetTest& w) { return w.i(-5); }, 0},
        {[](WorksheetTest& w) { return w.i(INT32_MIN); }, 0},
        {[](WorksheetTest& w) { return w.n(3.0); }, 0},   {[](WorksheetTest& w) { return w.b(true); }, 0},
    };
    // Every case asks for row 3. A refusal must give a null result and the same -102 report naming
    // $cell.
    for (const auto& c : cases) {
        hostsim::CallResult r = call(sheet, Cell, {i(3), c.column(*this)});
        if (c.col == 0) {
            EXPECT_EQ(r.result, nullptr);
            const ErrorReport report = lastError();
            EXPECT_EQ(report.code, -102);
            EXPECT_EQ(report.longText, "Unknown second parameter.  Acceptable types are Integer and Character.");
            EXPECT_EQ(report.method, "$cell");
            continue;
        }
        omnis::InstanceRec* at = objectOf(r);
        ASSERT_NE(at, nullptr) << c.col;
        EXPECT_EQ(HostSim::typeOf(r.result), omnis::TypeObject);
        EXPECT_EQ(HostSim::integer(get(at, 4105)), 3);
        EXPECT_EQ(HostSim::integer(get(at, 4106)), c.col);
        // Columns beyond ZZ are also written and read back, to show the cell works there and not
        // only reports its column.
        if (c.col > 702) {
            set(at, 4103, t("far"));
            EXPECT_EQ(HostSim::text(get(at, 4103)), "far") << errorMessage();
        }
    }
}

// Each row is a call with missing or wrongly typed parameters, with the exact long text its -102
// report must carry.
TEST_P(WorksheetTest, FailureTexts) {
    omnis::InstanceRec* font = addFont();
    const struct {
        std::uint32_t method;
        std::function<Values(WorksheetTest&)> params;
        const char* longText;
    } cases[] = {
        {Cell, [](WorksheetTest&) { return Values{}; }, "First parameter, row, is required."},
        {Cell, [](WorksheetTest& w) { return Values{w.i(1)}; }, "Second parameter, col, is required."},
        {Cell, [](WorksheetTest& w) { return Values{w.t("one"), w.i(1)}; }, "First parameter, row, is required."},
        {ColWidth, [](WorksheetTest& w) { return Values{w.t("a1")}; },
         "Unknown first parameter.  Acceptable types are Integer and Character."},
        {RowHeight, [](WorksheetTest&) { return Values{}; }, "First parameter, row, is required."},
        {SetCol, [](WorksheetTest& w) { return Values{w.i(1), w.i(2)}; }, "Third parameter, width, is required."},
        {SetCol, [&](WorksheetTest& w) { return Values{w.i(1), w.i(2), w.n(9), w.obj(font)}; },
         "Fourth parameter, format, is unrecognized."},
        {SetRow, [](WorksheetTest& w) { return Values{w.i(1), w.n(20), w.i(7)}; },
         "Third parameter, format, is unrecognized."},
        {GetMerge, [](WorksheetTest& w) { return Values{w.i(1), w.i(1)}; },
         "Insufficient parameters.  rowFirst, rowLast, colFirst and colLast must all be passed."},
        {SetMerge, [](WorksheetTest& w) { return Values{w.i(1), w.i(2), w.t("?"), w.i(2)}; },
         "Unknown third parameter, colFirst.  Acceptable types are Integer and Character."},
        {DelMerge, [](WorksheetTest& w) { return Values{w.i(1), w.t("")}; },
         "Unknown second parameter, col.  Acceptable types are Integer and Character."},
        {GroupCols, [](WorksheetTest& w) { return Values{w.i(0), w.i(1)}; },
         "Unknown second parameter, firstCol.  Acceptable types are Integer and Character."},
        {GroupCols, [](WorksheetTest& w) { return Values{w.i(1)}; }, "Second parameter, lastCol, is required."},
        {Clear, [](WorksheetTest& w) { return Values{w.i(1), w.i(2), w.i(1), w.t("zz")}; },
         "Unknown fourth parameter, colLast.  Acceptable types are Integer and Character."},
        {InsertCol, [](WorksheetTest&) { return Values{}; }, "First parameter, colFirst, is required."},
        {SetNamedRange, [](WorksheetTest& w) { return Values{w.t(""), w.i(1), w.i(1), w.i(1), w.i(1)}; },
         "Invalid First parameter. Name cannot be blank."},
        {SetNamedRange, [](WorksheetTest& w) { return Values{w.t("n"), w.i(1), w.i(1), w.i(1)}; },
         "Fifth parameter, colLast, is required."},
        {DelNamedRange, [](WorksheetTest&) { return Values{}; }, "First parameter, name, is required."},
    };
    for (const auto& c : cases) {
        hostsim::CallResult r = call(sheet, c.method, c.params(*this));
        // Methods that promise a Boolean answer kFalse, the others nothing.
        if (c.method == Cell || c.method == ColWidth || c.method == RowHeight || c.method == Clear) {
            EXPECT_EQ(r.result, nullptr) << c.longText;
        } else {
            ASSERT_NE(r.result, nullptr) << c.longText;
            EXPECT_EQ(r.result->boolCode, omnis::BoolFalse) << c.longText;
        }
        const ErrorReport report = lastError();
        EXPECT_EQ(report.code, -102) << c.longText;
        EXPECT_EQ(report.longText, c.longText);
        // Reports from a sheet's methods name the book's instance, not the sheet's.
        EXPECT_EQ(report.instance, book->key);
    }
    // A bare Worksheet: -2 with no method name.
    omnis::InstanceRec* bare = sim.newInstance(ClassWorksheet, 1);
    made.push_back(bare);
    call(bare, Cell, {i(1), i(1)});
    const ErrorReport report = lastError();
    EXPECT_EQ(report.code, -2);
    EXPECT_EQ(report.longText, "Internal Error.  Object dependencies are not setup.");
    EXPECT_EQ(report.method, "");
}

TEST_P(WorksheetTest, MergesAreWrittenBackToTheCallersVariables) {
    // If the engine cannot merge, that must be because merging is not supported yet. The rest of
    // the test then expects every merge lookup to fail.
    const bool merged = call(sheet, SetMerge, {i(1), i(3), t("A"), i(3)}).result->boolCode == omnis::BoolTrue;
    if (!merged) {
        EXPECT_TRUE(notSupportedYet(*this)) << errorMessage();
    }
    // The four output variables start at -1. A successful $getMerge overwrites them and flags them
    // as written back. A failed one leaves both the values and the flags alone.
    Values params = {i(2), t("B"), i(-1), i(-1), i(-1), i(-1)};
    hostsim::CallResult r = call(sheet, GetMerge, params);
    EXPECT_EQ(r.result->boolCode == omnis::BoolTrue, merged);
    // Cell B2 lies in the merge of rows 1 to 3 and columns A to 3. The block is reported one-based
    // as rows 1 to 3 and columns 1 to 3.
    const std::int32_t expected[] = {1, 3, 1, 3};
    for (int p = 3; p <= 6; ++p) {
        EXPECT_EQ(HostSim::integer(r.params[p]), merged ? expected[p - 3] : -1);
        EXPECT_EQ((r.paramFlags[p] & omnis::NodeWrittenBack) != 0, merged);
    }
    // Outside any merge: false, the variables stay.
    Values away = {i(9), i(9), i(-1), i(-1), i(-1), i(-1)};
    hostsim::CallResult none = call(sheet, GetMerge, away);
    EXPECT_EQ(none.result->boolCode, omnis::BoolFalse);
    EXPECT_EQ(HostSim::integer(none.params[3]), -1);
    EXPECT_FALSE(none.paramFlags[3] & omnis::NodeWrittenBack);
    if (merged) {
        EXPECT_EQ(errorMessage(), "this cell isn't in merging block");
        // Deleting the merge by its top-left cell succeeds, so the block is gone before the test
        // ends.
        EXPECT_EQ(call(sheet, DelMerge, {i(1), i(1)}).result->boolCode, omnis::BoolTrue);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_P(WorksheetTest, SizesRangesAndNames) {
    omnis::InstanceRec* format = addFormat();
    // Columns B to C are set to width 20 with a format. The width of B then reads 20 to within
    // 0.01.
    if (call(sheet, SetCol, {t("B"), t("C"), n(20), obj(format), b(false)}).result->boolCode == omnis::BoolTrue)
        EXPECT_NEAR(call(sheet, ColWidth, {t("B")}).result->number, 20, 0.01);
    else
        EXPECT_TRUE(notSupportedYet(*this)) << errorMessage();
    if (call(sheet, SetRow, {i(2), n(30)}).result->boolCode == omnis::BoolTrue) {
        EXPECT_NEAR(call(sheet, RowHeight, {i(2)}).result->number, 30, 0.01);
        // Row 0 reaches the engine as -1, which it refuses with its text.
        EXPECT_EQ(call(sheet, SetRow, {i(0), n(30)}).result->boolCode, omnis::BoolFalse);
        // The engine's row limits differ by file type. The limit is 65535 for .xls and 1048575 for
        // .xlsx.
        EXPECT_EQ(errorMessage(), GetParam() == 11 ? "row must be in range 0-1048575" : "row must be in range 0-65535");
    } else {
        EXPECT_TRUE(notSupportedYet(*this)) << errorMessage();
    }
    // INT32_MIN as a row is refused whether or not row heights are supported.
    EXPECT_EQ(call(sheet, SetRow, {i(INT32_MIN), n(30)}).result->boolCode, omnis::BoolFalse);

    // The named range takes its columns as Characters. Deleting the name twice succeeds only the
    // first time.
    EXPECT_EQ(call(sheet, SetNamedRange, {t("Totals"), i(1), i(2), t("A"), t("B")}).result->boolCode,
              omnis::BoolTrue);
    EXPECT_EQ(call(sheet, DelNamedRange, {t("Totals")}).result->boolCode, omnis::BoolTrue);
    EXPECT_EQ(call(sheet, DelNamedRange, {t("Totals")}).result->boolCode, omnis::BoolFalse);

    // With one cell filled at row 5, column D, the used range reads rows from 5 to 6 and columns
    // from 4 to 5. The first values are one-based and the second ones are one past the last used.
    omnis::InstanceRec* used = addSheet("Used");
    set(cellAt(used, 5, t("D")), 4103, i(1));
    EXPECT_EQ(HostSim::integer(get(used, 3500)), 5);
    EXPECT_EQ(HostSim::integer(get(used, 3501)), 6);
    EXPECT_EQ(HostSim::integer(get(used, 3502)), 4);
    EXPECT_EQ(HostSim::integer(get(used, 3503)), 5);
    EXPECT_EQ(sim.canAssign(sheet, 3500), 0);
    EXPECT_EQ(sim.canAssign(sheet, 3513), 1);
    EXPECT_TRUE(errors().empty());
}

// Each margin first takes 1.25. NaN and both infinities are then refused with the engine's
// message, and 1.25 stays.
TEST_P(WorksheetTest, MarginsThatAreNotFiniteAreRefused) {
    // $headerMargin, $footerMargin and the four page margins.
    for (std::uint32_t property : {3513u, 3515u, 3518u, 3519u, 3520u, 3521u}) {
        EXPECT_EQ(set(sheet, property, n(1.25)), 1);
        for (double bad : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL}) {
            set(sheet, property, n(bad));
            EXPECT_EQ(errorMessage(), "value is not a finite number") << property;
            EXPECT_EQ(get(sheet, property)->number, 1.25) << property;
        }
    }
    EXPECT_TRUE(errors().empty());
}

// Each call either reports the not-supported text or succeeds with "ok". In both cases no $error
// report is made.
TEST_P(WorksheetTest, UnsupportedOperationsLeaveTheirTextAndNoReport) {
    const struct {
        std::uint32_t method;
        std::function<Values(WorksheetTest&)> params;
        const char* message;
    } cases[] = {
        {3010, [](WorksheetTest& w) { return Values{w.i(2), w.t("B")}; }, "sheet view settings are not supported yet"},
        {3018, [](WorksheetTest& w) { return Values{w.i(1), w.i(2)}; }, "page setup is not supported yet"},
        {3020, [](WorksheetTest& w) { return Values{w.i(1), w.i(2), w.i(1), w.i(2)}; },
         "page setup is not supported yet"},
        {3022, [](WorksheetTest&) { return Values{}; }, "page setup is not supported yet"},
    };
    for (const auto& c : cases) {
        call(sheet, c.method, c.params(*this));
        const std::string message = errorMessage();
        // "ok" is accepted too, for an engine that carries out the operation.
        EXPECT_TRUE(message == c.message || message == "ok") << c.method << ": " << message;
    }
    EXPECT_TRUE(errors().empty());
    // Property writes that reach such a setter report nothing either.
    EXPECT_EQ(set(sheet, 3509, i(150)), 1);
    EXPECT_TRUE(notSupportedYet(*this) || HostSim::integer(get(sheet, 3509)) == 150);
    // An unknown paper name is still accepted as a write, but the property reads back as
    // kXLPaperDefault.
    EXPECT_EQ(set(sheet, 3506, t("NoSuchPaper")), 1);
    EXPECT_EQ(HostSim::constantName(get(sheet, 3506)), "kXLPaperDefault");
}

// Every WorksheetTest runs twice, with suffix Xls for type 10 and Xlsx for type 11.
INSTANTIATE_TEST_SUITE_P(FileTypes, WorksheetTest, ::testing::Values(10, 11),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return info.param == 11 ? std::string("Xlsx") : std::string("Xls");
                         });

}  // namespace
}  // namespace ledgerline::host
