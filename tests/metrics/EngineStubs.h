// Engine objects for the text-metrics tests: a book, a sheet, a format and a
// font that implement the interfaces in full, with the operations the text
// metrics call backed by plain members and the rest answering defaults.
#pragma once

#include "engine/tabulix.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace metrics_test {

using namespace tabulix;

class FakeFont final : public IFontPrivate {
public:
    FakeFont(std::u16string faceName, int pointSize, bool boldFace = false, bool italicFace = false)
        : face(std::move(faceName)), points(pointSize), isBold(boldFace), isItalic(italicFace) {}

    std::u16string face;
    int points;
    bool isBold;
    bool isItalic;

    int size() override { return points; }
    void setSize(int) override {}
    bool italic() override { return isItalic; }
    void setItalic(bool) override {}
    bool strikeOut() override { return {}; }
    void setStrikeOut(bool) override {}
    Color color() override { return {}; }
    void setColor(Color) override {}
    bool bold() override { return isBold; }
    void setBold(bool) override {}
    Script script() override { return {}; }
    void setScript(Script) override {}
    Underline underline() override { return {}; }
    void setUnderline(Underline) override {}
    const char16_t* name() override { return face.c_str(); }
    bool setName(const char16_t*) override { return {}; }
    bool hasSize() override { return {}; }
    bool hasItalic() override { return {}; }
    bool hasStrikeOut() override { return {}; }
    bool hasColor() override { return {}; }
    bool hasBold() override { return {}; }
    bool hasScript() override { return {}; }
    bool hasUnderline() override { return {}; }
    bool hasName() override { return {}; }
    bool rgbMode() override { return {}; }
    void setRgbMode(bool) override {}
};

class FakeFormat final : public IFormatPrivate {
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
    bool setFont(IFont*) override { return {}; }
    int numFormat() override { return numberFormat; }
    void setNumFormat(int) override {}
    AlignH alignH() override { return {}; }
    void setAlignH(AlignH) override {}
    AlignV alignV() override { return {}; }
    void setAlignV(AlignV) override {}
    bool wrap() override { return {}; }
    void setWrap(bool) override {}
    int rotation() override { return textRotation; }
    bool setRotation(int) override { return {}; }
    int indent() override { return {}; }
    void setIndent(int) override {}
    bool shrinkToFit() override { return {}; }
    void setShrinkToFit(bool) override {}
    void setBorder(BorderStyle) override {}
    void setBorderColor(Color) override {}
    BorderStyle borderLeft() override { return {}; }
    void setBorderLeft(BorderStyle) override {}
    BorderStyle borderRight() override { return {}; }
    void setBorderRight(BorderStyle) override {}
    BorderStyle borderTop() override { return {}; }
    void setBorderTop(BorderStyle) override {}
    BorderStyle borderBottom() override { return {}; }
    void setBorderBottom(BorderStyle) override {}
    Color borderLeftColor() override { return {}; }
    void setBorderLeftColor(Color) override {}
    Color borderRightColor() override { return {}; }
    void setBorderRightColor(Color) override {}
    Color borderTopColor() override { return {}; }
    void setBorderTopColor(Color) override {}
    Color borderBottomColor() override { return {}; }
    void setBorderBottomColor(Color) override {}
    BorderDiagonal borderDiagonal() override { return {}; }
    void setBorderDiagonal(BorderDiagonal) override {}
    BorderStyle borderDiagonalStyle() override { return {}; }
    void setBorderDiagonalStyle(BorderStyle) override {}
    Color borderDiagonalColor() override { return {}; }
    void setBorderDiagonalColor(Color) override {}
    FillPattern fillPattern() override { return {}; }
    void setFillPattern(FillPattern) override {}
    Color patternForegroundColor() override { return {}; }
    void setPatternForegroundColor(Color) override {}
    Color patternBackgroundColor() override { return {}; }
    void setPatternBackgroundColor(Color) override {}
    bool locked() override { return {}; }
    void setLocked(bool) override {}
    bool hidden() override { return {}; }
    void setHidden(bool) override {}
    bool rgbMode() override { return {}; }
    void setRgbMode(bool) override {}
    const char16_t* customNumFormatText() override { return {}; }
};

class FakeBook final : public IBook {
public:
    std::u16string defaultFontName = u"Arial";
    int defaultFontSize = 10;
    bool hasDefaultFont = true;
    std::map<int, std::u16string> customFormats;

    bool load(const char16_t*, const char16_t*) override { return {}; }
    bool loadSheet(const char16_t*, int, const char16_t*) override { return {}; }
    bool loadPartially(const char16_t*, int, int, int, const char16_t*) override { return {}; }
    bool loadWithoutEmptyCells(const char16_t*) override { return {}; }
    bool loadInfo(const char16_t*) override { return {}; }
    bool save(const char16_t*, bool) override { return {}; }
    bool loadRaw(const char*, unsigned, int, int, int) override { return {}; }
    bool saveRaw(const char**, unsigned*) override { return {}; }
    ISheet* addSheet(const char16_t*, ISheet*) override { return {}; }
    ISheet* insertSheet(int, const char16_t*, ISheet*) override { return {}; }
    ISheet* getSheet(int) override { return {}; }
    const char16_t* getSheetName(int) override { return {}; }
    SheetType sheetType(int) override { return {}; }
    bool moveSheet(int, int) override { return {}; }
    bool delSheet(int) override { return {}; }
    int sheetCount() override { return {}; }
    IFormat* addFormat(IFormat*) override { return {}; }
    IFont* addFont(IFont*) override { return {}; }
    int addCustomNumFormat(const char16_t*) override { return {}; }
    const char16_t* customNumFormat(int fmt) override {
        const auto it = customFormats.find(fmt);
        return it == customFormats.end() ? nullptr : it->second.c_str();
    }
    IFormat* format(int) override { return {}; }
    int formatSize() override { return {}; }
    IFont* font(int) override { return {}; }
    int fontSize() override { return {}; }
    double datePack(int, int, int, int, int, int, int) override { return {}; }
    bool dateUnpack(double, int*, int*, int*, int*, int*, int*, int*) override { return {}; }
    Color colorPack(int, int, int) override { return {}; }
    void colorUnpack(Color, int*, int*, int*) override {}
    int activeSheet() override { return {}; }
    void setActiveSheet(int) override {}
    int pictureSize() override { return {}; }
    PictureType getPicture(int, const char**, unsigned*) override { return {}; }
    int addPicture(const char16_t*) override { return {}; }
    int addPictureRaw(const char*, unsigned) override { return {}; }
    int addPictureAsLink(const char16_t*, bool) override { return {}; }
    const char16_t* defaultFont(int* size) override {
        if (size)
            *size = defaultFontSize;
        return hasDefaultFont ? defaultFontName.c_str() : nullptr;
    }
    void setDefaultFont(const char16_t*, int) override {}
    bool refR1C1() override { return {}; }
    void setRefR1C1(bool) override {}
    bool rgbMode() override { return {}; }
    void setRgbMode(bool) override {}
    int version() override { return {}; }
    int biffVersion() override { return {}; }
    bool isDate1904() override { return {}; }
    void setDate1904(bool) override {}
    bool isTemplate() override { return {}; }
    void setTemplate(bool) override {}
    bool setLocale(const char*) override { return {}; }
    const char* errorMessage() override { return {}; }
    void release() override {}
};

class FakeSheet final : public ISheet {
public:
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

    void text(int row, int col, std::u16string value, IFormat* format) {
        cells[{row, col}] = Cell{TypeString, std::move(value), true, 0.0, format};
    }
    void number(int row, int col, double value, IFormat* format) {
        cells[{row, col}] = Cell{TypeNumber, {}, true, value, format};
    }
    void other(int row, int col, CellType type, IFormat* format) {
        cells[{row, col}] = Cell{type, {}, true, 0.0, format};
    }

    CellType cellType(int row, int col) override {
        const Cell* cell = find(row, col);
        return cell ? cell->type : TypeEmpty;
    }
    bool isFormula(int, int) override { return {}; }
    IFormat* cellFormat(int, int) override { return {}; }
    void setCellFormat(int, int, IFormat*) override {}
    const char16_t* readString(int row, int col, IFormat** format) override {
        const Cell* cell = find(row, col);
        if (format)
            *format = cell ? cell->format : nullptr;
        return cell && cell->hasText ? cell->text.c_str() : nullptr;
    }
    bool writeString(int, int, const char16_t*, IFormat*, CellType) override { return {}; }
    double readNumber(int row, int col, IFormat** format) override {
        const Cell* cell = find(row, col);
        if (format)
            *format = cell ? cell->format : nullptr;
        return cell ? cell->number : 0.0;
    }
    bool writeNumber(int, int, double, IFormat*) override { return {}; }
    bool readBool(int, int, IFormat**) override { return {}; }
    bool writeBool(int, int, bool, IFormat*, CellError) override { return {}; }
    bool readBlank(int, int, IFormat**) override { return {}; }
    bool writeBlank(int, int, IFormat*) override { return {}; }
    const char16_t* readFormula(int, int, IFormat**) override { return {}; }
    bool writeFormula(int, int, const char16_t*, IFormat*) override { return {}; }
    bool writeFormulaNumber(int, int, const char16_t*, double, IFormat*) override { return {}; }
    bool writeFormulaString(int, int, const char16_t*, const char16_t*, IFormat*) override { return {}; }
    bool writeFormulaBool(int, int, const char16_t*, bool, IFormat*) override { return {}; }
    const char16_t* readComment(int, int) override { return {}; }
    void writeComment(int, int, const char16_t*, const char16_t*, int, int) override {}
    void removeComment(int, int) override {}
    bool isDate(int, int) override { return {}; }
    CellError readError(int, int) override { return {}; }
    bool writeError(int, int, CellError, IFormat*) override { return {}; }
    double colWidth(int) override { return {}; }
    double rowHeight(int) override { return {}; }
    bool setCol(int, int, double, IFormat*, bool) override { return {}; }
    bool setRow(int, double, IFormat*, bool) override { return {}; }
    bool rowHidden(int) override { return {}; }
    bool setRowHidden(int, bool) override { return {}; }
    bool colHidden(int) override { return {}; }
    bool setColHidden(int, bool) override { return {}; }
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
    bool setMerge(int, int, int, int) override { return {}; }
    bool delMerge(int, int) override { return {}; }
    int mergeSize() override { return {}; }
    bool merge(int, int*, int*, int*, int*) override { return {}; }
    bool delMergeByIndex(int) override { return {}; }
    int pictureSize() override { return {}; }
    int getPicture(int, int*, int*, int*, int*, int*, int*, int*, int*, PicturePosition*) override { return {}; }
    void setPicture(int, int, int, double, int, int, PicturePosition) override {}
    void setPicture2(int, int, int, int, int, int, int, PicturePosition) override {}
    int getHorzPageBreak(int) override { return {}; }
    int getHorzPageBreakSize() override { return {}; }
    int getVertPageBreak(int) override { return {}; }
    int getVertPageBreakSize() override { return {}; }
    bool setHorzPageBreak(int, bool) override { return {}; }
    bool setVertPageBreak(int, bool) override { return {}; }
    void split(int, int) override {}
    bool splitInfo(int*, int*) override { return {}; }
    bool groupRows(int, int, bool) override { return {}; }
    bool groupCols(int, int, bool) override { return {}; }
    bool groupSummaryBelow() override { return {}; }
    void setGroupSummaryBelow(bool) override {}
    bool groupSummaryRight() override { return {}; }
    void setGroupSummaryRight(bool) override {}
    bool clear(int, int, int, int) override { return {}; }
    bool insertCol(int, int, bool) override { return {}; }
    bool insertRow(int, int, bool) override { return {}; }
    bool removeCol(int, int, bool) override { return {}; }
    bool removeRow(int, int, bool) override { return {}; }
    bool copyCell(int, int, int, int) override { return {}; }
    int firstRow() override { return cells.empty() ? 0 : cells.begin()->first.first; }
    int lastRow() override { return cells.empty() ? 0 : cells.rbegin()->first.first + 1; }
    int firstCol() override { return {}; }
    int lastCol() override { return {}; }
    bool displayGridlines() override { return {}; }
    void setDisplayGridlines(bool) override {}
    bool printGridlines() override { return {}; }
    void setPrintGridlines(bool) override {}
    int zoom() override { return {}; }
    void setZoom(int) override {}
    int printZoom() override { return {}; }
    void setPrintZoom(int) override {}
    bool getPrintFit(int*, int*) override { return {}; }
    void setPrintFit(int, int) override {}
    bool landscape() override { return {}; }
    void setLandscape(bool) override {}
    Paper paper() override { return {}; }
    void setPaper(Paper) override {}
    const char16_t* header() override { return {}; }
    bool setHeader(const char16_t*, double) override { return {}; }
    double headerMargin() override { return {}; }
    const char16_t* footer() override { return {}; }
    bool setFooter(const char16_t*, double) override { return {}; }
    double footerMargin() override { return {}; }
    bool hCenter() override { return {}; }
    void setHCenter(bool) override {}
    bool vCenter() override { return {}; }
    void setVCenter(bool) override {}
    double marginLeft() override { return {}; }
    void setMarginLeft(double) override {}
    double marginRight() override { return {}; }
    void setMarginRight(double) override {}
    double marginTop() override { return {}; }
    void setMarginTop(double) override {}
    double marginBottom() override { return {}; }
    void setMarginBottom(double) override {}
    bool printRowCol() override { return {}; }
    void setPrintRowCol(bool) override {}
    bool printRepeatRows(int*, int*) override { return {}; }
    void setPrintRepeatRows(int, int) override {}
    bool printRepeatCols(int*, int*) override { return {}; }
    void setPrintRepeatCols(int, int) override {}
    bool printArea(int*, int*, int*, int*) override { return {}; }
    void setPrintArea(int, int, int, int) override {}
    void clearPrintRepeats() override {}
    void clearPrintArea() override {}
    bool getNamedRange(const char16_t*, int*, int*, int*, int*, int, bool*) override { return {}; }
    bool setNamedRange(const char16_t*, int, int, int, int, int, bool) override { return {}; }
    bool delNamedRange(const char16_t*, int) override { return {}; }
    int namedRangeSize() override { return {}; }
    const char16_t* namedRange(int, int*, int*, int*, int*, int*, bool*) override { return {}; }
    int tableSize() override { return {}; }
    const char16_t* table(int, int*, int*, int*, int*, int*, int*) override { return {}; }
    int hyperlinkSize() override { return {}; }
    const char16_t* hyperlink(int, int*, int*, int*, int*) override { return {}; }
    bool delHyperlink(int) override { return {}; }
    void addHyperlink(const char16_t*, int, int, int, int) override {}
    IAutoFilter* autoFilter() override { return {}; }
    void applyFilter() override {}
    void removeFilter() override {}
    const char16_t* name() override { return {}; }
    void setName(const char16_t*) override {}
    bool protect() override { return {}; }
    void setProtect(bool, const char16_t*, EnhancedProtection) override {}
    SheetState hidden() override { return {}; }
    bool setHidden(SheetState) override { return {}; }
    void getTopLeftView(int*, int*) override {}
    void setTopLeftView(int, int) override {}
    bool rightToLeft() override { return {}; }
    void setRightToLeft(bool) override {}
    void setAutoFitArea(int, int, int, int) override {}
    void addrToRowCol(const char16_t*, int*, int*, bool*, bool*) override {}
    const char16_t* rowColToAddr(int, int, bool, bool) override { return {}; }
    void setTabColor(int, int, int) override {}
    void setTabColor(Color) override {}
    bool addIgnoredError(int, int, int, int, IgnoredError) override { return {}; }
    void addDataValidation(ValidationType, ValidationOperator, int, int, int, int, const char16_t*,
        const char16_t*, bool, bool, bool, bool, const char16_t*, const char16_t*, const char16_t*,
        const char16_t*, ValidationErrorStyle) override {}
    void addDataValidationDouble(ValidationType, ValidationOperator, int, int, int, int, double, double,
        bool, bool, bool, bool, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
        ValidationErrorStyle) override {}
    void removeDataValidations() override {}

private:
    const Cell* find(int row, int col) const {
        const auto it = cells.find({row, col});
        return it == cells.end() ? nullptr : &it->second;
    }
};

}  // namespace metrics_test
