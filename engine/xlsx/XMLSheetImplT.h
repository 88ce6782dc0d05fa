// XMLSheetImplT: a worksheet of an Open XML book, at once the package part
// that holds the bound worksheet element (the sheet's only cell store) and the
// book's ISheetT. Rows ascend by their number and the cells of a row by their
// column; look-ups are binary searches over the bound lists, with positional
// fall-backs for rows and cells read without a reference. Beside the root the
// sheet keeps its cells' counts by row and column (its used area), the default cell format of each column, the
// positions of shared-formula masters it has met, the members of each shared
// group and an index of its merged areas.
#pragma once

#include "engine/GridLimits.h"
#include "engine/HeldCells.h"
#include "engine/ISheetT.h"
#include "engine/LineCounts.h"
#include "engine/ListStamp.h"
#include "engine/MergeIndex.h"
#include "engine/StrConv.h"
#include "engine/xlsx/AreaShift.h"
#include "engine/xlsx/XMLAutoFilterT.h"
#include "engine/xlsx/Flavour.h"
#include "engine/xlsx/PageBreakIndex.h"
#include "engine/xlsx/SharedFormulaIndex.h"
#include "engine/xlsx/XFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/memory/PageBuffer.h"

namespace tabulix {

template <class C, class Flavour>
class XMLBookImplT;
template <class Flavour>
class Styles;
class Relationships;

template <class C, class Flavour>
class XMLSheetImplT : public XmlFile<typename Flavour::SheetRoot>, public ISheetT<C>, public HeldCells {
public:
    using Root = typename Flavour::SheetRoot;
    using Row = std::remove_reference_t<decltype(std::declval<Root&>().get_sheetData().get_row(0))>;
    using Cell = std::remove_reference_t<decltype(std::declval<Row&>().get_c(0))>;
    using ColEntry = std::remove_reference_t<decltype(std::declval<Root&>().get_cols(0).get_col(0))>;
    using Book = XMLBookImplT<C, Flavour>;
    using View = std::remove_reference_t<decltype(std::declval<Root&>().get_sheetViews().get_sheetView(0))>;
    using BreakList = std::remove_reference_t<decltype(std::declval<Root&>().get_rowBreaks())>;
    using MergeList = std::remove_reference_t<decltype(std::declval<Root&>().get_mergeCells())>;

    static constexpr int maxRow = openXmlGrid.lastRow;
    static constexpr int maxCol = openXmlGrid.lastCol;

    // A new empty sheet.
    XMLSheetImplT();
    // A copy of another sheet's content; its book and index are taken over.
    XMLSheetImplT(const XMLSheetImplT& other);
    // A worksheet part from its bytes or an extracted file, keeping the rows
    // firstRow to lastRow (zero-based, -1 open).
    XMLSheetImplT(const void* data, size_t size, int firstRow, int lastRow);
    XMLSheetImplT(const std::u16string& path, int firstRow, int lastRow);
    // From bytes taken over: their memory goes back as the rows are read.
    XMLSheetImplT(memory::PageBuffer&& text, int firstRow, int lastRow);
    XMLSheetImplT& operator=(const XMLSheetImplT&) = delete;
    ~XMLSheetImplT() override;

    void setBook(Book* book) { _book = book; }
    // The position of the sheet's entry in its book, found again when the
    // book's sheets list changed since it was last known.
    int index() const;
    void setIndex(int index);
    void setTabSelected(bool selected);
    // Whether a view of the sheet is selected.
    bool tabSelected() const;
    // Drops row spans, adds a missing sheetFormatPr, sets the dimension, writes.
    void save(std::string& dest) override;

    // ---- cells
    CellType cellType(int row, int col) override;
    bool isFormula(int row, int col) override;
    IFormatT<C>* cellFormat(int row, int col) override;
    void setCellFormat(int row, int col, IFormatT<C>* format) override;
    const C* readString(int row, int col, IFormatT<C>** format) override;
    bool writeString(int row, int col, const C* value, IFormatT<C>* format, CellType type) override;
    double readNumber(int row, int col, IFormatT<C>** format) override;
    bool writeNumber(int row, int col, double value, IFormatT<C>* format) override;
    bool readBool(int row, int col, IFormatT<C>** format) override;
    bool writeBool(int row, int col, bool value, IFormatT<C>* format, CellError error) override;
    bool readBlank(int row, int col, IFormatT<C>** format) override;
    bool writeBlank(int row, int col, IFormatT<C>* format) override;
    const C* readFormula(int row, int col, IFormatT<C>** format) override;
    bool writeFormula(int row, int col, const C* expr, IFormatT<C>* format) override;
    bool writeFormulaNumber(int row, int col, const C* expr, double value, IFormatT<C>* format) override;
    bool writeFormulaString(int row, int col, const C* expr, const C* value, IFormatT<C>* format) override;
    bool writeFormulaBool(int row, int col, const C* expr, bool value, IFormatT<C>* format) override;
    const C* readComment(int row, int col) override;
    void writeComment(int row, int col, const C* value, const C* author, int width, int height) override;
    void removeComment(int row, int col) override;
    bool isDate(int row, int col) override;
    CellError readError(int row, int col) override;
    bool writeError(int row, int col, CellError error, IFormatT<C>* format) override;

    // ---- rows and columns, merged areas, clearing, copying, inserting,
    // removing and grouping
    double colWidth(int col) override;
    double rowHeight(int row) override;
    bool setCol(int colFirst, int colLast, double width, IFormatT<C>* format, bool hidden) override;
    bool setRow(int row, double height, IFormatT<C>* format, bool hidden) override;
    bool rowHidden(int row) override;
    bool setRowHidden(int row, bool hidden) override;
    bool colHidden(int col) override;
    bool setColHidden(int col, bool hidden) override;
    bool getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    bool setMerge(int rowFirst, int rowLast, int colFirst, int colLast) override;
    bool delMerge(int row, int col) override;
    int mergeSize() override;
    bool merge(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    bool delMergeByIndex(int index) override;
    // ---- operations still to come: each answers "... is not supported yet".
    int pictureSize() override;
    int getPicture(int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight, int* width, int* height, int* offset_x, int* offset_y, PicturePosition* position) override;
    void setPicture(int row, int col, int pictureId, double scale, int offset_x, int offset_y, PicturePosition position) override;
    void setPicture2(int row, int col, int pictureId, int width, int height, int offset_x, int offset_y, PicturePosition position) override;
    int getHorzPageBreak(int index) override;
    int getHorzPageBreakSize() override;
    int getVertPageBreak(int index) override;
    int getVertPageBreakSize() override;
    bool setHorzPageBreak(int row, bool pageBreak) override;
    bool setVertPageBreak(int col, bool pageBreak) override;
    void split(int row, int col) override;
    bool splitInfo(int* row, int* col) override;
    bool groupRows(int rowFirst, int rowLast, bool collapsed) override;
    bool groupCols(int colFirst, int colLast, bool collapsed) override;
    bool groupSummaryBelow() override;
    void setGroupSummaryBelow(bool below) override;
    bool groupSummaryRight() override;
    void setGroupSummaryRight(bool right) override;
    bool clear(int rowFirst, int rowLast, int colFirst, int colLast) override;
    bool insertCol(int colFirst, int colLast, bool updateNamedRanges) override;
    bool insertRow(int rowFirst, int rowLast, bool updateNamedRanges) override;
    bool removeCol(int colFirst, int colLast, bool updateNamedRanges) override;
    bool removeRow(int rowFirst, int rowLast, bool updateNamedRanges) override;
    bool copyCell(int rowSrc, int colSrc, int rowDst, int colDst) override;
    bool displayGridlines() override;
    void setDisplayGridlines(bool show) override;
    bool printGridlines() override;
    void setPrintGridlines(bool print) override;
    int zoom() override;
    void setZoom(int zoom) override;
    int printZoom() override;
    void setPrintZoom(int zoom) override;
    bool getPrintFit(int* wPages, int* hPages) override;
    void setPrintFit(int wPages, int hPages) override;
    bool landscape() override;
    void setLandscape(bool landscape) override;
    Paper paper() override;
    void setPaper(Paper paper) override;
    const C* header() override;
    bool setHeader(const C* header, double margin) override;
    double headerMargin() override;
    const C* footer() override;
    bool setFooter(const C* footer, double margin) override;
    double footerMargin() override;
    bool hCenter() override;
    void setHCenter(bool hCenter) override;
    bool vCenter() override;
    void setVCenter(bool vCenter) override;
    double marginLeft() override;
    void setMarginLeft(double margin) override;
    double marginRight() override;
    void setMarginRight(double margin) override;
    double marginTop() override;
    void setMarginTop(double margin) override;
    double marginBottom() override;
    void setMarginBottom(double margin) override;
    bool printRowCol() override;
    void setPrintRowCol(bool print) override;
    bool printRepeatRows(int* rowFirst, int* rowLast) override;
    void setPrintRepeatRows(int rowFirst, int rowLast) override;
    bool printRepeatCols(int* colFirst, int* colLast) override;
    void setPrintRepeatCols(int colFirst, int colLast) override;
    bool printArea(int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    void setPrintArea(int rowFirst, int rowLast, int colFirst, int colLast) override;
    void clearPrintRepeats() override;
    void clearPrintArea() override;
    bool getNamedRange(const C* name, int* rowFirst, int* rowLast, int* colFirst, int* colLast, int scopeId, bool* hidden) override;
    bool setNamedRange(const C* name, int rowFirst, int rowLast, int colFirst, int colLast, int scopeId, bool hidden) override;
    bool delNamedRange(const C* name, int scopeId) override;
    int namedRangeSize() override;
    const C* namedRange(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast, int* scopeId, bool* hidden) override;
    int tableSize() override;
    const C* table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast, int* headerRowCount, int* totalsRowCount) override;
    int hyperlinkSize() override;
    const C* hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    bool delHyperlink(int index) override;
    void addHyperlink(const C* hyperlink, int rowFirst, int rowLast, int colFirst, int colLast) override;
    IAutoFilterT<C>* autoFilter() override;
    void applyFilter() override;
    void removeFilter() override;
    const C* name() override;
    void setName(const C* name) override;
    bool protect() override;
    void setProtect(bool protect, const C* password, EnhancedProtection prot) override;
    SheetState hidden() override;
    bool setHidden(SheetState state) override;
    void getTopLeftView(int* row, int* col) override;
    void setTopLeftView(int row, int col) override;
    bool rightToLeft() override;
    void setRightToLeft(bool rightToLeft) override;
    void setAutoFitArea(int rowFirst, int colFirst, int rowLast, int colLast) override;
    void setTabColor(int red, int green, int blue) override;
    void setTabColor(Color color) override;
    bool addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast, IgnoredError iError) override;
    void addDataValidation(ValidationType type, ValidationOperator op, int rowFirst, int rowLast, int colFirst, int colLast, const C* value1, const C* value2, bool allowBlank, bool showDropDown, bool showInputMessage, bool showErrorMessage, const C* promptTitle, const C* prompt, const C* errorTitle, const C* error, ValidationErrorStyle errorStyle) override;
    void addDataValidationDouble(ValidationType type, ValidationOperator op, int rowFirst, int rowLast, int colFirst, int colLast, double value1, double value2, bool allowBlank, bool showDropDown, bool showInputMessage, bool showErrorMessage, const C* promptTitle, const C* prompt, const C* errorTitle, const C* error, ValidationErrorStyle errorStyle) override;
    void removeDataValidations() override;

    int firstRow() override;
    int lastRow() override;
    int firstCol() override;
    int lastCol() override;

    void addrToRowCol(const C* addr, int* row, int* col, bool* rowRelative, bool* colRelative) override;
    const C* rowColToAddr(int row, int col, bool rowRelative, bool colRelative) override;

    // ---- the cell store
    void visitHeldCells(int rowFirst, int rowEnd, int colFirst, int colLast,
                        const std::function<void(int row, int col)>& visit) override;
    Row* findRow(int row);
    Cell* findCellInRow(Row& row, int col);
    Cell* findCell(int row, int col);
    // findCell for a reader: "cell is not found" when there is none.
    Cell* cellToRead(int row, int col);
    Row& rowForWrite(int row);
    // rowForWrite for each of rows (ascending, each once), or each row of a
    // span: the missing ones are made in one pass, which moves the rows
    // after them once, and visit sees each row as rowForWrite would answer it.
    template <class Visit>
    void forRowsToWrite(const std::vector<int>& rows, Visit visit);
    template <class Visit>
    void forRowsToWrite(int rowFirst, int rowLast, Visit visit);
    Cell& insertCellInRow(Row& row, int rowNumber, int col);
    // Prepares the cell for a new value. Limits and the format are checked
    // before anything changes; xf -1 keeps the cell's style, and a new cell
    // takes what its place showed (its row's style, else its column's). A
    // write of the cell's content calls it inside writeCell.
    Cell& cellForWrite(int row, int col, int xf, bool clearValue);
    // What a write puts in a cell: a value (or none), or a formula.
    enum class CellContent { Value, Formula };
    // Every write of a cell's content passes here, so that a table's header
    // cell keeps holding its column's name: a formula there is refused before
    // anything changes; write() does the writer's work (its checks, then
    // cellForWrite and the content) and answers the cell; a header cell
    // written over then names its column (see headerCellWritten).
    template <class Write>
    Cell& writeCell(int row, int col, CellContent content, Write&& write);
    static void clearCellValue(Cell& cell);
    // The used area's counts of a cell that came (n 1) or went (n -1).
    void countCell(int row, int col, int n) {
        _rowCells.add(uint32_t(row), n);
        _colCells.add(uint32_t(col), n);
    }
    // The used area's counts made again from every cell, after a read.
    void countAllCells();

    // Text through the sheet's holder ("ok", or a conversion warning).
    const C* returnText(const std::u16string& text);
    std::u16string inlineText(const Cell& cell) const;
    // Formula text of a shared group's member at (row, col).
    std::u16string sharedFormulaText(int row, int col, unsigned si);
    static std::u16string shiftFormula(const std::u16string& text, int dRow, int dCol);
    // Whether a formula text may name a sheet (it holds a "!") or a table (a "[").
    static bool mayNameSheetOrTable(std::u16string_view text) {
        return text.find_first_of(u"![") != std::u16string_view::npos;
    }
    // Hands each formula text of the sheet that may name a sheet or a table
    // to edit, which rewrites it and answers true, or answers false: cell
    // formulas (shared masters and arrays among them), data validations,
    // conditional formats and the column formulas of the sheet's tables.
    // Answers whether such a text is left.
    bool editSheetReferences(const std::function<bool(std::u16string&)>& edit);
    // Whether a formula text of the sheet may name a sheet or a table: when
    // it does, the book lists the sheet among those a rename or a removal
    // of a sheet visits.
    bool namesSheets() const { return _namesSheets; }
    // A formula text entered the sheet.
    void formulaEntered(std::u16string_view text) {
        if (!_namesSheets && mayNameSheetOrTable(text)) {
            _namesSheets = true;
            if (_book) _book->sheetNamesSheets(*this);
        }
    }
    // Exchanges one separator for another outside quotes, apostrophes and braces.
    static void replaceOutsideQuotes(std::u16string& text, char16_t from, char16_t to);
    // Formula text as a caller writes it (a leading "=" allowed, ";" or ","
    // between arguments, decimal commas in a text that uses ";" in a book of
    // a comma-decimal locale) in the file's form, checked as a formula, the
    // functions Excel added after 2007 with their prefixes, the dynamic-array
    // and trim operators as the calls that stand for them. The references of
    // the text are in R1C1 style with r1c1, and stay so.
    std::u16string formulaFromCaller(std::u16string_view expr, bool r1c1) const;
    // Whether a name is a defined name of the book, in any scope: a function
    // passed by name never hides one.
    bool isDefinedName(std::u16string_view name) const;

    // ---- layout of rows and columns
    int colPixelWidth(int col);
    int rowPixelHeight(int row);
    // setCol's body: a negative width fits each column to its cells; the
    // hidden flag is written only when setHidden is true.
    void setColRange(int colFirst, int colLast, double width, IFormatT<C>* format, bool hidden, bool setHidden);
    // The col entries covering colFirst to colLast exactly, in column order:
    // entries reaching past either end are cut there, and each run of columns
    // without an entry gets a new one of the default width; with eachColumn
    // every column of the range gets an entry of its own. The new entries go
    // in at once: the entries after them move once.
    std::vector<ColEntry*> colsForRange(int colFirst, int colLast, bool eachColumn = false);
    double defaultNewColWidth() const;

private:
    // After a read: its failure thrown, or the sheet made ready.
    void loaded(lmx::elmx_error code, const lmx::c_error_report& report, int firstRow);
    void initialise();
    // Gives the rows and cells read without a reference their positions.
    void positionAll();
    // Col entries into one cols element, sorted by min, without overlaps and
    // within the sheet; a list already so is left as it is.
    void normalizeCols();
    // Whether the col entries are so already (the answer is kept once true).
    bool colsNormalized();
    // With the col entries normalized: the position of the first entry whose
    // max is at least col (1-based), or the number of entries.
    size_t firstColEntryFrom(unsigned col) const;
    // With the col entries normalized: the one covering the column (0-based),
    // null for none.
    const ColEntry* normalizedColAt(int col) const;
    // The default style of each column, from the col entries.
    void rebuildColumnFormats();
    uint32_t columnFormat(int col) const { return _columnFormats ? (*_columnFormats)[size_t(col)] : 0; }
    // The style of a row's format of its own, when it has one: Excel applies
    // a row's style only where customFormat says so.
    static std::optional<uint32_t> rowFormat(const Row& row) {
        return row.isset_s() && row.get_customFormat() ? std::optional<uint32_t>(row.get_s()) : std::nullopt;
    }
    void setColumnFormat(int col, uint32_t xf);
    // Measured widths as columns take them (at most 255 characters), the
    // message back to "ok" after the sheet answered about every cell.
    std::vector<double> fitted(std::vector<double> widths);
    // Sets an entry as setColRange does: a width of 0 or more (in characters
    // of a digit d pixels wide), the style xf (-1: none) and, with
    // setHidden, the hidden state.
    void setColEntry(ColEntry& e, double width, int d, int xf, bool hidden, bool setHidden);
    // Gives each column from colFirst an entry of its own, set with the
    // column's width of widths (a negative one leaves the width as it is).
    void setFittedCols(int colFirst, const std::vector<double>& widths, int xf, bool hidden, bool setHidden);
    // Sets count after a change, or drops mergeCells once it holds no entry.
    void mergeCellsChanged();
    // Merged areas after a band of rows (rows) or columns was opened: moved
    // behind it or split around it; with apply false only the check that
    // none would pass the sheet's last row or column.
    void openMergedBand(bool rows, int first, int last, bool apply);
    // Merged areas after a band was cut out: shrunk, moved back or removed.
    void cutMergedBand(bool rows, int first, int last);
    // Removes the merged areas that share a cell with the rectangle.
    void dropMergesMeeting(int rowFirst, int rowLast, int colFirst, int colLast);
    // The merged areas' index over the mergeCells list, made again when the
    // list changed past it; null when the sheet has no list.
    MergeIndex* mergeIndex();
    MergeIndex& mergeIndex(const MergeList& list);
    // Takes the area at the position out of the list and the index.
    void takeMerge(size_t position);
    // Shared groups a band of rows (rows) or columns first to last cuts, when
    // opened (insert) or cut out, become plain formulas with the texts they
    // read; a group behind the band moves whole with its area. Only the cells
    // from the band on and those groups are visited.
    void unshareGroupsAcrossBand(bool rows, int first, int last, bool insert);
    // Shared groups with a cell in the area become plain formulas, before
    // the area's rows are reordered.
    void unshareGroupsReordered(int rowFirst, int rowLast, int colFirst, int colLast);
    // Shared groups with a cell in the area that clear removes: their cells
    // outside it become plain formulas with the texts they read. Only the
    // area's cells and those groups are visited.
    void unshareGroupsCleared(int rowFirst, int rowLast, int colFirst, int colLast);
    // The shared members of the groups become plain formulas with the texts
    // they read, except those at places where skip(row, col) is true.
    template <class Skip>
    void makeGroupsPlain(const std::set<unsigned>& groups, Skip skip);
    // visit(cell) for each cell of the area, rows and columns inclusive.
    template <class Visit>
    void forCellsIn(int rowFirst, int rowLast, int colFirst, int colLast, Visit visit);
    // Gives each cell of the area the style xf.
    void restyleCellsIn(int rowFirst, int rowLast, int colFirst, int colLast, uint32_t xf);
    // Shifts every defined name's references to this sheet.
    void shiftNames(int first, int last, bool rows, bool insert);
    void raiseOutlineLevel(bool rows, unsigned char level);
    bool groupSummary(bool below);
    void setGroupSummary(bool below, bool value);
    // Print scaling: fit to pages (true) or the zoom percentage (false).
    void setFitToPage(bool fit);
    // The first sheet view, null when there is none; the setters' one made on demand.
    const View* firstView() const;
    View& firstViewForWrite();

    // ---- defined names of this sheet
    // The sheet's name in the book, null while it has no place there.
    const std::u16string* ownName() const;
    // Whether a name's scope fits the caller's: -2 this sheet's own scope (any
    // scope when anyScope), -1 the workbook, n the sheet at position n.
    bool scopeFits(bool hasLocal, unsigned local, int scopeId, bool anyScope) const;
    // Points the name (checked by the caller, or one of the engine's own) at
    // the area of this sheet in the scope (-2 this sheet's own): the name of
    // that name and scope is rewritten, else one is appended. A built-in
    // name's plain spelling gives the built-in name; a table's name is
    // refused ("a table has this name"), as are rows and columns off the sheet.
    void defineName(std::u16string_view name, int rowFirst, int rowLast, int colFirst, int colLast, int scopeId,
                    bool hidden);
    // The corners of a formula's first area; true when later areas were skipped.
    static bool readFirstArea(std::u16string_view formula, int* rowFirst, int* rowLast, int* colFirst, int* colLast);
    // The sheet's print titles: the defined name's position (-1 for none), its
    // rows area and its columns area.
    struct PrintTitles {
        int index = -1;
        std::u16string rows;
        std::u16string cols;
    };
    PrintTitles findPrintTitles() const;
    // Replaces the rows or the columns area of the print titles with first
    // to last (both on the sheet), making the name when the sheet has none.
    void setRepeat(bool rows, int first, int last);

    // The A1 text of a rectangle ("B2", "A1:C3"), its corners put in order;
    // limits checked, -1 included.
    static std::u16string rangeText(const CellArea& area);
    // The sheet's relationships part, made and registered on first need.
    Relationships& relationshipsForWrite();

    // ---- auto filter
    // Adds to hidden the rows of rowFirst to rowLast whose cell in col fails the column.
    void failingRows(IFilterColumnT<C>& column, int col, int rowFirst, int rowLast, std::vector<int>& hidden);
    // Orders rows rowFirst to rowLast stably by the values in column keyCol,
    // moving the cells of columns colFirst to colLast with their rows, and
    // the hyperlinks and merged areas of one row inside the area with them.
    // An area a merged area crosses, or one holding a merged area of more
    // than one row, is refused before anything moves.
    void sortRows(int rowFirst, int rowLast, int colFirst, int colLast, int keyCol, bool descending);
    // The hyperlinks and merged areas of one row within columns colFirst to
    // colLast that lie in rows rowFirst on: the one of row rowFirst + i goes
    // to row rowFirst + destination[i].
    void moveRowAnchors(int rowFirst, int colFirst, int colLast, const std::vector<int>& destination);
    // The auto filter after a band of rows (rows true) or columns was
    // inserted or removed: its range, sort state and filter columns move with
    // their cells; the filter goes, its object too (as with removeFilter),
    // when its whole range was removed.
    void filterFollowsBand(bool rows, int first, int last, bool insert);
    // Removes the autoFilter element; its object, if one was handed out, is
    // detached and kept.
    void dropAutoFilter();
    // The hidden "_xlnm._FilterDatabase" name of the sheet made to name the
    // auto filter's range, or removed with the filter; a filter without a
    // readable range leaves it alone.
    void filterDatabaseFollows();
    // Refuses a range for the sheet's auto filter off the sheet, with its corners the wrong way
    // round or sharing a cell with a table.
    void checkFilterRange(int rowFirst, int rowLast, int colFirst, int colLast);
    // Row elements for the given row numbers (ascending), made where missing.
    void ensureRows(const std::vector<int>& rows);

    // ---- tables
    // A table of the sheet with its cells and its header row (-1 for none).
    struct TableSpot {
        typename Flavour::TablePart* part = nullptr;
        CellArea area;
        int headerRow = -1;
    };
    // The table parts the sheet's tableParts list names, in its order.
    std::vector<typename Flavour::TablePart*> tableParts();
    // The sheet's tables with readable ranges, listed on first need and again
    // after the tableParts list changed or an edit moved them.
    const std::vector<TableSpot>& tableSpots();
    // The table whose header row holds the cell, null for none.
    const TableSpot* tableHeaderAt(int row, int col);
    // The first table sharing a cell with the rectangle, null for none.
    const TableSpot* tableMeeting(int rowFirst, int rowLast, int colFirst, int colLast);
    // Refuses a formula for a table's header cell, which holds only text.
    void refuseHeaderFormula(int row, int col);
    // After a cell was written: a header cell's value becomes its column's
    // name (made unique, or generated for an empty one) and the cell holds
    // that name as text.
    void headerCellWritten(int row, int col);
    // After a column of the table was renamed: the structured references to
    // it wherever the book holds them, as in Excel (the defined names, the
    // formulas of the sheets that may name a table, the tables' own).
    void columnRenamed(const TableSpot& spot, std::u16string_view from, std::u16string_view to);
    // headerCellWritten for every header cell in the area.
    void headerCellsWritten(int rowFirst, int rowLast, int colFirst, int colLast);
    // The tables after a band of rows (rows) or columns was inserted or
    // removed (see TableT::followBand); with apply false only the check that
    // none would be cut or pushed off the sheet. Header cells of columns
    // inserted inside a table get their new names.
    void tablesFollowBand(bool rows, int first, int last, bool insert, bool apply);
    // The text of the cell as a column name takes it.
    std::u16string headerText(const Cell* cell);

    // ---- pictures
    // The drawing part the sheet's relationship id names; null when any step
    // finds nothing.
    typename Flavour::DrawingPart* findDrawing(const std::u16string& id) const;
    void sortIfDisordered();
    std::string& message();
    Styles<Flavour>& styles();
    // The xf index of a caller's format ("unknown format"), -1 for none.
    int formatIndex(IFormatT<C>* format);
    IFormatT<C>* formatAt(unsigned xf);
    void setFormatOut(IFormatT<C>** format, const Cell& cell);
    static void checkCell(int row, int col);
    // Formula writers' common body; the cell written.
    Cell& writeFormulaCell(int row, int col, const C* expr, IFormatT<C>* format);
    void moveSharedFormula(int row, int col);
    void handOverSharedFormula(Cell& cell, int row, int col);
    bool isMasterOf(const Cell* cell, unsigned si) const;
    // The members of the sheet's shared groups, listed from every cell on first need.
    SharedFormulaIndex& sharedGroups();
    // The masters found so far, of the groups' places as they are now.
    std::map<unsigned, std::pair<int, int>>& sharedFormulaMasters();
    // The first cell of group si, in row order, for which take(cell) is true;
    // null for none. Places whose cells left the group are forgotten on the way.
    template <class Take>
    Cell* findGroupMember(unsigned si, Take take);
    // The cells of group si, in row order.
    std::vector<Cell*> groupMembers(unsigned si);

    Book* _book = nullptr;
    StrConv _text;
    // Whether a formula text of the sheet may name a sheet; a sheet read from
    // a file is taken to until a rename's pass finds it does not.
    bool _namesSheets = false;
    // The position last known and the stamp of the book's sheets list it
    // was known in.
    mutable int _position = -1;
    mutable IndexStamp _positionAt;
    // The cells of each row and of each column: the used area is the cells'
    // (see firstRow).
    LineCounts<uint16_t> _rowCells{maxRow + 1};
    LineCounts<uint32_t> _colCells{maxCol + 1};
    // The default style of each column; none until a column has one, so an
    // empty sheet costs little.
    std::unique_ptr<std::array<uint32_t, maxCol + 2>> _columnFormats;
    // si -> position of the master last found for the group, checked before
    // use; noMaster for a group found without one. Read through
    // sharedFormulaMasters: it stands for the groups' places of the stamp it
    // follows, and starts empty again once they changed.
    std::map<unsigned, std::pair<int, int>> _sharedFormulaMasters;
    IndexStamp _sharedFormulaMastersAt;
    static constexpr std::pair<int, int> noMaster{-1, -1};
    // The stamp of the places of the cells that name a shared group: every
    // edit that moves such cells, empties the sheet or puts such a cell in a
    // new place changes it.
    ListStamp _groupPlaces;
    // Made on first need, again after the cells' places changed behind it.
    SharedFormulaIndex _sharedGroups;
    int _firstLoadedRow = 0;
    // The index of the row findRow found last, and of the cell findCellInRow
    // found last in its row; checked before each use.
    int _rowHint = -1;
    size_t _cellHint = 0;
    // Whether the col entries are normalized: once they are, every edit of
    // them keeps them so.
    bool _colsNormalized = false;
    PageBreakIndex<BreakList> _rowBreaks;
    PageBreakIndex<BreakList> _colBreaks;
    // The areas of the mergeCells list, in its order.
    MergeIndex _merges{maxRow, maxCol};
    // Made by autoFilter over the autoFilter element, dropped by removeFilter.
    std::unique_ptr<XMLAutoFilterT<C, Flavour>> _autoFilter;
    // The sheet's tables, listed from the tableParts list of that stamp.
    std::vector<TableSpot> _tableSpots;
    IndexStamp _tableSpotsOf;
    // Auto filter objects whose filter was removed: callers may still hold
    // them (and their column objects) until the sheet goes.
    std::vector<std::unique_ptr<XMLAutoFilterT<C, Flavour>>> _detachedFilters;
};

// Instantiated once for each flavour, in XMLSheetFlavours.cpp.
extern template class XMLSheetImplT<char16_t, excelNormal_tag>;
extern template class XMLSheetImplT<char16_t, excelStrict_tag>;
using XMLSheet = XMLSheetImplT<char16_t, excelNormal_tag>;

}  // namespace tabulix
