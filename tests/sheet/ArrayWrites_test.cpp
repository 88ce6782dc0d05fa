// Writes into the cells of an array formula: every writer refuses a cell of
// an array over more than one cell and leaves the array whole; the cells
// around it and an array of one cell take values as any cell does. The
// array is hand-built as a file holds it: D1 carries the ARRAY record of
// {=A1:A3*B1:B3} over D1:D3, and D1 to D3 point at D1.
#include "tests/sheet/SheetTestUtil.h"

#include "engine/LittleEndian.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tabulix;
using ledgerline::test::SheetFixture;

namespace {

// PtgArea (A1:A3 relative), PtgArea (B1:B3), PtgMul.
const std::vector<uint8_t> kProduct = {0x25, 0, 0, 2, 0, 0x00, 0xC0, 0x00, 0xC0,
                                       0x25, 0, 0, 2, 0, 0x01, 0xC0, 0x01, 0xC0, 0x05};

// Puts an array formula of the expression over rows first..last of column col.
void placeArray(SheetFixture& f, uint16_t first, uint16_t last, uint16_t col) {
    MemoryPool& pool = f.bookImpl().memoryPool();
    for (uint16_t r = first; r <= last; ++r) {
        FormulaBlock block;
        block.formula.rw = r, block.formula.col = col, block.formula.ixfe = 15;
        block.formula.setNumValue(r + 1.0);
        block.formula.setSharedFormulaCell(first, col, pool);
        if (r == first) {
            std::vector<uint8_t> array(14, 0);
            le::store16(array.data(), first);
            le::store16(array.data() + 2, last);
            array[4] = array[5] = uint8_t(col);
            le::store16(array.data() + 12, uint16_t(kProduct.size()));
            array.insert(array.end(), kProduct.begin(), kProduct.end());
            block.kept.push_back({FormulaBlock::arrayId, array});
        }
        f.impl().placeFormula(block);
    }
}

}  // namespace

TEST(ArrayWrites, EveryWriterRefusesACellOfTheArray) {
    const struct {
        const char* what;
        std::function<bool(ISheet&, int row, int col)> write;
    } writers[] = {
        {"number", [](ISheet& s, int r, int c) { return s.writeNumber(r, c, 7, nullptr); }},
        {"string", [](ISheet& s, int r, int c) { return s.writeString(r, c, u"x", nullptr, TypeString); }},
        {"formula", [](ISheet& s, int r, int c) { return s.writeFormula(r, c, u"1+1", nullptr); }},
        {"formula number", [](ISheet& s, int r, int c) { return s.writeFormulaNumber(r, c, u"1+1", 2, nullptr); }},
        {"formula string", [](ISheet& s, int r, int c) { return s.writeFormulaString(r, c, u"\"a\"", u"a", nullptr); }},
        {"formula bool", [](ISheet& s, int r, int c) { return s.writeFormulaBool(r, c, u"TRUE", true, nullptr); }},
        {"blank", [](ISheet& s, int r, int c) { return s.writeBlank(r, c, nullptr); }},
        {"bool", [](ISheet& s, int r, int c) { return s.writeBool(r, c, true, nullptr, TypeErrorNone); }},
        {"error", [](ISheet& s, int r, int c) { return s.writeError(r, c, TypeErrorNA, nullptr); }},
        {"copy of a number", [](ISheet& s, int r, int c) { return s.copyCell(0, 0, r, c); }},
        {"copy of a formula", [](ISheet& s, int r, int c) { return s.copyCell(0, 5, r, c); }},
    };
    for (const auto& writer : writers)
        for (int row : {0, 1, 2}) {
            SCOPED_TRACE(std::string(writer.what) + " into D" + std::to_string(row + 1));
            SheetFixture f;
            f.sheet->writeNumber(0, 0, 5, nullptr);
            f.sheet->writeFormula(0, 5, u"A1*2", nullptr);
            placeArray(f, 0, 2, 3);
            EXPECT_FALSE(writer.write(*f.sheet, row, 3));
            EXPECT_EQ(f.message(), "can't change part of an array");
            for (int r = 0; r < 3; ++r) {
                EXPECT_TRUE(f.sheet->isFormula(r, 3));
                const char16_t* text = f.sheet->readFormula(r, 3, nullptr);
                EXPECT_EQ(std::u16string(text ? text : u"<null>"), u"A1:A3*B1:B3");
                EXPECT_EQ(f.sheet->readNumber(r, 3, nullptr), r + 1.0);
            }
        }
}

TEST(ArrayWrites, CellsAroundTheArrayAndAnArrayOfOneCellTakeValues) {
    SheetFixture f;
    placeArray(f, 0, 2, 3);
    placeArray(f, 0, 0, 6);  // G1 alone
    EXPECT_TRUE(f.sheet->writeNumber(3, 3, 1, nullptr));   // D4
    EXPECT_TRUE(f.sheet->writeNumber(0, 4, 1, nullptr));   // E1
    EXPECT_TRUE(f.sheet->copyCell(1, 3, 1, 3));            // a cell onto itself changes nothing
    EXPECT_TRUE(f.sheet->writeNumber(0, 6, 9, nullptr));   // G1, replaced whole
    EXPECT_FALSE(f.sheet->isFormula(0, 6));
    EXPECT_EQ(f.sheet->readNumber(0, 6, nullptr), 9);
    // The array's format may change.
    f.sheet->setCellFormat(1, 3, f.book->format(0));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_TRUE(f.sheet->isFormula(1, 3));
}
