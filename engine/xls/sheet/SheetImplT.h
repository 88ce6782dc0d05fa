// SheetImplT: a worksheet of a binary (.xls) book. It holds the cell values
// in one vector per cell-record kind, the cell index that maps a row and a
// column to a value, the used range, and the worksheet records of the sheet.
// Values are never removed from their vectors while the sheet lives:
// overwriting a cell repoints its index word and leaves the old record
// unreferenced. Sheets are heap-allocated and owned by their book.
#pragma once

#include "engine/GridLimits.h"
#include "engine/HeldCells.h"
#include "engine/ISheetT.h"
#include "engine/LineCounts.h"
#include "engine/ListStamp.h"
#include "engine/MergeIndex.h"
#include "engine/StrConv.h"
#include "engine/TableNames.h"
#include "engine/xls/BiffRecords.h"
#include "engine/xls/RawRecord.h"
#include "engine/xls/StampedList.h"
#include "engine/xls/drawing/SheetDrawingList.h"
#include "engine/xls/records/CellRecords.h"
#include "engine/xls/records/Dimensions.h"
#include "engine/xls/records/IndexRecords.h"
#include "engine/xls/records/PageBreaks.h"
#include "engine/xls/records/PageSetup.h"
#include "engine/xls/records/RangeListRecords.h"
#include "engine/xls/records/RowColRecords.h"
#include "engine/xls/records/SheetExt.h"
#include "engine/xls/records/SheetProtection.h"
#include "engine/xls/records/Note.h"
#include "engine/xls/records/SheetSettings.h"
#include "engine/xls/records/WindowRecords.h"
#include "engine/xls/formula/FormulaBlock.h"
#include "engine/xls/names/NamedRanges.h"
#include "engine/xls/names/PrintNames.h"
#include "engine/xls/links/FeatGroups.h"
#include "engine/xls/links/HLink.h"
#include "engine/xls/sheet/CellTable.h"
#include "engine/xls/sheet/LineShift.h"
#include "engine/xls/sheet/RowList.h"
#include "engine/xls/sheet/SheetIndex.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tabulix {

template <class C>
class BookImplT;
template <class C>
class FormatImplT;

struct XlsInternals;

template <class C>
class SheetImplT : public ISheetT<C>, public HeldCells {
    // Tests and fuzzers look at the records behind the interface.
    friend struct XlsInternals;

public:
    static constexpr int maxRow = binaryGrid.lastRow;
    static constexpr int maxCol = binaryGrid.lastCol;
    static constexpr size_t maxTextLength = 32767;
    // The cell format of a cell without one of its own.
    static constexpr uint16_t defaultXf = 15;
    // The records a sheet keeps one of each, as bytes.
    static constexpr int singleRecordCount = 8;

    SheetImplT(const C* name, BookImplT<C>* book);
    SheetImplT& operator=(const SheetImplT&) = delete;
    // A copy of every member, the book included (pool texts are shared),
    // but for the count of shared strings: the copy's are not in the book's
    // until it joins the book's list.
    std::unique_ptr<SheetImplT> copy() const;
    ~SheetImplT() override;

    // ---- cells
    // The writers of bulk writes are flattened: the checks, the record and
    // the counts of a cell compile as one body (callers write millions).
    CellType cellType(int row, int col) override;
    bool isFormula(int row, int col) override;
    IFormatT<C>* cellFormat(int row, int col) override;
    void setCellFormat(int row, int col, IFormatT<C>* format) override;
    const C* readString(int row, int col, IFormatT<C>** format) override;
    [[gnu::flatten]] bool writeString(int row, int col, const C* value, IFormatT<C>* format, CellType type) override;
    double readNumber(int row, int col, IFormatT<C>** format) override;
    [[gnu::flatten]] bool writeNumber(int row, int col, double value, IFormatT<C>* format) override;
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

    // ---- rows, columns and merged areas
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

    // ---- pictures
    int pictureSize() override;
    int getPicture(int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight, int* width, int* height,
                   int* offset_x, int* offset_y, PicturePosition* position) override;
    void setPicture(int row, int col, int pictureId, double scale, int offset_x, int offset_y,
                    PicturePosition position) override;
    void setPicture2(int row, int col, int pictureId, int width, int height, int offset_x, int offset_y,
                     PicturePosition position) override;

    // ---- page breaks, panes and groups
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

    // ---- clearing, inserting, removing, copying
    bool clear(int rowFirst, int rowLast, int colFirst, int colLast) override;
    bool insertCol(int colFirst, int colLast, bool updateNamedRanges) override;
    bool insertRow(int rowFirst, int rowLast, bool updateNamedRanges) override;
    bool removeCol(int colFirst, int colLast, bool updateNamedRanges) override;
    bool removeRow(int rowFirst, int rowLast, bool updateNamedRanges) override;
    bool copyCell(int rowSrc, int colSrc, int rowDst, int colDst) override;

    // ---- used range
    int firstRow() override;
    int lastRow() override;
    int firstCol() override;
    int lastCol() override;

    // ---- view and page setup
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

    // ---- names, tables, hyperlinks, filter
    bool getNamedRange(const C* name, int* rowFirst, int* rowLast, int* colFirst, int* colLast, int scopeId,
                       bool* hidden) override;
    bool setNamedRange(const C* name, int rowFirst, int rowLast, int colFirst, int colLast, int scopeId,
                       bool hidden) override;
    bool delNamedRange(const C* name, int scopeId) override;
    int namedRangeSize() override;
    const C* namedRange(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast, int* scopeId,
                        bool* hidden) override;
    int tableSize() override;
    const C* table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast, int* headerRowCount,
                   int* totalsRowCount) override;
    int hyperlinkSize() override;
    const C* hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
    bool delHyperlink(int index) override;
    void addHyperlink(const C* hyperlink, int rowFirst, int rowLast, int colFirst, int colLast) override;
    IAutoFilterT<C>* autoFilter() override;
    void applyFilter() override;
    void removeFilter() override;

    // ---- name, protection, visibility, view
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
    void addrToRowCol(const C* addr, int* row, int* col, bool* rowRelative, bool* colRelative) override;
    const C* rowColToAddr(int row, int col, bool rowRelative, bool colRelative) override;
    void setTabColor(int red, int green, int blue) override;
    void setTabColor(Color color) override;
    bool addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast, IgnoredError iError) override;
    void addDataValidation(ValidationType type, ValidationOperator op, int rowFirst, int rowLast, int colFirst,
                           int colLast, const C* value1, const C* value2, bool allowBlank, bool showDropDown,
                           bool showInputMessage, bool showErrorMessage, const C* promptTitle, const C* prompt,
                           const C* errorTitle, const C* error, ValidationErrorStyle errorStyle) override;
    void addDataValidationDouble(ValidationType type, ValidationOperator op, int rowFirst, int rowLast,
                                 int colFirst, int colLast, double value1, double value2, bool allowBlank,
                                 bool showDropDown, bool showInputMessage, bool showErrorMessage,
                                 const C* promptTitle, const C* prompt, const C* errorTitle, const C* error,
                                 ValidationErrorStyle errorStyle) override;
    void removeDataValidations() override;

    // ---- for the book and the engine
    BookImplT<C>* book() const { return _book; }
    const std::u16string& nameText() const { return _name; }
    // The sheet's position in its book's list of sheets; -1 when the book
    // no longer lists it.
    int sheetPosition() const;
    // The sheet's place as its book's sheet list keeps it (see SheetList).
    int64_t listSlot() const { return _listSlot; }
    void setListSlot(int64_t slot) { _listSlot = slot; }
    Bof& bof() { return _bof; }
    Window2& window2() { return _window2; }
    const Pane& pane() const { return _pane; }
    const SheetDrawingList& drawingList() const { return _drawing; }
    const std::vector<Note>& notes() const { return _notes.items(); }
    // A copy of a sheet of the same book gives its drawing its own drawing
    // and shape ids, and its pictures count one more use each.
    void takeOwnDrawingIds();
    const SheetProtection& protection() const { return _protection; }
    // REFMODE: 1 for the A1 style, 0 for R1C1.
    CalcRefMode& refMode() { return _refMode; }
    void setTabSelected(bool selected) { _window2.setSelected(selected); }
    const SheetIndex& cells() const { return _cells; }
    void visitHeldCells(int rowFirst, int rowEnd, int colFirst, int colLast,
                        const std::function<void(int row, int col)>& visit) override;
    const CellTable<LabelSst>& labelSsts() const { return _labelSsts; }
    const CellTable<RK>& rks() const { return _rks; }
    const CellTable<Number>& numbers() const { return _numbers; }
    const CellTable<Blank>& blanks() const { return _blanks; }
    const std::vector<FormulaBlock>& formulas() const { return _formulas; }
    RowList& rows() { return _rows; }
    const Guts& guts() const { return _guts; }
    const Dimensions& dimensions() const { return _dimensions; }
    // Reads the sheet's substream from its BOF to its EOF (or the stream's
    // end). Cells of rows outside [firstRow, lastRow) are dropped (-1: no
    // bound); skipBlanks drops BLANK and MULBLANK cells.
    void load(Xls& xls, int firstRow, int lastRow, bool skipBlanks);
    // The notes of a loaded BIFF5 sheet, which hold their texts, become
    // comments with boxes and text objects, as the save writes them.
    void commentsFromNotes();
    // Writes the sheet's substream at the stream's write position.
    void save(Xls& xls);
    // Names left the book's list, or the sheet is a copy with names of its
    // own: the sheet's formulas follow (see BookImplT::eraseNames and
    // copySheetNames).
    void renumberNames(const NameRenumbering& renumbering);
    // Puts a formula cell at the row and column of its FORMULA record.
    void placeFormula(FormulaBlock block);
    // The book counts the shared strings of the sheets in its list: a sheet
    // joining the list adds the uses of its LABELSST records, one leaving it
    // takes them back.
    void countStrings(bool counted);
    // The used range as the DIMENSIONS record holds it, from the cells' counts.
    void updateDimensions();
    // HLINK records (each with its HLINKTOOLTIP), FEATHDR groups with their
    // FEAT records, and FEATHDR11 groups of tables, in stream order.
    std::vector<HLink>& hyperlinks() { return _hyperlinks; }
    std::vector<FeatGroup>& feats() { return _feats; }
    std::vector<TableGroup>& tables() { return _tables; }
    // Adds the names of the sheet's tables.
    void addTableNames(TableNames& names) const;

    // A column's width in pixels (0 while hidden) and a row's height in
    // pixels, at the book's digit width.
    int columnPixelWidth(int col) const;
    int rowPixelHeight(int row) const;

    // A row above 65535 (as unsigned, so any negative row too) fails with
    // "row must be in range 0-65535"; then a column outside 0-255 with
    // "col must be in range 0-255".
    static void checkRowCol(int row, int col) {
        if (unsigned(row) > unsigned(maxRow) || unsigned(col) > unsigned(maxCol))
            throwBadRowCol(row, col);
    }

private:
    // Copies every member as it is (see copy).
    SheetImplT(const SheetImplT& other);

    std::string& message();
    [[noreturn]] static void throwBadRowCol(int row, int col);

    // ---- rows and columns
    // The first ROW entry of a row, or null.
    Row* rowEntry(uint16_t row);
    const Row* rowEntry(uint16_t row) const;
    // A new entry for a row that has none, as tall as the sheet's default row.
    Row& addRowEntry(uint16_t row);
    // The first COLINFO entry covering a column, or null.
    const ColInfo* colEntry(uint16_t col) const;
    // The stored width (1/256 digit widths) of a column without an entry.
    uint16_t defaultColdx() const;
    // The column update of setCol, throwing on a failed check. A negative
    // width fits each column to its cells; one with nothing to measure keeps
    // its width. Without a hidden state the columns keep theirs.
    void updateColumns(int colFirst, int colLast, double width, IFormatT<C>* format, std::optional<bool> hidden);
    // The column update once checked: a negative width leaves the widths,
    // no format xf leaves the columns' formats, no hidden state theirs.
    void setColumns(int colFirst, int colLast, double width, std::optional<uint16_t> formatXf,
                    std::optional<bool> hidden);
    // Measured widths as columns take them (at most 255 characters), the
    // message back to "ok" after the sheet answered about every cell.
    std::vector<double> fitted(std::vector<double> widths);
    // Splits the entries that straddle the border in front of column col.
    void splitColInfos(unsigned col);
    // Moves or drops the SELECTION records of panes that a view frozen above
    // row and left of col no longer has.
    void keepSelectionsOnPanes(int row, int col);
    // Gives every column of colFirst..colLast an entry of its own range:
    // entries straddling the range are split, uncovered runs get new entries
    // made by fresh(first, last). Calls touch(entry) for every entry inside.
    template <class Fresh, class Touch>
    void walkColumns(unsigned colFirst, unsigned colLast, Fresh fresh, Touch touch);
    // The highest outline levels in use plus one, into GUTS.
    void updateOutlineLevels();
    // The ROW entries of rows first..last that have no cells and say no
    // more than a row without an entry are dropped.
    void dropPlainRows(uint16_t first, uint16_t last);

    // ---- merged areas
    // Takes out the areas that share a cell with the area, but for the band
    // of the first row across the grid; groups left empty stay. Only the
    // groups holding such areas are walked.
    void takeMerges(const Ref8& area);
    // Takes the area at the position out of its group and the index.
    void takeMerge(size_t position);
    // Adds an area to the last group (a new one when that is full); no checks
    // and no indexing.
    void appendMerge(const Ref8& area);
    // The index of the merged areas, made again when the groups changed past it.
    MergeIndex& mergeIndex();

    // ---- clearing, inserting and removing
    // The cells whose places the edit changes: shared formulas among them
    // become plain formulas reading as before, and an array or table formula
    // that would be cut apart fails the edit before anything changes.
    // moves(area) says what the edit does to the cells of an area: 0
    // nothing, 1 it moves or removes them all alike, 2 it cuts them apart.
    template <class Moves>
    void prepareFormulaGroups(Moves moves);
    // The row and column the record of a cell word names.
    void placeRecord(uint32_t word, uint16_t row, uint16_t col);
    // Moves the cells, comments, merged areas, ROW or COLINFO entries and,
    // when asked, the named ranges; the checks have passed.
    void shiftLines(const LineShift& shift, bool updateNamedRanges);
    // Throws the grid's message when an insert would push a cell, a comment
    // or a part of a merged area off the grid.
    void refusePushingOff(const LineShift& shift) const;
    void shiftCells(const LineShift& shift);
    void shiftMerges(const LineShift& shift);
    void shiftRowsAndCols(const LineShift& shift);
    // Adds the comment of a cell (replacing one it has) with a box of
    // width x height pixels; the cell is checked.
    void addComment(int row, int col, const C* value, const C* author, int width, int height);
    // The position in _notes of the cell's first NOTE; -1 when it has none.
    int64_t noteOf(int row, int col);
    // Removes the comments of the cells that pass the test.
    template <class Test>
    void removeComments(Test test);
    // The book's named ranges as this sheet sees them; "sheet is not found"
    // for a sheet the book no longer lists.
    NamedRanges namedRanges();
    // The sheet's print area and print titles; "sheet is not found" as above.
    PrintNames printNames();
    // The anchor of a box of width x height pixels whose top-left corner
    // lies offsetX, offsetY pixels into the cell; a size of -1 takes the
    // cell's merged area whole. Sizes below -1 and negative offsets fail.
    OfficeArtClientAnchorSheet anchorOf(int row, int col, int width, int height, int offsetX, int offsetY);
    // An object id no OBJ of the sheet has and no NOTE names.
    uint16_t newObjectId();
    // The book's format at a record's XF index ("invalid vector<T> subscript").
    IFormatT<C>* formatAt(uint16_t xf) const;
    // The format's position in the book's list; "specified format not found".
    uint16_t formatIndex(IFormatT<C>* format) const;
    // The XF index a cell keeps or takes when the caller gives none: what its
    // place shows (PlaceFormat.h).
    uint16_t cellXf(uint16_t row, uint16_t col) const;
    // The same from the cell's word.
    uint16_t keptXf(uint32_t word, uint16_t row, uint16_t col) const;
    // The XF index of a row's format of its own, when it has one.
    std::optional<uint32_t> rowXf(uint16_t row) const;
    // The XF index of a column's format, the default cell format where it has none.
    uint32_t columnXf(uint16_t col) const;
    // The XF index stored in the record of a present cell word.
    uint16_t& recordXf(uint32_t word);
    const uint16_t& recordXf(uint32_t word) const;
    CellType typeOf(uint32_t word) const;
    const Formula* formulaOf(uint32_t word) const;
    // The FormulaBlock of a formula cell, or null.
    FormulaBlock* formulaBlockAt(uint16_t row, uint16_t col);
    // The formula records that carry a group and that their cells still
    // name, in the order of _formulas; the others leave _groupFormulas.
    std::vector<const FormulaBlock*> groupFormulas();

    // Appends a record to the table of its kind and points the cell at it;
    // `word` is the cell's word when the caller has it already.
    template <class Table>
    [[gnu::always_inline]] inline void appendCell(Table& records, CellKind kind,
                                                  const typename Table::value_type& record, uint32_t* word = nullptr);
    template <class Table>
    static void checkRoom(const Table& records);
    [[noreturn]] static void throwTooManyCells();
    // The common path of the number, boolean, error and blank writers: the
    // record is updated in place when the cell has the same kind, else a new
    // one is appended; set() gives the record its value.
    template <class Table, class Set>
    void writeValue(Table& records, CellKind kind, int row, int col, IFormatT<C>* format, Set set);
    void writeBlankCell(int row, int col, IFormatT<C>* format);
    // A new blank cell where there is none.
    void placeBlank(uint16_t row, uint16_t col, uint16_t xf);
    // The used area's counts of a cell that came (n 1) or went (n -1).
    [[gnu::always_inline]] void countCell(uint16_t row, uint16_t col, int n) {
        _rowCells.add(row, n);
        _colCells.add(col, n);
    }
    // The used area's counts made again from every cell, after a load.
    void countAllCells();

    // A cell of an array or table formula over more than one cell takes no
    // value of its own: "can't change part of an array".
    void checkNotPartOfArray(uint16_t row, uint16_t col) const;
    // Passes the master role of a shared formula on before its master cell
    // is overwritten.
    void releaseSharedMaster(uint16_t row, uint16_t col);
    // True when the book counts more uses of the entry, which one of this
    // sheet's records holds, than that record's own: some other record
    // holds it too.
    bool findOtherLabelSst(uint32_t isst) const;
    // A text cell's record takes a new text (`value`, null for none, as `text`).
    void replaceString(LabelSst& record, const C* value, std::u16string_view text);
    // A LabelSst record of the sheet took or gave up an entry.
    void useString(uint32_t isst) {
        if (_stringsCounted)
            _book->sst().use(isst);
    }
    void unuseString(uint32_t isst) {
        if (_stringsCounted)
            _book->sst().unuse(isst);
    }
    // The formula writers' worker.
    FormulaBlock& setCellFormula(int row, int col, const C* text, IFormatT<C>* format);
    // A copy of the source's formula that is correct at the destination.
    FormulaBlock copiedFormula(const FormulaBlock& source, uint16_t rowDst, uint16_t colDst);
    void copyCellAt(uint16_t rowSrc, uint16_t colSrc, uint16_t rowDst, uint16_t colDst);
    // A BIFF5 formula group in BIFF8 tokens; false when it has no BIFF8 form.
    bool biff8Tokens(FormulaBlock& block, Xls& xls);
    // Ends the substreams kept as bytes that the end of the stream cut off
    // before their EOF (nested ones still open, and the sheet's own).
    void closeCutSubstreams(unsigned nested, bool biff5);
    // One worksheet record of the substream, handed to the member that holds it.
    template <class Selected>
    void dispatch(Xls& xls, uint16_t id, uint16_t size, const Selected& selected, bool skipBlanks, bool biff5);
    // The ROW records, then every cell row by row in column order.
    void writeRowsAndCells(Xls& xls);
    // A kept single record, when the file had it.
    void writeSingle(Xls& xls, int slot) const;

    std::u16string _name;
    BookImplT<C>* _book;
    Bof _bof;
    Index _indexRecord;
    CalcMode _calcMode;
    CalcCount _calcCount;
    CalcRefMode _refMode;
    CalcIter _calcIter;
    CalcDelta _calcDelta;
    CalcSaveRecalc _saveRecalc;
    PrintRowCol _printRowCol;
    PrintGrid _printGrid;
    GridSet _gridSet;
    Guts _guts;
    DefaultRowHeight _defaultRowHeight;
    WsBool _wsBool;
    PageSetup _pageSetup;
    SheetProtection _protection;
    DefColWidth _defColWidth;
    Dimensions _dimensions;
    Window2 _window2;
    // MSODRAWING records with their OBJ, TXO and embedded chart substreams.
    SheetDrawingList _drawing;
    PhoneticInfo _phoneticInfo;
    Scl _scl;
    VerticalPageBreaks _vertPageBreaks;
    HorizontalPageBreaks _horzPageBreaks;
    StandardWidth _standardWidth;
    SheetExt _sheetExt;
    RowList _rows;
    CellTable<LabelSst> _labelSsts;
    std::vector<Label> _labels;
    CellTable<RK> _rks;
    CellTable<Number> _numbers;
    std::vector<ColInfo> _colInfos;
    std::vector<MergeCells> _mergeCells;
    // Touched by every change of _mergeCells.
    ListStamp _mergeStamp;
    // The areas of _mergeCells in numbering order, each with its group.
    MergeIndex _mergeIndex{maxRow, maxCol};
    CellTable<Blank> _blanks;
    std::vector<Selection> _selections;
    CellTable<BoolErr> _boolErrs;
    std::vector<FormulaBlock> _formulas;
    // Places in _formulas of the records that are (or were) a shared
    // formula's master or carry an array or table: edits look for the
    // groups they would cut among these alone (groupFormulas()).
    std::vector<uint32_t> _groupFormulas;
    // Records kept as read and written back after the sheet's own.
    std::vector<RawRecord> _records;
    // While a BIFF5 substream loads: the cells (row << 8 | column) of shared
    // and array formulas whose tokens have no BIFF8 form.
    std::vector<uint32_t> _plainMasters;
    // HEADERFOOTER, SORT, DROPDOWNOBJIDS, AUTOFILTERINFO, ENTEXU2, DCON, PLV
    // and CODENAME as read (id 0 while absent).
    std::array<RawRecord, singleRecordCount> _singleRecords;
    std::vector<HLink> _hyperlinks;
    // The comments' NOTE records, written after the drawing that holds their
    // boxes; a writer that moves a note to another cell touches the list.
    StampedList<std::vector<Note>> _notes;
    // The first NOTE of each cell that has one (row << 16 | column to its
    // position in _notes): made again before a question when the notes
    // changed, kept as notes are added.
    struct NoteCells {
        std::unordered_map<uint32_t, uint32_t> first;
        IndexStamp built;
    } _noteCells;
    // Kept by the book's sheet list, which tells the sheet's position from it.
    int64_t _listSlot = 0;
    std::vector<FeatGroup> _feats;
    std::vector<TableGroup> _tables;
    // Above every object id of the sheet's OBJ and NOTE records once known
    // (0: to be found).
    uint32_t _nextObjId = 0;
    Pane _pane;
    SheetIndex _cells;
    std::u16string _formulaText;
    Uncalced _uncalced;
    uint8_t _uncalcedPresent = 0;
    StrConv _text;
    // The cells of each row and of each column: the used area is the cells'
    // (see firstRow).
    LineCounts<uint16_t> _rowCells{SheetIndex::rowCount};
    LineCounts<uint32_t> _colCells{SheetIndex::colCount};
    // The uses of the LabelSst records are in the book's count.
    bool _stringsCounted = false;
    std::array<int32_t, binaryGrid.cols() + 1> _colXf;
};

// Instantiated once, in SheetImpl.cpp.
extern template class SheetImplT<char16_t>;
using SheetImpl = SheetImplT<char16_t>;

}  // namespace tabulix
