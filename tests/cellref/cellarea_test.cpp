// Cell areas: "B2:D9" read with its corners checked against the Open XML grid
// and their order, written back, and the grids' messages.
#include "engine/CellArea.h"
#include "engine/GridLimits.h"
#include "engine/xlerror.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabulix;

namespace {

// Widens each byte to one UTF-16 unit, so this matches the text only for ASCII input.
std::u16string wideText(std::string_view text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

TEST(CellArea, ReadKeepsTheCornersAsWrittenAndReadCellAreaChecksThem) {
    // Corners are first row, first column, last row, last column. B2:D9 gives 1, 1, 8, 3. A
    // reversed text keeps its order and fails ordered(). Column-only and empty texts give -1 for
    // the missing parts.
    const struct {
        const char* ref;
        CellArea corners;
        bool inside;
        bool ordered;
    } cases[] = {
        {"B2:D9", {1, 1, 8, 3}, true, true},
        {"C3", {2, 2, 2, 2}, true, true},
        {"$B$2:$D$9", {1, 1, 8, 3}, true, true},
        {"d9:b2", {8, 3, 1, 1}, true, false},
        {"A1:XFD1048576", {0, 0, 1048575, 16383}, true, true},
        {"A1:XFE1", {0, 0, 0, 16384}, false, true},
        {"A1:A1048577", {0, 0, 1048576, 0}, false, true},
        {"B:D", {-1, 1, -1, 3}, false, true},
        {"", {-1, -1, -1, -1}, false, true},
    };
    for (const auto& c : cases) {
        const CellArea area = CellArea::read(wideText(c.ref));
        EXPECT_EQ(area, c.corners) << c.ref;
        EXPECT_EQ(area.inside(openXmlGrid), c.inside) << c.ref;
        EXPECT_EQ(area.ordered(), c.ordered) << c.ref;
        CellArea checked;
        // readCellArea succeeds only when the area is both inside the Open XML grid and ordered.
        EXPECT_EQ(readCellArea(wideText(c.ref), checked), c.inside && c.ordered) << c.ref;
    }
    // The binary grid ends at IV65536, so column IW is one past its last column.
    EXPECT_FALSE(CellArea::read(u"A1:IW1").inside(binaryGrid));
    EXPECT_TRUE(CellArea::read(u"A1:IV65536").inside(binaryGrid));
}

TEST(CellArea, TextWritesBothCornersAndRefusesOnesOffTheGrid) {
    EXPECT_EQ(CellArea({1, 1, 8, 3}).text(), u"B2:D9");
    // A single cell is still written with both of its corners.
    EXPECT_EQ(CellArea({2, 2, 2, 2}).text(), u"C3:C3");
    EXPECT_EQ(CellArea({0, 0, 1048575, 16383}).text(), u"A1:XFD1048576");
    const struct {
        CellArea area;
        const char* message;
    } refused[] = {
        {{1048576, 0, 1048576, 0}, "row must be in range 0-1048575"},
        {{0, 16384, 0, 16384}, "col must be in range 0-16383"},
        {{0, 0, 0, 16384}, "col must be in range 0-16383"},
        {{0, 0, -2, 0}, "row must be in range 0-1048575"},
    };
    // Each refusal names the first part that fails. An otherwise valid area fails on a
    // second-corner column of 16384 or a last row of -2.
    for (const auto& c : refused) {
        try {
            (void)c.area.text();
            ADD_FAILURE() << c.message;
        } catch (const xlerror& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(CellArea, HoldsAndMeets) {
    const CellArea area{1, 1, 8, 3};
    EXPECT_TRUE(area.holds(1, 1));
    EXPECT_TRUE(area.holds(8, 3));
    EXPECT_FALSE(area.holds(9, 3));
    EXPECT_FALSE(area.holds(8, 0));
    // Both corners are inclusive, so sharing only cell (8, 3) counts as meeting.
    EXPECT_TRUE(area.meets({8, 3, 20, 20}));
    EXPECT_TRUE(area.meets({0, 0, 100, 100}));
    EXPECT_FALSE(area.meets({9, 0, 20, 20}));
    EXPECT_FALSE(area.meets({0, 4, 20, 20}));
}

TEST(GridLimits, MessagesNameTheLastRowAndColumn) {
    for (const GridLimits& grid : {binaryGrid, openXmlGrid}) {
        EXPECT_EQ(grid.rowMessage, rangeMessage("row", grid.lastRow));
        EXPECT_EQ(grid.colMessage, rangeMessage("col", grid.lastCol));
        EXPECT_TRUE(grid.holds(grid.lastRow, grid.lastCol));
        // rows() and cols() count the cells, one more than lastRow and lastCol, so they are the
        // first indexes off the grid.
        EXPECT_FALSE(grid.holds(grid.rows(), 0));
        EXPECT_FALSE(grid.holds(0, grid.cols()));
        EXPECT_FALSE(grid.holds(-1, 0));
    }
    EXPECT_EQ(std::string(binaryGrid.rowMessage), "row must be in range 0-65535");
    EXPECT_EQ(std::string(openXmlGrid.colMessage), "col must be in range 0-16383");
}
