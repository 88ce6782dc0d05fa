// A1 references of single cells: column letters, makeCellRef's limits and
// parts, parseCellRef on well-formed, partial, lower-case and absurd texts.
#include "engine/CellRef.h"
#include "engine/xlerror.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace tabulix;

namespace {

// Keeps only the low byte of each unit. The tests pass it nothing but ASCII references.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::u16string wide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::string letters(int col) {
    std::u16string text;
    columnLetters(text, col);
    return narrow(text);
}

}  // namespace

TEST(ColumnLetters, BijectiveBase26) {
    // No digit stands for zero. Column 26 is 27 in one-based counting, that is 1×26 + 1, giving
    // AA. Column 702 is 703 = 676 + 26 + 1, giving AAA. Column -1 writes nothing.
    const struct {
        int col;
        const char* letters;
    } cases[] = {{0, "A"},      {25, "Z"},      {26, "AA"},   {51, "AZ"},     {52, "BA"},
                 {255, "IV"},   {701, "ZZ"},    {702, "AAA"}, {16383, "XFD"}, {18277, "ZZZ"},
                 {18278, "AAAA"}, {INT_MAX, "FXSHRXX"}, {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(letters(c.col), c.letters) << c.col;

    std::u16string text = u"$";
    columnLetters(text, 27);
    EXPECT_EQ(narrow(text), "$AB") << "appends to what is there";
}

TEST(ColumnLetters, ReadBackByParseCellRefForEveryOpenXmlColumn) {
    for (int col = 0; col <= 16383; ++col) {
        std::u16string text;
        columnLetters(text, col);
        // Starting at -2 means a parse that writes nothing cannot pass for a real column.
        int parsed = -2;
        parseCellRef(text, nullptr, &parsed);
        ASSERT_EQ(parsed, col) << narrow(text);
    }
}

TEST(MakeCellRef, PartsAndFlags) {
    // A row or column of -1 leaves that part out. A false flag writes a $ before its part.
    const struct {
        int row, col;
        bool rowRelative, colRelative;
        const char* ref;
    } cases[] = {
        {0, 0, true, true, "A1"},
        {0, 0, false, false, "$A$1"},
        {0, 0, false, true, "A$1"},
        {0, 0, true, false, "$A1"},
        {1048575, 16383, true, true, "XFD1048576"},
        {-1, 0, false, false, "$A"},
        {-1, 1, true, false, "$B"},
        {4, -1, false, false, "$5"},
        {6, -1, true, true, "7"},
        {-1, -1, false, false, ""},
        {11, 27, false, false, "$AB$12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(narrow(makeCellRef(c.row, c.col, c.rowRelative, c.colRelative)), c.ref) << c.ref;
}

TEST(MakeCellRef, RefusesRowsAndColumnsBeyondTheOpenXmlLimits) {
    // -1 is allowed because it means the part is left out, but -2 and below are refused. With both
    // parts out of range, the row message wins because the row is checked first.
    const struct {
        int row, col;
        const char* message;
    } cases[] = {
        {1048576, 0, "row must be in range 0-1048575"},
        {-2, 0, "row must be in range 0-1048575"},
        {INT_MIN, 0, "row must be in range 0-1048575"},
        {0, 16384, "col must be in range 0-16383"},
        {0, -2, "col must be in range 0-16383"},
        {INT_MAX, INT_MAX, "row must be in range 0-1048575"},  // the row is checked first
    };
    for (const auto& c : cases) {
        try {
            makeCellRef(c.row, c.col);
            ADD_FAILURE() << "no error for " << c.row << ", " << c.col;
        } catch (const xlerror& e) {
            EXPECT_STREQ(e.what(), c.message) << c.row << ", " << c.col;
        }
    }
}

TEST(ParseCellRef, ReadsRowColumnAndFlags) {
    // Every output starts at -9 or false, so each expected value must actually have been written.
    // Out-of-range rows come back as read, and checking them is left to the caller.
    const struct {
        const char* ref;
        int row, col;
        bool rowRelative, colRelative;
    } cases[] = {
        {"A1", 0, 0, true, true},
        {"$AB$12", 11, 27, false, false},
        {"A$1", 0, 0, false, true},
        {"$A1", 0, 0, true, false},
        {"XFD1048576", 1048575, 16383, true, true},
        {"xfd1048576", 1048575, 16383, true, true},  // lower case reads as upper case
        {"aB3", 2, 27, true, true},
        {"C", -1, 2, true, true},                    // letters alone: no row
        {"$A", -1, 0, true, false},
        {"12", 11, -1, true, true},                  // digits alone: no column
        {"$5", 4, -1, false, false},
        {"", -1, -1, true, true},
        {"B10", 9, 1, true, true},                   // a 0 inside the row belongs to it
        {"A1B", 0, 0, true, true},                   // the row stops at the first non-digit
        {"A1048577", 1048576, 0, true, true},        // beyond the limits, left to the caller
    };
    for (const auto& c : cases) {
        int row = -9, col = -9;
        bool rowRelative = false, colRelative = false;
        parseCellRef(wide(c.ref), &row, &col, &rowRelative, &colRelative);
        EXPECT_EQ(row, c.row) << c.ref;
        EXPECT_EQ(col, c.col) << c.ref;
        EXPECT_EQ(rowRelative, c.rowRelative) << c.ref;
        EXPECT_EQ(colRelative, c.colRelative) << c.ref;
    }
}

TEST(ParseCellRef, AbsurdTextsGiveValuesBeyondEveryLimitWithoutOverflow) {
    // Rows and columns too large for the text to hold stop at INT_MAX - 1. A2147483647 is row
    // 2147483646, which is that same value, while A2147483646 reads as 2147483645. FXSHRXW counts
    // to INT_MAX and so is column INT_MAX - 1.
    constexpr int kBeyond = INT_MAX - 1;
    const struct {
        std::string ref;
        int row, col;
    } cases[] = {
        {"A" + std::string(40, '9'), kBeyond, 0},
        {"A2147483648", kBeyond, 0},             // one past INT_MAX
        {"A2147483647", kBeyond, 0},
        {"A2147483646", 2147483645, 0},
        {std::string(40, 'Z') + "1", 0, kBeyond},
        {"FXSHRXW1", 0, kBeyond},                // a count of INT_MAX
        {"FXSHRXV1", 0, INT_MAX - 2},            // the largest column read as it stands
        {std::string(5000, 'z') + std::string(5000, '7'), kBeyond, kBeyond},
        {"A01", 0, kBeyond},                     // a 0 before the row is not a letter
        {"#1", 0, kBeyond},
        {"A-1", 0, kBeyond},
    };
    for (const auto& c : cases) {
        int row = -9, col = -9;
        parseCellRef(wide(c.ref), &row, &col);
        EXPECT_EQ(row, c.row) << c.ref.substr(0, 20);
        EXPECT_EQ(col, c.col) << c.ref.substr(0, 20);
    }
}

TEST(ParseCellRef, FillsOnlyTheOutputsAskedFor) {
    int row = -9;
    bool colRelative = true;
    // Null pointers skip their outputs. colRelative starts true so that its being written to false
    // shows.
    parseCellRef(u"$C$3", &row, nullptr, nullptr, &colRelative);
    EXPECT_EQ(row, 2);
    EXPECT_FALSE(colRelative);
    // With only a null row pointer given, the call must not write anywhere.
    parseCellRef(u"$C$3", nullptr);  // nothing asked, nothing written
}

TEST(CellRef, MakeThenParseRoundTrips) {
    // The -1 entries check that a reference with a missing part also reads back as -1.
    const int rows[] = {-1, 0, 1, 9, 99, 65535, 1048575};
    const int cols[] = {-1, 0, 25, 26, 255, 701, 702, 16383};
    for (int row : rows)
        for (int col : cols)
            for (int flags = 0; flags < 4; ++flags) {
                bool rowRelative = flags & 1, colRelative = flags & 2;
                std::u16string ref = makeCellRef(row, col, rowRelative, colRelative);
                int r = -9, c = -9;
                // The flags start as the opposite of what was written, so a flag left unwritten
                // fails the check.
                bool rr = !rowRelative, cr = !colRelative;
                parseCellRef(ref, &r, &c, &rr, &cr);
                EXPECT_EQ(r, row) << narrow(ref);
                EXPECT_EQ(c, col) << narrow(ref);
                // When a part is left out, its $ is never written, so its flag is not compared.
                if (row != -1) {
                    EXPECT_EQ(rr, rowRelative) << narrow(ref);
                }
                if (col != -1) {
                    EXPECT_EQ(cr, colRelative) << narrow(ref);
                }
            }
}
