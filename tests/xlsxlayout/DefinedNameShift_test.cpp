// Defined names after rows or columns of a sheet were inserted or removed:
// references to that sheet move, shrink or go; every other text stays.
#include "LayoutTestSupport.h"

#include "engine/xlsx/DefinedNameShift.h"

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// Each case shifts one piece with shiftReference, where first and last are 0-based indexes of the
// rows or columns inserted or removed. In the first case, inserting rows 4..5 moves $A$10 (index
// 9) two rows down to $A$12, while $A$1 (index 0) lies before them and stays.
TEST(DefinedNameShift, Pieces) {
    struct Case {
        const char* sheet;
        const char16_t* piece;
        int first, last;
        bool rows, insert;
        const char16_t* expected;
    } cases[] = {
        {"Sheet1", u"Sheet1!$A$1:$A$10", 4, 5, true, true, u"Sheet1!$A$1:$A$12"},
        {"Sheet1", u"Sheet1!$B$3", 4, 5, true, true, u"Sheet1!$B$3"},
        {"Sheet1", u"Sheet2!$A$10", 4, 5, true, true, u"Sheet2!$A$10"},
        {"Sheet1", u"Sheet1!$A$2:$A$5", 3, 3, true, true, u"Sheet1!$A$2:$A$6"},
        {"Sheet1", u"Sheet1!$B$2", 1, 2, true, false, u""},
        {"Sheet1", u"Sheet1!$C$5:$D$6", 4, 5, true, false, u""},
        {"Sheet1", u"Sheet1!$A$1:$A$4", 1, 1, true, false, u"Sheet1!$A$1:$A$3"},
        {"My Sheet", u"'My Sheet'!$A$1:$B$2", 0, 0, false, true, u"'My Sheet'!$B$1:$C$2"},
        {"Sheet1", u"Sheet1!$1:$2", 0, 0, true, true, u"Sheet1!$2:$3"},
        {"Sheet1", u"Sheet1!$1:$2", 0, 0, false, true, u"Sheet1!$1:$2"},
        {"Sheet1", u"Sheet1!$1:$2", 0, 0, true, false, u"Sheet1!$1:$1"},
        {"Sheet1", u"Sheet1!$A:$B", 0, 0, false, true, u"Sheet1!$B:$C"},
        {"Sheet1", u"Sheet1!$A:$B", 0, 0, true, true, u"Sheet1!$A:$B"},
        {"Sheet1", u"Sheet1!$A$1:$A$1048576", 0, 3, true, true, u"Sheet1!$A$1:$A$1048576"},
        {"Sheet1", u"Sheet1!$A$1:$A$1048576", 0, 3, true, false, u"Sheet1!$A$1:$A$1048576"},
        {"Sheet1", u"Sheet1!$A$1:$XFD$1", 2, 2, false, false, u"Sheet1!$A$1:$XFD$1"},
        {"Sheet1", u"Sheet1!$A$1048576", 0, 0, true, true, u""},
        {"Sheet1", u"Sheet1!$A$6:$A$1048575", 5, 6, true, true, u"Sheet1!$A$8:$A$1048576"},
        {"Sheet1", u"Sheet1!A1", 0, 0, false, true, u"Sheet1!B1"},
        // A sheet is one whatever the letter case of its name.
        {"sheet1", u"Sheet1!$A$1", 0, 0, true, true, u"Sheet1!$A$2"},
        {"Bob's", u"'Bob''s'!$C$3", 1, 1, false, false, u"'Bob''s'!$B$3"},
        // Pieces that carry more than a reference stay as they are.
        {"Sheet1", u"SUM(Sheet1!$A$1", 0, 0, true, true, u"SUM(Sheet1!$A$1"},
        {"Sheet1", u"Sheet1!$B$2)", 0, 0, true, true, u"Sheet1!$B$2)"},
        {"Sheet1", u"Sheet1!$A$1+1", 0, 0, true, true, u"Sheet1!$A$1+1"},
        {"Sheet1", u"Sheet1!#REF!", 0, 0, true, true, u"Sheet1!#REF!"},
        {"Sheet1", u"Sheet1!Total", 0, 0, true, true, u"Sheet1!Total"},
        {"Sheet1", u"Sheet1!$A$0", 0, 0, true, true, u"Sheet1!$A$0"},
        {"Sheet1", u"Sheet1!$A$1:$B", 0, 0, true, true, u"Sheet1!$A$1:$B"},
        {"Sheet1", u"", 0, 0, true, true, u""},
        {"a,b", u"'a,b'!$A$2", 0, 0, true, false, u"'a,b'!$A$1"},
        {"x!y", u"'x!y'!$A$2", 0, 0, true, true, u"'x!y'!$A$3"},
        {"Sales Q1", u"'Sales Q1'!$A$1:$A$4", 0, 0, true, true, u"'Sales Q1'!$A$2:$A$5"},
        {"Q1", u"'Sales Q1'!$A$1", 0, 0, true, true, u"'Sales Q1'!$A$1"},
    };
    for (const auto& c : cases) {
        // The call passes insert before rows, the reverse of the fields' order. An empty result
        // means the whole piece went: every row of $C$5:$D$6 (indexes 4..5) was removed, or an
        // insert at row 0 pushed $A$1048576 off the sheet. A range that ends on the last row stays
        // whole, while $A$6:$A$1048575 moved by two stops at row 1048576.
        EXPECT_EQ(narrow(shiftReference(c.piece, c.first, c.last, wide(c.sheet), c.insert, c.rows)), narrow(c.expected))
            << narrow(c.piece);
    }
}

// shiftDefinedNames handles a name whose value is a comma-separated list, shifting or dropping
// each piece on its own. Removing rows 4..5 drops $C$5:$D$6 from either end of the list and keeps
// $A$1. Both references on 'a,b' move, so a comma inside a quoted sheet name does not split a
// piece.
TEST(DefinedNameShift, ListsOfNames) {
    struct Case {
        const char* text;
        const char* sheet;
        int first, last;
        bool rows, insert;
        const char* expected;  // empty: the name is removed
    } cases[] = {
        {"Sheet1!$A$1,Sheet1!$C$5:$D$6", "Sheet1", 4, 5, true, false, "Sheet1!$A$1"},
        {"Sheet1!$C$5:$D$6,Sheet1!$A$1", "Sheet1", 4, 5, true, false, "Sheet1!$A$1"},
        {"Sheet1!$B$2", "Sheet1", 1, 2, true, false, ""},
        {"", "Sheet1", 0, 0, true, true, ""},
        {"SUM(Sheet1!$A$1,Sheet1!$B$2)", "Sheet1", 0, 0, true, true, "SUM(Sheet1!$A$1,Sheet1!$B$2)"},
        {"'a,b'!$A$1,'a,b'!$A$3", "a,b", 0, 0, true, true, "'a,b'!$A$2,'a,b'!$A$4"},
        {"Sheet1!$1:$2,Sheet1!$A:$B", "Sheet1", 0, 0, true, true, "Sheet1!$2:$3,Sheet1!$A:$B"},
        {"IF(A1=\"x,y\",Sheet1!$A$1,0)", "Sheet1", 0, 0, true, true, "IF(A1=\"x,y\",Sheet1!$A$2,0)"},
    };
    for (const auto& c : cases) {
        // A second name, on another sheet, follows the tested one; it must come through unchanged
        // and must remain when the first is removed.
        workbook::c_CT_DefinedNames names;
        names.append_definedName();
        names.back_definedName().set_name(u"n");
        names.back_definedName().set_value(wide(c.text));
        names.append_definedName();
        names.back_definedName().set_name(u"other");
        names.back_definedName().set_value(u"Other!$A$1");
        // Unlike shiftReference, this call takes rows before insert.
        shiftDefinedNames(names, wide(c.sheet), c.first, c.last, c.rows, c.insert);
        // An empty expected text means every piece went, so the name "n" itself is removed and
        // "other" is left alone at index 0.
        if (*c.expected) {
            ASSERT_EQ(names.size_definedName(), 2u) << c.text;
            EXPECT_EQ(narrow(names.get_definedName(0).get_value()), c.expected) << c.text;
        } else {
            ASSERT_EQ(names.size_definedName(), 1u) << c.text;
            EXPECT_EQ(narrow(names.get_definedName(0).get_name()), "other");
        }
    }
}

}  // namespace
