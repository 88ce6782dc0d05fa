// ISheetT: a sheet of a book. Rows and columns are zero-based; an area is
// rowFirst, rowLast, colFirst, colLast (inclusive) unless an operation says
// otherwise. Texts returned stay valid until the next operation on the book.
// The declaration order is the slot order both engines keep.
#pragma once

#include "engine/IAutoFilterT.h"
#include "engine/IFormatT.h"
#include "engine/enums.h"

namespace tabulix {

// A sheet owned by its book; the caller never deletes it.
template <class C>
class ISheetT {
public:
    // Cells. A writer given no format (null) leaves the place showing what it
    // showed: a cell keeps its own format, a new one takes its row's, else its
    // column's. setCellFormat without a format gives the place the default one.
    virtual CellType cellType(int row, int col) = 0;
    virtual bool isFormula(int row, int col) = 0;
    virtual IFormatT<C>* cellFormat(int row, int col) = 0;
    virtual void setCellFormat(int row, int col, IFormatT<C>* format) = 0;
    virtual const C* readString(int row, int col, IFormatT<C>** format) = 0;
    virtual bool writeString(int row, int col, const C* value, IFormatT<C>* format, CellType type) = 0;
    virtual double readNumber(int row, int col, IFormatT<C>** format) = 0;
    virtual bool writeNumber(int row, int col, double value, IFormatT<C>* format) = 0;
    virtual bool readBool(int row, int col, IFormatT<C>** format) = 0;
    virtual bool writeBool(int row, int col, bool value, IFormatT<C>* format, CellError error) = 0;
    virtual bool readBlank(int row, int col, IFormatT<C>** format) = 0;
    virtual bool writeBlank(int row, int col, IFormatT<C>* format) = 0;
    virtual const C* readFormula(int row, int col, IFormatT<C>** format) = 0;
    virtual bool writeFormula(int row, int col, const C* expr, IFormatT<C>* format) = 0;
    virtual bool writeFormulaNumber(int row, int col, const C* expr, double value, IFormatT<C>* format) = 0;
    virtual bool writeFormulaString(int row, int col, const C* expr, const C* value, IFormatT<C>* format) = 0;
    virtual bool writeFormulaBool(int row, int col, const C* expr, bool value, IFormatT<C>* format) = 0;
    virtual const C* readComment(int row, int col) = 0;
    virtual void writeComment(int row, int col, const C* value, const C* author, int width, int height) = 0;
    virtual void removeComment(int row, int col) = 0;
    virtual bool isDate(int row, int col) = 0;
    virtual CellError readError(int row, int col) = 0;
    virtual bool writeError(int row, int col, CellError error, IFormatT<C>* format) = 0;

    // Rows, columns and merged areas.
    virtual double colWidth(int col) = 0;         // characters
    virtual double rowHeight(int row) = 0;        // points
    // A negative width fits each column to its cells (one with none keeps its width).
    virtual bool setCol(int colFirst, int colLast, double width, IFormatT<C>* format, bool hidden) = 0;
    virtual bool setRow(int row, double height, IFormatT<C>* format, bool hidden) = 0;
    virtual bool rowHidden(int row) = 0;
    virtual bool setRowHidden(int row, bool hidden) = 0;
    virtual bool colHidden(int col) = 0;
    virtual bool setColHidden(int col, bool hidden) = 0;
    virtual bool getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) = 0;
    virtual bool setMerge(int rowFirst, int rowLast, int colFirst, int colLast) = 0;
    virtual bool delMerge(int row, int col) = 0;
    virtual int mergeSize() = 0;
    virtual bool merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) = 0;
    virtual bool delMergeByIndex(int index) = 0;

    // Pictures placed on the sheet.
    virtual int pictureSize() = 0;
    virtual int getPicture(int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight, int* width,
                           int* height, int* offset_x, int* offset_y, PicturePosition* position) = 0;
    virtual void setPicture(int row, int col, int pictureId, double scale, int offset_x, int offset_y,
                            PicturePosition position) = 0;
    virtual void setPicture2(int row, int col, int pictureId, int width, int height, int offset_x, int offset_y,
                             PicturePosition position) = 0;

    // Page breaks, panes and outline groups.
    virtual int getHorzPageBreak(int index) = 0;
    virtual int getHorzPageBreakSize() = 0;
    virtual int getVertPageBreak(int index) = 0;
    virtual int getVertPageBreakSize() = 0;
    virtual bool setHorzPageBreak(int row, bool pageBreak) = 0;
    virtual bool setVertPageBreak(int col, bool pageBreak) = 0;
    virtual void split(int row, int col) = 0;
    virtual bool splitInfo(int* row, int* col) = 0;
    virtual bool groupRows(int rowFirst, int rowLast, bool collapsed) = 0;
    virtual bool groupCols(int colFirst, int colLast, bool collapsed) = 0;
    virtual bool groupSummaryBelow() = 0;
    virtual void setGroupSummaryBelow(bool below) = 0;
    virtual bool groupSummaryRight() = 0;
    virtual void setGroupSummaryRight(bool right) = 0;

    // Clearing, inserting, removing and copying.
    virtual bool clear(int rowFirst, int rowLast, int colFirst, int colLast) = 0;
    virtual bool insertCol(int colFirst, int colLast, bool updateNamedRanges) = 0;
    virtual bool insertRow(int rowFirst, int rowLast, bool updateNamedRanges) = 0;
    virtual bool removeCol(int colFirst, int colLast, bool updateNamedRanges) = 0;
    virtual bool removeRow(int rowFirst, int rowLast, bool updateNamedRanges) = 0;
    virtual bool copyCell(int rowSrc, int colSrc, int rowDst, int colDst) = 0;

    // The used area: first row and column, and one past the last.
    virtual int firstRow() = 0;
    virtual int lastRow() = 0;
    virtual int firstCol() = 0;
    virtual int lastCol() = 0;

    // View and page setup.
    virtual bool displayGridlines() = 0;
    virtual void setDisplayGridlines(bool show) = 0;
    virtual bool printGridlines() = 0;
    virtual void setPrintGridlines(bool print) = 0;
    virtual int zoom() = 0;
    virtual void setZoom(int zoom) = 0;
    virtual int printZoom() = 0;
    virtual void setPrintZoom(int zoom) = 0;
    virtual bool getPrintFit(int* wPages, int* hPages) = 0;
    virtual void setPrintFit(int wPages, int hPages) = 0;
    virtual bool landscape() = 0;
    virtual void setLandscape(bool landscape) = 0;
    virtual Paper paper() = 0;
    virtual void setPaper(Paper paper) = 0;
    virtual const C* header() = 0;
    virtual bool setHeader(const C* header, double margin) = 0;
    virtual double headerMargin() = 0;
    virtual const C* footer() = 0;
    virtual bool setFooter(const C* footer, double margin) = 0;
    virtual double footerMargin() = 0;
    virtual bool hCenter() = 0;
    virtual void setHCenter(bool hCenter) = 0;
    virtual bool vCenter() = 0;
    virtual void setVCenter(bool vCenter) = 0;
    virtual double marginLeft() = 0;              // inches, as all margins
    virtual void setMarginLeft(double margin) = 0;
    virtual double marginRight() = 0;
    virtual void setMarginRight(double margin) = 0;
    virtual double marginTop() = 0;
    virtual void setMarginTop(double margin) = 0;
    virtual double marginBottom() = 0;
    virtual void setMarginBottom(double margin) = 0;
    virtual bool printRowCol() = 0;
    virtual void setPrintRowCol(bool print) = 0;
    virtual bool printRepeatRows(int* rowFirst, int* rowLast) = 0;
    virtual void setPrintRepeatRows(int rowFirst, int rowLast) = 0;
    virtual bool printRepeatCols(int* colFirst, int* colLast) = 0;
    virtual void setPrintRepeatCols(int colFirst, int colLast) = 0;
    virtual bool printArea(int* rowFirst, int* rowLast, int* colFirst, int* colLast) = 0;
    virtual void setPrintArea(int rowFirst, int rowLast, int colFirst, int colLast) = 0;
    virtual void clearPrintRepeats() = 0;
    virtual void clearPrintArea() = 0;

    // Defined names, tables, hyperlinks and the auto filter.
    virtual bool getNamedRange(const C* name, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                               int scopeId, bool* hidden) = 0;
    virtual bool setNamedRange(const C* name, int rowFirst, int rowLast, int colFirst, int colLast, int scopeId,
                               bool hidden) = 0;
    virtual bool delNamedRange(const C* name, int scopeId) = 0;
    virtual int namedRangeSize() = 0;
    virtual const C* namedRange(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                                int* scopeId, bool* hidden) = 0;
    virtual int tableSize() = 0;
    virtual const C* table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                           int* headerRowCount, int* totalsRowCount) = 0;
    virtual int hyperlinkSize() = 0;
    virtual const C* hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) = 0;
    virtual bool delHyperlink(int index) = 0;
    virtual void addHyperlink(const C* hyperlink, int rowFirst, int rowLast, int colFirst, int colLast) = 0;
    virtual IAutoFilterT<C>* autoFilter() = 0;
    virtual void applyFilter() = 0;
    virtual void removeFilter() = 0;

    // Name, protection, visibility and view.
    virtual const C* name() = 0;
    virtual void setName(const C* name) = 0;
    virtual bool protect() = 0;
    virtual void setProtect(bool protect, const C* password, EnhancedProtection prot) = 0;
    virtual SheetState hidden() = 0;
    virtual bool setHidden(SheetState state) = 0;
    virtual void getTopLeftView(int* row, int* col) = 0;
    virtual void setTopLeftView(int row, int col) = 0;
    virtual bool rightToLeft() = 0;
    virtual void setRightToLeft(bool rightToLeft) = 0;

    // The area is rowFirst, colFirst, rowLast, colLast here.
    virtual void setAutoFitArea(int rowFirst, int colFirst, int rowLast, int colLast) = 0;

    // A1 addresses.
    virtual void addrToRowCol(const C* addr, int* row, int* col, bool* rowRelative, bool* colRelative) = 0;
    virtual const C* rowColToAddr(int row, int col, bool rowRelative, bool colRelative) = 0;

    // The sheet tab's colour: from components, then as a Color (two slots).
    virtual void setTabColor(int red, int green, int blue) = 0;
    virtual void setTabColor(Color color) = 0;

    // Error checks (area as rowFirst, colFirst, rowLast, colLast) and data validation.
    virtual bool addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast, IgnoredError iError) = 0;
    virtual void addDataValidation(ValidationType type, ValidationOperator op, int rowFirst, int rowLast,
                                   int colFirst, int colLast, const C* value1, const C* value2,
                                   bool allowBlank, bool showDropDown, bool showInputMessage,
                                   bool showErrorMessage, const C* promptTitle, const C* prompt,
                                   const C* errorTitle, const C* error, ValidationErrorStyle errorStyle) = 0;
    virtual void addDataValidationDouble(ValidationType type, ValidationOperator op, int rowFirst, int rowLast,
                                         int colFirst, int colLast, double value1, double value2,
                                         bool allowBlank, bool showDropDown, bool showInputMessage,
                                         bool showErrorMessage, const C* promptTitle, const C* prompt,
                                         const C* errorTitle, const C* error,
                                         ValidationErrorStyle errorStyle) = 0;
    virtual void removeDataValidations() = 0;

    // Destroyed only by its book.
    virtual ~ISheetT() = default;
};

using ISheet = ISheetT<char16_t>;

}  // namespace tabulix
