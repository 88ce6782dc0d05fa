// Small edits whose answers the two engines once gave differently, each run
// on both engines in memory and after a save: what every case answers is
// the same text in both.
#include "engine/tabulix.h"
#include "tests/sheet/SheetTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

using namespace tabulix;

namespace {

// An edit, what it answers, and what the sheet then shows: in memory and
// again after a save.
struct EditCase;

// Runs each edit case on a fresh book of the engine picked by the test parameter (true creates an
// xlsx book, false an xls book), records the call's answer with the book's message, and describes
// the sheet as text. The book is then saved to raw bytes and loaded into a new book of the same
// engine, and the description is compared again. check drives the order fresh, edit, shown,
// reload, shown, so a case passes only if both engines produce the same text before and after a
// save. The expected strings are the same on both engines, except where the insert test builds
// them from the grid's limits.
class EditsAlike : public ::testing::TestWithParam<bool> {
public:
    // fresh runs again at the start of every check, so each case gets its own book and the book
    // made here is replaced before any case runs.
    void SetUp() override { fresh(); }
    void fresh() {
        book.reset(GetParam() ? createXlsxBook() : createXlsBook());
        sheet = book->addSheet(u"Sheet1", nullptr);
        ASSERT_NE(sheet, nullptr);
        // A wrapping format is made in each new book for the cases to apply. reload does not
        // rebuild it, so code that runs after a save reads formats back from the cells instead of
        // using wrap.
        wrap = book->addFormat(nullptr);
        wrap->setWrap(true);
    }
    // The book saved and read again in its place.
    void reload() {
        // reload is void so that the ASSERTs inside it can return early; a failed save or load
        // stops the case with the book's message.
        const char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
        // The bytes are copied before the old book is replaced, so the load never reads from a
        // buffer that the old book handed out.
        const std::string bytes(data, size);
        book.reset(GetParam() ? createXlsxBook() : createXlsBook());
        ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << book->errorMessage();
        // The old sheet pointer belonged to the replaced book, so the first sheet is fetched again
        // from the loaded book.
        sheet = book->getSheet(0);
    }
    // A call's answer with the book's message.
    std::string answer(bool ok) { return std::string(ok ? "true " : "false ") + book->errorMessage(); }
    // A cell's type, number with the reader's message, and whether its format wraps.
    std::string cell(int row, int col) {
        IFormat* f = sheet->cellFormat(row, col);
        // Indexed by the value of cellType, so the order of these names must follow CellType's
        // order.
        static const char* const types[] = {"empty", "number", "text", "boolean", "blank", "error"};
        std::string out = types[sheet->cellType(row, col)];
        // Only numbers show a value, together with the message readNumber leaves behind.
        // std::to_string prints six decimals, so 7 reads as "7.000000".
        if (sheet->cellType(row, col) == TypeNumber) {
            const double value = sheet->readNumber(row, col, nullptr);
            out += " " + std::to_string(value) + " (" + book->errorMessage() + ")";
        }
        // " wrap" is added only when the cell has a format and that format wraps; a null format
        // adds nothing.
        return out + (f && f->wrap() ? " wrap" : "");
    }
    void check(const EditCase& c);

    ledgerline::test::BookPtr book;
    ISheet* sheet = nullptr;
    IFormat* wrap = nullptr;
};

// edit returns the answer text and shown describes the sheet; expected is the two joined as
// "answer | shown".
struct EditCase {
    const char* what;
    std::function<std::string(EditsAlike&, ISheet&)> edit;
    std::function<std::string(EditsAlike&, ISheet&)> shown;
    const char* expected;
};

void EditsAlike::check(const EditCase& c) {
    SCOPED_TRACE(c.what);
    fresh();
    // The answer is taken once, in memory, and reused after the save, so only the shown half is
    // really checked again.
    const std::string answered = c.edit(*this, *sheet);
    EXPECT_EQ(answered + " | " + c.shown(*this, *sheet), c.expected);
    reload();
    EXPECT_EQ(answered + " | " + c.shown(*this, *sheet), c.expected) << "after a save";
}

// A1 is never written in a fresh book, so every case copies an empty cell.
TEST_P(EditsAlike, CopyOfAnEmptyCellEmptiesTheDestination) {
    const EditCase cases[] = {
        {"onto a number with a format",
         [](EditsAlike& t, ISheet& s) {
             s.writeNumber(7, 3, 1, t.wrap);
             return t.answer(s.copyCell(0, 0, 7, 3));
         },
         [](EditsAlike& t, ISheet&) { return t.cell(7, 3); }, "true ok | blank wrap"},
        {"onto a number without one",
         [](EditsAlike& t, ISheet& s) {
             s.writeNumber(7, 3, 1, nullptr);
             return t.answer(s.copyCell(0, 0, 7, 3));
         },
         [](EditsAlike& t, ISheet&) { return t.cell(7, 3); }, "true ok | blank"},
        {"onto nothing",
         [](EditsAlike& t, ISheet& s) {
             s.writeNumber(1, 1, 1, nullptr);
             return t.answer(s.copyCell(0, 0, 7, 3));
         },
         [](EditsAlike& t, ISheet& s) {
             // Writing row index 1 makes lastRow 2, so lastRow is one past the last used row; the
             // copy onto nothing does not raise it to 8.
             return t.cell(7, 3) + ", last row " + std::to_string(s.lastRow());
         },
         "true ok | empty, last row 2"},
    };
    for (const EditCase& c : cases) check(c);
}

TEST_P(EditsAlike, FormulaWithoutACachedNumberReadsZero) {
    const EditCase cases[] = {
        {"without a format",
         [](EditsAlike& t, ISheet& s) { return t.answer(s.writeFormula(0, 0, u"1+1", nullptr)); },
         [](EditsAlike& t, ISheet&) { return t.cell(0, 0); }, "true ok | number 0.000000 (ok)"},
        {"with a format",
         [](EditsAlike& t, ISheet& s) { return t.answer(s.writeFormula(2, 1, u"SUM(A1:A2)", t.wrap)); },
         [](EditsAlike& t, ISheet& s) {
             IFormat* read = nullptr;
             // The second argument receives the format found on the formula cell.
             s.readNumber(2, 1, &read);
             return t.cell(2, 1) + (read && read->wrap() ? ", read with wrap" : ", read without a format");
         },
         "true ok | number 0.000000 (ok) wrap, read with wrap"},
    };
    for (const EditCase& c : cases) check(c);
}

TEST_P(EditsAlike, PageBreakSetTwiceStaysOneAndAMissingOneIsNotFound) {
    // Lists the row breaks, then the column breaks, by index, so a break set twice would show up
    // as a repeated number.
    auto breaks = [](EditsAlike&, ISheet& s) {
        std::string out = "rows";
        for (int i = 0; i < s.getHorzPageBreakSize(); ++i) out += " " + std::to_string(s.getHorzPageBreak(i));
        out += ", cols";
        for (int i = 0; i < s.getVertPageBreakSize(); ++i) out += " " + std::to_string(s.getVertPageBreak(i));
        return out;
    };
    const EditCase cases[] = {
        {"a row break set twice",
         [](EditsAlike& t, ISheet& s) {
             s.setHorzPageBreak(4, true);
             return t.answer(s.setHorzPageBreak(4, true));
         },
         breaks, "true ok | rows 4, cols"},
        {"a column break set twice",
         [](EditsAlike& t, ISheet& s) {
             s.setVertPageBreak(2, true);
             return t.answer(s.setVertPageBreak(2, true));
         },
         breaks, "true ok | rows, cols 2"},
        {"a row break removed from a sheet without breaks",
         [](EditsAlike& t, ISheet& s) { return t.answer(s.setHorzPageBreak(4, false)); }, breaks,
         "false pagebreak not found | rows, cols"},
        {"a column break removed from a sheet without breaks",
         [](EditsAlike& t, ISheet& s) { return t.answer(s.setVertPageBreak(2, false)); }, breaks,
         "false pagebreak not found | rows, cols"},
        {"a row break removed twice",
         [](EditsAlike& t, ISheet& s) {
             s.setHorzPageBreak(4, true);
             s.setHorzPageBreak(4, false);
             return t.answer(s.setHorzPageBreak(4, false));
         },
         breaks, "false pagebreak not found | rows, cols"},
        {"a row break the sheet lacks among others",
         [](EditsAlike& t, ISheet& s) {
             // Removing a missing break fails with "pagebreak not found" and leaves the existing
             // break at 6 in place.
             s.setHorzPageBreak(6, true);
             return t.answer(s.setHorzPageBreak(4, false));
         },
         breaks, "false pagebreak not found | rows 6, cols"},
    };
    for (const EditCase& c : cases) check(c);
}

TEST_P(EditsAlike, OpenGroupLeavesHiddenRowsAndColumnsHidden) {
    // Checks rows 8 to 11 and columns 1 to 4, which cover every row and column the cases group or
    // hide.
    auto hidden = [](EditsAlike&, ISheet& s) {
        std::string out = "hidden rows";
        for (int r = 8; r <= 11; ++r)
            if (s.rowHidden(r)) out += " " + std::to_string(r);
        out += ", cols";
        for (int c = 1; c <= 4; ++c)
            if (s.colHidden(c)) out += " " + std::to_string(c);
        return out;
    };
    const EditCase cases[] = {
        {"rows grouped open",
         [](EditsAlike& t, ISheet& s) {
             s.setRowHidden(10, true);
             return t.answer(s.groupRows(9, 10, false));
         },
         hidden, "true ok | hidden rows 10, cols"},
        {"rows grouped folded",
         [](EditsAlike& t, ISheet& s) {
             // Folding rows 8 and 9 hides them; row 10 stays hidden even though it lies outside
             // the group.
             s.setRowHidden(10, true);
             return t.answer(s.groupRows(8, 9, true));
         },
         hidden, "true ok | hidden rows 8 9 10, cols"},
        {"columns grouped open",
         [](EditsAlike& t, ISheet& s) {
             s.setColHidden(3, true);
             return t.answer(s.groupCols(2, 3, false));
         },
         hidden, "true ok | hidden rows, cols 3"},
    };
    for (const EditCase& c : cases) check(c);
}

// An insert that would push a cell (a formatted blank too) or a part of a
// merged area off the grid is refused with the grid's message and nothing
// changed; the format of an empty row pushed off goes, as in Excel.
TEST_P(EditsAlike, InsertPushingContentOffTheGridIsRefused) {
    const bool xlsx = GetParam();
    // The last zero-based row and column of each engine's grid; the refusal messages quote them as
    // the range's upper end.
    const int lastRow = xlsx ? 1048575 : 65535, lastCol = xlsx ? 16383 : 255;
    const std::string rowLimit = "false row must be in range 0-" + std::to_string(lastRow);
    const std::string colLimit = "false col must be in range 0-" + std::to_string(lastCol);
    // Rows and columns near the grid's end are named from it ("L-1").
    auto line = [](int at, int last) { return at > 100 ? "L" + (at == last ? "" : std::to_string(at - last)) : std::to_string(at); };
    auto shown = [&](EditsAlike& t, ISheet& s) {
        std::string out;
        // Probes the last two rows and the last column, where pushed cells would fall off, and
        // rows 20 and 21, where a shifted cell lands. Empty probes add nothing.
        for (const auto& [r, c] : {std::pair{lastRow, 0}, {lastRow - 1, 0}, {0, lastCol}, {20, 0}, {21, 0}})
            out += t.cell(r, c) == "empty" ? "" : line(r, lastRow) + "," + line(c, lastCol) + " " + t.cell(r, c) + "; ";
        for (int i = 0; i < s.mergeSize(); ++i) {
            int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
            s.merge(i, &r1, &r2, &c1, &c2);
            out += "merge " + line(r1, lastRow) + "-" + line(r2, lastRow) + "," + line(c1, lastCol) + "-" +
                   line(c2, lastCol) + "; ";
        }
        // The last row's own height and format, against a row never set.
        const bool plain = s.rowHeight(lastRow) == s.rowHeight(30) && t.cell(lastRow, 9) == t.cell(30, 9);
        return out + (plain ? "row L plain" : "row L set");
    };
    struct Case {
        const char* what;
        std::function<bool(EditsAlike&, ISheet&)> edit;
        std::string expected;
    };
    const Case cases[] = {
        {"a number in the last row",
         [&](EditsAlike&, ISheet& s) { return s.writeNumber(lastRow, 0, 7, nullptr) && s.insertRow(10, 10, false); },
         rowLimit + " | L,0 number 7.000000 (ok); row L plain"},
        {"a formatted blank in the last row",
         [&](EditsAlike& t, ISheet& s) { return s.writeBlank(lastRow, 0, t.wrap) && s.insertRow(10, 12, false); },
         rowLimit + " | L,0 blank wrap; row L plain"},
        {"a number three rows before the last, three rows inserted",
         [&](EditsAlike&, ISheet& s) { return s.writeNumber(lastRow - 3, 0, 7, nullptr) && s.insertRow(10, 12, false); },
         "true ok | L,0 number 7.000000 (ok); row L plain"},
        {"a number in the last column",
         [&](EditsAlike&, ISheet& s) { return s.writeNumber(0, lastCol, 7, nullptr) && s.insertCol(3, 3, false); },
         colLimit + " | 0,L number 7.000000 (ok); row L plain"},
        {"a merged area over the last two rows",
         [&](EditsAlike&, ISheet& s) { return s.setMerge(lastRow - 1, lastRow, 0, 1) && s.insertRow(10, 10, false); },
         rowLimit + " | merge L-1-L,0-1; row L plain"},
        {"a merged area across the band reaching the last row",
         [&](EditsAlike&, ISheet& s) { return s.setMerge(5, lastRow, 2, 2) && s.insertRow(10, 11, false); },
         rowLimit + " | merge 5-L,2-2; row L plain"},
        {"a merged area over the last column",
         [&](EditsAlike&, ISheet& s) { return s.setMerge(0, 1, lastCol - 1, lastCol) && s.insertCol(3, 3, false); },
         colLimit + " | merge 0-1,L-1-L; row L plain"},
        {"a merged area that ends before the pushed rows",
         [&](EditsAlike&, ISheet& s) { return s.setMerge(5, 20, 0, 0) && s.insertRow(10, 10, false); },
         "true ok | merge 5-9,0-0; merge 11-21,0-0; row L plain"},
        {"a number in a formatted last row",
         [&](EditsAlike& t, ISheet& s) {
             return s.setRow(lastRow, 30, t.wrap, false) && s.writeNumber(lastRow, 0, 7, nullptr) &&
                    s.insertRow(10, 10, false);
         },
         rowLimit + " | L,0 number 7.000000 (ok) wrap; row L set"},
        {"a formatted empty last row",
         [&](EditsAlike& t, ISheet& s) {
             // Only the number at row 20 moves, to row 21. The last row holds no cell, so the
             // insert succeeds and that row's height and format go.
             return s.writeNumber(20, 0, 1, nullptr) && s.setRow(lastRow, 30, t.wrap, false) &&
                    s.insertRow(10, 10, false);
         },
         "true ok | 21,0 number 1.000000 (ok); row L plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // Here the edit returns a bool, and the same fresh, edit, shown, reload, shown order as
        // check is repeated with this test's own shown.
        const std::string answered = answer(c.edit(*this, *sheet));
        EXPECT_EQ(answered + " | " + shown(*this, *sheet), c.expected);
        reload();
        EXPECT_EQ(answered + " | " + shown(*this, *sheet), c.expected) << "after a save";
    }
}

// Every call that keeps an area takes its corners either way round and keeps
// them first before last, as files hold areas: named ranges, the print area
// and titles, hyperlinks and ignored errors.
TEST_P(EditsAlike, AreasGivenTheWrongWayRoundAreKeptInOrder) {
    auto areas = [](EditsAlike&, ISheet& s) {
        std::string out;
        int r1 = -1, r2 = -1, c1 = -1, c2 = -1;
        auto rows = [&] { return std::to_string(r1) + "-" + std::to_string(r2); };
        auto cols = [&] { return std::to_string(c1) + "-" + std::to_string(c2); };
        // A name is found by lookup and again by walking the list; the walk shows whether setting
        // the name again replaced the entry or added a second one.
        if (s.getNamedRange(u"Back", &r1, &r2, &c1, &c2, -2, nullptr)) out += "name " + rows() + " x " + cols() + "; ";
        for (int i = 0; i < s.namedRangeSize(); ++i)
            if (const char16_t* name = s.namedRange(i, &r1, &r2, &c1, &c2, nullptr, nullptr);
                name && std::u16string_view(name) == u"Back")
                out += "listed " + rows() + " x " + cols() + "; ";
        // Each getter reports only when the area exists, so a case shows only the areas it set.
        if (s.printArea(&r1, &r2, &c1, &c2)) out += "print area " + rows() + " x " + cols() + "; ";
        if (s.printRepeatRows(&r1, &r2)) out += "title rows " + rows() + "; ";
        if (s.printRepeatCols(&c1, &c2)) out += "title cols " + cols() + "; ";
        for (int i = 0; i < s.hyperlinkSize(); ++i)
            if (s.hyperlink(i, &r1, &r2, &c1, &c2)) out += "link " + rows() + " x " + cols() + "; ";
        return out;
    };
    auto unread = [](EditsAlike&, ISheet&) { return std::string("not read back"); };
    const EditCase cases[] = {
        {"a named range",
         [](EditsAlike& t, ISheet& s) { return t.answer(s.setNamedRange(u"Back", 5, 2, 3, 1, -1, false)); }, areas,
         "true ok | name 2-5 x 1-3; listed 2-5 x 1-3; "},
        {"a named range reversed in its rows",
         [](EditsAlike& t, ISheet& s) { return t.answer(s.setNamedRange(u"Back", 5, 2, 1, 3, 0, false)); }, areas,
         "true ok | name 2-5 x 1-3; listed 2-5 x 1-3; "},
        {"a named range reversed in its columns",
         [](EditsAlike& t, ISheet& s) { return t.answer(s.setNamedRange(u"Back", 2, 5, 3, 1, -2, true)); }, areas,
         "true ok | name 2-5 x 1-3; listed 2-5 x 1-3; "},
        {"a named range set again",
         [](EditsAlike& t, ISheet& s) {
             s.setNamedRange(u"Back", 2, 5, 1, 3, -1, false);
             // Both corners are given reversed; the name is kept once, at 6-9 x 0-4.
             return t.answer(s.setNamedRange(u"Back", 9, 6, 4, 0, -1, false));
         },
         areas, "true ok | name 6-9 x 0-4; listed 6-9 x 0-4; "},
        {"a print area",
         [](EditsAlike& t, ISheet& s) {
             s.setPrintArea(5, 2, 3, 1);
             return t.answer(true);
         },
         areas, "true ok | print area 2-5 x 1-3; "},
        {"title rows and columns",
         [](EditsAlike& t, ISheet& s) {
             s.setPrintRepeatRows(5, 2);
             s.setPrintRepeatCols(3, 1);
             return t.answer(true);
         },
         areas, "true ok | title rows 2-5; title cols 1-3; "},
        {"title columns, then rows",
         [](EditsAlike& t, ISheet& s) {
             // Setting columns first and then rows keeps both ranges, each put in order.
             s.setPrintRepeatCols(7, 0);
             s.setPrintRepeatRows(1, 0);
             return t.answer(true);
         },
         areas, "true ok | title rows 0-1; title cols 0-7; "},
        {"a hyperlink",
         [](EditsAlike& t, ISheet& s) {
             s.addHyperlink(u"https://example.com/", 5, 2, 3, 1);
             return t.answer(true);
         },
         areas, "true ok | link 2-5 x 1-3; "},
        {"a hyperlink to a place in the book, reversed in its columns",
         [](EditsAlike& t, ISheet& s) {
             s.addHyperlink(u"Sheet1!A1", 2, 5, 3, 1);
             return t.answer(true);
         },
         areas, "true ok | link 2-5 x 1-3; "},
        // Ignored errors are not read back: the same area given in order is
        // the one already there.
        {"an ignored error, then the same in order",
         [](EditsAlike& t, ISheet& s) {
             // The first call gives the corners the other way round. Because it stores them in
             // order, the second call with the same corners in order is refused as a duplicate.
             s.addIgnoredError(5, 3, 2, 1, IgnoredErrorNumberAsText);
             return t.answer(s.addIgnoredError(2, 1, 5, 3, IgnoredErrorNumberAsText));
         },
         unread, "false ignored error already exists | not read back"},
    };
    for (const EditCase& c : cases) check(c);
}

// The parameter also names the instances: true runs as "xlsx", false as "xls".
INSTANTIATE_TEST_SUITE_P(Engines, EditsAlike, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "xlsx" : "xls"; });

}  // namespace
