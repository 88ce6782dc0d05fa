// R1C1 formulas converted to A1 and evaluated by LibreOffice: the A1 text we
// store must mean what the R1C1 text meant, for cells, whole rows and
// columns, quoted sheets, intersections, string constants and function names.
#include "engine/formula/ReferenceStyle.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/formula/FormulaTestText.h"
#include "tests/support/TestSupport.h"

namespace test = ledgerline::test;

namespace {

// Column H, where every formula stands, one per row from row 12 on (case i
// in row 12 + i), below
// the data in A1:E10 (the value of row r, column c, both from 1, is 10r + c).
constexpr int kFormulaCol = 7;
constexpr int kFirstFormulaRow = 11;

struct Evaluated {
    std::u16string_view r1c1;
    std::string value;
};

const Evaluated kCases[] = {
    {u"=R1C1", "11"},
    {u"=SUM(R1C1:R2C2)", "66"},
    {u"=R1C[-6]+R[-12]C[-7]", "33"},  // B$1 and A2 from row 14
    {u"=SUM(C1)", "560"},
    {u"=SUM(C[-7]:C[-6])", "1130"},
    {u"=SUM(R1:R2)", "180"},
    {u"=SUM(R[-16])", "115"},  // row 2 from row 18
    {u"=SUM(R1C1:R10C5 R2C2:R3C3)", "110"},
    {u"=SUM('My Data'!R1)+'My Data'!R2C2", "3022"},
    {u"=\"R1C1\"&R1C1", "R1C111"},
    {u"=LOG10(R1C1*0+100)+ATAN2(1,0)*0", "2"},
    {u"=SUM(R[-22]C[-7]:R[-21]C[-6])", "66"},  // A1:B2 from row 23
};

}  // namespace

TEST(ReferenceStyleOracle, LibreOfficeEvaluatesTheConvertedFormulas) {
    if (!test::haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const auto dir = test::scratchDir();
    std::ostringstream formulas;  // one A1 formula a line, for row 12 on
    for (size_t i = 0; i < std::size(kCases); ++i) {
        std::u16string text(kCases[i].r1c1);
        tabulix::formulaR1C1ToA1(text, kFirstFormulaRow + static_cast<int>(i), kFormulaCol, false);
        formulas << narrow(text) << '\n';
    }
    test::writeFile(dir / "formulas.txt", formulas.str());

    const std::string script = R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Summary"
for r in range(1, 11):
    for c in range(1, 6):
        ws.cell(row=r, column=c, value=10 * r + c)
data = wb.create_sheet("My Data")
data["A1"], data["B1"], data["A2"], data["B2"] = 1000, 2000, 3000, 22
for i, line in enumerate(open(sys.argv[1]).read().splitlines()):
    ws.cell(row=12 + i, column=8, value=line)
wb.save(sys.argv[2])
)";
    const auto made = test::runPython(script, {(dir / "formulas.txt").string(), (dir / "r1c1.xlsx").string()});
    ASSERT_EQ(made.status, 0) << made.output;

    const auto csv = test::sofficeConvert(dir / "r1c1.xlsx", "csv", dir);
    ASSERT_FALSE(csv.empty()) << "LibreOffice could not convert the workbook";
    std::vector<std::string> lines;
    std::istringstream in(test::readFile(csv));
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    std::istringstream a1(formulas.str());
    for (size_t i = 0; i < std::size(kCases); ++i) {
        std::string a1Text;
        std::getline(a1, a1Text);
        const size_t lineIndex = kFirstFormulaRow + i;
        ASSERT_LT(lineIndex, lines.size());
        const std::string& line = lines[lineIndex];
        const size_t comma = line.rfind(',');
        EXPECT_EQ(comma == std::string::npos ? line : line.substr(comma + 1), kCases[i].value)
            << narrow(kCases[i].r1c1) << " as " << a1Text;
    }
}
