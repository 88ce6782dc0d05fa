// Fitting columns to their cells in both engines costs the cells the columns
// hold: the cells a sheet lists for an area, and the cells whose type a fit
// asks for, however far apart they lie.
#include "engine/CellRef.h"
#include "engine/HeldCells.h"
#include "engine/tabulix.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/sheet/SheetImplT.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

using namespace tabulix;

namespace {

// A sheet of either engine that counts the cells whose type is asked for.
template <class Sheet>
class CountingSheet final : public Sheet {
public:
    using Sheet::Sheet;
    CellType cellType(int row, int col) override {
        ++asked;
        return Sheet::cellType(row, col);
    }
    size_t asked = 0;
};

// A book and a counting sheet of it (outside its list of sheets), of
// either engine.
struct Counted {
    virtual ~Counted() = default;
    virtual ISheet& sheet() = 0;
    virtual size_t& asked() = 0;
    virtual std::string message() = 0;
    int lastRow = 0;
};

struct CountedXls final : Counted {
    CountedXls()
        : book(static_cast<BookImpl*>(createXlsBook())),
          counting(std::make_unique<CountingSheet<SheetImpl>>(u"Sheet1", book)) {
        lastRow = binaryGrid.lastRow;
    }
    ~CountedXls() override {
        // The sheet, which is not in the book's list, goes first.
        counting.reset();
        book->release();
    }
    ISheet& sheet() override { return *counting; }
    size_t& asked() override { return counting->asked; }
    std::string message() override { return book->errorMessage(); }
    BookImpl* book;
    std::unique_ptr<CountingSheet<SheetImpl>> counting;
};

const std::string emptyWorksheet =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>";

struct CountedXlsx final : Counted {
    CountedXlsx() : counting(emptyWorksheet.data(), emptyWorksheet.size(), -1, -1) {
        counting.setBook(&book);
        lastRow = openXmlGrid.lastRow;
    }
    ISheet& sheet() override { return counting; }
    size_t& asked() override { return counting.asked; }
    std::string message() override { return book.errorMessage(); }
    XMLBook book;
    CountingSheet<XMLSheet> counting;
};

class ColumnFitting : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam())
            counted = std::make_unique<CountedXlsx>();
        else
            counted = std::make_unique<CountedXls>();
    }
    std::unique_ptr<Counted> counted;
};

TEST_P(ColumnFitting, AsksOnlyTheCellsTheColumnsHold) {
    ISheet& sheet = counted->sheet();
    const int last = counted->lastRow;
    // The first and the last row, and two cells between them.
    ASSERT_TRUE(sheet.writeString(0, 0, u"top", nullptr, TypeString));
    ASSERT_TRUE(sheet.writeString(last, 0, u"the bottom row", nullptr, TypeString));
    ASSERT_TRUE(sheet.writeNumber(last / 2, 3, 12, nullptr));
    ASSERT_TRUE(sheet.writeString(7, 9, u"a text", nullptr, TypeString));
    struct Case {
        const char* what;
        std::function<void()> fit;
        size_t asked;
    } cases[] = {
        {"one column", [&] { sheet.setCol(0, 0, -1, nullptr, false); }, 2},
        {"ten columns", [&] { sheet.setCol(0, 9, -1, nullptr, false); }, 4},
        {"columns without cells", [&] { sheet.setCol(4, 8, -1, nullptr, false); }, 0},
        // The area's last row is not measured; the columns without a cell in
        // the area are measured over all their rows, and hold none.
        {"an area", [&] { sheet.setAutoFitArea(0, 0, last, 9); }, 3},
        {"an area of one row", [&] { sheet.setAutoFitArea(7, 0, 8, 9); }, 4},
    };
    for (const Case& c : cases) {
        counted->asked() = 0;
        c.fit();
        EXPECT_EQ(counted->message(), "ok") << c.what;
        EXPECT_EQ(counted->asked(), c.asked) << c.what;
    }
}

// The cells listed for an area, as "A1 C1 ...".
std::string listed(ISheet& sheet, int rowFirst, int rowEnd, int colFirst, int colLast) {
    std::string out;
    dynamic_cast<HeldCells&>(sheet).visitHeldCells(rowFirst, rowEnd, colFirst, colLast, [&](int row, int col) {
        const std::u16string ref = makeCellRef(row, col);
        out += (out.empty() ? "" : " ") + std::string(ref.begin(), ref.end());
    });
    return out;
}

TEST_P(ColumnFitting, SheetsListTheCellsOfAnArea) {
    ISheet& sheet = counted->sheet();
    const int last = counted->lastRow;
    const int lastCol = GetParam() ? openXmlGrid.lastCol : binaryGrid.lastCol;
    // Every kind of cell counts, a blank too.
    ASSERT_TRUE(sheet.writeNumber(0, 0, 1, nullptr));
    ASSERT_TRUE(sheet.writeString(0, 2, u"text", nullptr, TypeString));
    ASSERT_TRUE(sheet.writeBlank(2, 1, sheet.cellFormat(2, 1)));
    ASSERT_TRUE(sheet.writeBool(2, 3, true, nullptr, TypeErrorNone));
    ASSERT_TRUE(sheet.writeFormula(4, 4, u"A1*2", nullptr));
    ASSERT_TRUE(sheet.writeString(9, 0, u"text", nullptr, TypeString));
    ASSERT_TRUE(sheet.writeNumber(last / 2, lastCol, 2, nullptr));
    ASSERT_TRUE(sheet.writeString(last, 0, u"text", nullptr, TypeString));
    const std::string middle = [&] {
        const std::u16string ref = makeCellRef(last / 2, lastCol);
        return std::string(ref.begin(), ref.end());
    }();
    const std::string bottom = "A" + std::to_string(last + 1);
    struct Case {
        int rowFirst, rowEnd, colFirst, colLast;
        std::string cells;
    } cases[] = {
        {0, INT_MAX, 0, INT_MAX, "A1 C1 B3 D3 E5 A10 " + middle + " " + bottom},
        {1, 9, 0, INT_MAX, "B3 D3 E5"},
        {0, INT_MAX, 1, 3, "C1 B3 D3"},
        {-5, 3, -5, 1, "A1 B3"},
        {0, INT_MAX, lastCol, lastCol, middle},
        {last, last + 1, 0, 0, bottom},
        {4, 4, 0, INT_MAX, ""},
        {0, INT_MAX, 5, lastCol - 1, ""},
        {last + 1, INT_MAX, 0, INT_MAX, ""},
        {3, 0, 0, INT_MAX, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(sheet, c.rowFirst, c.rowEnd, c.colFirst, c.colLast), c.cells)
            << c.rowFirst << " to " << c.rowEnd << ", " << c.colFirst << " to " << c.colLast;
}

INSTANTIATE_TEST_SUITE_P(Engines, ColumnFitting, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "openxml" : "binary"; });

}  // namespace
