// Values of binary cells: numbers as RK or NUMBER records read back bit for
// bit, texts through the shared strings, booleans, errors and blanks, the
// cell words of each kind, and the range checks of every cell operation.
#include "tests/sheet/SheetTestUtil.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace tabulix;
using ledgerline::test::SheetFixture;
using ledgerline::test::rowsWithBlocks;

// Each value goes to its own row of column A. The expected kind says whether the writer chose an
// RK or a NUMBER record. The value read back is compared as raw bits, so -0.0 and 0.0 count as
// different.
TEST(CellValues, NumbersAsRkOrNumberReadBackExactly) {
    struct Case {
        double value;
        CellKind kind;
    };
    const Case cases[] = {
        {1.0, CellKind::Rk},     {0.5, CellKind::Rk},          {-2.0, CellKind::Rk},
        {0.0, CellKind::Rk},     {0.1, CellKind::Number},      {1e-300, CellKind::Number},
        {-0.0, CellKind::Rk},    {65536.0, CellKind::Rk},      {1.0 / 3.0, CellKind::Number},
        {123456789.0, CellKind::Number},  // more of the double than its upper half
        // Integers and hundredths are written in full, though an RK could
        // hold them: only the upper-half form is written.
        {536870912.0, CellKind::Rk},      // 2 to the 29th: its upper half
        {655350.5, CellKind::Number},
        {-12345.67, CellKind::Number},
        {std::numeric_limits<double>::max(), CellKind::Number},
    };
    SheetFixture f;
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(f.sheet->writeNumber(row, 0, c.value, nullptr));
        // The cell word's kind tells which record list holds the cell's value.
        EXPECT_EQ(cellword::kind(f.word(row, 0)), c.kind);
        EXPECT_EQ(f.sheet->cellType(row, 0), TypeNumber);
        IFormatT<char16_t>* format = nullptr;
        double back = f.sheet->readNumber(row, 0, &format);
        // Bit patterns are compared instead of doubles because -0.0 == 0.0 as doubles; only the
        // bits show that the sign survived the RK path.
        EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(c.value));
        // A number written without a format reads back the book's format 15.
        EXPECT_EQ(format, f.book->format(15));
        EXPECT_EQ(f.message(), "ok");
        ++row;
    }
    // An RK record holds exactly the high 32 bits of the double.
    const uint32_t rk = f.impl().rks()[0].rk;  // a field of a packed record
    // 1.0 was the first case, so rks()[0] is its record. Shifting its bit pattern right by 32
    // keeps the upper half, which is all the RK field holds.
    EXPECT_EQ(rk, uint32_t(std::bit_cast<uint64_t>(1.0) >> 32));
}

// Each write goes to a new column of row 0, and its word is checked right after. The first RK gets
// 3 but the second gets 19, so the word depends on more than the cell's kind.
TEST(CellValues, FirstCellOfEachKindGetsItsWord) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    const struct {
        const char* what;
        std::function<bool()> write;
        int col;
        uint32_t word;
    } cases[] = {
        {"RK", [&] { return s.writeNumber(0, 0, 1.0, nullptr); }, 0, 3},
        {"NUMBER", [&] { return s.writeNumber(0, 1, 0.1, nullptr); }, 1, 5},
        {"LABELSST", [&] { return s.writeString(0, 2, u"a", nullptr, TypeString); }, 2, 7},
        {"BLANK", [&] { return s.writeBlank(0, 3, nullptr); }, 3, 9},
        {"BOOLERR", [&] { return s.writeBool(0, 4, true, nullptr, TypeErrorNone); }, 4, 11},
        {"second RK", [&] { return s.writeNumber(0, 5, 2.0, nullptr); }, 5, 19},
        {"formula", [&] {
             // The formula cell is placed through placeFormula with a default FormulaBlock,
             // bypassing the formula parser.
             FormulaBlock block;
             block.formula.rw = 0, block.formula.col = 6;
             f.impl().placeFormula(block);
             return true;
         }, 6, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.write());
        EXPECT_EQ(f.word(0, c.col), c.word);
    }
    // One row, one block; reading other rows allocates none.
    EXPECT_EQ(s.cellType(1, 0), TypeEmpty);
    // Row 70 has no writes. Reading it returns 0.0 and must not allocate storage, which the next
    // line checks.
    EXPECT_EQ(s.readNumber(70, 0, nullptr), 0.0);
    // Only row 0 was written, so exactly one row may own a cell block.
    EXPECT_EQ(rowsWithBlocks(f.impl().cells()), 1u);
}

// Overwriting with a value of another kind repoints the cell's word at a record of the new kind.
// The old record stays in its list, as the counts show.
TEST(CellValues, OverwritingRepointsTheWordAndKeepsTheOldRecord) {
    SheetFixture f;
    f.sheet->writeNumber(1, 1, 4.0, nullptr);
    ASSERT_EQ(f.impl().rks().size(), 1u);
    f.sheet->writeString(1, 1, u"text", nullptr, TypeString);
    // The RK list still holds one record after the text replaced the number.
    EXPECT_EQ(f.impl().rks().size(), 1u);
    EXPECT_EQ(cellword::kind(f.word(1, 1)), CellKind::LabelSst);
    EXPECT_EQ(f.sheet->cellType(1, 1), TypeString);
    // RK to NUMBER and back: a new record each time the kind changes, the
    // same record while it does not.
    f.sheet->writeNumber(1, 1, 0.1, nullptr);
    // 0.1 and 0.2 both need NUMBER records, so the second write reuses the first record and the
    // list stays at one.
    f.sheet->writeNumber(1, 1, 0.2, nullptr);
    EXPECT_EQ(f.impl().numbers().size(), 1u);
    f.sheet->writeNumber(1, 1, 8.0, nullptr);
    // 8.0 fits an RK again, so a second RK record is appended rather than reusing the one the text
    // displaced.
    EXPECT_EQ(f.impl().rks().size(), 2u);
    EXPECT_EQ(f.sheet->readNumber(1, 1, nullptr), 8.0);
}

// The steps run in order on column A and check unique, total and map size after each. Row 0 "same"
// gives 1,1,1. Row 1 "same" shares the entry: 1,2,1. Row 1 "other", while row 0 still uses "same",
// adds an entry: 2,3,2. Row 1 "third" rewrites the entry only it used: still 2,3,2. Row 2 "same"
// is found: 2,4,2. A number over row 2 leaves every count as it was.
TEST(CellValues, SharedStringCountsFollowWritesAndOverwrites) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    SST& sst = f.bookImpl().sst();
    struct Step {
        const char* what;
        int row;
        const char16_t* text;
        uint32_t unique, total, entries;
    };
    const Step steps[] = {
        {"a text", 0, u"same", 1, 1, 1},
        {"the same text elsewhere shares the entry", 1, u"same", 1, 2, 1},
        {"changing a shared entry's cell adds an entry", 1, u"other", 2, 3, 2},
        {"changing the only user replaces the entry in place", 1, u"third", 2, 3, 2},
        {"a text already in the table is found", 2, u"same", 2, 4, 2},
        {"a number over a text leaves the table", 2, nullptr, 2, 4, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.text)
            ASSERT_TRUE(s.writeString(step.row, 0, step.text, nullptr, TypeString));
        else
            ASSERT_TRUE(s.writeNumber(step.row, 0, 1.0, nullptr));
        EXPECT_EQ(sst.unique, step.unique);
        EXPECT_EQ(sst.total, step.total);
        EXPECT_EQ(sst.strMap.size(), step.entries);
    }
    // Shared texts are handed out where the book keeps them: each stays as
    // read while others are read.
    const char16_t* first = s.readString(0, 0, nullptr);
    const char16_t* second = s.readString(1, 0, nullptr);
    EXPECT_EQ(std::u16string(first), u"same");
    EXPECT_EQ(std::u16string(second), u"third");
    // Row 0's LABELSST record still points at index 0, the "same" entry, after row 1's entry was
    // rewritten in place.
    EXPECT_EQ(uint32_t(f.impl().labelSsts()[0].isst), 0u);
}

// The other sheet's cell points at the same shared entry. Rewriting A1 here must therefore add a
// new entry and leave the shared one unchanged.
TEST(CellValues, TextsSharedAcrossSheetsAreNotReplacedInPlace) {
    SheetFixture f;
    ISheet* other = f.book->addSheet(u"Other", nullptr);
    f.sheet->writeString(0, 0, u"both", nullptr, TypeString);
    other->writeString(3, 3, u"both", nullptr, TypeString);
    f.sheet->writeString(0, 0, u"changed", nullptr, TypeString);
    EXPECT_EQ(std::u16string(other->readString(3, 3, nullptr)), u"both");
    EXPECT_EQ(std::u16string(f.sheet->readString(0, 0, nullptr)), u"changed");
}

// 32767 characters is the longest text accepted. One more fails with a message and keeps the
// cell's earlier text.
TEST(CellValues, TextLengthLimit) {
    SheetFixture f;
    std::u16string longest(32767, u'x');
    EXPECT_TRUE(f.sheet->writeString(0, 0, longest.c_str(), nullptr, TypeString));
    EXPECT_EQ(std::u16string(f.sheet->readString(0, 0, nullptr)).size(), 32767u);
    std::u16string tooLong(32768, u'y');
    EXPECT_FALSE(f.sheet->writeString(0, 0, tooLong.c_str(), nullptr, TypeString));
    EXPECT_EQ(f.message(), "string is too long");
    EXPECT_EQ(std::u16string(f.sheet->readString(0, 0, nullptr)), longest);
    // A null text is the empty text.
    EXPECT_TRUE(f.sheet->writeString(1, 0, nullptr, nullptr, TypeString));
    EXPECT_EQ(std::u16string(f.sheet->readString(1, 0, nullptr)), u"");
}

TEST(CellValues, BooleansErrorsAndBlanks) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    // With TypeErrorNone, writeBool makes a boolean cell. Given an error code, as in the next
    // group, it makes an error cell whose bool read fails.
    s.writeBool(0, 0, true, nullptr, TypeErrorNone);
    EXPECT_EQ(s.cellType(0, 0), TypeBoolean);
    EXPECT_TRUE(s.readBool(0, 0, nullptr));
    EXPECT_EQ(s.readError(0, 0), TypeErrorNone);

    s.writeBool(0, 1, false, nullptr, TypeErrorDivByZero);
    EXPECT_EQ(s.cellType(0, 1), TypeError);
    EXPECT_EQ(s.readError(0, 1), TypeErrorDivByZero);
    EXPECT_FALSE(s.readBool(0, 1, nullptr));
    EXPECT_EQ(f.message(), "this cell doesn't contain a bool");

    s.writeError(0, 2, TypeErrorNA, nullptr);
    EXPECT_EQ(s.readError(0, 2), TypeErrorNA);

    // Codes outside the BIFF list would give a file spreadsheet programs refuse.
    for (int code : {1, 8, 44, 254, 300, -1}) {
        // Each refused code leaves the cell with the #N/A written just before.
        EXPECT_FALSE(s.writeError(0, 2, CellError(code), nullptr));
        EXPECT_EQ(f.message(), "unknown error code");
        EXPECT_EQ(s.readError(0, 2), TypeErrorNA);
    }
    // A code on the accepted list succeeds in a fresh cell.
    EXPECT_TRUE(s.writeError(0, 5, CellError(0x2B), nullptr));  // #GETTING_DATA

    s.writeBlank(0, 3, nullptr);
    EXPECT_EQ(s.cellType(0, 3), TypeBlank);
    IFormatT<char16_t>* format = nullptr;
    EXPECT_TRUE(s.readBlank(0, 3, &format));
    // A blank written without a format reads back format 15, like an unformatted number.
    EXPECT_EQ(format, f.book->format(15));
    // The format out-parameter may be left out, as with every reader.
    EXPECT_TRUE(s.readBlank(0, 3, nullptr));
    EXPECT_EQ(f.message(), "ok");
    // C1 holds an error, not a blank.
    EXPECT_FALSE(s.readBlank(0, 2, nullptr));
    EXPECT_EQ(f.message(), "this cell doesn't contain a blank");
}

// Each reader is pointed at a cell of another kind, or at empty F6. Each must set its message and
// null the format out-parameter. The parameter is reset to a real format before each case, so the
// nulling can be seen.
TEST(CellValues, ReadersOfTheWrongKind) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    s.writeNumber(0, 0, 1.0, nullptr);
    s.writeString(0, 1, u"t", nullptr, TypeString);
    IFormatT<char16_t>* format = f.book->format(0);
    const struct {
        std::function<void()> read;
        const char* message;
    } cases[] = {
        {[&] { EXPECT_EQ(s.readString(0, 0, &format), nullptr); }, "this cell doesn't contain a string"},
        {[&] { EXPECT_EQ(s.readNumber(0, 1, &format), 0.0); }, "this cell doesn't contain a number"},
        {[&] { EXPECT_FALSE(s.readBool(0, 0, &format)); }, "this cell doesn't contain a bool"},
        {[&] { EXPECT_FALSE(s.readBlank(0, 0, &format)); }, "this cell doesn't contain a blank"},
        {[&] { EXPECT_EQ(s.readFormula(0, 0, &format), nullptr); }, "cell doesn't contain a formula"},
        {[&] { EXPECT_EQ(s.readNumber(5, 5, &format), 0.0); }, "this cell doesn't contain a number"},
    };
    for (const auto& c : cases) {
        c.read();
        EXPECT_EQ(f.message(), c.message);
        EXPECT_EQ(format, nullptr);
        format = f.book->format(0);
    }
    // cellType on an empty cell is no error and sets "ok".
    EXPECT_EQ(s.cellType(7, 7), TypeEmpty);
    EXPECT_EQ(f.message(), "ok");
}

// Every operation is run with each bad coordinate. Setting the message to "before" first catches
// an operation that returns without setting it. The 70000,300 case has both values bad and expects
// the row message, so the row is checked first.
TEST(CellValues, RowAndColumnRangeChecks) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    IFormatT<char16_t>* format = nullptr;
    const std::function<void(int, int)> operations[] = {
        [&](int r, int c) { s.cellType(r, c); },
        [&](int r, int c) { s.isFormula(r, c); },
        [&](int r, int c) { s.cellFormat(r, c); },
        [&](int r, int c) { s.setCellFormat(r, c, f.book->format(0)); },
        [&](int r, int c) { s.readString(r, c, &format); },
        [&](int r, int c) { s.writeString(r, c, u"x", nullptr, TypeString); },
        [&](int r, int c) { s.readNumber(r, c, &format); },
        [&](int r, int c) { s.writeNumber(r, c, 1.0, nullptr); },
        [&](int r, int c) { s.readBool(r, c, &format); },
        [&](int r, int c) { s.writeBool(r, c, true, nullptr, TypeErrorNone); },
        [&](int r, int c) { s.readBlank(r, c, &format); },
        [&](int r, int c) { s.writeBlank(r, c, nullptr); },
        [&](int r, int c) { s.readFormula(r, c, &format); },
        [&](int r, int c) { s.writeFormula(r, c, u"1", nullptr); },
        [&](int r, int c) { s.isDate(r, c); },
        [&](int r, int c) { s.readError(r, c); },
        [&](int r, int c) { s.writeError(r, c, TypeErrorNA, nullptr); },
        [&](int r, int c) { s.copyCell(r, c, 0, 0); },
        [&](int r, int c) { s.copyCell(0, 0, r, c); },
        [&](int r, int c) { s.rowColToAddr(r, c, true, true); },
    };
    const struct {
        int row, col;
        const char* message;
    } cases[] = {
        {65536, 0, "row must be in range 0-65535"},
        {-1, 0, "row must be in range 0-65535"},
        {0, 256, "col must be in range 0-255"},
        {0, -1, "col must be in range 0-255"},
        {70000, 300, "row must be in range 0-65535"},  // the row is checked first
    };
    s.writeNumber(0, 0, 1.0, nullptr);  // a source for copyCell
    for (size_t i = 0; i < std::size(operations); ++i) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "operation " << i << " at " << c.row << "," << c.col);
            f.bookImpl().message() = "before";
            operations[i](c.row, c.col);
            EXPECT_EQ(f.message(), c.message);
        }
    }
    // None of the refused calls created a cell block; only row 0, which holds the copy source, has
    // one.
    EXPECT_EQ(rowsWithBlocks(f.impl().cells()), 1u);
    // 65535 and 255 are the last valid row and column, and both are accepted.
    EXPECT_TRUE(s.writeNumber(65535, 255, 2.0, nullptr));
    EXPECT_EQ(s.readNumber(65535, 255, nullptr), 2.0);
}

TEST(CellValues, Addresses) {
    SheetFixture f;
    // The third argument makes the row relative and the fourth the column. Here the column is
    // absolute and the row relative: column 27 is AB (26 is AA) and row 2 shows as 3.
    EXPECT_EQ(std::u16string(f.sheet->rowColToAddr(2, 27, true, false)), u"$AB3");
    EXPECT_EQ(std::u16string(f.sheet->rowColToAddr(0, 0, false, true)), u"A$1");
    EXPECT_EQ(f.message(), "ok");
    int row = 0, col = 0;
    bool rowRel = true, colRel = true;
    // "$C$10" gives zero-based row 9 and column 2, both absolute. The flags start true, so the
    // false results show they were written.
    f.sheet->addrToRowCol(u"$C$10", &row, &col, &rowRel, &colRel);
    EXPECT_EQ(row, 9);
    EXPECT_EQ(col, 2);
    EXPECT_FALSE(rowRel);
    EXPECT_FALSE(colRel);
    EXPECT_EQ(f.message(), "ok");
}

// Each formula writer gets text that is incomplete, names a missing sheet or is empty. Each must
// fail, leaving no cell and no formula record behind.
TEST(CellValues, FormulaWritersFailClearlyAndLeaveNoCell) {
    SheetFixture f;
    EXPECT_FALSE(f.sheet->writeFormula(0, 0, u"1+", nullptr));
    EXPECT_NE(f.message(), "ok");
    EXPECT_FALSE(f.sheet->writeFormulaNumber(0, 0, u"SUM(", 2.0, nullptr));
    EXPECT_FALSE(f.sheet->writeFormulaString(0, 0, u"NoSheet!A1", u"a", nullptr));
    EXPECT_FALSE(f.sheet->writeFormulaBool(0, 0, u"", true, nullptr));
    EXPECT_EQ(f.sheet->cellType(0, 0), TypeEmpty);
    EXPECT_FALSE(f.sheet->isFormula(0, 0));
    EXPECT_TRUE(f.impl().formulas().empty());
}
