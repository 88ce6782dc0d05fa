// Engine objects that implement every interface operation with a neutral
// answer. Tests and benches derive from them and override only what the code
// under test calls; the interface tests use them to prove each interface can
// be implemented in full.
#pragma once

#include "engine/tabulix.h"

namespace ledgerline::test {

using namespace tabulix;

class StubBook : public IBook {
public:
    // Each load-style call reports failure with false. errorMessage gives a null pointer, so code
    // that prints the message after a failed load gets null, not text.
    bool load(const char16_t*, const char16_t*) override { return {}; }
    bool loadSheet(const char16_t*, int, const char16_t*) override { return {}; }
    bool loadPartially(const char16_t*, int, int, int, const char16_t*) override { return {}; }
    bool loadWithoutEmptyCells(const char16_t*) override { return {}; }
    bool loadInfo(const char16_t*) override { return {}; }
    bool save(const char16_t*, bool) override { return {}; }
    // saveRaw answers false and writes neither out-parameter, so the caller's buffer pointer and
    // size keep whatever they held before the call.
    bool loadRaw(const char*, unsigned, int, int, int) override { return {}; }
    bool saveRaw(const char**, unsigned*) override { return {}; }
    // Adding, inserting and fetching sheets all give a null pointer, and sheetCount gives 0, so a
    // loop over the sheets runs no rounds.
    ISheet* addSheet(const char16_t*, ISheet*) override { return {}; }
    ISheet* insertSheet(int, const char16_t*, ISheet*) override { return {}; }
    ISheet* getSheet(int) override { return {}; }
    const char16_t* getSheetName(int) override { return {}; }
    // sheetType gives a value-initialized SheetType, the enumerator with value zero. moveSheet and
    // delSheet report failure.
    SheetType sheetType(int) override { return {}; }
    bool moveSheet(int, int) override { return {}; }
    bool delSheet(int) override { return {}; }
    int sheetCount() override { return {}; }
    // New formats and fonts come back null and both sizes are 0. A test whose code needs a real
    // IFormat or IFont must override these, for example to hand out a StubFormat or StubFont.
    IFormat* addFormat(IFormat*) override { return {}; }
    IFont* addFont(IFont*) override { return {}; }
    // addCustomNumFormat answers 0 and customNumFormat answers null, so no id given out here maps
    // back to any text.
    int addCustomNumFormat(const char16_t*) override { return {}; }
    const char16_t* customNumFormat(int) override { return {}; }
    IFormat* format(int) override { return {}; }
    int formatSize() override { return {}; }
    IFont* font(int) override { return {}; }
    int fontSize() override { return {}; }
    // datePack gives 0.0. dateUnpack answers false and writes none of its seven out-parameters, so
    // callers read back their own initial values.
    double datePack(int, int, int, int, int, int, int) override { return {}; }
    bool dateUnpack(double, int*, int*, int*, int*, int*, int*, int*) override { return {}; }
    // colorPack gives a value-initialized Color whatever the three parts are. colorUnpack leaves
    // all three out-parameters as the caller set them.
    Color colorPack(int, int, int) override { return {}; }
    void colorUnpack(Color, int*, int*, int*) override {}
    // activeSheet answers 0 while sheetCount is also 0, so getSheet(activeSheet()) still yields
    // null here.
    int activeSheet() override { return {}; }
    void setActiveSheet(int) override {}
    int pictureSize() override { return {}; }
    // getPicture returns a value-initialized PictureType and leaves the data pointer and size
    // unwritten. The addPicture calls all return 0, which is also what pictureSize reports.
    PictureType getPicture(int, const char**, unsigned*) override { return {}; }
    int addPicture(const char16_t*) override { return {}; }
    int addPictureRaw(const char*, unsigned) override { return {}; }
    int addPictureAsLink(const char16_t*, bool) override { return {}; }
    // defaultFont returns null and does not write the size out-parameter. setDefaultFont stores
    // nothing, so a later defaultFont call is still null.
    const char16_t* defaultFont(int*) override { return {}; }
    void setDefaultFont(const char16_t*, int) override {}
    // The flag pairs keep no state. For example, after setRgbMode(true), rgbMode() still answers
    // false, because every getter gives its value-initialized answer.
    bool refR1C1() override { return {}; }
    void setRefR1C1(bool) override {}
    bool rgbMode() override { return {}; }
    void setRgbMode(bool) override {}
    // Both version numbers read 0, so code that branches on version takes whichever path handles
    // zero.
    int version() override { return {}; }
    int biffVersion() override { return {}; }
    bool isDate1904() override { return {}; }
    void setDate1904(bool) override {}
    bool isTemplate() override { return {}; }
    void setTemplate(bool) override {}
    // setLocale always reports failure.
    bool setLocale(const char*) override { return {}; }
    const char* errorMessage() override { return {}; }
    // release does nothing here, so a BookPtr holding a StubBook does not free it. Whoever created
    // the object still owns its storage.
    void release() override {}
};

// Every ISheet operation answers with a value-initialized result, and setters store nothing. A
// getter never echoes a prior setter call on the same stub.
class StubSheet : public ISheet {
public:
    // cellType gives the zero-valued CellType, and isFormula is false. Reads return null or 0.0
    // and leave the IFormat** out-parameter unwritten.
    CellType cellType(int, int) override { return {}; }
    bool isFormula(int, int) override { return {}; }
    IFormat* cellFormat(int, int) override { return {}; }
    void setCellFormat(int, int, IFormat*) override {}
    const char16_t* readString(int, int, IFormat**) override { return {}; }
    // Every write call answers false, so code that checks each write sees all of them fail.
    bool writeString(int, int, const char16_t*, IFormat*, CellType) override { return {}; }
    double readNumber(int, int, IFormat**) override { return {}; }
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
    // readComment is null even after writeComment, which records nothing.
    const char16_t* readComment(int, int) override { return {}; }
    void writeComment(int, int, const char16_t*, const char16_t*, int, int) override {}
    void removeComment(int, int) override {}
    bool isDate(int, int) override { return {}; }
    // readError gives the zero-valued CellError, and writeError reports failure.
    CellError readError(int, int) override { return {}; }
    bool writeError(int, int, CellError, IFormat*) override { return {}; }
    // Widths and heights read 0.0. setCol and setRow answer false.
    double colWidth(int) override { return {}; }
    double rowHeight(int) override { return {}; }
    bool setCol(int, int, double, IFormat*, bool) override { return {}; }
    bool setRow(int, double, IFormat*, bool) override { return {}; }
    bool rowHidden(int) override { return {}; }
    bool setRowHidden(int, bool) override { return {}; }
    bool colHidden(int) override { return {}; }
    bool setColHidden(int, bool) override { return {}; }
    // getMerge answers false and writes none of its four bounds. mergeSize is 0, so indexed merge
    // walks do no rounds.
    bool getMerge(int, int, int*, int*, int*, int*) override { return {}; }
    bool setMerge(int, int, int, int) override { return {}; }
    bool delMerge(int, int) override { return {}; }
    int mergeSize() override { return {}; }
    bool merge(int, int*, int*, int*, int*) override { return {}; }
    bool delMergeByIndex(int) override { return {}; }
    // getPicture returns 0 and fills none of its nine out-parameters.
    int pictureSize() override { return {}; }
    int getPicture(int, int*, int*, int*, int*, int*, int*, int*, int*, PicturePosition*) override { return {}; }
    void setPicture(int, int, int, double, int, int, PicturePosition) override {}
    void setPicture2(int, int, int, int, int, int, int, PicturePosition) override {}
    // Each page-break list reads as empty (size 0), and the setters report failure.
    int getHorzPageBreak(int) override { return {}; }
    int getHorzPageBreakSize() override { return {}; }
    int getVertPageBreak(int) override { return {}; }
    int getVertPageBreakSize() override { return {}; }
    bool setHorzPageBreak(int, bool) override { return {}; }
    bool setVertPageBreak(int, bool) override { return {}; }
    void split(int, int) override {}
    // splitInfo answers false, leaving the row and column untouched.
    bool splitInfo(int*, int*) override { return {}; }
    // Grouping answers false, and both summary-side flags read false whatever was set.
    bool groupRows(int, int, bool) override { return {}; }
    bool groupCols(int, int, bool) override { return {}; }
    bool groupSummaryBelow() override { return {}; }
    void setGroupSummaryBelow(bool) override {}
    bool groupSummaryRight() override { return {}; }
    void setGroupSummaryRight(bool) override {}
    // Clearing, inserting, removing and copying all report failure without touching anything.
    bool clear(int, int, int, int) override { return {}; }
    bool insertCol(int, int, bool) override { return {}; }
    bool insertRow(int, int, bool) override { return {}; }
    bool removeCol(int, int, bool) override { return {}; }
    bool removeRow(int, int, bool) override { return {}; }
    bool copyCell(int, int, int, int) override { return {}; }
    // All four bounds are 0. A scan written as r < lastRow() does no rounds, while one written as
    // r <= lastRow() visits row 0 once and reads the stub's empty cell answers.
    int firstRow() override { return {}; }
    int lastRow() override { return {}; }
    int firstCol() override { return {}; }
    int lastCol() override { return {}; }
    bool displayGridlines() override { return {}; }
    void setDisplayGridlines(bool) override {}
    bool printGridlines() override { return {}; }
    void setPrintGridlines(bool) override {}
    // Both zoom values read 0.
    int zoom() override { return {}; }
    void setZoom(int) override {}
    int printZoom() override { return {}; }
    void setPrintZoom(int) override {}
    // getPrintFit answers false with both out-parameters unwritten.
    bool getPrintFit(int*, int*) override { return {}; }
    void setPrintFit(int, int) override {}
    bool landscape() override { return {}; }
    void setLandscape(bool) override {}
    // paper gives the zero-valued Paper, and setPaper is ignored.
    Paper paper() override { return {}; }
    void setPaper(Paper) override {}
    // Header and footer text read null and their margins 0.0. setHeader and setFooter report
    // failure.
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
    // All four page margins read 0.0 regardless of the setters.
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
    // Repeat rows, repeat columns and print area are reported as absent (false), with their
    // out-parameters unwritten.
    bool printRepeatRows(int*, int*) override { return {}; }
    void setPrintRepeatRows(int, int) override {}
    bool printRepeatCols(int*, int*) override { return {}; }
    void setPrintRepeatCols(int, int) override {}
    bool printArea(int*, int*, int*, int*) override { return {}; }
    void setPrintArea(int, int, int, int) override {}
    void clearPrintRepeats() override {}
    void clearPrintArea() override {}
    // Named ranges: lookup fails, the count is 0, and namedRange by index returns null without
    // filling its outputs.
    bool getNamedRange(const char16_t*, int*, int*, int*, int*, int, bool*) override { return {}; }
    bool setNamedRange(const char16_t*, int, int, int, int, int, bool) override { return {}; }
    bool delNamedRange(const char16_t*, int) override { return {}; }
    int namedRangeSize() override { return {}; }
    const char16_t* namedRange(int, int*, int*, int*, int*, int*, bool*) override { return {}; }
    // Tables and hyperlinks both count 0, their by-index readers return null, and delHyperlink
    // fails.
    int tableSize() override { return {}; }
    const char16_t* table(int, int*, int*, int*, int*, int*, int*) override { return {}; }
    int hyperlinkSize() override { return {}; }
    const char16_t* hyperlink(int, int*, int*, int*, int*) override { return {}; }
    bool delHyperlink(int) override { return {}; }
    void addHyperlink(const char16_t*, int, int, int, int) override {}
    // autoFilter returns null. Code that needs a filter must override this, for example to return
    // a StubAutoFilter.
    IAutoFilter* autoFilter() override { return {}; }
    void applyFilter() override {}
    void removeFilter() override {}
    // name stays null after setName, since the name is not kept.
    const char16_t* name() override { return {}; }
    void setName(const char16_t*) override {}
    bool protect() override { return {}; }
    void setProtect(bool, const char16_t*, EnhancedProtection) override {}
    // hidden gives the zero-valued SheetState, and setHidden reports failure.
    SheetState hidden() override { return {}; }
    bool setHidden(SheetState) override { return {}; }
    // getTopLeftView and addrToRowCol write nothing, so their outputs keep the caller's initial
    // values.
    void getTopLeftView(int*, int*) override {}
    void setTopLeftView(int, int) override {}
    bool rightToLeft() override { return {}; }
    void setRightToLeft(bool) override {}
    void setAutoFitArea(int, int, int, int) override {}
    void addrToRowCol(const char16_t*, int*, int*, bool*, bool*) override {}
    // rowColToAddr returns null for any cell.
    const char16_t* rowColToAddr(int, int, bool, bool) override { return {}; }
    // Both setTabColor overloads are overridden. Leaving one out would leave this class abstract.
    void setTabColor(int, int, int) override {}
    void setTabColor(Color) override {}
    // addIgnoredError fails, and both validation adders ignore all seventeen arguments.
    bool addIgnoredError(int, int, int, int, IgnoredError) override { return {}; }
    void addDataValidation(ValidationType, ValidationOperator, int, int, int, int, const char16_t*,
        const char16_t*, bool, bool, bool, bool, const char16_t*, const char16_t*, const char16_t*,
        const char16_t*, ValidationErrorStyle) override {}
    void addDataValidationDouble(ValidationType, ValidationOperator, int, int, int, int, double, double,
        bool, bool, bool, bool, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
        ValidationErrorStyle) override {}
    void removeDataValidations() override {}
};

// Derives from IFormatPrivate rather than IFormat, so a StubFormat can stand where either is
// wanted. Each getter gives a value-initialized answer.
class StubFormat : public IFormatPrivate {
public:
    // font is null, so code that follows a format to its font must override this.
    IFont* font() override { return {}; }
    bool setFont(IFont*) override { return {}; }
    int numFormat() override { return {}; }
    void setNumFormat(int) override {}
    AlignH alignH() override { return {}; }
    void setAlignH(AlignH) override {}
    AlignV alignV() override { return {}; }
    void setAlignV(AlignV) override {}
    bool wrap() override { return {}; }
    void setWrap(bool) override {}
    int rotation() override { return {}; }
    // setRotation answers false for any angle, and rotation reads 0.
    bool setRotation(int) override { return {}; }
    int indent() override { return {}; }
    void setIndent(int) override {}
    bool shrinkToFit() override { return {}; }
    void setShrinkToFit(bool) override {}
    // The whole-border setters store nothing, so each side's style and colour still read
    // zero-valued afterwards.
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
    // customNumFormatText returns null.
    const char16_t* customNumFormatText() override { return {}; }
};

// Derives from IFontPrivate. Every property reads zero-valued, false or null regardless of the
// setters.
class StubFont : public IFontPrivate {
public:
    int size() override { return {}; }
    void setSize(int) override {}
    bool italic() override { return {}; }
    void setItalic(bool) override {}
    bool strikeOut() override { return {}; }
    void setStrikeOut(bool) override {}
    Color color() override { return {}; }
    void setColor(Color) override {}
    bool bold() override { return {}; }
    void setBold(bool) override {}
    Script script() override { return {}; }
    void setScript(Script) override {}
    Underline underline() override { return {}; }
    void setUnderline(Underline) override {}
    const char16_t* name() override { return {}; }
    // setName reports failure and name stays null.
    bool setName(const char16_t*) override { return {}; }
    // Each has* query answers false, so every font property reads as not set.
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

// Filter column with index 0 and no filter values.
class StubFilterColumn : public IFilterColumn {
public:
    int index() override { return {}; }
    FilterType filterType() override { return {}; }
    int filterSize() override { return {}; }
    // filter returns null for any index, and addFilter keeps nothing, so filterSize stays 0.
    const char16_t* filter(int) override { return {}; }
    void addFilter(const char16_t*) override {}
    // getTop10 and getCustomFilter answer false and write none of their out-parameters.
    bool getTop10(double*, bool*, bool*) override { return {}; }
    void setTop10(double, bool, bool) override {}
    bool getCustomFilter(Operator*, const char16_t**, Operator*, const char16_t**, bool*) override { return {}; }
    void setCustomFilter(Operator, const char16_t*, Operator, const char16_t*, bool) override {}
    void clear() override {}
};

// Auto-filter with no range, no columns and no sort.
class StubAutoFilter : public IAutoFilter {
public:
    // getRef fails with all four bounds unwritten.
    bool getRef(int*, int*, int*, int*) override { return {}; }
    void setRef(int, int, int, int) override {}
    // column and columnByIndex return null, and columnSize is 0.
    IFilterColumn* column(int) override { return {}; }
    int columnSize() override { return {}; }
    IFilterColumn* columnByIndex(int) override { return {}; }
    // Sort range and sort queries fail, leaving outputs unwritten. setSort also reports failure.
    bool getSortRange(int*, int*, int*, int*) override { return {}; }
    bool getSort(int*, bool*) override { return {}; }
    bool setSort(int, bool) override { return {}; }
};

}  // namespace ledgerline::test
