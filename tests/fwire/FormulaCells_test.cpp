// Formula cells of a binary sheet: text written with each formula writer
// reads back as text, with its cached result; R1C1 books; copying plain and
// shared-formula cells.
#include "tests/support/BookPtr.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/sheet/SheetImplT.h"
#include "engine/tabulix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace tabulix;

namespace {

// A new binary book with the sheets Sheet1, Sheet2 and "My Sheet".
struct Fixture {
    Fixture() : book(createXlsBook()) {
        sheet = book->addSheet(u"Sheet1", nullptr);
        book->addSheet(u"Sheet2", nullptr);
        book->addSheet(u"My Sheet", nullptr);
    }
    SheetImpl& impl() { return static_cast<SheetImpl&>(*sheet); }
    std::string message() { return book->errorMessage(); }
    std::u16string read(int row, int col) {
        const char16_t* text = sheet->readFormula(row, col, nullptr);
        return text ? text : u"<null>";
    }

    ledgerline::test::BookPtr book;
    ISheet* sheet = nullptr;
};

std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// A shared formula as the worksheet loader puts it: the master at
// (first, col) carries the group's range and expression, every member (the
// master too) a PtgExp to the master; each cell's cached result is its row.
void placeSharedGroup(SheetImpl& s, uint16_t first, uint16_t last, uint16_t col, std::vector<uint8_t> rgce) {
    MemoryPool& pool = s.book()->memoryPool();
    for (uint16_t row = first; row <= last; ++row) {
        FormulaBlock block;
        block.formula.rw = row, block.formula.col = col, block.formula.ixfe = 15;
        block.formula.flags = 0x0008;  // fShrFmla
        block.formula.formula.setExp(first, col, pool);
        block.formula.setNumValue(double(row));
        if (row == first) {
            block.sharedMaster = true;
            block.shrFmla.ref = RefU{first, last, uint8_t(col), uint8_t(col)};
            block.shrFmla.cUse = uint8_t(last - first + 1);
            block.shrFmla.formula.assign(rgce, {}, pool);
        }
        s.placeFormula(block);
    }
}

// PtgRefN to the cell one column left on the same row, times 2: "A1*2"
// seen from B1.
const std::vector<uint8_t> leftTimesTwo = {0x2C, 0x00, 0x00, 0xFF, 0xC0, 0x1E, 0x02, 0x00, 0x05};

const FormulaBlock& blockAt(SheetImpl& s, uint16_t row, uint16_t col) {
    return s.formulas()[cellword::index(s.cells().cell(row, col))];
}

}  // namespace

TEST(FormulaCells, TextReadsBackAsWritten) {
    Fixture f;
    ASSERT_TRUE(f.sheet->setNamedRange(u"Data", 0, 9, 0, 2, -1, false));
    ASSERT_TRUE(f.book->getSheet(1)->setNamedRange(u"Local", 0, 0, 0, 0, 1, false));
    const struct {
        const char16_t* written;
        const char16_t* read;  // null: as written
    } cases[] = {
        // operators and precedence
        {u"1+2*3", nullptr}, {u"(1+2)*3", nullptr}, {u"2^3^2", nullptr}, {u"-A1", nullptr}, {u"+A1", nullptr},
        {u"10%", nullptr}, {u"A1&\"x\"", nullptr}, {u"A1<>B1", nullptr}, {u"A1<=B1", nullptr}, {u"1-(2-3)", nullptr},
        {u"=A1/B1", u"A1/B1"},
        // functions
        {u"SUM(A1:B2,3)", nullptr}, {u"IF(A1>0,\"y\",\"n\")", nullptr}, {u"PI()", nullptr},
        {u"ROUND(AVERAGE(A1:A9),2)", nullptr}, {u"MAX(1,MIN(2,3))", nullptr},
        // references: relative, absolute, 3-D
        {u"$A$1+B$2+$C3", nullptr}, {u"IV65536", nullptr}, {u"Sheet2!A1:B2", nullptr}, {u"SUM(Sheet2!A1:B2)", nullptr},
        {u"'My Sheet'!A1", nullptr}, {u"Sheet1:Sheet2!A1", nullptr},
        // names, strings, numbers, errors, booleans
        {u"SUM(Data)", nullptr}, {u"Sheet2!Local", nullptr}, {u"\"a\"\"b\"", nullptr}, {u"\"\"", nullptr},
        {u"1E-14", nullptr}, {u"0.1+1.5E+300", nullptr}, {u"#N/A", nullptr}, {u"#DIV/0!", nullptr},
        {u"TRUE", nullptr}, {u"NOT(FALSE)", nullptr},
        // typed in lower case, as spreadsheets accept it; quoted text keeps its case
        {u"sum(a1:b2)", u"SUM(A1:B2)"}, {u"if(a1>0,\"yes\",\"no\")", u"IF(A1>0,\"yes\",\"no\")"},
        {u"not(true)", u"NOT(TRUE)"}, {u"Sheet2!a1+max(1,2)", u"Sheet2!A1+MAX(1,2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.written));
        ASSERT_TRUE(f.sheet->writeFormula(4, 5, c.written, nullptr)) << f.message();
        EXPECT_TRUE(f.sheet->isFormula(4, 5));
        EXPECT_EQ(f.read(4, 5), c.read ? c.read : c.written);
        EXPECT_EQ(f.message(), "ok");
    }
    // Rewriting the cell kept one record for it.
    EXPECT_EQ(f.impl().formulas().size(), 1u);
}

TEST(FormulaCells, TextThatDoesNotCompileChangesNothing) {
    Fixture f;
    ASSERT_TRUE(f.sheet->writeFormulaNumber(1, 1, u"A1*2", 6.0, f.book->format(17)));
    const struct {
        const char16_t* text;
        const char* message;
    } cases[] = {
        {u"1+", nullptr},
        {u"SUM(", nullptr},
        {u"NoSheet!A1", "sheet is not found"},
        {u"", "error in formula"},
        {u"=", "error in formula"},
        {u"Local", nullptr},  // a name of another sheet's scope
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.text));
        EXPECT_FALSE(f.sheet->writeFormula(1, 1, c.text, nullptr));
        if (c.message) {
            EXPECT_EQ(f.message(), c.message);
        }
        EXPECT_NE(f.message(), "ok");
        // The old formula, its result and its format stand.
        IFormat* format = nullptr;
        EXPECT_EQ(std::u16string(f.sheet->readFormula(1, 1, &format)), u"A1*2");
        EXPECT_EQ(format, f.book->format(17));
        EXPECT_EQ(f.sheet->readNumber(1, 1, nullptr), 6.0);
        // No cell is made where there was none.
        EXPECT_FALSE(f.sheet->writeFormula(2, 2, c.text, nullptr));
        EXPECT_EQ(f.sheet->cellType(2, 2), TypeEmpty);
    }
    EXPECT_EQ(f.impl().formulas().size(), 1u);
    EXPECT_EQ(f.sheet->readFormula(2, 2, nullptr), nullptr);
    EXPECT_EQ(f.message(), "cell doesn't contain a formula");
    EXPECT_FALSE(f.sheet->writeFormula(65536, 0, u"1", nullptr));
    EXPECT_EQ(f.message(), "row must be in range 0-65535");
}

TEST(FormulaCells, EachWriterSetsItsCachedResult) {
    Fixture f;
    ISheet& s = *f.sheet;
    IFormat* xf = f.book->format(17);
    ASSERT_TRUE(s.writeFormula(0, 0, u"1+1", nullptr));
    EXPECT_EQ(s.cellType(0, 0), TypeNumber);
    EXPECT_EQ(s.readNumber(0, 0, nullptr), 0.0);

    ASSERT_TRUE(s.writeFormula(1, 0, u"#N/A", nullptr));
    EXPECT_EQ(s.cellType(1, 0), TypeError);
    EXPECT_EQ(s.readError(1, 0), TypeErrorNA);

    ASSERT_TRUE(s.writeFormulaNumber(2, 0, u"A1*3", 3.25, xf));
    EXPECT_EQ(s.readNumber(2, 0, nullptr), 3.25);

    ASSERT_TRUE(s.writeFormulaString(3, 0, u"\"ab\"&\"c\"", u"abc", nullptr));
    EXPECT_EQ(s.cellType(3, 0), TypeString);
    EXPECT_EQ(std::u16string(s.readString(3, 0, nullptr)), u"abc");
    EXPECT_TRUE(blockAt(f.impl(), 3, 0).formula.hasString);

    ASSERT_TRUE(s.writeFormulaBool(4, 0, u"A1>0", true, nullptr));
    EXPECT_EQ(s.cellType(4, 0), TypeBoolean);
    EXPECT_TRUE(s.readBool(4, 0, nullptr));
    const uint8_t boolBytes[8] = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(std::begin(boolBytes), std::end(boolBytes), blockAt(f.impl(), 4, 0).formula.value));

    // A string result rewritten as a number loses its string.
    ASSERT_TRUE(s.writeFormulaNumber(3, 0, u"1", 1.0, nullptr));
    EXPECT_FALSE(blockAt(f.impl(), 3, 0).formula.hasString);
    EXPECT_EQ(s.readString(3, 0, nullptr), nullptr);

    // A text result longer than a cell holds is refused before the cell changes.
    const std::u16string longText(32768, u'x');
    EXPECT_FALSE(s.writeFormulaString(4, 0, u"\"x\"", longText.c_str(), nullptr));
    EXPECT_EQ(f.message(), "string is too long");
    EXPECT_TRUE(s.readBool(4, 0, nullptr));
    ASSERT_TRUE(s.writeFormulaString(5, 0, u"\"x\"", longText.substr(1).c_str(), nullptr));
    EXPECT_EQ(std::u16string(s.readString(5, 0, nullptr)).size(), 32767u);

    // The format: the given one, else the one the cell had.
    IFormat* format = nullptr;
    s.readFormula(2, 0, &format);
    EXPECT_EQ(format, xf);
    ASSERT_TRUE(s.writeFormula(2, 0, u"2", nullptr));
    s.readFormula(2, 0, &format);
    EXPECT_EQ(format, xf);
}

TEST(FormulaCells, IsFormula) {
    Fixture f;
    ISheet& s = *f.sheet;
    s.writeFormula(0, 0, u"1", nullptr);
    s.writeNumber(0, 1, 1.0, nullptr);
    s.writeString(0, 2, u"=1", nullptr, TypeString);
    EXPECT_TRUE(s.isFormula(0, 0));
    EXPECT_FALSE(s.isFormula(0, 1));
    EXPECT_FALSE(s.isFormula(0, 2));
    EXPECT_FALSE(s.isFormula(0, 3));
    EXPECT_FALSE(s.isFormula(70000, 0));
    s.writeNumber(0, 0, 2.0, nullptr);
    EXPECT_FALSE(s.isFormula(0, 0));
}

TEST(FormulaCells, R1C1BooksConvertOnTheWayInAndOut) {
    Fixture f;
    ISheet& s = *f.sheet;
    f.book->setRefR1C1(true);
    const struct {
        int row, col;
        const char16_t* r1c1;
        const char16_t* a1;
        const char16_t* readBack = nullptr;  // null: as written
    } cases[] = {
        {2, 2, u"R[-1]C+R1C1", u"C2+$A$1"},
        {0, 0, u"SUM(R[1]C[1]:R[2]C[2])", u"SUM(B2:C3)"},
        {5, 3, u"Sheet2!R1C[-1]*2", u"Sheet2!C$1*2"},
        // Above row 0 wraps around the binary grid to its last row.
        {0, 0, u"R[-1]C", u"A65536", u"R[65535]C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.r1c1));
        f.book->setRefR1C1(true);
        ASSERT_TRUE(s.writeFormula(c.row, c.col, c.r1c1, nullptr)) << f.message();
        EXPECT_EQ(f.read(c.row, c.col), c.readBack ? c.readBack : c.r1c1);
        f.book->setRefR1C1(false);
        EXPECT_EQ(f.read(c.row, c.col), c.a1);
    }
    f.book->setRefR1C1(true);
    EXPECT_FALSE(s.writeFormula(0, 0, u"R0C1", nullptr));
    EXPECT_EQ(f.message(), "row must be in range 0-1048575");
}

TEST(FormulaCells, SharedMembersReadWithTheirOffsets) {
    Fixture f;
    placeSharedGroup(f.impl(), 0, 2, 1, leftTimesTwo);
    EXPECT_EQ(f.read(0, 1), u"A1*2");
    EXPECT_EQ(f.read(1, 1), u"A2*2");
    EXPECT_EQ(f.read(2, 1), u"A3*2");
    EXPECT_EQ(f.sheet->readNumber(2, 1, nullptr), 2.0);
    f.book->setRefR1C1(true);
    EXPECT_EQ(f.read(2, 1), u"RC[-1]*2");
}

TEST(FormulaCells, CopyingAPlainFormulaKeepsItsText) {
    Fixture f;
    ISheet& s = *f.sheet;
    ASSERT_TRUE(s.writeFormulaNumber(0, 0, u"SUM(B1:C2)+Sheet2!A1", 4.0, nullptr));
    ASSERT_TRUE(s.writeFormula(7, 7, u"1", nullptr));
    for (auto [row, col] : {std::pair{7, 7}, std::pair{9, 2}}) {
        ASSERT_TRUE(s.copyCell(0, 0, row, col));
        EXPECT_EQ(f.read(row, col), u"SUM(B1:C2)+Sheet2!A1");
        EXPECT_EQ(s.readNumber(row, col, nullptr), 4.0);
        EXPECT_EQ(blockAt(f.impl(), uint16_t(row), uint16_t(col)).formula.rw, row);
    }
}

TEST(FormulaCells, CopyingASharedMemberGivesAPlainFormula) {
    Fixture f;
    SheetImpl& s = f.impl();
    placeSharedGroup(s, 0, 3, 1, leftTimesTwo);
    ASSERT_TRUE(s.copyCell(2, 1, 10, 4)) << f.message();
    const FormulaBlock& copy = blockAt(s, 10, 4);
    uint16_t r = 0, c = 0;
    EXPECT_FALSE(copy.formula.formula.sharedFormulaCell(r, c));
    EXPECT_FALSE(copy.sharedMaster);
    EXPECT_EQ(copy.formula.flags & 0x0008, 0);
    EXPECT_EQ(f.read(10, 4), u"A3*2");
    EXPECT_EQ(s.readNumber(10, 4, nullptr), 2.0);

    // Onto the group's own master: the group moves on to B2 first and the
    // other members still read with their offsets.
    ASSERT_TRUE(s.copyCell(3, 1, 0, 1)) << f.message();
    EXPECT_EQ(f.read(0, 1), u"A4*2");
    EXPECT_FALSE(blockAt(s, 0, 1).formula.formula.sharedFormulaCell(r, c));
    EXPECT_TRUE(blockAt(s, 1, 1).sharedMaster);
    EXPECT_EQ(f.read(1, 1), u"A2*2");
    EXPECT_EQ(f.read(2, 1), u"A3*2");
    EXPECT_EQ(f.read(3, 1), u"A4*2");

    // The copy of a member is independent of the group from then on.
    ASSERT_TRUE(s.writeFormula(1, 1, u"7", nullptr));
    EXPECT_EQ(f.read(10, 4), u"A3*2");
    EXPECT_EQ(f.read(2, 1), u"A3*2");
}

TEST(FormulaCells, CopiedMemberKeepsATextResultKeptWithItsMaster) {
    Fixture f;
    SheetImpl& s = f.impl();
    placeSharedGroup(s, 0, 1, 1, leftTimesTwo);
    // Both cells show a text result that only the master's STRING carries.
    for (uint16_t row : {0, 1}) {
        FormulaBlock& block = const_cast<FormulaBlock&>(blockAt(s, row, 1));
        block.formula.setStringValue(u"", s.book()->memoryPool());
        block.formula.hasString = false;
    }
    FormulaBlock& master = const_cast<FormulaBlock&>(blockAt(s, 0, 1));
    master.hasKeptString = true;
    master.keptString.assign(u"kept", s.book()->memoryPool());
    ASSERT_EQ(std::u16string(s.readString(1, 1, nullptr)), u"kept");
    ASSERT_TRUE(s.copyCell(1, 1, 5, 5));
    EXPECT_EQ(std::u16string(s.readString(5, 5, nullptr)), u"kept");
    EXPECT_TRUE(blockAt(s, 5, 5).formula.hasString);
}


TEST(FormulaCells, ACopyThatCannotBeMadeChangesNothing) {
    Fixture f;
    SheetImpl& s = f.impl();
    placeSharedGroup(s, 0, 2, 1, {0x05});  // a multiplication without operands
    EXPECT_FALSE(s.copyCell(1, 1, 0, 1));
    EXPECT_NE(f.message(), "ok");
    EXPECT_TRUE(blockAt(s, 0, 1).sharedMaster);
    uint16_t r = 9, c = 9;
    ASSERT_TRUE(blockAt(s, 2, 1).formula.formula.sharedFormulaCell(r, c));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(s.readNumber(0, 1, nullptr), 0.0);
}
