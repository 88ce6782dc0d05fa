// Engine objects for the text-metrics tests: a book, a sheet, a format and a
// font whose operations the text metrics call are backed by plain members
// (the sheet lists its cells and counts those asked about); the rest answer
// as the shared stubs do.
#pragma once

#include "engine/HeldCells.h"
#include "engine/tabulix.h"
#include "tests/support/EngineStubs.h"

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace metrics_test {

using namespace tabulix;
using namespace ledgerline::test;

// Each getter reads the matching public field on every call, so a test can change a field after
// handing the font out and later calls see the new value.
class FakeFont final : public StubFont {
public:
    FakeFont(std::u16string faceName, int pointSize, bool boldFace = false, bool italicFace = false)
        : face(std::move(faceName)), points(pointSize), isBold(boldFace), isItalic(italicFace) {}

    std::u16string face;
    int points;
    bool isBold;
    bool isItalic;

    int size() override { return points; }
    bool italic() override { return isItalic; }
    bool bold() override { return isBold; }
    // The pointer points into face and stays valid until face is reassigned or the font is
    // destroyed.
    const char16_t* name() override { return face.c_str(); }
};

// Number format and rotation come from plain fields. The font is returned only after onFont has
// run, so a test can change sheet state at the exact moment a caller asks for the font.
class FakeFormat final : public StubFormat {
public:
    explicit FakeFormat(IFont* fontOf, int numFormatId = NumFormatGeneral, int rotationDegrees = 0)
        : fontObject(fontOf), numberFormat(numFormatId), textRotation(rotationDegrees) {}

    IFont* fontObject;
    int numberFormat;
    int textRotation;
    std::function<void()> onFont;  // run when the font is asked for

    IFont* font() override {
        if (onFont)
            onFont();
        return fontObject;
    }
    int numFormat() override { return numberFormat; }
    int rotation() override { return textRotation; }
};

// By default the book reports Arial at size 10 and knows no custom formats. customFormats maps a
// format id to its format text.
class FakeBook final : public StubBook {
public:
    std::u16string defaultFontName = u"Arial";
    int defaultFontSize = 10;
    bool hasDefaultFont = true;
    std::map<int, std::u16string> customFormats;

    // An id with no entry gives nullptr. Otherwise the pointer is into the map's string and stays
    // valid while that entry is not changed or erased.
    const char16_t* customNumFormat(int fmt) override {
        const auto it = customFormats.find(fmt);
        return it == customFormats.end() ? nullptr : it->second.c_str();
    }
    // The size is written even when hasDefaultFont is false, so a caller can get a size with no
    // name. A null size pointer is skipped.
    const char16_t* defaultFont(int* size) override {
        if (size)
            *size = defaultFontSize;
        return hasDefaultFont ? defaultFontName.c_str() : nullptr;
    }
};

// Cells live in a map keyed by (row, column), so iteration runs row by row and by column within a
// row. Only the operations overridden here answer from this data.
class FakeSheet final : public StubSheet, public HeldCells {
public:
    // A default Cell is empty with no format. hasText starts true, so string cells answer with
    // their text unless a test turns it off.
    struct Cell {
        CellType type = TypeEmpty;
        std::u16string text;
        bool hasText = true;
        double number = 0.0;
        IFormat* format = nullptr;
    };
    struct Area {
        int rowFirst, rowLast, colFirst, colLast;
    };

    std::map<std::pair<int, int>, Cell> cells;  // by (row, column)
    std::vector<Area> merges;
    size_t asked = 0;  // cells whose type was asked for

    // Each of these helpers replaces whatever cell was already stored at that position.
    void text(int row, int col, std::u16string value, IFormat* format) {
        cells[{row, col}] = Cell{TypeString, std::move(value), true, 0.0, format};
    }
    void number(int row, int col, double value, IFormat* format) {
        cells[{row, col}] = Cell{TypeNumber, {}, true, value, format};
    }
    void other(int row, int col, CellType type, IFormat* format) {
        cells[{row, col}] = Cell{type, {}, true, 0.0, format};
    }

    // The counter goes up before the lookup, so positions holding no cell are counted too.
    CellType cellType(int row, int col) override {
        ++asked;
        const Cell* cell = find(row, col);
        return cell ? cell->type : TypeEmpty;
    }
    // When the cell is missing, the format out-parameter is set to nullptr. The text is null when
    // the cell is missing or hasText is false. Otherwise it points into the stored string, so
    // reassigning that text can leave the pointer stale.
    const char16_t* readString(int row, int col, IFormat** format) override {
        const Cell* cell = find(row, col);
        if (format)
            *format = cell ? cell->format : nullptr;
        return cell && cell->hasText ? cell->text.c_str() : nullptr;
    }
    // A missing cell reads as 0.0 with a null format.
    double readNumber(int row, int col, IFormat** format) override {
        const Cell* cell = find(row, col);
        if (format)
            *format = cell ? cell->format : nullptr;
        return cell ? cell->number : 0.0;
    }
    // Areas are scanned in insertion order and the first one containing the cell wins. The
    // out-parameters are written only on a match.
    bool getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override {
        for (const Area& a : merges) {
            if (row >= a.rowFirst && row <= a.rowLast && col >= a.colFirst && col <= a.colLast) {
                *rowFirst = a.rowFirst;
                *rowLast = a.rowLast;
                *colFirst = a.colFirst;
                *colLast = a.colLast;
                return true;
            }
        }
        return false;
    }
    // Rows run from rowFirst up to but not including rowEnd, and columns from colFirst to colLast
    // inclusive. Starting at {rowFirst, INT_MIN} lands on the first stored key of that row. Cells
    // in other columns are stepped over but never passed to visit.
    void visitHeldCells(int rowFirst, int rowEnd, int colFirst, int colLast,
                        const std::function<void(int, int)>& visit) override {
        for (auto it = cells.lower_bound({rowFirst, INT_MIN}); it != cells.end() && it->first.first < rowEnd; ++it)
            if (it->first.second >= colFirst && it->first.second <= colLast)
                visit(it->first.first, it->first.second);
    }
    // Both bounds come from the map's ordering. With cells in rows 2 and 9, firstRow is 2 and
    // lastRow is 10, one past the last row. An empty sheet gives 0 for both.
    int firstRow() override { return cells.empty() ? 0 : cells.begin()->first.first; }
    int lastRow() override { return cells.empty() ? 0 : cells.rbegin()->first.first + 1; }

private:
    // Returns a pointer into the map, or nullptr when no cell is stored at that position.
    const Cell* find(int row, int col) const {
        const auto it = cells.find({row, col});
        return it == cells.end() ? nullptr : &it->second;
    }
};

}  // namespace metrics_test
