// Formula text between the A1 and R1C1 styles: a table of formulas converted
// both ways (A1 -> R1C1 -> A1 gives the original), one-way conversions that
// normalise the text, wrapping at the grid edges, texts that must never be
// converted, the failures, and the one-reference conversions.
#include "engine/formula/ReferenceStyle.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/xlerror.h"
#include "tests/formula/FormulaTestText.h"

using namespace tabulix;

namespace {

// The formula's own cell in most cases: B3.
constexpr int kRow = 2;
constexpr int kCol = 1;

struct Conversion {
    std::u16string_view a1;
    std::u16string_view r1c1;
    int row = kRow;
    int col = kCol;
};

std::string toR1C1(std::u16string_view a1, int row, int col) {
    std::u16string text(a1);
    formulaA1ToR1C1(text, row, col);
    return narrow(text);
}

std::string toA1(std::u16string_view r1c1, int row, int col, bool binaryLimits) {
    std::u16string text(r1c1);
    try {
        formulaR1C1ToA1(text, row, col, binaryLimits);
    } catch (const xlerror& e) {
        return std::string("failure: ") + e.what();
    }
    return narrow(text);
}

}  // namespace

TEST(ReferenceStyle, ConvertsBothWays) {
    const Conversion cases[] = {
        // Relative, absolute and mixed cells around B3.
        {u"=A1", u"=R[-2]C[-1]"},
        {u"=$A$1", u"=R1C1"},
        {u"=B3", u"=RC"},
        {u"=$B3", u"=RC2"},
        {u"=B$3", u"=R3C"},
        {u"=B2", u"=R[-1]C"},
        {u"=C3", u"=RC[1]"},
        {u"=A4", u"=R[1]C[-1]"},
        {u"=A$1:$B2*-C3%", u"=R1C[-1]:R[-1]C2*-RC[1]%"},
        {u"=SUM(A1:B2,$C$3;D4)", u"=SUM(R[-2]C[-1]:R[-1]C,R3C3;R[1]C[2])"},
        // Words of A1 shape in R1C1 text and the other way round.
        {u"=R1+RC4", u"=R[-2]C[16]+R[1]C[469]"},
        // Sheet-qualified references; the sheet names stay as they are.
        {u"=Sheet1!A1", u"=Sheet1!R[-2]C[-1]"},
        {u"='My Sheet'!$C$5", u"='My Sheet'!R5C3"},
        {u"='R1C1'!A1+'A1'!B3", u"='R1C1'!R[-2]C[-1]+'A1'!RC"},
        {u"='Bob''s data'!A1", u"='Bob''s data'!R[-2]C[-1]"},
        {u"=Data1!A1+R1C1!B3", u"=Data1!R[-2]C[-1]+R1C1!RC"},
        {u"=SUM(Data1:Data4!B3)", u"=SUM(Data1:Data4!RC)"},
        {u"=[1]Sheet1!A1", u"=[1]Sheet1!R[-2]C[-1]"},
        {u"='[Book 1.xlsx]R2C2'!$A$1", u"='[Book 1.xlsx]R2C2'!R1C1"},
        // String constants are never converted.
        {u"=\"A1 and R1C1\"&B3&\"\"\"C3\"\"\"", u"=\"A1 and R1C1\"&RC&\"\"\"C3\"\"\""},
        // Function names of reference shape, and defined names.
        {u"=LOG10(A1)+ATAN2(B3,C3)+DAYS360(A1,B1)", u"=LOG10(R[-2]C[-1])+ATAN2(RC,RC[1])+DAYS360(R[-2]C[-1],R[-2]C)"},
        {u"=Rate1*Total+ABCD1+XFE1+A0+A01+TaxRate2019", u"=Rate1*Total+ABCD1+XFE1+A0+A01+TaxRate2019"},
        {u"=R2C2_total+Rate+Cost", u"=R2C2_total+Rate+Cost"},
        {u"=_xlfn.STDEV.S(A1:A3)", u"=_xlfn.STDEV.S(R[-2]C[-1]:RC[-1])"},
        {u"=SUM(Sales[[#This Row],[Q1]])+Sales[@A1]", u"=SUM(Sales[[#This Row],[Q1]])+Sales[@A1]"},
        // Whole columns and rows.
        {u"=SUM(A:A)", u"=SUM(C[-1])"},
        {u"=SUM(B:B)+SUM(3:3)", u"=SUM(C)+SUM(R)"},
        {u"=SUM($A:$C)", u"=SUM(C1:C3)"},
        {u"=SUM(A:$C)", u"=SUM(C[-1]:C3)"},
        {u"=SUM(1:1)", u"=SUM(R[-2])"},
        {u"=SUM($1:$3)", u"=SUM(R1:R3)"},
        {u"=Sheet2!$A:$A", u"=Sheet2!C1"},
        {u"=VLOOKUP(A1,'My Sheet'!A:D,2,FALSE)", u"=VLOOKUP(R[-2]C[-1],'My Sheet'!C[-1]:C[2],2,FALSE)"},
        // Intersection keeps its blank.
        {u"=SUM(A1:B5 B2:C3)", u"=SUM(R[-2]C[-1]:R[2]C R[-1]C:RC[1])"},
        // Error literals, numbers and booleans.
        {u"=IF(ISNA(A1),#N/A,#REF!)+1.5E+3+TRUE", u"=IF(ISNA(R[-2]C[-1]),#N/A,#REF!)+1.5E+3+TRUE"},
        {u"=#DIV/0!", u"=#DIV/0!"},
        {u"", u""},
        {u"=", u"="},
        // The edges of the Open XML grid.
        {u"=XFD1048576", u"=R[1048575]C[16383]", 0, 0},
        {u"=$XFD$1048576", u"=R1048576C16384", 0, 0},
        {u"=A1", u"=R[-1048575]C[-16383]", 1048575, 16383},
        {u"=A:XFD", u"=C:C[16383]", 0, 0},
        {u"=1:1048576", u"=R:R[1048575]", 0, 0},
        // The formula's cell far outside any grid: offsets need more than 32 bits.
        {u"=A1", u"=R[-2147483647]C[-2147483647]", INT_MAX, INT_MAX},
    };
    for (const Conversion& c : cases) {
        const std::string a1 = narrow(c.a1), r1c1 = narrow(c.r1c1);
        EXPECT_EQ(toR1C1(c.a1, c.row, c.col), r1c1) << a1;
        if (c.row < 1048576 && c.col < 16384) {
            EXPECT_EQ(toA1(c.r1c1, c.row, c.col, false), a1) << r1c1;
        }
        if (c.row < 65536 && c.col < 256) {
            EXPECT_EQ(toA1(c.r1c1, c.row, c.col, true), a1) << r1c1 << " (binary)";
        }
    }
}
