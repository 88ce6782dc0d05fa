// XMLSheetImplT: construction, the save of the part, the tab selection, the
// used area's first and last rows and columns, and the operations that later
// work fills in.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/CellRef.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <algorithm>

namespace tabulix {

namespace {

// Records "<what> ... not supported yet" and gives the neutral result.
template <class R>
R notYet(std::string& message, const char* text) {
    // Records the text in the book's message string; the caller passes message(), which throws
    // first when the sheet has no book, so nothing is recorded for an unbound sheet.
    recordMessage(message, text);
    // For a void R nothing is returned. Otherwise the result is value-initialised: 0 for int,
    // false for bool, 0.0 for double, a null pointer for const C* or IAutoFilterT<C>*, and the
    // zero value for an enum such as Paper or SheetState.
    if constexpr (!std::is_void_v<R>) return R{};
}

}  // namespace

// ---------------------------------------------------------------- life

template <class C, class F>
XMLSheetImplT<C, F>::XMLSheetImplT() {
    // The root is empty here, so initialise finds no sheetData to sort. It still computes the used
    // range and allocates a zeroed column-format table.
    initialise();
}

// The content is copied through the XmlFile base. The used range and column formats are rebuilt by
// initialise, so the new sheet gets its own format table and shares none with other.
template <class C, class F>
XMLSheetImplT<C, F>::XMLSheetImplT(const XMLSheetImplT& other) : XmlFile<Root>(other) {
    // This is set before initialise so that the copy keeps the same loaded-row offset as the
    // source.
    _firstLoadedRow = other._firstLoadedRow;
    initialise();
    // The book, index and text holder are copied after initialise, because initialise does not
    // read them.
    _book = other._book;
    _index = other._index;
    _text = other._text;
}

// Parses the bytes of a worksheet part, keeping only rows firstRow to lastRow, then prepares the
// sheet as the other constructors do.
template <class C, class F>
XMLSheetImplT<C, F>::XMLSheetImplT(const void* data, size_t size, int firstRow, int lastRow) {
    // A null pointer or zero size is refused before the parser is reached.
    if (data == nullptr || size == 0) throw xlerror("data is empty");
    lmx::c_error_report report;
    // On failure the report collects the parser's details, and throwBindingError turns them into
    // an exception. No sheet state has been set up at that point.
    lmx::elmx_error code = this->_root.unmarshal(data, size, firstRow, lastRow, &report);
    if (code != lmx::ELMX_OK) throwBindingError(code, report);
    // An open start (-1) is stored as 0. For example, firstRow -1 gives 0 and firstRow 10 gives
    // 10.
    _firstLoadedRow = std::max(firstRow, 0);
    // initialise runs only after a successful parse, so the sort and the used range see the rows
    // just read.
    initialise();
}

// Same as the byte constructor, but the parser reads the extracted file at path. There is no
// up-front emptiness check; a bad path surfaces as a parser error code.
template <class C, class F>
XMLSheetImplT<C, F>::XMLSheetImplT(const std::u16string& path, int firstRow, int lastRow) {
    lmx::c_error_report report;
    // Only rows firstRow to lastRow are kept, as in the byte constructor.
    lmx::elmx_error code = this->_root.unmarshal(path, firstRow, lastRow, &report);
    if (code != lmx::ELMX_OK) throwBindingError(code, report);
    _firstLoadedRow = std::max(firstRow, 0);
    initialise();
}

// The defaulted destructor releases the owned members, such as the column-format table and the
// filter objects held by unique_ptr.
template <class C, class F>
XMLSheetImplT<C, F>::~XMLSheetImplT() = default;

// Called by every constructor shown. The order matters: rows and cells are sorted before the used
// range is computed, and the column-format table exists before rebuildColumnFormats fills it.
template <class C, class F>
void XMLSheetImplT<C, F>::initialise() {
    // After this call, the look-ups that binary-search rows and cells can rely on ascending order.
    sortIfDisordered();
    _usedRange = computeUsedRange();
    // This allocates maxCol + 2 entries, zero-initialised by make_unique; 0 means the column has
    // no default style of its own.
    _columnFormats = std::make_unique<std::array<uint32_t, maxCol + 2>>();
    // Fills each column's default style from the col entries of the root.
    rebuildColumnFormats();
}

// Rows out of order, or cells out of order within a row, are sorted once;
// lists holding an element without a reference keep their order, which gives
// those elements their position. Each row's cell list is cut to its size.
template <class C, class F>
void XMLSheetImplT<C, F>::sortIfDisordered() {
    // The presence test goes through the const accessor, so checking does not go through the
    // writable one. A sheet without sheetData has no rows and nothing to sort.
    if (!std::as_const(this->_root).get_sheetData()) return;
    auto& data = this->_root.get_sheetData();
    // n is read once. It stays valid through the reorder below, because rows are replaced one for
    // one.
    size_t n = data.size_row();
    // allNumbered becomes false as soon as one row lacks r. ordered becomes false when a numbered
    // row follows a higher-numbered one. For rows r = 1, 3, 2, the check at i = 2 sees 3 > 2.
    bool allNumbered = true, ordered = true;
    for (size_t i = 0; i < n; ++i) {
        const Row& row = std::as_const(data).get_row(i);
        // A row without r stops any reordering, since its place in the list is its only position.
        if (!row.isset_r()) allNumbered = false;
        else if (i > 0 && std::as_const(data).get_row(i - 1).isset_r() &&
                 std::as_const(data).get_row(i - 1).get_r() > row.get_r())
            ordered = false;
    }
    // Rows are reordered only when every row is numbered and at least one adjacent pair descends.
    if (allNumbered && !ordered) {
        // Each row is copied to the heap first, because the list is emptied below and the
        // originals go with it.
        std::vector<Row*> rows;
        rows.reserve(n);
        // Copies are taken through the const accessor, so the originals are only read.
        for (size_t i = 0; i < n; ++i) rows.push_back(new Row(std::as_const(data).get_row(i)));
        // The sort is stable, so rows sharing a number keep their file order. Rows 1, 3, 2 come
        // out as 1, 2, 3.
        std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) { return a->get_r() < b->get_r(); });
        while (data.size_row()) data.erase_row(data.size_row() - 1);
        // The sorted copies go back in ascending order, replacing the erased rows.
        for (Row* row : rows) data.append_row(row);
    }
    // Cell order is fixed within each row whether or not the rows were reordered.
    for (size_t i = 0; i < n; ++i) {
        // Taken through the writable accessor, because the cell list is trimmed and may be sorted
        // in place.
        Row& row = data.get_row(i);
        auto& cells = row.m_c;
        // A row read from a file keeps no room for cells it does not have.
        cells.shrink_to_fit();
        // As with rows, a row holding any cell without a reference keeps its order, since the list
        // position is that cell's column.
        bool addressed = std::all_of(cells.begin(), cells.end(), [](const Cell& c) { return c.has_r(); });
        // The sort runs only when the cells are out of order by column. Already-ordered rows, the
        // common case, are just scanned.
        if (addressed && !std::is_sorted(cells.begin(), cells.end(),
                                         [](const Cell& a, const Cell& b) { return a.column < b.column; }))
            std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.column < b.column; });
    }
}

// Every unsupported operation records its text here, so on a sheet with no book each one throws
// this error instead.
template <class C, class F>
std::string& XMLSheetImplT<C, F>::message() {
    // Throws rather than returning a fallback string, so callers never record messages into a
    // string no book reads.
    if (!_book) throw xlerror("sheet is not bound to a book");
    return _book->message();
}

// Formats belong to the book; a book without a styles part throws "formats are not found" instead
// of returning a null reference.
template <class C, class F>
Styles<F>& XMLSheetImplT<C, F>::styles() {
    Styles<F>* styles = _book->styles();
    if (!styles) throw xlerror("formats are not found");
    return *styles;
}

// ---------------------------------------------------------------- part

template <class C, class F>
void XMLSheetImplT<C, F>::save(std::string& dest) {
    // Uses the writable accessor; the dimension and sheetFormatPr steps below may create elements
    // as well.
    auto& data = this->_root.get_sheetData();
    // Each row is prepared before the text is made; rows added or edited since the read are
    // included.
    for (size_t i = 0; i < data.size_row(); ++i) {
        Row& row = data.get_row(i);
        // Spans are removed rather than recomputed, so no row is written with a span that edits no
        // longer match. The attribute is optional in the format.
        row.unset_spans();
        // Rows grown cell by cell give back their spare room before the text is made.
        row.m_c.shrink_to_fit();
    }
    // Only a missing sheetFormatPr is made, with a default row height of 15 points. An existing
    // one is left untouched.
    if (!this->_root.has_sheetFormatPr()) this->_root.get_sheetFormatPr().set_defaultRowHeight(15.0);
    // lastRow and lastCol are one past the last used index, hence the -1. With cells A1 to C3, r0
    // = 0, c0 = 0, r1 = 2 and c1 = 2.
    int r0 = firstRow(), c0 = firstCol(), r1 = lastRow() - 1, c1 = lastCol() - 1;
    // The start cell is always written, so an empty sheet still gets a one-cell reference from the
    // first row and column.
    std::u16string ref = makeCellRef(r0, c0);
    // A range is written only when it spans more than one cell. Cells at A1 to C3 give "A1:C3"; a
    // single cell at B2 gives just "B2". A negative end, as on an empty sheet, also gives one
    // cell.
    if (r1 >= 0 && c1 >= 0 && (r1 != r0 || c1 != c0)) {
        ref += u':';
        ref += makeCellRef(r1, c1);
    }
    // The dimension is overwritten on every save to match the current used area, whatever the file
    // had.
    this->_root.get_dimension().set_ref(ref);
    // The base class marshals the prepared root into dest.
    XmlFile<Root>::save(dest);
}

// Selecting marks only the first view. Deselecting clears the flag on every view that has it set.
template <class C, class F>
void XMLSheetImplT<C, F>::setTabSelected(bool selected) {
    // The body runs through guarded with the book's message. message() is evaluated first, so an
    // unbound sheet throws before any view is touched.
    guarded(message(), [&] {
        auto& root = this->_root;
        if (selected) {
            auto& views = root.get_sheetViews();
            // A sheet without views gets one, tied to workbook view 0, so there is an element to
            // carry the flag.
            if (views.size_sheetView() == 0) {
                views.append_sheetView();
                views.get_sheetView(0).set_workbookViewId(0);
            }
            views.get_sheetView(0).set_tabSelected(true);
            return;
        }
        // When deselecting, a sheet with no sheetViews element is left as it is; the const test
        // does not create one just to clear nothing.
        if (!std::as_const(root).get_sheetViews()) return;
        auto& views = root.get_sheetViews();
        for (size_t i = 0; i < views.size_sheetView(); ++i)
            if (views.get_sheetView(i).isset_tabSelected()) views.get_sheetView(i).set_tabSelected(false);
    });
}

// ---------------------------------------------------------------- used area

template <class C, class F>
int XMLSheetImplT<C, F>::firstRow() {
    // The four used-area getters share this lazy step: the first call after the range went stale
    // recomputes it and clears the flag, and later calls return the cached value.
    if (_usedRangeStale) _usedRange = computeUsedRange(), _usedRangeStale = false;
    return _usedRange.rowFirst;
}

template <class C, class F>
int XMLSheetImplT<C, F>::lastRow() {
    // The returned value is one past the last used row; save subtracts 1 from it.
    if (_usedRangeStale) _usedRange = computeUsedRange(), _usedRangeStale = false;
    return _usedRange.rowLast;
}

template <class C, class F>
int XMLSheetImplT<C, F>::firstCol() {
    if (_usedRangeStale) _usedRange = computeUsedRange(), _usedRangeStale = false;
    return _usedRange.colFirst;
}

template <class C, class F>
int XMLSheetImplT<C, F>::lastCol() {
    // Like lastRow, this is exclusive: one past the last used column.
    if (_usedRangeStale) _usedRange = computeUsedRange(), _usedRangeStale = false;
    return _usedRange.colLast;
}

// ---------------------------------------------------------------- comments

template <class C, class F>
void XMLSheetImplT<C, F>::writeComment(int, int, const C*, const C*, int, int) {
    // Unlike the other placeholders, this records the shorter "not supported" text directly.
    recordMessage(message(), "not supported");
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::readComment(int, int) {
    // Returns a null pointer after recording the message, so callers must not dereference the
    // result.
    return notYet<const C*>(message(), "comments are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::removeComment(int, int) {
    // Changes nothing in the sheet; only the message changes.
    notYet<void>(message(), "comments are not supported yet");
}

// ---------------------------------------------------------------- still to come

template <class C, class F>
int XMLSheetImplT<C, F>::pictureSize() {
    // The picture operations report zero pictures and change no drawing part.
    return notYet<int>(message(), "pictures are not supported yet");
}

template <class C, class F>
int XMLSheetImplT<C, F>::getPicture(int, int*, int*, int*, int*, int*, int*, int*, int*, PicturePosition*) {
    // None of the output pointers is written; callers get back their own initial values.
    return notYet<int>(message(), "pictures are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPicture(int, int, int, double, int, int, PicturePosition) {
    notYet<void>(message(), "pictures are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPicture2(int, int, int, int, int, int, int, PicturePosition) {
    notYet<void>(message(), "pictures are not supported yet");
}

template <class C, class F>
int XMLSheetImplT<C, F>::getHorzPageBreak(int) {
    // Every page-break getter here answers 0, and the setters below answer false. Neither touches
    // the break indexes.
    return notYet<int>(message(), "page breaks are not supported yet");
}

template <class C, class F>
int XMLSheetImplT<C, F>::getHorzPageBreakSize() {
    return notYet<int>(message(), "page breaks are not supported yet");
}

template <class C, class F>
int XMLSheetImplT<C, F>::getVertPageBreak(int) {
    return notYet<int>(message(), "page breaks are not supported yet");
}

template <class C, class F>
int XMLSheetImplT<C, F>::getVertPageBreakSize() {
    return notYet<int>(message(), "page breaks are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setHorzPageBreak(int, bool) {
    // false is the answer, the same one a refused break would give, so callers cannot tell the two
    // apart from the result.
    return notYet<bool>(message(), "page breaks are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setVertPageBreak(int, bool) {
    return notYet<bool>(message(), "page breaks are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::split(int, int) {
    // The sheet-view operations leave sheetViews untouched. setTabSelected is the only view change
    // this file makes.
    notYet<void>(message(), "sheet views are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::splitInfo(int*, int*) {
    // Returns false and leaves row and col unwritten.
    return notYet<bool>(message(), "sheet views are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::displayGridlines() {
    // Answers false, not the format's default of shown gridlines.
    return notYet<bool>(message(), "sheet views are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setDisplayGridlines(bool) {
    notYet<void>(message(), "sheet views are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::printGridlines() {
    // The page-setup getters answer false, 0 or 0.0. The setters change nothing.
    return notYet<bool>(message(), "page setup is not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPrintGridlines(bool) {
    notYet<void>(message(), "page setup is not supported yet");
}

template <class C, class F>
int XMLSheetImplT<C, F>::zoom() {
    // Answers 0, not a percentage a view could hold.
    return notYet<int>(message(), "sheet views are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setZoom(int) {
    notYet<void>(message(), "sheet views are not supported yet");
}

template <class C, class F>
int XMLSheetImplT<C, F>::printZoom() {
    return notYet<int>(message(), "page setup is not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPrintZoom(int) {
    notYet<void>(message(), "page setup is not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::getPrintFit(int*, int*) {
    return notYet<bool>(message(), "page setup is not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPrintFit(int, int) {
    notYet<void>(message(), "page setup is not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::landscape() {
    return notYet<bool>(message(), "page setup is not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setLandscape(bool) {
    notYet<void>(message(), "page setup is not supported yet");
}

template <class C, class F>
Paper XMLSheetImplT<C, F>::paper() {
    // Returns a value-initialised Paper, the enumeration's zero value.
    return notYet<Paper>(message(), "page setup is not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPaper(Paper) {
    notYet<void>(message(), "page setup is not supported yet");
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::header() {
    // Header and footer text come back as null pointers.
    return notYet<const C*>(message(), "page setup is not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setHeader(const C*, double) {
    return notYet<bool>(message(), "page setup is not supported yet");
}

template <class C, class F>
double XMLSheetImplT<C, F>::headerMargin() {
    // The margins read as 0.0 here, not as any default the format defines.
    return notYet<double>(message(), "page setup is not supported yet");
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::footer() {
    return notYet<const C*>(message(), "page setup is not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setFooter(const C*, double) {
    return notYet<bool>(message(), "page setup is not supported yet");
}

template <class C, class F>
double XMLSheetImplT<C, F>::footerMargin() {
    return notYet<double>(message(), "page setup is not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::hCenter() {
    return notYet<bool>(message(), "page setup is not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setHCenter(bool) {
    notYet<void>(message(), "page setup is not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::vCenter() {
    return notYet<bool>(message(), "page setup is not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setVCenter(bool) {
    notYet<void>(message(), "page setup is not supported yet");
}

template <class C, class F>
double XMLSheetImplT<C, F>::marginLeft() {
    return notYet<double>(message(), "page setup is not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setMarginLeft(double) {
    notYet<void>(message(), "page setup is not supported yet");
}

template <class C, class F>
double XMLSheetImplT<C, F>::marginRight() {
    return notYet<double>(message(), "page setup is not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setMarginRight(double) {
    notYet<void>(message(), "page setup is not supported yet");
}

template <class C, class F>
double XMLSheetImplT<C, F>::marginTop() {
    return notYet<double>(message(), "page setup is not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setMarginTop(double) {
    notYet<void>(message(), "page setup is not supported yet");
}

template <class C, class F>
double XMLSheetImplT<C, F>::marginBottom() {
    return notYet<double>(message(), "page setup is not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setMarginBottom(double) {
    notYet<void>(message(), "page setup is not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::printRowCol() {
    return notYet<bool>(message(), "page setup is not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPrintRowCol(bool) {
    notYet<void>(message(), "page setup is not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::printRepeatRows(int*, int*) {
    // The print-title and print-area getters answer false without writing their outputs. The
    // setters and clearers define no name.
    return notYet<bool>(message(), "print areas and titles are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPrintRepeatRows(int, int) {
    notYet<void>(message(), "print areas and titles are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::printRepeatCols(int*, int*) {
    return notYet<bool>(message(), "print areas and titles are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPrintRepeatCols(int, int) {
    notYet<void>(message(), "print areas and titles are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::printArea(int*, int*, int*, int*) {
    return notYet<bool>(message(), "print areas and titles are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setPrintArea(int, int, int, int) {
    notYet<void>(message(), "print areas and titles are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::clearPrintRepeats() {
    notYet<void>(message(), "print areas and titles are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::clearPrintArea() {
    notYet<void>(message(), "print areas and titles are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::getNamedRange(const C*, int*, int*, int*, int*, int, bool*) {
    // The named-range operations neither read nor change the book's defined names. Lookups answer
    // false, and namedRange answers null.
    return notYet<bool>(message(), "named ranges are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setNamedRange(const C*, int, int, int, int, int, bool) {
    return notYet<bool>(message(), "named ranges are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::delNamedRange(const C*, int) {
    return notYet<bool>(message(), "named ranges are not supported yet");
}

template <class C, class F>
int XMLSheetImplT<C, F>::namedRangeSize() {
    // A count of 0 means callers looping over indices do not call namedRange at all.
    return notYet<int>(message(), "named ranges are not supported yet");
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::namedRange(int, int*, int*, int*, int*, int*, bool*) {
    return notYet<const C*>(message(), "named ranges are not supported yet");
}

template <class C, class F>
int XMLSheetImplT<C, F>::tableSize() {
    // Reports no tables; the tableParts list is not read here.
    return notYet<int>(message(), "tables are not supported yet");
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::table(int, int*, int*, int*, int*, int*, int*) {
    return notYet<const C*>(message(), "tables are not supported yet");
}

template <class C, class F>
int XMLSheetImplT<C, F>::hyperlinkSize() {
    // Reports no hyperlinks. delHyperlink answers false and addHyperlink adds nothing.
    return notYet<int>(message(), "hyperlinks are not supported yet");
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::hyperlink(int, int*, int*, int*, int*) {
    return notYet<const C*>(message(), "hyperlinks are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::delHyperlink(int) {
    return notYet<bool>(message(), "hyperlinks are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::addHyperlink(const C*, int, int, int, int) {
    notYet<void>(message(), "hyperlinks are not supported yet");
}

template <class C, class F>
IAutoFilterT<C>* XMLSheetImplT<C, F>::autoFilter() {
    // Returns a null pointer. No filter object is made, and none goes into the detached list.
    return notYet<IAutoFilterT<C>*>(message(), "filters are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::applyFilter() {
    // The filter operations change no rows and no autoFilter element.
    notYet<void>(message(), "filters are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::removeFilter() {
    notYet<void>(message(), "filters are not supported yet");
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::name() {
    // The sheet's name comes back null here. Renaming, protection and visibility are unchanged.
    return notYet<const C*>(message(), "sheet names, visibility and protection are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setName(const C*) {
    notYet<void>(message(), "sheet names, visibility and protection are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::protect() {
    return notYet<bool>(message(), "sheet names, visibility and protection are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setProtect(bool, const C*, EnhancedProtection) {
    notYet<void>(message(), "sheet names, visibility and protection are not supported yet");
}

template <class C, class F>
SheetState XMLSheetImplT<C, F>::hidden() {
    // Returns the zero value of SheetState.
    return notYet<SheetState>(message(), "sheet names, visibility and protection are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setHidden(SheetState) {
    return notYet<bool>(message(), "sheet names, visibility and protection are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::getTopLeftView(int*, int*) {
    // Neither output pointer is written.
    notYet<void>(message(), "sheet views are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setTopLeftView(int, int) {
    notYet<void>(message(), "sheet views are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::rightToLeft() {
    return notYet<bool>(message(), "sheet views are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setRightToLeft(bool) {
    notYet<void>(message(), "sheet views are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setTabColor(int, int, int) {
    // Both overloads of setTabColor record the message and change no view.
    notYet<void>(message(), "sheet views are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::setTabColor(Color) {
    notYet<void>(message(), "sheet views are not supported yet");
}

template <class C, class F>
bool XMLSheetImplT<C, F>::addIgnoredError(int, int, int, int, IgnoredError) {
    // Answers false, and no ignored-error entry is added.
    return notYet<bool>(message(), "data validation and ignored errors are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::addDataValidation(ValidationType, ValidationOperator, int, int, int, int, const C*, const C*, bool, bool, bool, bool, const C*, const C*, const C*, const C*, ValidationErrorStyle) {
    // The text and numeric validation forms both only record the message; nothing is added to the
    // sheet.
    notYet<void>(message(), "data validation and ignored errors are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::addDataValidationDouble(ValidationType, ValidationOperator, int, int, int, int, double, double, bool, bool, bool, bool, const C*, const C*, const C*, const C*, ValidationErrorStyle) {
    notYet<void>(message(), "data validation and ignored errors are not supported yet");
}

template <class C, class F>
void XMLSheetImplT<C, F>::removeDataValidations() {
    // Removes nothing, since no validation is added by this code.
    notYet<void>(message(), "data validation and ignored errors are not supported yet");
}

// Explicitly instantiates the char16_t sheet of the normal flavour in this translation unit.
template class XMLSheetImplT<char16_t, excelNormal_tag>;

}  // namespace tabulix
