// Areas in both engines: an area or band partly off the grid touches only
// its part on it, one wholly off it touches nothing; clearing cells keeps
// their rows' own settings; the used area is that of the cells alone,
// whatever edit made them and before and after a save; a merged area makes
// blank cells only to carry a format of its top-left cell's own. A seeded mix
// of edits follows the cells as the sheet itself reports them.
#include "engine/tabulix.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace tabulix;

namespace {

// Hands a book back through its own release() rather than delete, so an AreasBook can hold any
// engine's book and free it when it goes out of scope or is reassigned.
struct AreasBookDeleter {
    void operator()(IBook* book) const {
        if (book) book->release();
    }
};
using AreasBook = std::unique_ptr<IBook, AreasBookDeleter>;

enum class AreasEngine { Xls, Xlsx };

// Zero-based index of the last row and last column the engine's grid allows.
struct AreasGrid {
    int maxRow, maxCol;
};

// The binary grid ends at row 65535 and column 255, that is 65,536 rows by 256 columns; the Open
// XML grid ends at row 1048575 and column 16383.
AreasGrid gridOf(AreasEngine e) {
    return e == AreasEngine::Xls ? AreasGrid{65535, 255} : AreasGrid{1048575, 16383};
}

// The book starts with one sheet, so every test can take getSheet(0) at once.
AreasBook newAreasBook(AreasEngine e) {
    AreasBook book(e == AreasEngine::Xls ? createXlsBook() : createXlsxBook());
    book->addSheet(u"Sheet1", nullptr);
    return book;
}

const char* engineName(AreasEngine e) { return e == AreasEngine::Xls ? "xls" : "xlsx"; }

// The book saved and read again into a new book of the same engine.
AreasBook reloaded(AreasEngine e, IBook& book) {
    // saveRaw fills data and size with the saved bytes, and loadRaw reads them into a fresh book
    // of the same engine. This checks what a file keeps, not what the live book holds in memory.
    const char* data = nullptr;
    unsigned size = 0;
    EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
    AreasBook again(e == AreasEngine::Xls ? createXlsBook() : createXlsxBook());
    EXPECT_TRUE(again->loadRaw(data, size, -1, -1, -1)) << again->errorMessage();
    return again;
}

// The used area runs from the first row and column that hold a cell to one past the last. Cells at
// (2,1) and (5,3) give {2, 6, 1, 4}, and an empty sheet gives {0, 0, 0, 0}.
struct Used {
    int firstRow, lastRow, firstCol, lastCol;
    bool operator==(const Used&) const = default;
};

Used usedOf(ISheet& s) { return {s.firstRow(), s.lastRow(), s.firstCol(), s.lastCol()}; }

// Areas are compared as text so that a failed EXPECT_EQ prints both areas in a readable form.
std::string show(const Used& u) {
    return "rows " + std::to_string(u.firstRow) + "-" + std::to_string(u.lastRow) + " cols " +
           std::to_string(u.firstCol) + "-" + std::to_string(u.lastCol);
}

constexpr std::array<AreasEngine, 2> bothEngines = {AreasEngine::Xls, AreasEngine::Xlsx};

// ---------------------------------------------------------------- off the grid

TEST(AreasOffTheGrid, ClearTakesOnlyThePartOnTheGrid) {
    // All four corners hold a number first. Each case clears an area, and kept[i] says whether
    // corner i must survive it. For "reaching the last row from below", rows maxRow to maxRow+100
    // and columns -3 to 0 meet the grid only at (maxRow, 0), so only corner 1 goes.
    for (AreasEngine e : bothEngines) {
        const AreasGrid g = gridOf(e);
        // The four corners of the grid, in this order.
        const std::array<std::pair<int, int>, 4> corners = {
            std::pair{0, 0}, std::pair{g.maxRow, 0}, std::pair{0, g.maxCol}, std::pair{g.maxRow, g.maxCol}};
        struct Case {
            const char* what;
            int rowFirst, rowLast, colFirst, colLast;
            std::array<bool, 4> kept;
        } cases[] = {
            {"rows above the grid", -5, -1, 0, 0, {true, true, true, true}},
            {"rows below the grid", g.maxRow + 1, g.maxRow + 10000, 0, 0, {true, true, true, true}},
            {"columns left of the grid", 0, 0, -5, -1, {true, true, true, true}},
            {"columns right of the grid", 0, 0, g.maxCol + 1, g.maxCol + 5, {true, true, true, true}},
            {"far off both ways", g.maxRow + 1, g.maxRow + 2, g.maxCol + 1, g.maxCol + 2, {true, true, true, true}},
            {"reaching A1 from above", -5, 0, 0, 0, {false, true, true, true}},
            {"reaching the last row from below", g.maxRow, g.maxRow + 100, -3, 0, {true, false, true, true}},
            {"around the whole grid", -10, g.maxRow + 10, -10, g.maxCol + 10, {false, false, false, false}},
        };
        // Each case starts from a fresh book, so the clears of one case never reach the next.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(engineName(e)) + ": " + c.what);
            AreasBook book = newAreasBook(e);
            ISheet* s = book->getSheet(0);
            for (const auto& [r, col] : corners) ASSERT_TRUE(s->writeNumber(r, col, 1, nullptr));
            // A clear that lies wholly or partly off the grid must still succeed; only the part on
            // the grid is emptied.
            EXPECT_TRUE(s->clear(c.rowFirst, c.rowLast, c.colFirst, c.colLast)) << book->errorMessage();
            for (size_t i = 0; i < corners.size(); ++i)
                EXPECT_EQ(s->cellType(corners[i].first, corners[i].second) == TypeNumber, c.kept[i]) << "corner " << i;
        }
    }
}

TEST(AreasOffTheGrid, BandsAndAreasOffTheGridChangeNothing) {
    for (AreasEngine e : bothEngines) {
        const AreasGrid g = gridOf(e);
        // The first row and column just past the grid. The lambdas that use them capture by
        // reference, and they run inside this loop while both are still alive.
        const int rowOut = g.maxRow + 1, colOut = g.maxCol + 1;
        struct Case {
            const char* what;
            std::function<void(ISheet&)> edit;
        } cases[] = {
            {"removeRow above", [](ISheet& s) { s.removeRow(-5, -1, true); }},
            {"removeRow below", [&](ISheet& s) { s.removeRow(rowOut, rowOut + 3, true); }},
            {"insertRow above", [](ISheet& s) { s.insertRow(-3, -1, true); }},
            {"insertRow below", [&](ISheet& s) { s.insertRow(rowOut, rowOut, true); }},
            {"removeCol left", [](ISheet& s) { s.removeCol(-2, -1, true); }},
            {"removeCol right", [&](ISheet& s) { s.removeCol(colOut, colOut + 1, true); }},
            {"insertCol left", [](ISheet& s) { s.insertCol(-2, -1, true); }},
            {"insertCol right", [&](ISheet& s) { s.insertCol(colOut, colOut, true); }},
            {"groupRows above", [](ISheet& s) { s.groupRows(-3, -1, true); }},
            {"groupRows below", [&](ISheet& s) { s.groupRows(rowOut, rowOut + 2, true); }},
            {"groupCols left", [](ISheet& s) { s.groupCols(-3, -1, true); }},
            {"groupCols right", [&](ISheet& s) { s.groupCols(colOut, colOut + 2, true); }},
            {"setCol left", [](ISheet& s) { s.setCol(-3, -1, 30, nullptr, true); }},
            {"setCol right", [&](ISheet& s) { s.setCol(colOut, colOut + 3, 30, nullptr, true); }},
            {"setRow above", [](ISheet& s) { s.setRow(-1, 40, nullptr, true); }},
            {"setMerge above", [](ISheet& s) { s.setMerge(-2, -1, 0, 1); }},
            {"setMerge below", [&](ISheet& s) { s.setMerge(rowOut, rowOut + 1, 0, 1); }},
            {"setMerge right", [&](ISheet& s) { s.setMerge(0, 1, colOut, colOut + 1); }},
            {"delMerge above", [](ISheet& s) { s.delMerge(-1, 0); }},
            {"setAutoFitArea above and left", [](ISheet& s) { s.setAutoFitArea(-5, -5, -2, -2); }},
            {"setPrintArea above", [](ISheet& s) { s.setPrintArea(-5, -2, 0, 0); }},
            {"setPrintArea below", [&](ISheet& s) { s.setPrintArea(rowOut, rowOut + 5, 0, 0); }},
            {"copyCell from above", [](ISheet& s) { s.copyCell(-1, 0, 0, 0); }},
            {"copyCell to below", [&](ISheet& s) { s.copyCell(0, 0, rowOut, 0); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(engineName(e)) + ": " + c.what);
            AreasBook book = newAreasBook(e);
            ISheet* s = book->getSheet(0);
            ASSERT_TRUE(s->writeString(0, 0, u"a long text in the first cell", nullptr, TypeString));
            ASSERT_TRUE(s->writeNumber(g.maxRow, 0, 2, nullptr));
            ASSERT_TRUE(s->writeNumber(0, g.maxCol, 3, nullptr));
            ASSERT_TRUE(s->writeNumber(g.maxRow, g.maxCol, 4, nullptr));
            // Widths and heights are read before the edit, so an edit off the grid that resized
            // the first or last row or column would show up as a change.
            const double width0 = s->colWidth(0), widthLast = s->colWidth(g.maxCol);
            const double height0 = s->rowHeight(0), heightLast = s->rowHeight(g.maxRow);
            c.edit(*s);
            EXPECT_EQ(s->cellType(0, 0), TypeString);
            EXPECT_EQ(s->readNumber(g.maxRow, 0, nullptr), 2);
            EXPECT_EQ(s->readNumber(0, g.maxCol, nullptr), 3);
            EXPECT_EQ(s->readNumber(g.maxRow, g.maxCol, nullptr), 4);
            EXPECT_EQ(s->colWidth(0), width0);
            EXPECT_EQ(s->colWidth(g.maxCol), widthLast);
            EXPECT_FALSE(s->colHidden(0));
            EXPECT_EQ(s->rowHeight(0), height0);
            EXPECT_EQ(s->rowHeight(g.maxRow), heightLast);
            EXPECT_FALSE(s->rowHidden(0));
            EXPECT_EQ(s->mergeSize(), 0);
            int r1, r2, c1, c2;
            // printArea returns false while no print area is set, so a print area placed wholly
            // off the grid must not have been kept.
            EXPECT_FALSE(s->printArea(&r1, &r2, &c1, &c2));
        }
    }
}

// ---------------------------------------------------------------- row settings

TEST(AreasRowSettings, ClearKeepsWhatRowsHoldOfTheirOwn) {
    for (AreasEngine e : bothEngines) {
        // The same row settings are checked after clearing only column 8 and after clearing the
        // whole grid. Both times the cells go and the rows keep their own height, hidden flag and
        // group.
        for (bool wholeSheet : {false, true}) {
            SCOPED_TRACE(std::string(engineName(e)) + (wholeSheet ? ": the whole sheet" : ": one column"));
            AreasBook book = newAreasBook(e);
            ISheet* s = book->getSheet(0);
            for (int r = 42; r <= 46; ++r) ASSERT_TRUE(s->writeNumber(r, 8, r, nullptr));
            ASSERT_TRUE(s->setRow(44, 30, nullptr, false));
            ASSERT_TRUE(s->setRowHidden(45, true));
            ASSERT_TRUE(s->groupRows(46, 46, true));
            ASSERT_TRUE(wholeSheet ? s->clear(0, gridOf(e).maxRow, 0, gridOf(e).maxCol) : s->clear(42, 46, 8, 8));
            auto check = [](ISheet& sheet) {
                EXPECT_EQ(sheet.cellType(44, 8), TypeEmpty);
                EXPECT_EQ(sheet.rowHeight(44), 30);
                EXPECT_TRUE(sheet.rowHidden(45));
                // Collapsed into its group.
                EXPECT_TRUE(sheet.rowHidden(46));
                EXPECT_FALSE(sheet.rowHidden(43));
                // Row settings without cells leave the used area empty, even where those rows lie
                // far down the sheet.
                EXPECT_EQ(usedOf(sheet), (Used{0, 0, 0, 0}));
            };
            check(*s);
            // The same checks run again on the saved and reloaded book, so the file keeps the row
            // settings and does not count those rows as used.
            AreasBook again = reloaded(e, *book);
            check(*again->getSheet(0));
        }
    }
}

// ---------------------------------------------------------------- the used area

TEST(AreasUsedArea, CellsAloneMakeItWhateverPathMadeThem) {
    struct Case {
        const char* what;
        std::function<void(IBook&, ISheet&)> edit;
        Used used;
    } cases[] = {
        {"nothing", [](IBook&, ISheet&) {}, {0, 0, 0, 0}},
        {"two cells", [](IBook&, ISheet& s) { s.writeNumber(2, 1, 1, nullptr), s.writeNumber(5, 3, 1, nullptr); },
         {2, 6, 1, 4}},
        {"removeCol takes a row's only cell",
         [](IBook&, ISheet& s) {
             // Removing column 3 takes the only cell of row 5, so the area shrinks to row 2 alone:
             // {2, 3, 1, 2}.
             s.writeNumber(2, 1, 1, nullptr), s.writeNumber(5, 3, 1, nullptr);
             s.removeCol(3, 3, false);
         },
         {2, 3, 1, 2}},
        {"removeRow takes the last rows",
         [](IBook&, ISheet& s) {
             for (int r = 2; r <= 5; ++r) s.writeNumber(r, 0, r, nullptr);
             s.removeRow(4, 5, false);
         },
         {2, 4, 0, 1}},
        {"insertRow and insertCol move the cells",
         [](IBook&, ISheet& s) {
             s.writeNumber(2, 1, 1, nullptr);
             // Three rows inserted at the top move the cell from row 2 to row 5, and one column
             // inserted at 1 moves it from column 1 to column 2, which gives {5, 6, 2, 3}.
             s.insertRow(0, 2, false), s.insertCol(1, 1, false);
         },
         {5, 6, 2, 3}},
        {"rows of their own without cells",
         [](IBook&, ISheet& s) {
             s.writeNumber(3, 3, 1, nullptr);
             s.setRow(10, 30, nullptr, false), s.setRowHidden(0, true), s.groupRows(12, 14, false);
             s.setCol(20, 22, 30, nullptr, false), s.groupCols(0, 1, false);
         },
         {3, 4, 3, 4}},
        {"rows of their own alone", [](IBook&, ISheet& s) { s.setRow(10, 30, nullptr, false), s.groupRows(12, 14, true); },
         {0, 0, 0, 0}},
        {"a merged area without cells", [](IBook&, ISheet& s) { s.setMerge(5, 8, 2, 4); }, {0, 0, 0, 0}},
        {"a merged area removed",
         [](IBook&, ISheet& s) {
             s.writeNumber(1, 1, 1, nullptr);
             // delMerge names a cell inside the merged area rather than its corner. With no
             // formatted corner the area made no cells, and only (1,1) is left.
             s.setMerge(5, 8, 2, 4), s.delMerge(6, 3);
         },
         {1, 2, 1, 2}},
        {"a merged area of a formatted cell",
         [](IBook& b, ISheet& s) {
             IFormat* f = b.addFormat(nullptr);
             f->setNumFormat(NumFormatPercent);
             s.writeNumber(5, 2, 1, f);
             // Because the corner has a format of its own, the merge fills rows 5-8 and columns
             // 2-4 with blank cells, and the area grows to {5, 9, 2, 5}.
             s.setMerge(5, 8, 2, 4);
         },
         {5, 9, 2, 5}},
        {"its blank cells stay when it goes",
         [](IBook& b, ISheet& s) {
             IFormat* f = b.addFormat(nullptr);
             f->setNumFormat(NumFormatPercent);
             s.writeNumber(5, 2, 1, f);
             s.setMerge(5, 8, 2, 4), s.delMerge(5, 2);
         },
         {5, 9, 2, 5}},
        {"clearing the cells at the edges",
         [](IBook&, ISheet& s) {
             for (int r = 0; r <= 5; ++r) s.writeNumber(r, r, r, nullptr);
             // The cells run down the diagonal from (0,0) to (5,5). Clearing row 5 and cell (0,0)
             // leaves (1,1) to (4,4), so {1, 5, 1, 5}.
             s.clear(5, 5, 0, 9), s.clear(0, 0, 0, 0);
         },
         {1, 5, 1, 5}},
        {"a formatted blank cell",
         [](IBook& b, ISheet& s) {
             IFormat* f = b.addFormat(nullptr);
             f->setNumFormat(NumFormatPercent);
             s.writeBlank(7, 6, f);
         },
         {7, 8, 6, 7}},
        {"copyCell", [](IBook&, ISheet& s) { s.writeNumber(1, 1, 1, nullptr), s.copyCell(1, 1, 9, 9); }, {1, 10, 1, 10}},
    };
    // Each case is checked three ways: on the sheet itself, on a copy made by insertSheet, and
    // after a save and reload.
    for (AreasEngine e : bothEngines)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(engineName(e)) + ": " + c.what);
            AreasBook book = newAreasBook(e);
            ISheet* s = book->getSheet(0);
            c.edit(*book, *s);
            EXPECT_EQ(show(usedOf(*s)), show(c.used));
            // The copy goes in at index 1, so getSheet(0) of the reloaded book is still the
            // original sheet.
            ISheet* copy = book->insertSheet(1, u"Copy", s);
            ASSERT_NE(copy, nullptr) << book->errorMessage();
            EXPECT_EQ(show(usedOf(*copy)), show(c.used));
            AreasBook again = reloaded(e, *book);
            EXPECT_EQ(show(usedOf(*again->getSheet(0))), show(c.used));
        }
}

// The used area as the cells of a window that holds every cell report it.
Used usedByCells(ISheet& s, int rows, int cols) {
    int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (s.cellType(r, c) == TypeEmpty) continue;
            if (r1 < 0) r1 = r;
            r2 = r;
            c1 = c1 < 0 ? c : std::min(c1, c);
            c2 = std::max(c2, c);
        }
    return r1 < 0 ? Used{0, 0, 0, 0} : Used{r1, r2 + 1, c1, c2 + 1};
}

TEST(AreasUsedArea, SeededEditsKeepItOnTheCells) {
    // Edits within rows 0-24 and columns 0-9; inserts stop while cells reach
    // row 30 or column 14, so that every cell stays in the window looked at.
    constexpr int rows = 25, cols = 10, windowRows = 40, windowCols = 20;
    for (AreasEngine e : bothEngines) {
        // The seed is fixed and set again for each engine, so both engines get the same 400 edits
        // on every run.
        std::mt19937 random(20261214);
        // pick(n) gives a number from 0 to n-1.
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        AreasBook book = newAreasBook(e);
        IFormat* percent = book->addFormat(nullptr);
        percent->setNumFormat(NumFormatPercent);
        ISheet* s = book->getSheet(0);
        for (int step = 0; step < 400; ++step) {
            // r2 lies up to 3 rows past r, and c2 up to 2 columns past c. clear starts 2 rows and
            // 1 column before, so it can reach off the grid's top or left edge.
            const int r = pick(rows), c = pick(cols), r2 = r + pick(4), c2 = c + pick(3);
            std::string what;
            // Cases 0 to 2 all write a number, so writes come three times as often as any other
            // edit and the sheet keeps gaining cells.
            switch (pick(13)) {
            case 0: case 1: case 2:
                what = "writeNumber", s->writeNumber(r, c, step, nullptr);
                break;
            case 3: what = "writeBlank", s->writeBlank(r, c, percent); break;
            case 4: what = "clear", s->clear(r - 2, r2, c - 1, c2); break;
            case 5: what = "removeRow", s->removeRow(r, r2, false); break;
            case 6: what = "removeCol", s->removeCol(c, c2, false); break;
            case 7:
                what = "insertRow";
                // lastRow is one past the last used row, so a last cell row of at most 28 plus up
                // to two inserted rows stays inside the 40-row window. The column guard likewise
                // keeps cells within 20 columns.
                if (s->lastRow() < 30) s->insertRow(r, r + pick(2), false);
                break;
            case 8:
                what = "insertCol";
                if (s->lastCol() < 14) s->insertCol(c, c, false);
                break;
            // groupRows gets a random collapsed flag, so hidden rows without cells also appear in
            // the mix.
            case 9: what = "setRow and groupRows", s->setRow(r, 20, nullptr, false), s->groupRows(r2, r2, pick(2)); break;
            case 10: what = "setMerge", s->setMerge(r, r2, c, c2); break;
            case 11: what = "delMerge", s->delMerge(r, c); break;
            case 12: what = "copyCell", s->copyCell(r, c, pick(rows), pick(cols)); break;
            }
            SCOPED_TRACE(std::string(engineName(e)) + ": step " + std::to_string(step) + " " + what);
            // ASSERT stops at the first step where the sheet's own used area differs from the one
            // its cells give, and the trace names that step and edit.
            ASSERT_EQ(show(usedOf(*s)), show(usedByCells(*s, windowRows, windowCols)));
            // Every fiftieth step the book is saved and reloaded. The area must survive the file,
            // and the old book is released only after reloaded has read it.
            if (step % 50 == 49) {
                const Used before = usedOf(*s);
                book = reloaded(e, *book);
                s = book->getSheet(0);
                // The format is made again in the reloaded book, so later writeBlank calls use a
                // format of the book being edited.
                percent = book->addFormat(nullptr);
                percent->setNumFormat(NumFormatPercent);
                ASSERT_EQ(show(usedOf(*s)), show(before));
            }
        }
    }
}

// ---------------------------------------------------------------- merged areas

TEST(AreasMerges, BlankCellsOnlyCarryAFormatOfTheCornersOwn) {
    for (AreasEngine e : bothEngines) {
        SCOPED_TRACE(engineName(e));
        const AreasGrid g = gridOf(e);
        AreasBook book = newAreasBook(e);
        ISheet* s = book->getSheet(0);
        // A corner of the default format: the whole sheet merges at once,
        // without a cell.
        ASSERT_TRUE(s->writeNumber(0, 0, 1, nullptr));
        // The corner keeps the default format, so merging the whole grid makes no blank cells.
        // Cell (5,5) stays empty and the used area stays the single cell at (0,0).
        ASSERT_TRUE(s->setMerge(0, g.maxRow, 0, g.maxCol)) << book->errorMessage();
        EXPECT_EQ(s->cellType(5, 5), TypeEmpty);
        EXPECT_EQ(show(usedOf(*s)), show(Used{0, 1, 0, 1}));
        ASSERT_TRUE(s->delMerge(0, 0));

        // A corner of its own format: each cell of the area carries it.
        IFormat* percent = book->addFormat(nullptr);
        percent->setNumFormat(NumFormatPercent);
        ASSERT_TRUE(s->writeNumber(2, 2, 1, percent));
        ASSERT_TRUE(s->writeNumber(3, 3, 7, nullptr));
        ASSERT_TRUE(s->setMerge(2, 4, 2, 3)) << book->errorMessage();
        // Every cell of the merged area that was empty becomes a blank cell with the corner's
        // percent format. Cell (3,3) keeps its 7.
        EXPECT_EQ(s->cellType(4, 3), TypeBlank);
        EXPECT_EQ(s->cellFormat(4, 3)->numFormat(), NumFormatPercent);
        EXPECT_EQ(s->readNumber(3, 3, nullptr), 7);
        // Cell (0,0) stays from the first merge. With the blank cells reaching (4,3), the area
        // becomes {0, 5, 0, 4}.
        EXPECT_EQ(show(usedOf(*s)), show(Used{0, 5, 0, 4}));
    }
}

TEST(AreasMerges, AnAreaTooLargeForItsBlankCellsIsRefused) {
    AreasBook book = newAreasBook(AreasEngine::Xlsx);
    ISheet* s = book->getSheet(0);
    IFormat* percent = book->addFormat(nullptr);
    percent->setNumFormat(NumFormatPercent);
    ASSERT_TRUE(s->writeNumber(0, 0, 1, percent));
    // 245 rows of 16,384 cells: just over four million.
    for (int lastRow : {244, 1048575}) {
        // A refused merge must leave no merged area and no blank cells behind. The used area stays
        // the one formatted cell at (0,0), and errorMessage must give the reason.
        EXPECT_FALSE(s->setMerge(0, lastRow, 0, 16383));
        EXPECT_NE(std::string(book->errorMessage()).find("can't carry its top-left cell's format"), std::string::npos)
            << book->errorMessage();
        EXPECT_EQ(s->mergeSize(), 0);
        EXPECT_EQ(show(usedOf(*s)), show(Used{0, 1, 0, 1}));
    }
    // Below it, the area takes its cells.
    EXPECT_TRUE(s->setMerge(0, 1, 0, 16383)) << book->errorMessage();
    EXPECT_EQ(s->cellType(1, 16383), TypeBlank);
    // The binary grid holds its blank cells whole.
    AreasBook xls = newAreasBook(AreasEngine::Xls);
    IFormat* xlsPercent = xls->addFormat(nullptr);
    xlsPercent->setNumFormat(NumFormatPercent);
    ASSERT_TRUE(xls->getSheet(0)->writeNumber(0, 0, 1, xlsPercent));
    // 2,001 rows across all 256 binary columns make 512,256 cells. The binary engine must accept
    // them and fill the last cell as a blank.
    EXPECT_TRUE(xls->getSheet(0)->setMerge(0, 2000, 0, 255)) << xls->errorMessage();
    EXPECT_EQ(xls->getSheet(0)->cellType(2000, 255), TypeBlank);
}

}  // namespace

