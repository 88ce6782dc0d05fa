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
        // Trim ranges keep their dots beside the converted ends, also where
        // both ends are one column or row.
        {u"=SUM(A1:.B2)+SUM(A1.:B2)", u"=SUM(R[-2]C[-1]:.R[-1]C)+SUM(R[-2]C[-1].:R[-1]C)"},
        {u"=SUM(Data!$A$1.:.$B$10)", u"=SUM(Data!R1C1.:.R10C2)"},
        {u"=SUM(B:.B)+SUM($1.:.$3)+SUM(3.:3)", u"=SUM(C:.C)+SUM(R1.:.R3)+SUM(R.:R)"},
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

TEST(ReferenceStyle, RemovesBlanksAndWritesUpperCase) {
    const struct {
        std::u16string_view a1, r1c1;
    } toR1C1Cases[] = {
        {u"= SUM( A1 , B3 ) ", u"=SUM(R[-2]C[-1],RC)"},
        {u"=a1+$b$2+c$3", u"=R[-2]C[-1]+R2C2+R3C[1]"},
        {u"=\"  keep  \" & A1", u"=\"  keep  \"&R[-2]C[-1]"},
        {u"='My  Sheet' ! A1", u"='My  Sheet'!R[-2]C[-1]"},
        {u"=A1 : B2", u"=R[-2]C[-1]:R[-1]C"},
        {u"=A : A", u"=C[-1]"},
        {u"=A1   B2", u"=R[-2]C[-1] R[-1]C"},
        {u"=(A1:B2) (B2:C3)", u"=(R[-2]C[-1]:R[-1]C) (R[-1]C:RC[1])"},
        {u"=Sales[[#This Row], [Q1]]", u"=Sales[[#This Row], [Q1]]"},
        // Line breaks and TABs are blanks: dropped, or one blank between operands.
        {u"=A1\n+B3\t", u"=R[-2]C[-1]+RC"},
        {u"=SUM(\r\n\tA1,\r\nB3)", u"=SUM(R[-2]C[-1],RC)"},
        {u"=A1\r\nB2", u"=R[-2]C[-1] R[-1]C"},
    };
    for (const auto& c : toR1C1Cases) EXPECT_EQ(toR1C1(c.a1, kRow, kCol), narrow(c.r1c1)) << narrow(c.a1);

    const struct {
        std::u16string_view r1c1, a1;
    } toA1Cases[] = {
        {u"= SUM( R[-1]C , rc[1] ) ", u"=SUM(B2,C3)"},
        {u"=r1c1+R[1]c[-1]+rc", u"=$A$1+A4+B3"},
        {u"=RC4", u"=$D3"},
        {u"=R[-1]C:R[1]C[1]", u"=B2:C4"},
        {u"=SUM(R1C1,\n\tR[-1]C\r\n)", u"=SUM($A$1,B2)"},
        {u"=R[-1]C\n:\nR[1]C[1]", u"=B2:C4"},
    };
    for (const auto& c : toA1Cases) {
        EXPECT_EQ(toA1(c.r1c1, kRow, kCol, false), narrow(c.a1)) << narrow(c.r1c1);
        EXPECT_EQ(toA1(c.r1c1, kRow, kCol, true), narrow(c.a1)) << narrow(c.r1c1);
    }
}

TEST(ReferenceStyle, WholeRowsAndColumnsInR1C1Text) {
    // R1C1 text may name a whole row or column alone; A1 text writes it as a range.
    const struct {
        std::u16string_view r1c1, a1;
    } cases[] = {
        {u"=SUM(R1)", u"=SUM($1:$1)"},
        {u"=SUM(C[1])", u"=SUM(C:C)"},
        {u"=SUM(R[-1]:R[1])", u"=SUM(2:4)"},
        {u"=SUM(R:R)", u"=SUM(3:3)"},
        {u"=SUM(c2:C4)", u"=SUM($B:$D)"},
        {u"=Sheet1!R2", u"=Sheet1!$2:$2"},
        {u"=SUM(R[-1]\n:\tR[1])+SUM(C2\r\n:C4)", u"=SUM(2:4)+SUM($B:$D)"},
        // Mixed ends are not a range of lines: left as they are.
        {u"=SUM(R1:C1)", u"=SUM(R1:C1)"},
        {u"=SUM(RC:R1)", u"=SUM(B3:R1)"},
        // Names followed by "(" or "!" are never references.
        {u"=R(1)+C!A1", u"=R(1)+C!A1"},
        {u"=R\r\n(1)", u"=R (1)"},
    };
    for (const auto& c : cases) EXPECT_EQ(toA1(c.r1c1, kRow, kCol, false), narrow(c.a1)) << narrow(c.r1c1);
}

TEST(ReferenceStyle, RelativeReferencesWrapAroundTheGrid) {
    const struct {
        std::u16string_view r1c1;
        int row, col;
        bool binaryLimits;
        std::string a1;
    } cases[] = {
        {u"=R[-1]C", 0, 0, true, "=A65536"},
        {u"=RC[-1]", 0, 0, true, "=IV1"},
        {u"=R[-1]C", 0, 0, false, "=A1048576"},
        {u"=RC[-1]", 0, 0, false, "=XFD1"},
        {u"=R[-2]C[-3]", 1, 1, true, "=IU65536"},
        {u"=SUM(R[-1])", 0, 0, true, "=SUM(65536:65536)"},
        {u"=SUM(C[-1])", 0, 0, false, "=SUM(XFD:XFD)"},
        {u"=R[-65536]C", 0, 0, true, "=A1"},
        // Beyond the binary grid but inside the Open XML one: converted; the
        // binary compiler refuses it.
        {u"=R[1]C", 65535, 0, true, "=A65537"},
        {u"=R70000C1", 0, 0, true, "=$A$70000"},
        {u"=RC[256]", 0, 0, true, "=IW1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toA1(c.r1c1, c.row, c.col, c.binaryLimits), c.a1)
            << narrow(c.r1c1) << " at " << c.row << "," << c.col << (c.binaryLimits ? " binary" : "");
    }
}

TEST(ReferenceStyle, ReferencesOutsideTheGridFail) {
    const std::string row = "failure: row must be in range 0-1048575";
    const std::string col = "failure: col must be in range 0-16383";
    const struct {
        std::u16string_view r1c1;
        int row, col;
        bool binaryLimits;
        const std::string& failure;
    } cases[] = {
        {u"=R0C1", 0, 0, false, row},
        {u"=R1C0", 0, 0, false, col},
        {u"=SUM(R0)", 0, 0, false, row},
        {u"=SUM(C0:C2)", 0, 0, false, col},
        {u"=R1048577C1", 0, 0, false, row},
        {u"=R1C16385", 0, 0, false, col},
        {u"=R0C0", 0, 0, false, row},  // the row is checked first
        {u"=R[1]C", 1048575, 0, false, row},
        {u"=RC[1]", 0, 16383, false, col},
        {u"=R[-1048577]C", 0, 0, false, row},
        {u"=R[-65537]C", 0, 0, true, row},
        {u"=RC[-257]", 0, 0, true, col},
        {u"=R99999999999C1", 0, 0, false, row},
        {u"=R[99999999999]C", 5, 0, false, row},
        {u"=R[-99999999999]C", 5, 0, true, row},
        {u"=A1+R[1]C", INT_MAX, 0, false, row},
        {u"=RC[-1]", 0, INT_MIN, false, col},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toA1(c.r1c1, c.row, c.col, c.binaryLimits), c.failure) << narrow(c.r1c1);
    }

    // A failure leaves the text as it was.
    std::u16string text = u"= R1C1 + R0C1";
    EXPECT_THROW(formulaR1C1ToA1(text, 0, 0, false), xlerror);
    EXPECT_EQ(narrow(text), "= R1C1 + R0C1");
}

TEST(ReferenceStyle, WordsThatAreNoReferencesStay) {
    // R1C1 text: shapes that are not R1C1 references.
    for (std::u16string_view text : {u"=Rate+Cost+RCX+R1C1X+R[]C+R[-]C+R[1]2C+R[1C+R1[2]C+CR+RRC",
                                     u"=A1+$A$1+XFD1+ROUND(1,2)+SUM(1)+R2C2_total+my.R1C1",
                                     u"=\"R1C1\"&'R1C1'!$A$1", u"=R1C1(2)+R[1]C!A1", u"=#REF!"}) {
        EXPECT_EQ(toA1(text, kRow, kCol, false), narrow(text));
    }
    // A1 text: names, numbers and shapes beyond the grid.
    for (std::u16string_view text :
         {u"=SUM(1)+ROUND(2,3)+TRUE+FALSE", u"=ABCD1+XFE1+A1048577+A0+A01+A12345678+$1+A$+$$A1+A$$1",
          u"=R1C1+RC+R+C", u"=1:A+A:1+A:$1+$A:1", u"=\"A1\"&'A1'!Name", u"=Tab1[Col1]"}) {
        EXPECT_EQ(toR1C1(text, kRow, kCol), narrow(text));
    }
}

TEST(ReferenceStyle, OneReference) {
    // R1C1 to A1, formula in B3.
    const struct {
        std::u16string_view r1c1;
        std::string a1;
    } toA1Cases[] = {
        {u"R[-1]C", "B2"},  {u"RC[1]", "C3"},  {u"R1C1", "$A$1"}, {u"R[1]C[-1]", "A4"}, {u"RC", "B3"},
        {u"rc4", "$D3"},    {u"R2C", "B$2"},   {u"RC2", "$B3"},
        // Rows, columns and other shapes come back unchanged.
        {u"R1", "R1"},      {u"C[1]", "C[1]"}, {u"SUM", "SUM"},   {u"ROUND", "ROUND"},  {u"", ""},
        {u"A1", "A1"},
    };
    for (const auto& c : toA1Cases) EXPECT_EQ(narrow(r1c1RefToA1(c.r1c1, kRow, kCol, false)), c.a1) << c.a1;
    EXPECT_EQ(narrow(r1c1RefToA1(u"R[-1]C", 0, 0, true)), "A65536");
    EXPECT_THROW(r1c1RefToA1(u"R0C1", 0, 0, true), xlerror);

    // A1 to R1C1, formula in B3.
    const struct {
        std::u16string_view a1;
        std::string r1c1;
    } toR1C1Cases[] = {
        {u"A1", "R[-2]C[-1]"}, {u"$A$1", "R1C1"}, {u"B3", "RC"}, {u"$B3", "RC2"}, {u"B$3", "R3C"},
        {u"xfd1048576", "R[1048573]C[16382]"},
        {u"A", "A"}, {u"$1", "$1"}, {u"ABCDE1", "ABCDE1"}, {u"A123456789", "A123456789"}, {u"SUM", "SUM"},
        {u"", ""},
    };
    for (const auto& c : toR1C1Cases) EXPECT_EQ(narrow(a1RefToR1C1(c.a1, kRow, kCol)), c.r1c1) << c.r1c1;
}
