// Cells, blanks and merged areas as both engines answer them, in memory and
// after a save: a clear takes only the cells of its area; a merged area
// carries its top-left cell's format (its own, else its row's, else its
// column's) to every other cell, with blank cells only where rows and
// columns show another; columns set without a format take the default cell
// format; a blank cell written without a format is a blank; readers take a
// null format pointer; writes without a format leave a place showing what
// it showed; columns fitted with nothing to measure still take their format;
// a cell's format set to none shows the default.
#include "engine/tabulix.h"
#include "tests/sheet/SheetTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

using namespace tabulix;

namespace {

class CellsAlike : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        book.reset(xlsx() ? createXlsxBook() : createXlsBook());
        sheet = book->addSheet(u"Sheet1", nullptr);
        ASSERT_NE(sheet, nullptr);
        percent = book->addFormat(nullptr);
        percent->setNumFormat(NumFormatPercent);
        wrap = book->addFormat(nullptr);
        wrap->setWrap(true);
    }
    bool xlsx() const { return GetParam(); }
    std::string message() { return book->errorMessage(); }
    // The book saved and read again in its place.
    void reload() {
        const char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(book->saveRaw(&data, &size)) << message();
        const std::string bytes(data, size);
        book.reset(xlsx() ? createXlsxBook() : createXlsBook());
        ASSERT_TRUE(book->loadRaw(bytes.data(), unsigned(bytes.size()), -1, -1, -1)) << message();
        sheet = book->getSheet(0);
    }
    // What a cell shows of its format, as both engines can tell it.
    std::string shown(int row, int col) {
        IFormat* f = sheet->cellFormat(row, col);
        if (!f) return "none";
        return std::to_string(f->numFormat()) + (f->wrap() ? " wrap" : "");
    }
    std::string used() {
        return std::to_string(sheet->firstRow()) + "-" + std::to_string(sheet->lastRow()) + " x " +
               std::to_string(sheet->firstCol()) + "-" + std::to_string(sheet->lastCol());
    }

    ledgerline::test::BookPtr book;
    ISheet* sheet = nullptr;
    IFormat* percent = nullptr;
    IFormat* wrap = nullptr;
};

std::string percentShown() { return std::to_string(NumFormatPercent); }

TEST_P(CellsAlike, ClearTakesOnlyTheCellsOfItsArea) {
    // C11 of its own format, the corner of C11:E13; E13:E21 cleared.
    ASSERT_TRUE(sheet->writeBlank(10, 2, wrap));
    ASSERT_TRUE(sheet->setMerge(10, 12, 2, 4)) << message();
    ASSERT_TRUE(sheet->clear(12, 20, 4, 4)) << message();
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "in memory");
        if (saved) reload();
        EXPECT_EQ(sheet->mergeSize(), 0);
        EXPECT_EQ(sheet->cellType(10, 2), TypeBlank);
        EXPECT_EQ(shown(10, 2), "0 wrap");
        EXPECT_EQ(sheet->cellType(11, 4), TypeBlank);
        EXPECT_EQ(sheet->cellType(12, 3), TypeBlank);
        EXPECT_EQ(sheet->cellType(12, 4), TypeEmpty);
        EXPECT_EQ(used(), "10-13 x 2-5");
    }
}

TEST_P(CellsAlike, EveryKindOfCornerGivesTheAreaItsFormat) {
    struct Case {
        const char* what;
        std::function<bool(ISheet&, IFormat*)> write;
    } cases[] = {
        {"number", [](ISheet& s, IFormat* f) { return s.writeNumber(0, 0, 0.5, f); }},
        {"text", [](ISheet& s, IFormat* f) { return s.writeString(0, 0, u"t", f, TypeString); }},
        {"blank", [](ISheet& s, IFormat* f) { return s.writeBlank(0, 0, f); }},
        {"boolean", [](ISheet& s, IFormat* f) { return s.writeBool(0, 0, true, f, TypeErrorNone); }},
        {"error", [](ISheet& s, IFormat* f) { return s.writeError(0, 0, TypeErrorDivByZero, f); }},
        {"formula", [](ISheet& s, IFormat* f) { return s.writeFormula(0, 0, u"1+1", f); }},
        {"formula with a result", [](ISheet& s, IFormat* f) { return s.writeFormulaBool(0, 0, u"TRUE()", true, f); }},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sheet->insertRow(0, 2, false));
        ASSERT_TRUE(c.write(*sheet, percent)) << message();
        ASSERT_TRUE(sheet->setMerge(0, 1, 0, 2)) << message();
        for (int r = 0; r <= 1; ++r)
            for (int col = r == 0 ? 1 : 0; col <= 2; ++col) {
                EXPECT_EQ(sheet->cellType(r, col), TypeBlank) << r << "," << col;
                EXPECT_EQ(shown(r, col), percentShown()) << r << "," << col;
            }
        row += 3;
    }
    reload();
    for (int r = 0; r < row; ++r)
        for (int col = 0; col <= 2; ++col) {
            EXPECT_EQ(shown(r, col), r % 3 == 2 ? "0" : percentShown()) << r << "," << col;
            if (r % 3 == 1 || (r % 3 == 0 && col != 0)) {
                EXPECT_EQ(sheet->cellType(r, col), TypeBlank) << r << "," << col;
            }
        }
}

TEST_P(CellsAlike, AnAbsentCornerShowsItsRowsOrItsColumnsFormat) {
    // The corner of B2:D4 has no cell: its row's format, else its column's.
    struct Case {
        const char* what;
        std::function<void(ISheet&, IFormat*, IFormat*)> setUp;
        bool cornerPercent;
        // The blank cells the area gets, and the used area.
        int blanks;
        const char* used;
    } cases[] = {
        {"a formatted row", [](ISheet& s, IFormat* f, IFormat*) { s.setRow(1, 20, f, false); }, true, 5, "2-4 x 1-4"},
        {"a formatted column", [](ISheet& s, IFormat* f, IFormat*) { s.setCol(1, 1, 12, f, false); }, true, 5,
         "1-4 x 2-4"},
        {"the row before the column",
         [](ISheet& s, IFormat* f, IFormat* w) { s.setRow(1, 20, f, false), s.setCol(1, 2, 12, w, false); }, true, 5,
         "2-4 x 1-4"},
        {"neither", [](ISheet&, IFormat*, IFormat*) {}, false, 0, "3-4 x 3-4"},
        {"a formatted row below the corner", [](ISheet& s, IFormat*, IFormat* w) { s.setRow(2, 20, w, false); }, false,
         3, "2-4 x 1-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.setUp(*sheet, percent, wrap);
        // A cell of its own format inside the area takes the corner's.
        ASSERT_TRUE(sheet->writeNumber(3, 3, 7, wrap));
        ASSERT_TRUE(sheet->setMerge(1, 3, 1, 3)) << message();
        const std::string corner = shown(1, 1);
        EXPECT_EQ(corner, c.cornerPercent ? percentShown() : "0");
        for (bool saved : {false, true}) {
            SCOPED_TRACE(saved ? "saved" : "in memory");
            if (saved) reload();
            int blanks = 0;
            for (int r = 1; r <= 3; ++r)
                for (int col = 1; col <= 3; ++col) {
                    EXPECT_EQ(shown(r, col), corner) << r << "," << col;
                    blanks += sheet->cellType(r, col) == TypeBlank;
                }
            EXPECT_EQ(blanks, c.blanks);
            EXPECT_EQ(sheet->readNumber(3, 3, nullptr), 7);
            EXPECT_EQ(used(), c.used);
        }
    }
}

TEST_P(CellsAlike, AreasUnderAFormattedColumnNeedNoBlanks) {
    // 20,000 rows of the 256 columns: 5.12 million cells, all showing the
    // column's format already.
    ASSERT_TRUE(sheet->setCol(0, 255, 10, percent, false));
    ASSERT_TRUE(sheet->setMerge(0, 19999, 0, 255)) << message();
    EXPECT_EQ(sheet->cellType(19999, 255), TypeEmpty);
    EXPECT_EQ(shown(19999, 255), percentShown());
    EXPECT_EQ(used(), "0-0 x 0-0");
    // A corner of another format fills the area: too many blanks.
    ASSERT_TRUE(sheet->writeNumber(20000, 0, 1, wrap));
    EXPECT_FALSE(sheet->setMerge(20000, 39999, 0, 255));
    EXPECT_EQ(message(), "merged area of more than 4000000 cells can't carry its top-left cell's format");
    EXPECT_EQ(sheet->mergeSize(), 1);
    EXPECT_EQ(sheet->cellType(20000, 1), TypeEmpty);
    EXPECT_EQ(used(), "20000-20001 x 0-1");
}

TEST_P(CellsAlike, ColumnsSetWithoutAFormatTakeTheDefaultCellFormat) {
    ASSERT_TRUE(sheet->setCol(2, 3, 20, nullptr, false));
    ASSERT_TRUE(sheet->setColHidden(5, true));
    ASSERT_TRUE(sheet->groupCols(7, 8, false));
    ASSERT_TRUE(sheet->setCol(9, 9, 20, percent, false));
    ASSERT_TRUE(sheet->setCol(9, 10, 25, nullptr, false));
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "in memory");
        if (saved) reload();
        IFormat* plain = nullptr;
        for (int col = 0; col <= 10; ++col) {
            ASSERT_TRUE(sheet->writeNumber(0, col, 1, nullptr));
            IFormat* got = nullptr;
            sheet->readNumber(0, col, &got);
            if (col == 9) {
                EXPECT_EQ(got->numFormat(), NumFormatPercent);
                continue;
            }
            if (!plain) plain = got;
            EXPECT_EQ(got, plain) << col;
        }
        // A merge of default cells there makes no blank cells.
        ASSERT_TRUE(sheet->setMerge(3, 5, 2, 8)) << message();
        ASSERT_TRUE(sheet->writeNumber(6, 2, 1, nullptr));
        ASSERT_TRUE(sheet->setMerge(6, 8, 2, 8)) << message();
        EXPECT_EQ(sheet->cellType(7, 4), TypeEmpty);
        EXPECT_EQ(used(), "0-7 x 0-11");
        ASSERT_TRUE(sheet->delMerge(3, 2) && sheet->delMerge(6, 2));
        ASSERT_TRUE(sheet->clear(6, 6, 2, 2));
    }
}

TEST_P(CellsAlike, ABlankWithoutAFormatIsABlank) {
    ASSERT_TRUE(sheet->writeBlank(4, 4, nullptr));
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "in memory");
        if (saved) reload();
        EXPECT_EQ(sheet->cellType(4, 4), TypeBlank);
        EXPECT_TRUE(sheet->readBlank(4, 4, nullptr)) << message();
        EXPECT_EQ(used(), "4-5 x 4-5");
    }
}

TEST_P(CellsAlike, ReadersTakeANullFormatPointer) {
    ASSERT_TRUE(sheet->writeNumber(0, 0, 2, percent));
    ASSERT_TRUE(sheet->writeString(0, 1, u"t", percent, TypeString));
    ASSERT_TRUE(sheet->writeBool(0, 2, true, percent, TypeErrorNone));
    ASSERT_TRUE(sheet->writeBlank(0, 3, percent));
    ASSERT_TRUE(sheet->writeFormula(0, 4, u"1+1", percent));
    struct Read {
        const char* what;
        std::function<bool(ISheet&, IFormat**)> read;
    } reads[] = {
        {"readNumber", [](ISheet& s, IFormat** f) { return s.readNumber(0, 0, f) == 2; }},
        {"readString", [](ISheet& s, IFormat** f) { return s.readString(0, 1, f) != nullptr; }},
        {"readBool", [](ISheet& s, IFormat** f) { return s.readBool(0, 2, f); }},
        {"readBlank", [](ISheet& s, IFormat** f) { return s.readBlank(0, 3, f); }},
        {"readFormula", [](ISheet& s, IFormat** f) { return s.readFormula(0, 4, f) != nullptr; }},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.what);
        EXPECT_TRUE(r.read(*sheet, nullptr)) << message();
        IFormat* format = nullptr;
        EXPECT_TRUE(r.read(*sheet, &format)) << message();
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->numFormat(), NumFormatPercent);
    }
}

TEST_P(CellsAlike, WritesWithoutAFormatLeaveThePlaceShowingWhatItShowed) {
    // Row 1 of 0.00%, column 2 wrapped: a new cell takes its row's format,
    // else its column's; a cell there keeps its own, unstyled or not.
    struct Case {
        const char* what;
        std::function<bool(ISheet&, int, int)> write;
    } cases[] = {
        {"number", [](ISheet& s, int r, int c) { return s.writeNumber(r, c, 0.5, nullptr); }},
        {"text", [](ISheet& s, int r, int c) { return s.writeString(r, c, u"t", nullptr, TypeString); }},
        {"boolean", [](ISheet& s, int r, int c) { return s.writeBool(r, c, true, nullptr, TypeErrorNone); }},
        {"error", [](ISheet& s, int r, int c) { return s.writeError(r, c, TypeErrorDivByZero, nullptr); }},
        {"blank", [](ISheet& s, int r, int c) { return s.writeBlank(r, c, nullptr); }},
        {"formula", [](ISheet& s, int r, int c) { return s.writeFormula(r, c, u"1+1", nullptr); }},
        {"formula with a number",
         [](ISheet& s, int r, int c) { return s.writeFormulaNumber(r, c, u"1+1", 2, nullptr); }},
        {"formula with a text",
         [](ISheet& s, int r, int c) { return s.writeFormulaString(r, c, u"\"a\"", u"a", nullptr); }},
        {"formula with a boolean",
         [](ISheet& s, int r, int c) { return s.writeFormulaBool(r, c, u"TRUE()", true, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ASSERT_TRUE(sheet->setRow(1, 20, percent, false));
        ASSERT_TRUE(sheet->setCol(2, 3, 12, wrap, false));
        ASSERT_TRUE(sheet->writeNumber(1, 5, 1, wrap));
        ASSERT_TRUE(sheet->writeNumber(4, 6, 1, nullptr));
        ASSERT_TRUE(sheet->setCol(6, 6, 12, wrap, false));
        // Place, and what it shows before and after the write.
        const struct {
            int row, col;
            std::string shows;
        } places[] = {{1, 0, percentShown()}, {1, 2, percentShown()}, {3, 2, "0 wrap"},
                      {3, 0, "0"},            {1, 5, "0 wrap"},        {4, 6, "0"}};
        for (const auto& p : places) {
            EXPECT_EQ(shown(p.row, p.col), p.shows) << p.row << "," << p.col;
            ASSERT_TRUE(c.write(*sheet, p.row, p.col)) << message();
        }
        for (bool saved : {false, true}) {
            SCOPED_TRACE(saved ? "saved" : "in memory");
            if (saved) reload();
            for (const auto& p : places) EXPECT_EQ(shown(p.row, p.col), p.shows) << p.row << "," << p.col;
        }
    }
    // A copy carries its source's format; nothing copied onto nothing leaves
    // the place as it was.
    ASSERT_TRUE(sheet->copyCell(3, 0, 1, 7));
    ASSERT_TRUE(sheet->copyCell(8, 0, 1, 8));
    EXPECT_EQ(shown(1, 7), "0");
    EXPECT_EQ(sheet->cellType(1, 8), TypeEmpty);
    EXPECT_EQ(shown(1, 8), percentShown());
}

TEST_P(CellsAlike, ColumnsFittedWithNothingToMeasureTakeTheirFormat) {
    ASSERT_TRUE(sheet->writeString(0, 6, u"a text wider than the column", nullptr, TypeString));
    ASSERT_TRUE(sheet->writeString(1, 8, std::u16string(300, u'w').c_str(), nullptr, TypeString));
    const double plain = sheet->colWidth(4);
    ASSERT_TRUE(sheet->setCol(4, 4, -1, percent, true));
    EXPECT_EQ(message(), "ok");
    ASSERT_TRUE(sheet->setCol(5, 7, -1, wrap, false));
    EXPECT_EQ(message(), "ok");
    // The widest cell sets the width, up to Excel's 255 characters.
    ASSERT_TRUE(sheet->setCol(8, 8, -1, nullptr, false));
    EXPECT_EQ(message(), "ok");
    EXPECT_FALSE(sheet->setCol(9, 9, 255.5, nullptr, false));
    EXPECT_EQ(message(), "width is too big");
    // Fitting an area leaves hidden columns hidden, measured or not.
    for (int col : {6, 7}) ASSERT_TRUE(sheet->setColHidden(col, true));
    sheet->setAutoFitArea(0, 6, 2, 7);
    EXPECT_EQ(message(), "ok");
    for (int col : {6, 7}) {
        EXPECT_TRUE(sheet->colHidden(col)) << col;
        ASSERT_TRUE(sheet->setColHidden(col, false));
    }
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "in memory");
        if (saved) reload();
        EXPECT_TRUE(sheet->colHidden(4));
        EXPECT_EQ(shown(3, 4), percentShown());
        for (int col = 5; col <= 7; ++col) {
            EXPECT_FALSE(sheet->colHidden(col)) << col;
            EXPECT_EQ(shown(3, col), "0 wrap") << col;
        }
        EXPECT_DOUBLE_EQ(sheet->colWidth(5), plain);
        EXPECT_GT(sheet->colWidth(6), plain);
        EXPECT_NEAR(sheet->colWidth(8), 255, 0.2);
        EXPECT_DOUBLE_EQ(sheet->colWidth(9), plain);
        ASSERT_TRUE(sheet->writeNumber(3, 4, 1, nullptr));
        EXPECT_EQ(shown(3, 4), percentShown());
        ASSERT_TRUE(sheet->clear(3, 3, 4, 4));
    }
}

TEST_P(CellsAlike, SetCellFormatWithoutAFormatShowsTheDefault) {
    ASSERT_TRUE(sheet->writeNumber(0, 0, 2, percent));
    ASSERT_TRUE(sheet->setRow(1, 20, percent, false));
    ASSERT_TRUE(sheet->setCol(3, 3, 12, wrap, false));
    // A cell drops its own format and keeps its value; an empty place of a
    // formatted row or column gets a blank cell; any other stays empty.
    for (const auto& [row, col] : {std::pair{0, 0}, {1, 1}, {2, 3}, {2, 2}}) {
        sheet->readNumber(9, 9, nullptr);
        ASSERT_NE(message(), "ok");
        sheet->setCellFormat(row, col, nullptr);
        EXPECT_EQ(message(), "ok") << row << "," << col;
    }
    sheet->setCellFormat(0, -1, nullptr);
    EXPECT_EQ(message(), xlsx() ? "col must be in range 0-16383" : "col must be in range 0-255");
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "in memory");
        if (saved) reload();
        EXPECT_EQ(sheet->readNumber(0, 0, nullptr), 2);
        EXPECT_EQ(shown(0, 0), "0");
        EXPECT_EQ(sheet->cellType(1, 1), TypeBlank);
        EXPECT_EQ(shown(1, 1), "0");
        EXPECT_EQ(shown(1, 2), percentShown());
        EXPECT_EQ(sheet->cellType(2, 3), TypeBlank);
        EXPECT_EQ(shown(2, 3), "0");
        EXPECT_EQ(shown(3, 3), "0 wrap");
        EXPECT_EQ(sheet->cellType(2, 2), TypeEmpty);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CellsAlike, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "xlsx" : "xls"; });

}  // namespace
