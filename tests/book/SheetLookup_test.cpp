// Sheets found by a formula's sheet reference, and the visible sheet that
// follows one.
#include "engine/xls/SheetLookup.h"
#include "engine/xlerror.h"

#include <gtest/gtest.h>

using namespace tabulix;

TEST(SheetLookup, ReferencesNameSheetsWithoutRegardToCase) {
    const std::vector<std::u16string_view> names = {u"Jan", u"Feb", u"My Sheet", u"Bob's", u"Mar", u"Äpfel", u"Отчет"};
    struct Case {
        std::u16string_view reference;
        int first, last;
    };
    // Each case gives the first and last sheet index. 'Bob''s' shows a doubled quote standing for
    // one apostrophe. MAR:jan comes back in order as 0 to 4. 'Jan:Feb', quoted as a whole, still
    // reads as a range. The last three show that case is ignored for non-ASCII letters too.
    const Case cases[] = {
        {u"feb", 1, 1},         {u"'My Sheet'", 2, 2}, {u"'Bob''s'", 3, 3},
        {u"Jan:Mar", 0, 4},     {u"MAR:jan", 0, 4},    {u"'Jan:Feb'", 0, 1},
        {u"äPFEL", 5, 5},       {u"отчет", 6, 6},      {u"jan:ОТЧЕТ", 0, 6},
    };
    for (const Case& c : cases) {
        auto [first, last] = sheetRangeOf(c.reference, names);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
    // Each miss throws xlerror, including empty text, a range with one unknown end in either
    // order, and a range whose end is empty.
    for (std::u16string_view missing : {u"Apr", u"Jan:Apr", u"Apr:Jan", u"", u"Jan:"}) {
        try {
            sheetRangeOf(missing, names);
            ADD_FAILURE() << "found";
        } catch (const xlerror& e) {
            EXPECT_STREQ(e.what(), "sheet is not found");
        }
    }
}

TEST(SheetLookup, NextVisibleSheet) {
    auto next = [](int index, const std::vector<bool>& visible) {
        // Reading through at() makes a lookup outside the list throw, so the test fails if the
        // search ever asks for such an index.
        return nextVisibleSheet(index, int(visible.size()), [&](int i) { return bool(visible.at(size_t(i))); });
    };
    const std::vector<bool> visible = {true, false, true, false};
    EXPECT_EQ(next(0, visible), 2);
    EXPECT_EQ(next(2, visible), 0);  // wraps
    EXPECT_EQ(next(1, visible), 2);
    EXPECT_EQ(next(3, visible), 0);
    // When no other sheet is visible, the search comes back to the sheet it started from.
    EXPECT_EQ(next(0, {true, false}), 0);  // no other visible sheet
    // Indexes outside 0 to count-1, including -1, are returned unchanged.
    EXPECT_EQ(next(7, visible), 7);        // outside the list
    EXPECT_EQ(next(-1, visible), -1);
}
