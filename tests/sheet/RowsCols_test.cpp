// Rows and columns of a binary sheet: widths and heights with their checks
// and messages, split column entries, hidden state, outline groups and the
// pixel sizes pictures are laid out by.
#include "tests/sheet/SheetTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace tabulix;
using ledgerline::test::SheetFixture;

namespace {

struct Span {
    int first, last, coldx;
    bool operator==(const Span&) const = default;
};

std::vector<Span> spans(SheetImpl& s) {
    std::vector<Span> out;
    for (const ColInfo& c : XlsInternals::colInfos(s))
        out.push_back({c.colFirst, c.colLast, c.coldx});
    std::sort(out.begin(), out.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
    return out;
}

const Row* rowOf(SheetImpl& s, int row) {
    for (const Row& r : s.rows())
        if (r.rw == row)
            return &r;
    return nullptr;
}

TEST(RowsCols, NewSheetDefaults) {
    SheetFixture f;
    f.book->errorMessage();
    EXPECT_DOUBLE_EQ(f.sheet->rowHeight(7), 12.75);
    EXPECT_DOUBLE_EQ(f.sheet->colWidth(3), 8.43);
    EXPECT_EQ(f.impl().columnPixelWidth(3), 64);
    EXPECT_EQ(f.impl().rowPixelHeight(7), 17);
    EXPECT_FALSE(f.sheet->rowHidden(7));
    EXPECT_FALSE(f.sheet->colHidden(3));
    EXPECT_TRUE(f.sheet->groupSummaryBelow());
    EXPECT_TRUE(f.sheet->groupSummaryRight());
}

struct Check {
    const char* what;
    std::function<bool(ISheet*)> call;
    const char* message;
};

TEST(RowsCols, ChecksAndMessages) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Check cases[] = {
        {"setCol 300", [](ISheet* s) { return s->setCol(300, 300, 5, nullptr, false); }, "col must be in range 0-255"},
        {"setCol -1", [](ISheet* s) { return s->setCol(-1, 2, 5, nullptr, false); }, "col must be in range 0-255"},
        {"setCol order", [](ISheet* s) { return s->setCol(4, 2, 5, nullptr, false); },
         "colLast must be greater than or equal to colFirst"},
        {"setCol nan", [=](ISheet* s) { return s->setCol(0, 0, nan, nullptr, false); }, "value is not a finite number"},
        {"setCol inf", [=](ISheet* s) { return s->setCol(0, 0, inf, nullptr, false); }, "value is not a finite number"},
        {"setCol 256 chars", [](ISheet* s) { return s->setCol(0, 0, 256, nullptr, false); }, "width is too big"},
        {"setRow 65536", [](ISheet* s) { return s->setRow(65536, 10, nullptr, false); }, "row must be in range 0-65535"},
        {"setRow -1 row", [](ISheet* s) { return s->setRow(-1, 10, nullptr, false); }, "row must be in range 0-65535"},
        {"setRow 409.65", [](ISheet* s) { return s->setRow(0, 409.65, nullptr, false); }, "height is too big"},
        {"setRow -1", [](ISheet* s) { return s->setRow(0, -1, nullptr, false); }, "height is too big"},
        {"setRow 3300", [](ISheet* s) { return s->setRow(0, 3300, nullptr, false); }, "height is too big"},
        {"setRow nan", [=](ISheet* s) { return s->setRow(0, nan, nullptr, false); }, "value is not a finite number"},
        {"setRow inf", [=](ISheet* s) { return s->setRow(0, -inf, nullptr, false); }, "value is not a finite number"},
        {"setRowHidden", [](ISheet* s) { return s->setRowHidden(70000, true); }, "row must be in range 0-65535"},
        {"setColHidden", [](ISheet* s) { return s->setColHidden(256, true); }, "col must be in range 0-255"},
        {"groupRows first", [](ISheet* s) { return s->groupRows(-1, 3, false); }, "rowFirst must be in range 0-65535"},
        {"groupRows last", [](ISheet* s) { return s->groupRows(0, 65536, false); }, "rowLast must be in range 0-65535"},
        {"groupRows order", [](ISheet* s) { return s->groupRows(5, 3, false); }, "must be rowFirst <= rowLast"},
        {"groupCols first", [](ISheet* s) { return s->groupCols(-1, 3, false); }, "colFirst must be in range 0-255"},
        {"groupCols last", [](ISheet* s) { return s->groupCols(0, 256, false); }, "colLast must be in range 0-255"},
        {"groupCols order", [](ISheet* s) { return s->groupCols(5, 3, false); }, "must be colFirst <= colLast"},
    };
    for (const Check& c : cases) {
        SCOPED_TRACE(c.what);
        SheetFixture f;
        EXPECT_FALSE(c.call(f.sheet));
        EXPECT_EQ(f.message(), c.message);
        // A failed call changes nothing.
        EXPECT_TRUE(f.impl().rows().empty());
        EXPECT_TRUE(XlsInternals::colInfos(f.impl()).empty());
    }
}

TEST(RowsCols, GettersFailOutsideTheGrid) {
    SheetFixture f;
    EXPECT_DOUBLE_EQ(f.sheet->colWidth(256), -1.0);
    EXPECT_EQ(f.message(), "col must be in range 0-255");
    EXPECT_DOUBLE_EQ(f.sheet->rowHeight(-3), -1.0);
    EXPECT_EQ(f.message(), "row must be in range 0-65535");
}

TEST(RowsCols, ColumnWidthStoredAndRead) {
    SheetFixture f;
    ASSERT_TRUE(f.sheet->setCol(0, 0, 8.43, nullptr, false));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_EQ(spans(f.impl()), (std::vector<Span>{{0, 0, 2341}}));
    EXPECT_DOUBLE_EQ(f.sheet->colWidth(0), 8.43);
    // The widest width that fits the record.
    EXPECT_TRUE(f.sheet->setCol(1, 1, 255, nullptr, false));
    EXPECT_DOUBLE_EQ(f.sheet->colWidth(1), 255.0);
}

TEST(RowsCols, UpdateSplitsAnEntryAroundTheRange) {
    SheetFixture f;
    ASSERT_TRUE(f.sheet->setCol(0, 9, 10, nullptr, false));
    const int old = XlsInternals::colInfos(f.impl())[0].coldx;
    ASSERT_TRUE(f.sheet->setCol(2, 5, 20, nullptr, true));
    const int wide = spans(f.impl())[1].coldx;
    EXPECT_EQ(spans(f.impl()), (std::vector<Span>{{0, 1, old}, {2, 5, wide}, {6, 9, old}}));
    EXPECT_TRUE(f.sheet->colHidden(3));
    EXPECT_FALSE(f.sheet->colHidden(6));
    // A range over the edge of two entries and a gap.
    ASSERT_TRUE(f.sheet->setCol(8, 12, 5, nullptr, false));
    const int narrow = spans(f.impl()).back().coldx;
    EXPECT_EQ(spans(f.impl()),
              (std::vector<Span>{{0, 1, old}, {2, 5, wide}, {6, 7, old}, {8, 9, narrow}, {10, 12, narrow}}));
}

TEST(RowsCols, HideThenShowKeepsTheWidth) {
    SheetFixture f;
    ASSERT_TRUE(f.sheet->setCol(4, 4, 17.5, nullptr, false));
    const double width = f.sheet->colWidth(4);
    ASSERT_TRUE(f.sheet->setColHidden(4, true));
    EXPECT_TRUE(f.sheet->colHidden(4));
    EXPECT_DOUBLE_EQ(f.sheet->colWidth(4), 0.0);
    EXPECT_EQ(f.impl().columnPixelWidth(4), 0);
    ASSERT_TRUE(f.sheet->setColHidden(4, false));
    EXPECT_DOUBLE_EQ(f.sheet->colWidth(4), width);
    // Hiding a column without an entry keeps the default width.
    ASSERT_TRUE(f.sheet->setColHidden(9, true));
    ASSERT_TRUE(f.sheet->setColHidden(9, false));
    EXPECT_DOUBLE_EQ(f.sheet->colWidth(9), 8.43);
}

TEST(RowsCols, RowUpdate) {
    SheetFixture f;
    ASSERT_TRUE(f.sheet->setRow(3, 409.6, nullptr, false));
    EXPECT_EQ(rowOf(f.impl(), 3)->miyRw, 8192);
    EXPECT_DOUBLE_EQ(f.sheet->rowHeight(3), 409.6);
    EXPECT_EQ(f.impl().rowPixelHeight(3), 546);
    IFormat* format = f.book->addFormat(nullptr);
    ASSERT_TRUE(f.sheet->setRow(4, 30, format, true));
    const Row* r = rowOf(f.impl(), 4);
    EXPECT_EQ(r->grbit, 0x01E0);
    EXPECT_EQ(r->xf(), f.book->formatSize() - 1);
    EXPECT_TRUE(f.sheet->rowHidden(4));
    // setRow keeps the row's outline level and collapsed bit.
    ASSERT_TRUE(f.sheet->groupRows(6, 6, false));
    ASSERT_TRUE(f.sheet->setRow(6, 20, nullptr, false));
    EXPECT_EQ(rowOf(f.impl(), 6)->outlineLevel(), 1);
    // A format of another book is refused.
    SheetFixture other;
    EXPECT_FALSE(f.sheet->setRow(5, 20, other.book->addFormat(nullptr), false));
    EXPECT_EQ(f.message(), "specified format not found");
    EXPECT_EQ(rowOf(f.impl(), 5), nullptr);
}

TEST(RowsCols, RowHiddenState) {
    SheetFixture f;
    f.sheet->setRowHidden(8, false);
    EXPECT_TRUE(f.impl().rows().empty());
    ASSERT_TRUE(f.sheet->setRowHidden(8, true));
    EXPECT_TRUE(f.sheet->rowHidden(8));
    EXPECT_DOUBLE_EQ(f.sheet->rowHeight(8), 12.75);
    ASSERT_TRUE(f.sheet->setRowHidden(8, false));
    EXPECT_FALSE(f.sheet->rowHidden(8));
}

TEST(RowsCols, RowGroups) {
    SheetFixture f;
    ASSERT_TRUE(f.sheet->groupRows(0, 4, false));
    ASSERT_TRUE(f.sheet->groupRows(0, 4, false));
    EXPECT_EQ(rowOf(f.impl(), 2)->outlineLevel(), 2);
    EXPECT_EQ(f.impl().guts().iLevelRwMac, 3);
    EXPECT_FALSE(f.sheet->groupRows(2, 6, false));
    EXPECT_EQ(f.message(), "detect overlap");
    EXPECT_EQ(rowOf(f.impl(), 5), nullptr);
    ASSERT_TRUE(f.sheet->groupRows(10, 12, false));
    EXPECT_EQ(f.impl().guts().iLevelRwMac, 3);
    // Seven levels at most: the eighth grouping fails and changes nothing.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(f.sheet->groupRows(0, 4, false)) << i;
    EXPECT_EQ(rowOf(f.impl(), 0)->outlineLevel(), 7);
    EXPECT_FALSE(f.sheet->groupRows(0, 4, false));
    EXPECT_EQ(f.message(), "exceeded outline level");
    EXPECT_EQ(f.impl().guts().iLevelRwMac, 8);
}

TEST(RowsCols, CollapsedRowGroupMarksTheSummaryRowOnlyWhenItHasAnEntry) {
    SheetFixture f;
    ASSERT_TRUE(f.sheet->groupRows(0, 4, true));
    for (int r = 0; r <= 4; ++r)
        EXPECT_TRUE(f.sheet->rowHidden(r));
    EXPECT_EQ(rowOf(f.impl(), 5), nullptr);
    ASSERT_TRUE(f.sheet->setRow(15, 20, nullptr, false));
    ASSERT_TRUE(f.sheet->groupRows(10, 14, true));
    EXPECT_TRUE(rowOf(f.impl(), 15)->collapsed());
}

TEST(RowsCols, ColumnGroups) {
    SheetFixture f;
    f.sheet->setCol(2, 2, 12, nullptr, false);
    EXPECT_TRUE(f.sheet->groupCols(0, 3, true));
    // Columns without an entry get the default width plus the padding.
    EXPECT_EQ(spans(f.impl()), (std::vector<Span>{{0, 1, 2340}, {2, 2, spans(f.impl())[1].coldx}, {3, 3, 2340}}));
    for (int c = 0; c <= 3; ++c)
        EXPECT_TRUE(f.sheet->colHidden(c)) << c;
    EXPECT_EQ(f.impl().guts().iLevelColMac, 2);
    // A split entry: columns 0-1 become two levels deep, 2-3 stay at one.
    f.sheet->setCol(0, 9, 8, nullptr, false);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(f.sheet->groupCols(0, 1, false));
    EXPECT_FALSE(f.sheet->groupCols(0, 5, false));
    EXPECT_EQ(f.message(), "exceeded outline level");
    // Nothing changed: columns 2-5 kept their levels.
    for (const ColInfo& c : XlsInternals::colInfos(f.impl())) {
        if (c.colFirst >= 2 && c.colLast <= 5) {
            EXPECT_EQ(c.outlineLevel(), c.colFirst <= 3 ? 1 : 0);
        }
    }
    EXPECT_EQ(f.impl().guts().iLevelColMac, 8);
}

TEST(RowsCols, SummaryFlags) {
    SheetFixture f;
    f.sheet->setGroupSummaryBelow(false);
    f.sheet->setGroupSummaryRight(false);
    EXPECT_FALSE(f.sheet->groupSummaryBelow());
    EXPECT_FALSE(f.sheet->groupSummaryRight());
    f.sheet->setGroupSummaryRight(true);
    EXPECT_FALSE(f.sheet->groupSummaryBelow());
    EXPECT_TRUE(f.sheet->groupSummaryRight());
}

TEST(RowsCols, HostileColumnEntriesStaySafe) {
    SheetFixture f;
    auto& infos = XlsInternals::colInfos(f.impl());
    ColInfo wide;  // past the grid, as some writers make it
    wide.colFirst = 200, wide.colLast = 256, wide.coldx = 3000;
    ColInfo inverted;
    inverted.colFirst = 50, inverted.colLast = 40, inverted.coldx = 1000;
    ColInfo overlap;
    overlap.colFirst = 210, overlap.colLast = 220, overlap.coldx = 500;
    infos = {wide, inverted, overlap};
    EXPECT_TRUE(f.sheet->setCol(255, 255, 10, nullptr, false));
    EXPECT_TRUE(f.sheet->setCol(30, 60, 10, nullptr, false));
    EXPECT_TRUE(f.sheet->setCol(215, 215, 4, nullptr, true));
    EXPECT_TRUE(f.sheet->colHidden(215));
    EXPECT_FALSE(f.sheet->colHidden(214));
    EXPECT_TRUE(f.sheet->groupCols(0, 255, false));
    EXPECT_TRUE(f.sheet->setColHidden(255, true));
    EXPECT_TRUE(f.sheet->colHidden(255));
    for (const ColInfo& c : infos)
        EXPECT_LE(c.colFirst, 256);
}

}  // namespace

namespace {

TEST(RowsCols, AutoFitMeasuresTheCellsOfTheColumn) {
    SheetFixture f;
    ASSERT_TRUE(f.sheet->writeString(0, 0, u"a rather long text for one column", nullptr, TypeString));
    ASSERT_TRUE(f.sheet->writeNumber(5, 1, 1234567.891, nullptr));
    ASSERT_TRUE(f.sheet->writeString(9, 1, u"short", nullptr, TypeString));
    const double text = f.bookImpl().textMetrics().columnWidth(f.sheet, 0, -1, -1, false, f.book.get());
    ASSERT_GT(text, 8.43);
    // Several columns: each is fitted, an empty one keeps its width, and the
    // call succeeds.
    EXPECT_TRUE(f.sheet->setCol(0, 3, -1, nullptr, false));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_NEAR(f.sheet->colWidth(0), text, 0.15);
    EXPECT_DOUBLE_EQ(f.sheet->colWidth(2), 8.43);
    EXPECT_EQ(XlsInternals::colInfos(f.impl()).size(), 4u);
    // One empty column: nothing to measure, its width stays.
    EXPECT_TRUE(f.sheet->setCol(3, 3, -1, nullptr, false));
    EXPECT_EQ(f.message(), "ok");
    EXPECT_DOUBLE_EQ(f.sheet->colWidth(3), 8.43);
    // The area's last row is not measured: row 9 alone gives way to all rows.
    XlsInternals::colInfos(f.impl()).clear();
    f.sheet->setAutoFitArea(9, 1, 9, 1);
    EXPECT_EQ(f.message(), "ok");
    const double all = f.sheet->colWidth(1);
    XlsInternals::colInfos(f.impl()).clear();
    f.sheet->setAutoFitArea(9, 1, 10, 1);
    EXPECT_LT(f.sheet->colWidth(1), all);
    f.sheet->setAutoFitArea(0, 0, 70000, 0);
    EXPECT_EQ(f.message(), "row must be in range 0-65535");
}

TEST(RowsCols, TextMetricsFollowTheDefaultFont) {
    SheetFixture f;
    TextMetrics& metrics = f.bookImpl().textMetrics();
    const int small = metrics.maxDigitWidth();
    EXPECT_EQ(metrics.defaultFontSize(), 10);
    f.book->setDefaultFont(u"Arial", 30);
    EXPECT_EQ(&f.bookImpl().textMetrics(), &metrics);
    EXPECT_EQ(metrics.defaultFontSize(), 30);
    EXPECT_GT(metrics.maxDigitWidth(), small);
    EXPECT_EQ(f.message(), "ok");
    // A loaded book measures its own default font.
    SheetFixture other;
    other.book->setDefaultFont(u"Arial", 14);
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(other.book->saveRaw(&data, &size));
    ASSERT_TRUE(f.book->loadRaw(data, size, -1, -1, -1));
    EXPECT_EQ(f.bookImpl().textMetrics().defaultFontSize(), 14);
}

TEST(RowsCols, WidthsFollowEveryChangeOfTheDefaultFont) {
    // However the default font changes, the book measures it again: columns
    // are as wide in pixels, and texts measured alike, as in a book that had
    // the font from the start.
    struct Change {
        const char* what;
        std::function<void(IBook*)> apply;
    };
    const Change changes[] = {
        {"setDefaultFont", [](IBook* b) { b->setDefaultFont(u"Arial", 30); }},
        {"font(0)->setSize", [](IBook* b) { b->font(0)->setSize(30); }},
        {"font(0)->setName", [](IBook* b) { b->font(0)->setName(u"Courier New"); }},
    };
    for (const Change& c : changes) {
        SheetFixture fresh;
        c.apply(fresh.book.get());
        const int wide = fresh.impl().columnPixelWidth(3);
        const int digits = fresh.bookImpl().textMetrics().maxDigitWidth();
        const int points = fresh.bookImpl().textMetrics().defaultFontSize();

        SheetFixture f;
        EXPECT_EQ(f.impl().columnPixelWidth(3), 64) << c.what;
        f.bookImpl().textMetrics();
        c.apply(f.book.get());
        EXPECT_EQ(f.impl().columnPixelWidth(3), wide) << c.what;
        EXPECT_EQ(f.bookImpl().textMetrics().maxDigitWidth(), digits) << c.what;
        EXPECT_EQ(f.bookImpl().textMetrics().defaultFontSize(), points) << c.what;
    }
}

}  // namespace

namespace {

TEST(RowsCols, RowRecordsAreSavedInRowOrder) {
    SheetFixture f;
    f.sheet->setRow(10, 20, nullptr, false);
    f.sheet->writeNumber(5, 0, 1, nullptr);
    f.sheet->groupRows(2, 3, true);
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(f.book->saveRaw(&data, &size));
    ledgerline::test::BookPtr back(createXlsBook());
    ASSERT_TRUE(back->loadRaw(data, size, -1, -1, -1));
    std::vector<int> order;
    for (const Row& r : static_cast<SheetImpl&>(*back->getSheet(0)).rows())
        order.push_back(r.rw);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 5, 10}));
    EXPECT_TRUE(back->getSheet(0)->rowHidden(3));
    EXPECT_DOUBLE_EQ(back->getSheet(0)->rowHeight(10), 20);
}

}  // namespace

namespace {

// Row heights, hidden rows, groups and row formats, set in an order that is
// not the rows' own, read back against a model through inserts, removals, a
// save and a copy of the sheet.
TEST(RowsCols, RowEntriesAreFoundThroughEditsSavesAndCopies) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    IFormat* format = f.book->addFormat(nullptr);
    ASSERT_NE(format, nullptr);
    struct Entry {
        double height = 12.75;
        bool hidden = false;
        bool formatted = false;
    };
    std::map<int, Entry> rows;
    // A scattered order over the whole grid, rows set twice among them.
    for (int i = 0; i < 600; ++i) {
        const int row = int((uint32_t(i) * 40503u) % 65536u);
        const double height = 10 + i % 7;
        ASSERT_TRUE(s.setRow(row, height, i % 3 == 0 ? format : nullptr, i % 5 == 0));
        rows[row] = Entry{height, i % 5 == 0, i % 3 == 0};
    }
    for (int row : {65535, 3, 40503}) {
        ASSERT_TRUE(s.setRow(row, 30, nullptr, false));
        rows[row] = Entry{30, false, false};
    }
    ASSERT_TRUE(s.setRowHidden(77, true));
    rows[77].hidden = true;
    auto check = [&](ISheet& sheet, IBook& book, const char* when) {
        SCOPED_TRACE(when);
        for (int row = 0; row <= 65535; ++row) {
            const auto it = rows.find(row);
            const Entry e = it == rows.end() ? Entry{} : it->second;
            ASSERT_DOUBLE_EQ(sheet.rowHeight(row), e.height) << row;
            ASSERT_EQ(sheet.rowHidden(row), e.hidden) << row;
            // An empty cell of a formatted row has the row's format, else the book's first.
            ASSERT_EQ(sheet.cellFormat(row, 200) != book.format(0), e.formatted) << row;
        }
    };
    check(s, *f.book, "set");
    auto shift = [&](int first, int count, bool insert) { ledgerline::test::shiftRows(rows, first, count, insert); };
    ASSERT_TRUE(s.insertRow(100, 1099, false));
    shift(100, 1000, true);
    ASSERT_TRUE(s.removeRow(20000, 29999, false));
    shift(20000, 10000, false);
    check(s, *f.book, "inserted and removed");
    ASSERT_TRUE(s.setRow(5, 44, nullptr, false));
    rows[5] = Entry{44, false, false};

    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(f.book->saveRaw(&data, &size));
    ledgerline::test::BookPtr back(createXlsBook());
    ASSERT_TRUE(back->loadRaw(data, size, -1, -1, -1));
    check(s, *f.book, "saved");
    check(*back->getSheet(0), *back, "loaded");
    ISheet* copy = f.book->addSheet(u"Copy", &s);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(s.setRow(6, 50, nullptr, false));
    check(*copy, *f.book, "copied");
}

// Groups of single rows, made in an order that is not the rows' own: each
// row is grouped once, a summary row that has an entry below a collapsed
// group gets its mark, and a second group over a grouped row nests.
TEST(RowsCols, ManySmallGroupsKeepTheirLevels) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    SheetImpl& impl = f.impl();
    ASSERT_TRUE(s.setRow(1, 15, nullptr, false));
    for (int i = 0; i < 300; ++i) {
        const int row = 2 * ((i * 97) % 300);
        ASSERT_TRUE(s.groupRows(row, row, true)) << f.message();
    }
    ASSERT_TRUE(s.groupRows(10, 10, false));
    EXPECT_FALSE(s.groupRows(9, 10, false));
    EXPECT_EQ(f.message(), "detect overlap");
    for (int row = 0; row < 600; ++row) {
        const Row* entry = nullptr;
        for (const Row& r : impl.rows())
            if (r.rw == row && !entry)
                entry = &r;
        if (row % 2 == 0) {
            ASSERT_NE(entry, nullptr) << row;
            EXPECT_EQ(entry->outlineLevel(), row == 10 ? 2u : 1u) << row;
            // Row 10 was folded first: grouping it open again leaves it hidden.
            EXPECT_TRUE(entry->hidden()) << row;
        } else if (row == 1) {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->outlineLevel(), 0u);
            EXPECT_TRUE(entry->grbit & Row::fCollapsed);
        } else {
            EXPECT_EQ(entry, nullptr) << row;
        }
    }
    EXPECT_EQ(impl.guts().iLevelRwMac, 3);
}

}  // namespace

namespace {

// A seeded run of small edits around a few hundred rows: rows sized,
// hidden and grouped one at a time, cells written, bands of one to three
// rows inserted and removed, and rows cleared. After every step the entries,
// the rows with cells and the outline depth agree with a model, so the row
// list and the cell index stay right as entries leave their places to
// others and pages of rows empty and fill again.
TEST(RowsCols, RowEntriesAndCellsFollowManySmallEdits) {
    SheetFixture f;
    ISheet& s = *f.sheet;
    SheetImpl& impl = f.impl();
    struct Entry {
        double height = 12.75;
        bool hidden = false;
        unsigned level = 0;
    };
    std::map<int, Entry> rows;
    std::map<int, double> cells;  // column 0
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 1500; ++step) {
        SCOPED_TRACE(step);
        // Rows near a page border, so bands move entries across it.
        const int row = 200 + int(next(120));
        const int count = 1 + int(next(3));
        switch (next(7)) {
        case 0:
            ASSERT_TRUE(s.setRow(row, 20 + step % 9, nullptr, false));
            rows[row].height = 20 + step % 9, rows[row].hidden = false;
            break;
        case 1:
            ASSERT_TRUE(s.setRowHidden(row, true));
            rows[row].hidden = true;
            break;
        case 2:
            if (rows[row].level < 7) {
                // An open group leaves its rows shown or hidden as they were.
                ASSERT_TRUE(s.groupRows(row, row, false)) << f.message();
                ++rows[row].level;
            }
            break;
        case 3:
            ASSERT_TRUE(s.writeNumber(row, 0, step, nullptr));
            cells[row] = step;
            break;
        case 4:
            ASSERT_TRUE(s.insertRow(row, row + count - 1, false));
            ledgerline::test::shiftRows(rows, row, count, true);
            ledgerline::test::shiftRows(cells, row, count, true);
            break;
        case 5:
            ASSERT_TRUE(s.removeRow(row, row + count - 1, false));
            ledgerline::test::shiftRows(rows, row, count, false);
            ledgerline::test::shiftRows(cells, row, count, false);
            break;
        default:
            ASSERT_TRUE(s.clear(row, row + count - 1, 0, 10));
            for (int r = row; r < row + count; ++r)
                cells.erase(r);
            break;
        }
        unsigned depth = 0;
        std::vector<int> expected;
        for (const auto& [r, e] : rows) {
            expected.push_back(r);
            depth = std::max(depth, e.level);
        }
        std::vector<int> found;
        for (const Row& r : impl.rows())
            found.push_back(r.rw);
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, expected);
        ASSERT_EQ(impl.guts().iLevelRwMac, depth ? depth + 1 : 0);
        std::vector<int> withCells, expectedCells;
        for (uint32_t r = impl.cells().nextRow(0); r < SheetIndex::rowCount; r = impl.cells().nextRow(r + 1))
            withCells.push_back(int(r));
        for (const auto& [r, value] : cells)
            expectedCells.push_back(r);
        ASSERT_EQ(withCells, expectedCells);
    }
    for (int r = 150; r < 500; ++r) {
        const auto it = rows.find(r);
        const Entry e = it == rows.end() ? Entry{} : it->second;
        ASSERT_DOUBLE_EQ(s.rowHeight(r), e.height) << r;
        ASSERT_EQ(s.rowHidden(r), e.hidden) << r;
        const Row* entry = impl.rows().find(uint16_t(r));
        ASSERT_EQ(entry ? entry->outlineLevel() : 0u, e.level) << r;
        const auto cell = cells.find(r);
        if (cell == cells.end())
            ASSERT_EQ(s.cellType(r, 0), TypeEmpty) << r;
        else
            ASSERT_DOUBLE_EQ(s.readNumber(r, 0, nullptr), cell->second) << r;
    }
}

// A file may hold two ROW records for a row; the first counts. Shifts and
// clears keep both, in their order, and the first one stays the one found.
TEST(RowsCols, RepeatedRowEntriesMoveTogether) {
    SheetFixture f;
    SheetImpl& impl = f.impl();
    for (int i = 0; i < 3; ++i) {
        Row entry;
        entry.rw = uint16_t(10 + i);
        entry.miyRw = uint16_t(300 + i);
        entry.grbit = uint16_t(entry.grbit | 0x0040);  // a custom height
        impl.rows().push_back(entry);
        entry.miyRw = 999;
        impl.rows().push_back(entry);
    }
    ASSERT_TRUE(impl.rows().repeated());
    ASSERT_TRUE(f.sheet->insertRow(11, 12, false));
    ASSERT_TRUE(f.sheet->removeRow(10, 10, false));
    ASSERT_TRUE(f.sheet->clear(0, 100, 0, 5));
    std::vector<std::pair<int, int>> found;
    for (const Row& r : impl.rows())
        found.emplace_back(r.rw, r.miyRw);
    EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{12, 301}, {12, 999}, {13, 302}, {13, 999}}));
    EXPECT_DOUBLE_EQ(f.sheet->rowHeight(12), 301 / 20.0);
    EXPECT_DOUBLE_EQ(f.sheet->rowHeight(13), 302 / 20.0);
}

}  // namespace
