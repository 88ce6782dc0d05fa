// Named ranges of a sheet over the book's NAME records: the bytes a new one
// gets, lookups by name and scope, updates of the one name of a name and scope
// wherever it refers, columns without relative-reference bits, removal and listing.
#include "engine/xls/names/NamedRanges.h"
#include "tests/compiler/CompilerTestUtil.h"
#include "tests/xls/XlsTestUtil.h"

#include <gtest/gtest.h>

namespace ledgerline::test {
namespace {

using tabulix::Lbl;
using tabulix::NamedRange;
using tabulix::NamedRanges;
using tabulix::XTI;

class SheetNamedRanges : public ::testing::Test {
protected:
    // The tests change the list directly between views: each view takes the
    // list as changed, and indexes it afresh.
    NamedRanges on(int sheet) {
        stamp.touch();
        return NamedRanges(names, stamp, index, supBooks, pool, sheet);
    }
    std::string formulaOf(size_t i) const { return hexOf({names[i].formula().begin(), names[i].formula().end()}); }
    static std::string rangeText(const std::optional<NamedRange>& r) {
        if (!r) return "none";
        return std::to_string(r->rowFirst) + "-" + std::to_string(r->rowLast) + " " + std::to_string(r->colFirst) +
               "-" + std::to_string(r->colLast) + " scope " + std::to_string(r->scope) + (r->hidden ? " hidden" : "") +
               " #" + std::to_string(r->index);
    }

    tabulix::MemoryPool pool;
    std::vector<Lbl> names;
    tabulix::ListStamp stamp;
    tabulix::NameIndex index;
    tabulix::SupBooks supBooks;
};

TEST_F(SheetNamedRanges, SetAddsAReferenceToTheSheetAndANameWithItsArea) {
    on(0).set(u"Data", 0, 9, 0, 2, -1, false);
    ASSERT_EQ(supBooks.groups().size(), 1u);
    EXPECT_TRUE(supBooks.groups()[0].isSelfReference());
    EXPECT_EQ(supBooks.entries(), (std::vector<XTI>{XTI(0, 0, 0)}));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].itab, 0);
    EXPECT_EQ(formulaOf(0), "3B 00 00 00 00 09 00 00 00 02 00");
    EXPECT_EQ(rangeText(on(0).find(u"DATA", -1)), "0-9 0-2 scope -1 #0");

    // the same name and scope: updated in place, still an area
    on(0).set(u"Data", 1, 1, 1, 1, -1, true);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(formulaOf(0), "3B 00 00 01 00 01 00 01 00 01 00");
    EXPECT_EQ(rangeText(on(0).find(u"Data", -2)), "1-1 1-1 scope -1 hidden #0");

    // names are matched without regard to letter case when set
    on(0).set(u"DATA", 4, 4, 3, 3, -1, false);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(formulaOf(0), "3B 00 00 04 00 04 00 03 00 03 00");
    on(0).set(u"Cell", 4, 4, 3, 3, -1, false);
    EXPECT_EQ(formulaOf(1), "3A 00 00 04 00 03 00");
}

TEST_F(SheetNamedRanges, ScopesOfNewNames) {
    on(2).set(u"A", 0, 0, 0, 0, -1, false);
    on(2).set(u"B", 0, 0, 0, 0, 1, false);
    on(2).set(u"C", 0, 0, 0, 0, -2, false);
    EXPECT_EQ(names[0].itab, 0);
    EXPECT_EQ(names[1].itab, 2);
    EXPECT_EQ(names[2].itab, 3);
    EXPECT_EQ(rangeText(on(2).find(u"B", 1)), "0-0 0-0 scope 1 #1");
    EXPECT_EQ(rangeText(on(2).find(u"B", -1)), "none");
    EXPECT_EQ(errorOf([&] { on(0).set(u"My Range", 0, 0, 0, 0, -1, false); }), "space symbol isn't allowed");
    EXPECT_EQ(names.size(), 3u);
}

// A name is one of its name and scope: set from another sheet it refers
// there, and the first sheet no longer lists it.
TEST_F(SheetNamedRanges, ANameSetFromAnotherSheetMovesThere) {
    on(0).set(u"Data", 0, 9, 0, 2, -1, false);
    on(1).set(u"Data", 5, 6, 1, 1, -1, false);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(formulaOf(0), "3B 01 00 05 00 06 00 01 00 01 00");
    EXPECT_EQ(rangeText(on(1).find(u"Data", -1)), "5-6 1-1 scope -1 #0");
    EXPECT_EQ(rangeText(on(0).find(u"Data", -1)), "none");
    // Names of another scope are other names.
    on(0).set(u"Data", 0, 9, 0, 2, 0, false);
    on(2).set(u"Data", 1, 1, 1, 1, 2, false);
    ASSERT_EQ(names.size(), 3u);
    // Scope -2: the first of the name over this sheet, else this sheet's own.
    on(1).set(u"DATA", 7, 7, 1, 1, -2, false);
    EXPECT_EQ(rangeText(on(1).find(u"Data", -2)), "7-7 1-1 scope -1 #0");
    on(2).set(u"DATA", 3, 3, 3, 3, -2, false);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(rangeText(on(2).find(u"Data", 2)), "3-3 3-3 scope 2 #2");
    on(0).set(u"Data", 4, 4, 4, 4, 2, false);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(rangeText(on(0).find(u"Data", 2)), "4-4 4-4 scope 2 #2");
    EXPECT_EQ(on(2).size(), 0u);
}

TEST_F(SheetNamedRanges, ACellNameGrowsIntoAnArea) {
    on(0).set(u"Cell", 2, 2, 3, 3, -1, false);
    EXPECT_EQ(formulaOf(0), "3A 00 00 02 00 03 00");
    on(0).set(u"Cell", 2, 4, 3, 5, -1, false);
    EXPECT_EQ(formulaOf(0), "3B 00 00 02 00 04 00 03 00 05 00");
}

TEST_F(SheetNamedRanges, ColumnsComeWithoutRelativeReferenceBits) {
    supBooks.sheetReference({0, 3});
    Lbl name;
    name.setName(u"Rel", pool);
    name.setFormula(bytesOf("3B 00 00 01 00 02 00 01 C0 02 80"), pool);
    names.push_back(name);
    EXPECT_EQ(rangeText(on(2).find(u"rel", -1)), "1-2 1-2 scope -1 #0");
    EXPECT_EQ(rangeText(on(4).find(u"rel", -1)), "none");
}

TEST_F(SheetNamedRanges, RemoveListAndBuiltinNames) {
    on(0).set(u"Data", 0, 1, 0, 1, -1, false);
    on(0).set(u"Data", 0, 1, 0, 1, 0, false);
    on(1).set(u"Data", 0, 1, 0, 1, 1, false);
    Lbl printArea;
    printArea.grbit = Lbl::fBuiltin;
    printArea.itab = 1;
    printArea.setName(std::u16string(1, char16_t(6)), pool);
    printArea.setFormula(bytesOf("3B 00 00 00 00 05 00 00 00 03 00"), pool);
    names.push_back(printArea);

    EXPECT_EQ(on(0).size(), 3u);
    std::u16string text;
    EXPECT_EQ(rangeText(on(0).at(2, &text)), "0-5 0-3 scope 0 #3");
    EXPECT_EQ(narrow(text), "Print_Area");
    EXPECT_EQ(rangeText(on(0).at(3, &text)), "none");
    // Set by its shown name, a built-in name is rewritten and keeps its code.
    on(0).set(u"print_area", 1, 6, 0, 3, 0, false);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[3].storedName(), std::u16string(1, char16_t(6)));
    EXPECT_EQ(rangeText(on(0).find(u"Print_Area", 0)), "1-6 0-3 scope 0 #3");

    EXPECT_TRUE(on(0).remove(u"DATA", -2));
    EXPECT_FALSE(on(0).remove(u"Data", -2));
    // the name of sheet 1 and the built-in name stay
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(rangeText(on(1).find(u"Data", 1)), "0-1 0-1 scope 1 #0");
    // A built-in name is removed by its plain spelling, as it is found and set.
    EXPECT_TRUE(on(0).remove(u"PRINT_AREA", -2));
    ASSERT_EQ(names.size(), 1u);
}

TEST_F(SheetNamedRanges, RangesMoveWithInsertedAndRemovedRowsAndColumns) {
    on(0).set(u"Area", 5, 20, 1, 2, -1, false);
    on(0).set(u"Cell", 7, 7, 4, 4, -1, false);
    on(0).set(u"Rows", 0, 65535, 0, 0, -1, false);
    on(1).set(u"Other", 5, 20, 1, 2, -1, false);

    on(0).shift(3, 4, true, true);
    EXPECT_EQ(rangeText(on(0).find(u"Area", -1)), "7-22 1-2 scope -1 #0");
    EXPECT_EQ(rangeText(on(0).find(u"Cell", -1)), "9-9 4-4 scope -1 #1");
    EXPECT_EQ(rangeText(on(0).find(u"Rows", -1)), "0-65535 0-0 scope -1 #2");
    EXPECT_EQ(rangeText(on(1).find(u"Other", -1)), "5-20 1-2 scope -1 #3");

    // rows 3 to 10 go: the area keeps what is left of it, the cell goes
    on(0).shift(3, 10, true, false);
    EXPECT_EQ(rangeText(on(0).find(u"Area", -1)), "3-14 1-2 scope -1 #0");
    EXPECT_EQ(rangeText(on(0).find(u"Cell", -1)), "none");
    ASSERT_EQ(names.size(), 3u);

    // columns too, keeping the relative-reference bits of the column words
    std::vector<uint8_t> f(names[0].formula().begin(), names[0].formula().end());
    f[8] |= 0xC0;
    names[0].setFormula(f, pool);
    on(0).shift(0, 0, false, true);
    EXPECT_EQ(formulaOf(0), "3B 00 00 03 00 0E 00 02 C0 03 00");
    EXPECT_EQ(rangeText(on(0).find(u"Rows", -1)), "0-65535 1-1 scope -1 #1");

    // an area whose rows all go is removed
    on(0).shift(0, 20, true, false);
    EXPECT_EQ(rangeText(on(0).find(u"Area", -1)), "none");
    EXPECT_EQ(rangeText(on(0).find(u"Rows", -1)), "0-65535 1-1 scope -1 #0");
}

}  // namespace
}  // namespace ledgerline::test
