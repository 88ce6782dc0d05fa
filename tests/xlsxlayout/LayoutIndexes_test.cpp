// Merged areas, page breaks, row groups and col entries through long runs of
// edits: what the sheet answers stays what its bound lists hold, through
// inserts, removals, clears, copies of the sheet, loads and saves.
#include "LayoutTestSupport.h"

#include "engine/ColumnWidth.h"

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace tabulix;
using namespace ledgerline::test;

namespace {

// ---------------------------------------------------------------- merges

// getMerge of every cell of the window answers as the first area of the list
// that holds the cell, read from the list itself.
void expectMergesAnswerAsTheList(XMLBook& book, XMLSheet& sheet, int rows, int cols, const std::string& step) {
    // The expected areas are parsed from the mergeCells list in its stored order, so the check
    // keeps no model of its own. Whatever the edits did, the list is the truth, and every lookup
    // the sheet answers must agree with it.
    std::vector<std::array<int, 4>> areas;
    if (const auto* merges = std::as_const(sheet.root()).get_mergeCells())
        for (size_t i = 0; i < merges->size_mergeCell(); ++i) {
            const CellArea a = CellArea::read(merges->get_mergeCell(i).get_ref());
            areas.push_back({a.rowFirst, a.rowLast, a.colFirst, a.colLast});
        }
    ASSERT_EQ(sheet.mergeSize(), int(areas.size())) << step;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // When areas overlap, as areas read from a file may, getMerge must give the first one
            // in list order, so the loop stops at that one.
            const std::array<int, 4>* expected = nullptr;
            for (const auto& a : areas)
                if (a[0] <= r && r <= a[1] && a[2] <= c && c <= a[3]) {
                    expected = &a;
                    break;
                }
            // The outputs start at -9, so a hit that does not write all four corners fails the
            // comparison.
            std::array<int, 4> got{-9, -9, -9, -9};
            bool found = sheet.getMerge(r, c, &got[0], &got[1], &got[2], &got[3]);
            // ASSERT only leaves this helper; a caller that carries on after a failure has to
            // check HasFatalFailure itself.
            ASSERT_EQ(found, expected != nullptr) << step << " at " << r << "," << c << ": " << mergesOf(sheet);
            if (found) {
                ASSERT_EQ(got, *expected) << step << " at " << r << "," << c << ": " << mergesOf(sheet);
            } else {
                ASSERT_STREQ(book.errorMessage(), "this cell isn't in merging block");
            }
        }
}

// The order here must match the names table in describe, which is indexed by the enumerator's
// value.
enum class MergeOp { Set, Del, DelAt, InsertRows, InsertCols, RemoveRows, RemoveCols, Clear, Copy, Reload };

// For Set and Clear the fields are first row, last row, first column and last column. Del takes a
// cell's row and column in a and b, and DelAt takes an index in a. Inserts and removals take a
// first and last index in a and b. Fields a step does not use stay 0.
struct MergeStep {
    MergeOp op;
    int a = 0, b = 0, c = 0, d = 0;
};

// Runs one step on the book's first sheet; Copy and Reload put another sheet
// in its place: a copy made by the book, or the sheet of the book read back.
void runMergeStep(std::unique_ptr<XMLBook>& book, XMLSheet*& sheet, const MergeStep& s) {
    switch (s.op) {
    case MergeOp::Set: sheet->setMerge(s.a, s.b, s.c, s.d); break;
    case MergeOp::Del: sheet->delMerge(s.a, s.b); break;
    case MergeOp::DelAt: sheet->delMergeByIndex(s.a); break;
    case MergeOp::InsertRows: sheet->insertRow(s.a, s.b, false); break;
    case MergeOp::InsertCols: sheet->insertCol(s.a, s.b, false); break;
    case MergeOp::RemoveRows: sheet->removeRow(s.a, s.b, false); break;
    case MergeOp::RemoveCols: sheet->removeCol(s.a, s.b, false); break;
    case MergeOp::Clear: sheet->clear(s.a, s.b, s.c, s.d); break;
    case MergeOp::Copy: {
        // The counter is static, so each copy made in the process gets a fresh name, across cases
        // as well as within one.
        static int copies = 0;
        std::u16string name = u"copy" + wide(std::to_string(++copies).c_str());
        auto* copy = static_cast<XMLSheet*>(book->addSheet(name.c_str(), sheet));
        ASSERT_NE(copy, nullptr) << book->errorMessage();
        // The copy is appended after the original, so deleting index 0 leaves the copy as the
        // book's first sheet, the one later steps work on.
        ASSERT_TRUE(book->delSheet(0)) << book->errorMessage();
        sheet = copy;
        break;
    }
    // Reassigning the unique_ptr destroys the old book, so the sheet pointer is fetched again from
    // the new one; that is why both are taken by reference.
    case MergeOp::Reload:
        book = reloaded(*book);
        sheet = static_cast<XMLSheet*>(book->getSheet(0));
        break;
    }
}

std::string describe(const MergeStep& s) {
    static const char* names[] = {"set", "del", "delAt", "insertRows", "insertCols", "removeRows", "removeCols",
                                  "clear", "copy", "reload"};
    return std::string(names[int(s.op)]) + "(" + std::to_string(s.a) + "," + std::to_string(s.b) + "," +
           std::to_string(s.c) + "," + std::to_string(s.d) + ")";
}

// Each case starts a new book, checks every cell of a 12 by 10 window after each step, and
// compares the final list. In the second case, inserting rows 2..3 splits B2:C5 into B2:C2 and
// B5:C7 and moves A7:D7 to A9:D9. Inserting column 2 then splits each area spanning column C, so
// A9:D9 becomes A9:B9 and D9:E9. In the fourth case, Clear(1,1,1,1) takes only A1:B2 and
// Clear(4,6,4,6) takes only D4:E5.
TEST(LayoutIndexes, MergedAreasFoundAsListedThroughEdits) {
    using enum MergeOp;
    struct Case {
        const char* name;
        std::vector<MergeStep> steps;
        const char* merges;  // the list at the end
    } cases[] = {
        {"areas added, found and removed by cell and by place",
         {{Set, 1, 3, 1, 3}, {Set, 0, 0, 0, 0}, {Set, 4, 8, 4, 5}, {Set, 0, 1, 6, 7}, {Set, 2, 5, 2, 2},
          {Del, 2, 2}, {Del, 2, 2}, {DelAt, 0}, {Set, 1, 3, 1, 3}, {Set, 10, 40, 0, 0}},
         "E5:F9 G1:H2 B2:D4 A11:A41 #4"},
        {"inserted rows and columns split and move areas",
         {{Set, 1, 4, 1, 2}, {Set, 6, 6, 0, 3}, {InsertRows, 2, 3}, {Set, 2, 3, 1, 2}, {InsertCols, 2, 2},
          {Set, 0, 0, 2, 2}, {Del, 5, 4}},
         "B2:B2 A9:B9 B5:B7 B3:B4 D2:D2 D9:E9 D5:D7 D3:D4 C1:C1 #9"},
        {"removed rows and columns shrink and drop areas",
         {{Set, 1, 4, 1, 2}, {Set, 6, 6, 0, 3}, {Set, 8, 9, 5, 6}, {RemoveRows, 2, 3}, {RemoveCols, 0, 1},
          {RemoveRows, 4, 4}, {Set, 4, 4, 0, 3}, {Del, 1, 0}}, "D6:E7 A5:D5 #2"},
        {"a clear takes the areas it meets and only those",
         {{Set, 0, 1, 0, 1}, {Set, 0, 1, 3, 4}, {Set, 3, 4, 0, 1}, {Set, 3, 4, 3, 4}, {Clear, 1, 1, 1, 1},
          {Set, 1, 2, 1, 2}, {Clear, 9, 9, 9, 9}, {Clear, 4, 6, 4, 6}}, "D1:E2 A4:B5 B2:C3 #3"},
        {"the last area removed, none is found and new ones are",
         {{Set, 1, 2, 1, 2}, {DelAt, 0}, {Set, 0, 0, 0, 1}, {Del, 0, 1}, {Set, 3, 3, 3, 4}, {Set, 5, 6, 5, 5}},
         "D4:E4 F6:F7 #2"},
        {"a copy of the sheet and a saved and read book know their areas",
         {{Set, 1, 2, 1, 2}, {Set, 5, 6, 0, 4}, {Copy}, {Del, 2, 2}, {Set, 0, 0, 5, 6}, {Reload},
          {Set, 8, 9, 8, 9}, {Del, 6, 4}, {Copy}, {DelAt, 1}, {Set, 1, 1, 1, 1}},
         "F1:G1 B2:B2 #2"},
    };
    for (const auto& c : cases) {
        auto book = std::make_unique<XMLBook>();
        auto* sheet = static_cast<XMLSheet*>(book->addSheet(u"S", nullptr));
        for (const auto& step : c.steps) {
            runMergeStep(book, sheet, step);
            expectMergesAnswerAsTheList(*book, *sheet, 12, 10, std::string(c.name) + ": " + describe(step));
        }
        EXPECT_EQ(mergesOf(*sheet), c.merges) << c.name;
    }
}

// Areas read from a file stay as they came and are found where they lie on
// the sheet: a single cell, corners given with $, corners reversed, a text
// that names no area, and areas reaching past the sheet or overlapping.
TEST(LayoutIndexes, MergedAreasReadFromAFile) {
    XMLBook book;
    auto sheet = sheetOf(book,
                         "<sheetData/><mergeCells count=\"9\"><mergeCell ref=\"C3\"/><mergeCell ref=\"$A$1:B2\"/>"
                         "<mergeCell ref=\"B5:A4\"/><mergeCell ref=\"garbage\"/><mergeCell ref=\"F1:XFE2\"/>"
                         "<mergeCell ref=\"A2:C3\"/><mergeCell ref=\"A1:A1\"/><mergeCell ref=\"D1:D1048577\"/>"
                         "<mergeCell ref=\"E:E\"/></mergeCells>");
    expectMergesAnswerAsTheList(book, *sheet, 8, 8, "as read");
    int r1 = -9, r2 = -9, c1 = -9, c2 = -9;
    // F1:XFE2 reaches one column past the last, 16383. It is still found there, and its last
    // column comes back as stored, 16384.
    ASSERT_TRUE(sheet->getMerge(0, 16383, &r1, &r2, &c1, &c2));
    EXPECT_EQ((std::vector<int>{r1, r2, c1, c2}), (std::vector<int>{0, 1, 5, 16384}));
    // D1:D1048577 is likewise found on the last row, 1048575, with its stored last row 1048576.
    ASSERT_TRUE(sheet->getMerge(1048575, 3, &r1, &r2, &c1, &c2));
    EXPECT_EQ((std::vector<int>{r1, r2, c1, c2}), (std::vector<int>{0, 1048576, 3, 3}));
    struct Step {
        std::function<bool(XMLSheet&)> run;
        bool result;
    } steps[] = {
        {[](XMLSheet& s) { return s.setMerge(6, 6, 4, 4); }, true},
        {[](XMLSheet& s) { return s.setMerge(0, 0, 3, 3); }, false},      // meets D1:D1048577
        {[](XMLSheet& s) { return s.setMerge(1, 1, 16383, 16383); }, false},  // meets F1:XFE2
        {[](XMLSheet& s) { return s.delMerge(2, 2); }, true},              // C3, the first
        {[](XMLSheet& s) { return s.delMerge(2, 2); }, true},              // then A2:C3
        {[](XMLSheet& s) { return s.insertRow(1, 1, false); }, true},
        {[](XMLSheet& s) { return s.removeCol(0, 0, false); }, true},
        {[](XMLSheet& s) { return s.clear(0, 2, 0, 1); }, true},
        {[](XMLSheet& s) { return s.delMergeByIndex(0); }, true},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(steps[i].run(*sheet), steps[i].result) << i << ": " << book.errorMessage();
        expectMergesAnswerAsTheList(book, *sheet, 8, 8, "step " + std::to_string(i));
    }
}

// A long seeded run of every kind of edit, the answers checked after each.
TEST(LayoutIndexes, MergedAreasThroughARandomRunOfEdits) {
    // The fixed seed makes every run the same, so a failing step number always points at the same
    // edit.
    std::mt19937 random(47);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto book = std::make_unique<XMLBook>();
    auto* sheet = static_cast<XMLSheet*>(book->addSheet(u"S", nullptr));
    for (int i = 0; i < 400; ++i) {
        MergeStep step;
        // Each area a Set or Clear names starts below row 14 and column 10 and reaches at most two
        // further, inside the 18 by 14 window that is checked.
        int r = pick(14), c = pick(10);
        // Of the 20 choices, ten are Set, three are Del and each other kind gets one. Choice 6
        // copies the sheet on odd steps and reloads the book on even ones.
        switch (pick(20)) {
        case 0: step = {MergeOp::InsertRows, r, r + pick(2)}; break;
        case 1: step = {MergeOp::InsertCols, c, c + pick(2)}; break;
        case 2: step = {MergeOp::RemoveRows, r, r + pick(2)}; break;
        case 3: step = {MergeOp::RemoveCols, c, c + pick(2)}; break;
        case 4: step = {MergeOp::Clear, r, r + pick(3), c, c + pick(3)}; break;
        case 5: step = {MergeOp::DelAt, pick(4)}; break;
        case 6: step = {i % 2 ? MergeOp::Copy : MergeOp::Reload}; break;
        case 7: case 8: case 9: step = {MergeOp::Del, r, c}; break;
        default: step = {MergeOp::Set, r, r + pick(3), c, c + pick(3)}; break;
        }
        runMergeStep(book, sheet, step);
        expectMergesAnswerAsTheList(*book, *sheet, 18, 14, "step " + std::to_string(i) + " " + describe(step));
        // The helper's ASSERT only returns from the helper, so the run stops here instead of
        // piling later failures on top of the first.
        if (HasFatalFailure()) return;
    }
}

// A clear that takes many areas at once keeps the others in their order.
TEST(LayoutIndexes, ClearTakingManyAreas) {
    XMLBook book;
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
    std::string kept;
    // This builds 30 areas, each two rows by one column, at even rows 0..10 and even columns 0..8.
    for (int r = 0; r < 12; r += 2)
        for (int c = 0; c < 10; c += 2) {
            ASSERT_TRUE(sheet->setMerge(r, r + 1, c, c));
            // This CellArea takes first row, first column, last row, last column, which differs
            // from setMerge's order. Only the column 8 areas are expected to survive.
            if (c == 8) kept += narrow(CellArea{r, c, r + 1, c}.text()) + " ";
        }
    ASSERT_TRUE(sheet->clear(1, 10, 0, 6));
    EXPECT_EQ(mergesOf(*sheet), kept + "#6");
    expectMergesAnswerAsTheList(book, *sheet, 14, 12, "cleared");
    ASSERT_TRUE(sheet->setMerge(0, 3, 0, 5));
    expectMergesAnswerAsTheList(book, *sheet, 14, 12, "set after");
}

// A sort moves the areas of one row with their rows; they are found there.
TEST(LayoutIndexes, MergedAreasFoundWhereASortMovedThem) {
    // Rows 1..4 of column A hold 1..4, and the filter spans A1:D5, so sorting on its first column
    // reorders those rows.
    XMLBook book;
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
    for (int r = 1; r <= 4; ++r) sheet->writeNumber(r, 0, r, nullptr);
    IAutoFilter* filter = sheet->autoFilter();
    filter->setRef(0, 4, 0, 3);
    ASSERT_TRUE(filter->setSort(0, true));
    ASSERT_TRUE(sheet->setMerge(4, 4, 1, 2));
    ASSERT_TRUE(sheet->setMerge(1, 1, 2, 3));
    ASSERT_TRUE(sheet->setMerge(6, 7, 0, 1));
    // The result shows the rows holding 4 and 1 trading places: B5:C5 ends on row 2 as B2:C2, and
    // C2:D2 ends on row 5 as C5:D5. A7:B8 lies below the filter and stays put. The list keeps its
    // order; only the areas' rows change.
    sheet->applyFilter();
    ASSERT_STREQ(book.errorMessage(), "ok");
    EXPECT_EQ(mergesOf(*sheet), "B2:C2 C5:D5 A7:B8 #3");
    expectMergesAnswerAsTheList(book, *sheet, 10, 6, "sorted");
}

// ---------------------------------------------------------------- page breaks

// The ids of a break list in order, then "#" count and manualBreakCount.
template <class List>
std::string breaksOf(const List* list) {
    // A null list reads as "none". A break without an id prints "-", and "m" follows whenever man
    // is present, whatever its value.
    if (!list) return "none";
    std::string out;
    for (size_t i = 0; i < list->size_brk(); ++i) {
        const auto& b = list->get_brk(i);
        out += (b.isset_id() ? std::to_string(b.get_id()) : std::string("-")) + (b.isset_man() ? "m " : " ");
    }
    return out + "#" + std::to_string(list->get_count()) + "/" + std::to_string(list->get_manualBreakCount());
}

// setHorzPageBreak adds a break at a row when given true and removes one when given false. In the
// first case, adding 5 a second time succeeds without a second entry, removing 9 a second time
// fails, and the 9 added last goes to the end. From the file's two breaks of id 4, removal takes
// the first and a later add marks the other. The counts are then rewritten to match the list,
// going from 4/4 to 3/3.
TEST(LayoutIndexes, PageBreaksSetAndRemovedByTheirPlace) {
    struct Case {
        const char* name;
        const char* markup;  // breaks read from a file, or none for a new sheet
        std::vector<std::pair<int, bool>> steps;
        std::vector<bool> results;
        const char* breaks;
        int size;
    } cases[] = {
        {"a new sheet", nullptr,
         {{5, true}, {9, true}, {5, true}, {2, true}, {9, false}, {9, false}, {100, true}, {9, true}},
         {true, true, true, true, true, false, true, true}, "5m 2m 100m 9m #4/4", 4},
        {"the last break removed takes the list", nullptr, {{3, true}, {3, false}, {3, false}, {4, true}},
         {true, true, false, true}, "4m #1/1", 1},
        {"twins from a file: the first is set, removing it leaves the next",
         "<sheetData/><rowBreaks count=\"4\" manualBreakCount=\"4\"><brk id=\"4\" max=\"16383\" man=\"1\"/>"
         "<brk min=\"1\" max=\"3\"/><brk id=\"4\" min=\"2\" max=\"5\" pt=\"1\"/><brk id=\"8\"/></rowBreaks>",
         {{8, true}, {4, false}, {4, true}}, {true, true, true}, "- 4m 8m #3/3", 3},
        {"twins from a file removed one by one",
         "<sheetData/><rowBreaks count=\"4\" manualBreakCount=\"4\"><brk id=\"4\" max=\"16383\" man=\"1\"/>"
         "<brk min=\"1\" max=\"3\"/><brk id=\"4\" min=\"2\" max=\"5\" pt=\"1\"/><brk id=\"8\"/></rowBreaks>",
         {{4, false}, {4, false}, {4, false}, {8, false}}, {true, true, false, true}, "- #1/1", 1},
    };
    for (const auto& c : cases) {
        XMLBook book;
        // loaded keeps a sheet read from markup alive for the case, and sheet points at whichever
        // sheet the case uses.
        std::unique_ptr<XMLSheet> loaded;
        XMLSheet* sheet = nullptr;
        if (c.markup) {
            loaded = sheetOf(book, c.markup);
            sheet = loaded.get();
        } else {
            sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
        }
        for (size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(sheet->setHorzPageBreak(c.steps[i].first, c.steps[i].second), c.results[i])
                << c.name << " step " << i << ": " << book.errorMessage();
            if (!c.results[i]) {
                EXPECT_STREQ(book.errorMessage(), "pagebreak not found");
            }
        }
        EXPECT_EQ(breaksOf(std::as_const(sheet->root()).get_rowBreaks()), c.breaks) << c.name;
        EXPECT_EQ(sheet->getHorzPageBreakSize(), c.size) << c.name;
    }
}

// Breaks of both kinds on a copy of the sheet and on the sheet read back are
// found as on the sheet itself; the original keeps its own.
TEST(LayoutIndexes, PageBreaksOfCopiesAndReadBooks) {
    auto book = std::make_unique<XMLBook>();
    auto* sheet = static_cast<XMLSheet*>(book->addSheet(u"S", nullptr));
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(sheet->setHorzPageBreak(10 * i, true));
        ASSERT_TRUE(sheet->setVertPageBreak(i, true));
    }
    // The copy starts with the original's breaks. Removing row 20 and adding it back moves it to
    // the end of the copy's list only; the original keeps its order.
    auto* copy = static_cast<XMLSheet*>(book->addSheet(u"C", sheet));
    ASSERT_TRUE(copy->setHorzPageBreak(20, false));
    ASSERT_TRUE(copy->setHorzPageBreak(20, true));
    ASSERT_TRUE(copy->setVertPageBreak(0, false));
    EXPECT_EQ(breaksOf(std::as_const(copy->root()).get_rowBreaks()), "0m 10m 30m 40m 50m 20m #6/6");
    EXPECT_EQ(breaksOf(std::as_const(copy->root()).get_colBreaks()), "1m 2m 3m 4m 5m #5/5");
    EXPECT_EQ(breaksOf(std::as_const(sheet->root()).get_rowBreaks()), "0m 10m 20m 30m 40m 50m #6/6");
    // After the save and read, index 1 is the copy C. Its column break 0, removed before the save,
    // is not found, and adding 1, which it already holds, adds no entry.
    book = reloaded(*book);
    auto* again = static_cast<XMLSheet*>(book->getSheet(1));
    ASSERT_TRUE(again->setVertPageBreak(3, false));
    EXPECT_FALSE(again->setVertPageBreak(0, false));
    ASSERT_TRUE(again->setVertPageBreak(1, true));
    EXPECT_EQ(breaksOf(std::as_const(again->root()).get_colBreaks()), "1m 2m 4m 5m #4/4");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(again->getVertPageBreak(i), (std::vector<int>{1, 2, 4, 5})[size_t(i)]);
}

// ---------------------------------------------------------------- row groups

// "r:level" of each row element with a level, "h" when hidden, "c" when collapsed.
std::string levelsOf(XMLSheet& sheet) {
    std::string out;
    const auto* data = std::as_const(sheet.root()).get_sheetData();
    for (size_t i = 0; data && i < data->size_row(); ++i) {
        const auto& r = data->get_row(i);
        if (!out.empty()) out += ' ';
        out += std::to_string(r.get_r()) + ":" + std::to_string(r.isset_outlineLevel() ? r.get_outlineLevel() : 0);
        if (r.isset_hidden() && r.get_hidden()) out += 'h';
        if (r.isset_collapsed() && r.get_collapsed()) out += 'c';
    }
    return out;
}

// Groups over rows read from a file: the rows the group finds are those in
// its range, wherever it starts among them.
TEST(LayoutIndexes, RowGroupsSeeTheRowsInTheirRange) {
    const std::string rows = "<sheetData><row r=\"3\" outlineLevel=\"1\"/><row r=\"4\" outlineLevel=\"1\"/>"
                             "<row r=\"7\"/><row r=\"9\" outlineLevel=\"2\"/><row r=\"10\" outlineLevel=\"2\"/>"
                             "</sheetData>";
    struct Case {
        int first, last;
        bool collapsed;
        bool result;
        const char* levels;
    } cases[] = {
        {2, 3, false, true, "3:2 4:2 7:0 9:2 10:2"},             // exactly the rows of level 1
        {8, 9, true, true, "3:1 4:1 7:0 9:3h 10:3h 11:0c"},     // rows of level 2, folded
        {4, 5, false, true, "3:1 4:1 5:1 6:1 7:0 9:2 10:2"},     // only missing rows
        {0, 1, false, true, "1:1 2:1 3:1 4:1 7:0 9:2 10:2"},     // before the first row
        {11, 12, false, true, "3:1 4:1 7:0 9:2 10:2 12:1 13:1"}, // after the last row
        {2, 4, false, false, "3:1 4:1 7:0 9:2 10:2"},            // level 1 and a missing row
        {5, 7, false, true, "3:1 4:1 6:1 7:1 8:1 9:2 10:2"},     // a row without level and missing ones
        {7, 9, false, false, "3:1 4:1 7:0 9:2 10:2"},            // missing row 8 beside level 2
    };
    for (const auto& c : cases) {
        XMLBook book;
        auto sheet = sheetOf(book, rows);
        EXPECT_EQ(sheet->groupRows(c.first, c.last, c.collapsed), c.result)
            << c.first << "-" << c.last << ": " << book.errorMessage();
        if (!c.result) {
            EXPECT_STREQ(book.errorMessage(), "detect overlap");
        }
        EXPECT_EQ(levelsOf(*sheet), c.levels) << c.first << "-" << c.last;
    }
}

// ---------------------------------------------------------------- col entries

// Widths and hidden flags kept per column beside the sheet: every setCol,
// groupCols, insertCol and removeCol of a seeded run is applied to both, and
// the sheet answers for every column as the model does, its entries sorted
// and disjoint.
TEST(LayoutIndexes, ColumnEntriesThroughARandomRunOfEdits) {
    // Edits touch only the first 48 columns, and answers are checked for 8 more, where inserted
    // columns push entries.
    constexpr int width = 48;
    XMLBook book;
    auto* sheet = static_cast<XMLSheet*>(book.addSheet(u"S", nullptr));
    const double standard = sheet->colWidth(0);
    struct Column {
        double width;
        bool hidden = false;
    };
    // The model holds every column of the sheet, each starting at the width a fresh sheet gives
    // for column 0.
    std::vector<Column> model(16384, Column{standard});
    std::mt19937 random(471);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int i = 0; i < 300; ++i) {
        int first = pick(width), last = std::min(first + pick(6), width - 1);
        std::string step = std::to_string(i) + ": " + std::to_string(first) + "-" + std::to_string(last);
        switch (pick(8)) {
        case 0:
            ASSERT_TRUE(sheet->insertCol(first, last, false));
            model.insert(model.begin() + first, size_t(last - first + 1), Column{standard});
            // Inserted columns start at the standard width, and the resize trims the columns
            // pushed past 16384 so the model keeps its length.
            model.resize(16384);
            break;
        case 1:
            ASSERT_TRUE(sheet->removeCol(first, last, false));
            model.erase(model.begin() + first, model.begin() + last + 1);
            // Columns after the removed ones shift left, and the freed columns at the end come
            // back at the standard width.
            model.resize(16384, Column{standard});
            break;
        case 2:
            // setColHidden changes only the flag of one column and leaves its width as it was.
            ASSERT_TRUE(sheet->setColHidden(first, i % 3 == 0));
            model[size_t(first)].hidden = i % 3 == 0;
            break;
        default: {
            double w = 2 + pick(30);
            bool hidden = pick(4) == 0;
            ASSERT_TRUE(sheet->setCol(first, last, w, nullptr, hidden));
            for (int col = first; col <= last; ++col) model[size_t(col)] = {w, hidden};
            break;
        }
        }
        for (int col = 0; col < width + 8; ++col) {
            const Column& expected = model[size_t(col)];
            ASSERT_NEAR(sheet->colWidth(col), expected.width, 0.01) << step << " col " << col << ": " << colsOf(*sheet);
            ASSERT_EQ(sheet->colHidden(col), expected.hidden) << step << " col " << col << ": " << colsOf(*sheet);
        }
    }
    const auto& root = std::as_const(sheet->root());
    // After the run, the sheet holds one cols element whose entries rise strictly without overlap:
    // each min lies past the previous max and is not above its own max.
    ASSERT_EQ(root.size_cols(), 1u);
    unsigned previous = 0;
    for (size_t i = 0; i < root.get_cols(0).size_col(); ++i) {
        const auto& e = root.get_cols(0).get_col(i);
        EXPECT_GT(e.get_min(), previous);
        EXPECT_LE(e.get_min(), e.get_max());
        previous = e.get_max();
    }
}

// Entries read from a file out of order and overlapping answer in file
// order until an edit puts them in order; those already in order are kept
// as read.
TEST(LayoutIndexes, ColumnEntriesReadFromAFile) {
    XMLBook book;
    auto sheet = sheetOf(book,
                         "<cols><col min=\"5\" max=\"9\" width=\"3\"/>"
                         "<col min=\"1\" max=\"6\" width=\"4\" hidden=\"1\"/></cols>"
                         "<cols><col min=\"20\" max=\"16390\" width=\"5\"/>"
                         "<col min=\"3\" max=\"3\" hidden=\"0\"/></cols>"
                         "<sheetData/>");
    const int d = book.styles()->maxDigitWidth();
    // chars turns a stored width into what colWidth answers for it, going through pixels at the
    // book's digit width.
    auto chars = [&](double stored) { return colPixelsToChars(colWidthToPixels(stored, d), d); };
    struct Expect {
        int col;
        double width;
        bool hidden;
    };
    // Before any edit, the first matching entry in file order answers. Column 4 lies in both 5-9
    // and 1-6 and gets 5-9's width and flag, and column 2 lies in 1-6 and 3-3 and gets 1-6's.
    // Column 9 is in no entry and answers as column 15, which has none either.
    const Expect asRead[] = {{0, chars(4), true}, {2, chars(4), true}, {4, chars(3), false}, {5, chars(3), false},
                             {9, sheet->colWidth(15), false}, {30, chars(5), false}};
    for (const auto& e : asRead) {
        EXPECT_DOUBLE_EQ(sheet->colWidth(e.col), e.width) << e.col;
        EXPECT_EQ(sheet->colHidden(e.col), e.hidden) << e.col;
    }
    EXPECT_EQ(colsOf(*sheet, false), "5-9 1-6 20-16390 3-3");
    // One setCol on column H sorts and splits the entries: 1-6 now wins where it met 5-9, the rest
    // of 5-9 splits around 8-8, 3-3 goes, and the entry running past the sheet ends at 16384.
    ASSERT_TRUE(sheet->setCol(7, 7, 8, nullptr, false));
    EXPECT_EQ(colsOf(*sheet, false), "1-6 7-7 8-8 9-9 20-16384");
    const Expect ordered[] = {{0, chars(4), true}, {2, chars(4), true}, {5, chars(4), true}, {6, chars(3), false},
                              {7, 8, false}, {30, chars(5), false}};
    for (const auto& e : ordered) {
        EXPECT_DOUBLE_EQ(sheet->colWidth(e.col), e.width) << e.col;
        EXPECT_EQ(sheet->colHidden(e.col), e.hidden) << e.col;
    }
    // Entries already in order and apart are kept as read. The saved text holds them unchanged,
    // except that the hidden flag is written as true.
    auto tidy = sheetOf(
        book, "<cols><col min=\"2\" max=\"3\" width=\"7\"/><col min=\"6\" max=\"6\" hidden=\"1\"/></cols><sheetData/>");
    EXPECT_TRUE(tidy->colHidden(5));
    EXPECT_DOUBLE_EQ(tidy->colWidth(2), chars(7));
    EXPECT_NE(savedText(*tidy).find("<cols><col min=\"2\" max=\"3\" width=\"7\"/><col min=\"6\" max=\"6\" "
                                    "hidden=\"true\"/></cols>"),
              std::string::npos);
}

}  // namespace
