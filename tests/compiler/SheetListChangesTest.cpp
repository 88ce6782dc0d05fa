// Names and 3-D references through insertions, removals and moves of sheets:
// scopes and EXTERNSHEET spans follow their sheets; a removed sheet takes its
// names, and references to it alone refer to no sheet.
#include "engine/xls/names/SheetListChanges.h"
#include "tests/compiler/CompilerTestUtil.h"

#include <gtest/gtest.h>

namespace ledgerline::test {
namespace {

using tabulix::Lbl;
using tabulix::XTI;

class SheetListChanges : public ::testing::Test {
protected:
    void SetUp() override {
        supBooks.sheetReference({0, 0});  // entry 0
        supBooks.sheetReference({1, 3});  // entry 1
        supBooks.sheetReference({2, 2});  // entry 2
        for (int itab : {0, 1, 2, 3}) {
            Lbl name;
            name.setName(u"N" + std::u16string(1, char16_t(u'0' + itab)), pool);
            name.itab = uint16_t(itab);
            names.push_back(name);
        }
    }
    std::vector<int> scopes() const {
        std::vector<int> out;
        for (const Lbl& n : names) out.push_back(n.itab);
        return out;
    }

    tabulix::MemoryPool pool;
    std::vector<Lbl> names;
    tabulix::SupBooks supBooks;
};

TEST_F(SheetListChanges, InsertedSheetShiftsLaterSheets) {
    tabulix::namesAfterSheetInserted(names, supBooks, 1);
    EXPECT_EQ(scopes(), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(supBooks.entries(), (std::vector<XTI>{XTI(0, 0, 0), XTI(0, 2, 4), XTI(0, 3, 3)}));
}

TEST_F(SheetListChanges, RemovedSheetTakesItsNamesAndReferences) {
    tabulix::namesAfterSheetRemoved(names, supBooks, 2);
    // N3, of sheet 2, is gone
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(narrow(names[2].storedName()), "N2");
    EXPECT_EQ(scopes(), (std::vector<int>{0, 1, 2}));
    // the span 1-3 loses a sheet; a reference to sheet 2 alone refers to none
    EXPECT_EQ(supBooks.entries(), (std::vector<XTI>{XTI(0, 0, 0), XTI(0, 1, 2), XTI(0, -1, -1)}));

    tabulix::namesAfterSheetRemoved(names, supBooks, 0);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(narrow(names[1].storedName()), "N2");
    EXPECT_EQ(scopes(), (std::vector<int>{0, 1}));
    EXPECT_EQ(supBooks.entries(), (std::vector<XTI>{XTI(0, -1, -1), XTI(0, 0, 1), XTI(0, -1, -1)}));
}

TEST_F(SheetListChanges, MovedSheetTakesItsNamesAndReferences) {
    // sheet 0 goes to position 2: old 1, 2 become 0, 1
    tabulix::namesAfterSheetMoved(names, supBooks, 0, 2);
    EXPECT_EQ(scopes(), (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(supBooks.entries(), (std::vector<XTI>{XTI(0, 2, 2), XTI(0, 0, 3), XTI(0, 1, 1)}));
    // and back
    tabulix::namesAfterSheetMoved(names, supBooks, 2, 0);
    EXPECT_EQ(scopes(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(supBooks.entries()[0], XTI(0, 0, 0));
    EXPECT_EQ(supBooks.entries()[2], XTI(0, 2, 2));
}

}  // namespace
}  // namespace ledgerline::test
