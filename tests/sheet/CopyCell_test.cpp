// Copying binary cells: every kind of value with its format, in place over a
// cell of the same kind or as a new record, and formula cells, including
// the shared-formula group of the destination.
#include "tests/sheet/SheetTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tabulix;
using ledgerline::test::SheetFixture;

namespace {

// A formula cell as the worksheet loader puts it: the expression is a PtgExp
// to (expRow, expCol); a master also carries the group's range.
FormulaBlock formulaCell(SheetImpl& s, uint16_t row, uint16_t col, uint16_t expRow, uint16_t expCol) {
    FormulaBlock block;
    block.formula.rw = row, block.formula.col = col, block.formula.ixfe = 15;
    block.formula.formula.setExp(expRow, expCol, s.book()->memoryPool());
    block.formula.setNumValue(double(row));
    return block;
}

void placeSharedGroup(SheetImpl& s, uint16_t firstRow, uint16_t lastRow, uint16_t col) {
    for (uint16_t row = firstRow; row <= lastRow; ++row) {
        FormulaBlock block = formulaCell(s, row, col, firstRow, col);
        if (row == firstRow) {
            block.sharedMaster = true;
            block.shrFmla.ref = RefU{firstRow, lastRow, uint8_t(col), uint8_t(col)};
            block.shrFmla.cUse = uint8_t(lastRow - firstRow + 1);
        }
        s.placeFormula(block);
    }
}

const FormulaBlock& blockAt(SheetImpl& s, uint16_t row, uint16_t col) {
    return s.formulas()[cellword::index(s.cells().cell(row, col))];
}

}  // namespace

TEST(CopyCell, EveryValueKindWithItsFormat) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    IFormatT<char16_t>* xf = f.book->format(17);
    const struct {
        const char* what;
        std::function<void(int row)> write;
        std::function<void(int row)> check;
    } cases[] = {
        {"RK", [&](int r) { s.writeNumber(r, 0, 2.5, xf); },
         [&](int r) { EXPECT_EQ(s.readNumber(r, 3, nullptr), 2.5); }},
        {"NUMBER", [&](int r) { s.writeNumber(r, 0, 0.1, xf); },
         [&](int r) { EXPECT_EQ(s.readNumber(r, 3, nullptr), 0.1); }},
        {"LABELSST", [&](int r) { s.writeString(r, 0, u"copied", xf, TypeString); },
         [&](int r) { EXPECT_EQ(std::u16string(s.readString(r, 3, nullptr)), u"copied"); }},
        {"BLANK", [&](int r) { s.writeBlank(r, 0, xf); }, [&](int r) { EXPECT_EQ(s.cellType(r, 3), TypeBlank); }},
        {"BOOLERR boolean", [&](int r) { s.writeBool(r, 0, true, xf, TypeErrorNone); },
         [&](int r) { EXPECT_TRUE(s.readBool(r, 3, nullptr)); }},
        {"BOOLERR error", [&](int r) { s.writeError(r, 0, TypeErrorRef, xf); },
         [&](int r) { EXPECT_EQ(s.readError(r, 3), TypeErrorRef); }},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.write(row);
        // Onto an empty cell, then onto a cell of the same kind, then of another kind.
        for (int round = 0; round < 3; ++round) {
            if (round == 2)
                s.writeString(row, 3, u"other kind", nullptr, TypeString);
            ASSERT_TRUE(s.copyCell(row, 0, row, 3));
            EXPECT_EQ(f.message(), "ok");
            c.check(row);
            EXPECT_EQ(s.cellFormat(row, 3), xf);
        }
        ++row;
    }
    EXPECT_EQ(s.lastCol(), 4);
}

TEST(CopyCell, SharedStringsAreSharedNotCounted) {
    SheetFixture f;
    f.sheet->writeString(0, 0, u"one", nullptr, TypeString);
    f.sheet->copyCell(0, 0, 1, 0);
    SST& sst = f.bookImpl().sst();
    EXPECT_EQ(sst.total, 1u);
    EXPECT_EQ(sst.unique, 1u);
    // The copy now shares the entry: changing one leaves the other.
    f.sheet->writeString(1, 0, u"two", nullptr, TypeString);
    EXPECT_EQ(std::u16string(f.sheet->readString(0, 0, nullptr)), u"one");
    EXPECT_EQ(std::u16string(f.sheet->readString(1, 0, nullptr)), u"two");
}

TEST(CopyCell, EmptySourceAndSameCell) {
    SheetFixture f;
    // Nothing copied onto nothing leaves no cell.
    EXPECT_TRUE(f.sheet->copyCell(4, 4, 5, 5));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(f.sheet->cellType(5, 5), TypeEmpty);
    f.sheet->writeNumber(4, 4, 1.0, nullptr);
    EXPECT_TRUE(f.sheet->copyCell(4, 4, 4, 4));
    EXPECT_EQ(f.sheet->readNumber(4, 4, nullptr), 1.0);
    EXPECT_EQ(f.impl().rks().size(), 1u);
}

TEST(CopyCell, PlainFormulaKeepsTheDestinationsPlace) {
    SheetFixture f;
    SheetImpl& s = f.impl();
    FormulaBlock plain;
    plain.formula.rw = 2, plain.formula.col = 2, plain.formula.ixfe = 15;
    static const uint8_t rgce[] = {0x1E, 0x07, 0x00};  // PtgInt 7
    plain.formula.formula.assign(rgce, {}, s.book()->memoryPool());
    plain.formula.setNumValue(7.0);
    s.placeFormula(plain);
    s.placeFormula(formulaCell(s, 6, 6, 6, 6));
    EXPECT_TRUE(s.isFormula(2, 2));
    EXPECT_EQ(s.cellType(2, 2), TypeNumber);
    EXPECT_EQ(s.readNumber(2, 2, nullptr), 7.0);
    // Onto another formula cell and onto an empty cell.
    for (auto [row, col] : {std::pair{6, 6}, std::pair{8, 1}}) {
        ASSERT_TRUE(s.copyCell(2, 2, row, col));
        const FormulaBlock& copy = blockAt(s, uint16_t(row), uint16_t(col));
        EXPECT_EQ(copy.formula.rw, row);
        EXPECT_EQ(copy.formula.col, col);
        EXPECT_EQ(copy.formula.formula.length, 3u);
        EXPECT_EQ(s.readNumber(row, col, nullptr), 7.0);
    }
}

TEST(CopyCell, OverwritingASharedMasterHandsTheGroupOn) {
    SheetFixture f;
    SheetImpl& s = f.impl();
    placeSharedGroup(s, 10, 13, 1);
    s.writeNumber(0, 0, 5.0, nullptr);
    // The master at B11 is overwritten: B12 becomes the master and every
    // other member points at it.
    ASSERT_TRUE(s.copyCell(0, 0, 10, 1));
    EXPECT_EQ(s.readNumber(10, 1, nullptr), 5.0);
    const FormulaBlock& master = blockAt(s, 11, 1);
    EXPECT_TRUE(master.sharedMaster);
    EXPECT_EQ(master.shrFmla.ref, (RefU{10, 13, 1, 1}));
    for (uint16_t row = 11; row <= 13; ++row) {
        uint16_t r = 0, c = 0;
        ASSERT_TRUE(blockAt(s, row, 1).formula.formula.sharedFormulaCell(r, c));
        EXPECT_EQ(r, 11);
        EXPECT_EQ(c, 1);
    }
    // The old master's record, left behind, carries no group any more.
    EXPECT_FALSE(s.formulas()[0].sharedMaster);
}

TEST(CopyCell, WritingOverASharedMasterHandsTheGroupOn) {
    SheetFixture f;
    SheetImpl& s = f.impl();
    placeSharedGroup(s, 0, 2, 0);
    ASSERT_TRUE(s.writeString(0, 0, u"over", nullptr, TypeString));
    EXPECT_TRUE(blockAt(s, 1, 0).sharedMaster);
    uint16_t r = 0, c = 0;
    ASSERT_TRUE(blockAt(s, 2, 0).formula.formula.sharedFormulaCell(r, c));
    EXPECT_EQ(r, 1);
    // A group whose only member goes: nothing is left to hand on to.
    SheetFixture g;
    placeSharedGroup(g.impl(), 0, 0, 0);
    ASSERT_TRUE(g.sheet->writeNumber(0, 0, 1.0, nullptr));
    EXPECT_EQ(g.sheet->cellType(0, 0), TypeNumber);
}

TEST(CopyCell, SharedMembersAreNotCopiedVerbatim) {
    SheetFixture f;
    SheetImpl& s = f.impl();
    placeSharedGroup(s, 0, 3, 0);
    // A verbatim copy would point outside the group from its new place; the
    // copy becomes a plain formula, so a group without an expression fails.
    EXPECT_FALSE(s.copyCell(2, 0, 20, 5));
    EXPECT_EQ(f.message(), "can't build infix formula string");
    EXPECT_EQ(s.cellType(20, 5), TypeEmpty);
    // An array member (its master carries no shared group) is refused.
    SheetFixture g;
    g.impl().placeFormula(formulaCell(g.impl(), 0, 0, 0, 0));
    g.impl().placeFormula(formulaCell(g.impl(), 1, 0, 0, 0));
    EXPECT_FALSE(g.sheet->copyCell(1, 0, 5, 5));
    EXPECT_EQ(g.message(), "array formulas can't be copied");
}
