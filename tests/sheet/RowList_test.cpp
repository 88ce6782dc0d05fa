// The ROW entries of a binary sheet: a row's entry is found through the
// paged index after appends, sorts, copies, erasures and a clear, and a
// row's repeated entries are walked in order.
#include "engine/xls/sheet/RowList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace tabulix;

namespace {

Row entry(uint16_t row, uint16_t height) {
    Row r;
    r.rw = row;
    r.miyRw = height;
    return r;
}

// Every row of the list is found with its first entry, and no other row is.
void expectFound(const RowList& list, uint32_t step, uint32_t offset) {
    for (uint32_t row = 0; row < 65536; ++row) {
        const Row* found = list.find(uint16_t(row));
        if (row % step == offset) {
            ASSERT_NE(found, nullptr) << row;
            EXPECT_EQ(found->rw, row);
            EXPECT_EQ(found->miyRw, uint16_t(row % 1000 + 1)) << row;
        } else {
            EXPECT_EQ(found, nullptr) << row;
        }
    }
}

}  // namespace

TEST(RowList, EntriesOfEveryPageAreFound) {
    RowList list;
    // From the last row down, over every page of rows.
    for (uint32_t row = 65536; row-- > 0;)
        if (row % 3 == 1)
            list.push_back(entry(uint16_t(row), uint16_t(row % 1000 + 1)));
    list.push_back(entry(4, 9999));  // a second entry: the first one counts
    EXPECT_TRUE(list.repeated());
    expectFound(list, 3, 1);

    list.sortByRow();
    expectFound(list, 3, 1);
    const RowList copy(list);
    expectFound(copy, 3, 1);

    list.eraseIf([](const Row& r) { return r.rw % 6 == 4; });
    EXPECT_FALSE(list.repeated());
    expectFound(list, 6, 1);
    expectFound(copy, 3, 1);

    list.clear();
    EXPECT_EQ(list.find(1), nullptr);
    for (uint32_t row = 2; row < 65536; row += 5)
        list.push_back(entry(uint16_t(row), uint16_t(row % 1000 + 1)));
    expectFound(list, 5, 2);
}

// An entry of the list appended again, also when the append moves the
// entries: the copy is filed under its row and counted at its level.
TEST(RowList, AppendsACopyOfItsOwnEntry) {
    for (uint16_t count = 1; count <= 9; ++count) {
        RowList list;
        for (uint16_t i = 0; i < count; ++i) {
            Row r = entry(uint16_t(100 + i), 300);
            r.setOutlineLevel(2);
            list.push_back(r);
        }
        const Row& copy = list.push_back(list[0]);
        EXPECT_EQ(copy.rw, 100) << count;
        EXPECT_EQ(copy.outlineLevel(), 2) << count;
        EXPECT_TRUE(list.repeated()) << count;
        for (Row& r : list)
            list.setOutlineLevel(r, 0);
        EXPECT_EQ(list.highestOutlineLevel(), 0u) << count;
    }
}

// A row's entries are walked in their order and alone, however many there
// are; the first with a format of its own gives the row's format.
TEST(RowList, EachRowsEntriesAreWalkedInOrder) {
    RowList list;
    auto formatted = [](uint16_t row, uint16_t xf) {
        Row r = entry(row, 300);
        r.grbit |= Row::fGhostDirty;
        r.flags2 = xf;
        return r;
    };
    list.push_back(entry(5, 1));
    list.push_back(formatted(7, 30));
    list.push_back(entry(5, 2));
    list.push_back(formatted(5, 20));
    for (uint16_t i = 0; i < 5000; ++i)
        list.push_back(i % 2 ? formatted(5, 21) : entry(5, 3));
    list.push_back(formatted(6, 40));
    auto heights = [&](uint16_t row) {
        std::vector<uint16_t> seen;
        list.findEntry(row, [&](const Row& r) {
            EXPECT_EQ(r.rw, row);
            seen.push_back(r.miyRw);
            return false;
        });
        return seen;
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "appended" : "sorted");
        const std::vector<uint16_t> five = heights(5);
        ASSERT_EQ(five.size(), 5003u);
        EXPECT_EQ(std::vector<uint16_t>(five.begin(), five.begin() + 4), (std::vector<uint16_t>{1, 2, 300, 3}));
        EXPECT_EQ(heights(7), std::vector<uint16_t>{300});
        EXPECT_TRUE(heights(8).empty());
        ASSERT_NE(list.formatted(5), nullptr);
        EXPECT_EQ(list.formatted(5)->xf(), 20);
        EXPECT_EQ(list.formatted(6)->xf(), 40);
        EXPECT_EQ(list.formatted(8), nullptr);
        list.sortByRow();
    }
    const RowList copy(list);
    list.eraseIf([](const Row& r) { return r.xf() == 20; });
    EXPECT_EQ(list.formatted(5)->xf(), 21);
    EXPECT_EQ(copy.formatted(5)->xf(), 20);
    list.eraseIf([](const Row& r) { return r.rw == 5 && r.hasFormat(); });
    EXPECT_EQ(list.formatted(5), nullptr);
    EXPECT_EQ(heights(5).size(), 2502u);
}
