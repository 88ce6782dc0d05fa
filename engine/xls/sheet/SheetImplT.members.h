// SheetImplT: construction and copy, the used range, the sheet's position
// and name, and its named ranges (kept by the book as NAME records).
#include "engine/xls/sheet/SheetImplT.h"

#include "engine/BuiltinNames.h"
#include "engine/CellArea.h"
#include "engine/SheetName.h"
#include "engine/StatusMessage.h"
#include "engine/xls/BookImplT.h"
#include "engine/xlerror.h"

#include <array>
#include <optional>
#include <span>
#include <utility>

namespace tabulix {

template <class C>
SheetImplT<C>::SheetImplT(const C* name, BookImplT<C>* book)
    : _name(name ? name : u""),
      _book(book),
      _pageSetup(book->biffVersion() <= 0x0500, book->memoryPool()),
      _dimensions(book->biffVersion() <= 0x0500),
      _window2(book->biffVersion() <= 0x0500),
      _drawing(book->memoryPool()) {
    _bof.dt = Bof::worksheet;
    _colXf.fill(-1);
}

template <class C>
SheetImplT<C>::SheetImplT(const SheetImplT& other) = default;

template <class C>
std::unique_ptr<SheetImplT<C>> SheetImplT<C>::copy() const {
    std::unique_ptr<SheetImplT> made(new SheetImplT(*this));
    made->_stringsCounted = false;
    return made;
}

template <class C>
SheetImplT<C>::~SheetImplT() = default;

template <class C>
std::string& SheetImplT<C>::message() {
    return _book->message();
}

template <class C>
void SheetImplT<C>::throwBadRowCol(int row, int) {
    if (unsigned(row) > unsigned(maxRow))
        throw xlerror(binaryGrid.rowMessage);
    throw xlerror(binaryGrid.colMessage);
}

// ---------------------------------------------------------------- used range

// The used range is that of the sheet's cells, values and blank cells with a
// format alike, as DIMENSIONS and Excel's used range take it: ROW and COLINFO
// entries (a height, an outline level) and merged areas without cells widen
// it nowhere. Both engines keep this rule, and it holds the same before a
// save and after the load of it. The counts follow every cell that comes or
// goes, so no question costs a walk over the cells.

template <class C>
void SheetImplT<C>::countAllCells() {
    _rowCells.clear();
    _colCells.clear();
    // Each row's and each column's count is added once.
    std::array<int, SheetIndex::colCount> inCol{};
    for (uint32_t row = _cells.nextRow(0); row < SheetIndex::rowCount; row = _cells.nextRow(row + 1)) {
        const std::span<const uint32_t> words = _cells.rowWords(uint16_t(row));
        int inRow = 0;
        for (size_t col = 0; col < words.size(); ++col)
            if (cellword::present(words[col])) {
                ++inRow;
                ++inCol[col];
            }
        _rowCells.add(row, inRow);
    }
    for (uint32_t col = 0; col < inCol.size(); ++col)
        _colCells.add(col, inCol[col]);
}

template <class C>
void SheetImplT<C>::updateDimensions() {
    Dimensions& d = _dimensions;
    d.rwMic = _rowCells.first();
    d.rwMac = _rowCells.end();
    d.colMic = uint16_t(_colCells.first());
    d.colMac = uint16_t(_colCells.end());
    d.reserved = 0;
}

template <class C>
int SheetImplT<C>::firstRow() {
    return int(_rowCells.first());
}

template <class C>
int SheetImplT<C>::lastRow() {
    return int(_rowCells.end());
}

template <class C>
int SheetImplT<C>::firstCol() {
    return int(_colCells.first());
}

template <class C>
int SheetImplT<C>::lastCol() {
    return int(_colCells.end());
}

// ---------------------------------------------------------------- position

template <class C>
int SheetImplT<C>::sheetPosition() const {
    return _book->sheetList().position(this);
}

// ---------------------------------------------------------------- named ranges

template <class C>
NamedRanges SheetImplT<C>::namedRanges() {
    const int sheet = sheetPosition();
    if (sheet < 0)
        throw xlerror("sheet is not found");
    return _book->namedRanges(sheet);
}

template <class C>
void SheetImplT<C>::renumberNames(const NameRenumbering& renumbering) {
    MemoryPool& pool = _book->memoryPool();
    for (FormulaBlock& block : _formulas) {
        renumbering.apply(block.formula.formula.bytes, block.formula.formula.length, pool);
        if (block.sharedMaster)
            renumbering.apply(block.shrFmla.formula.bytes, block.shrFmla.formula.length, pool);
        // The ARRAY record's bytes are the block's own.
        const std::span<const uint8_t> array = block.arrayExpression();
        if (!array.empty())
            renumbering.apply(std::span<uint8_t>(const_cast<uint8_t*>(array.data()), array.size()));
    }
    for (RawRecord& record : _records)
        renumbering.applyToRecord(record);
}

namespace {
// The range's first area, and a warning when it has others.
void putRange(const NamedRange& range, int* rowFirst, int* rowLast, int* colFirst, int* colLast, bool* hidden,
              std::string& message) {
    if (range.partial) recordMessage(message, "warning: some parts were skipped");
    if (rowFirst) *rowFirst = range.rowFirst;
    if (rowLast) *rowLast = range.rowLast;
    if (colFirst) *colFirst = range.colFirst;
    if (colLast) *colLast = range.colLast;
    if (hidden) *hidden = range.hidden;
}
}  // namespace

template <class C>
bool SheetImplT<C>::getNamedRange(const C* name, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                                  int scopeId, bool* hidden) {
    return guarded(message(), [&] {
        std::optional<NamedRange> range = namedRanges().find(name ? name : u"", scopeId);
        if (!range) {
            recordMessage(message(), "named range is not found");
            return false;
        }
        putRange(*range, rowFirst, rowLast, colFirst, colLast, hidden, message());
        return true;
    });
}

template <class C>
bool SheetImplT<C>::setNamedRange(const C* name, int rowFirst, int rowLast, int colFirst, int colLast, int scopeId,
                                  bool hidden) {
    return guarded(message(), [&] {
        checkRowCol(rowFirst, colFirst);
        checkRowCol(rowLast, colLast);
        const std::u16string_view text(name ? name : u"");
        // A nameless NAME record, or one scoped to a sheet the book does not
        // have, makes a file that spreadsheet programs refuse.
        if (text.empty())
            throw xlerror("name is empty");
        checkDefinedName(text);
        if (scopeId < -2 || scopeId >= int(_book->sheetList().size()))
            throw xlerror("invalid scope");
        checkBuiltinNameScope(text, scopeId, sheetPosition());
        _book->checkNoTableNamed(text);
        // An area is kept with its corners in order, as spreadsheet programs expect.
        const CellArea area = CellArea{rowFirst, colFirst, rowLast, colLast}.inOrder();
        namedRanges().set(text, uint16_t(area.rowFirst), uint16_t(area.rowLast), uint16_t(area.colFirst),
                          uint16_t(area.colLast), scopeId, hidden);
        return true;
    });
}

template <class C>
bool SheetImplT<C>::delNamedRange(const C* name, int scopeId) {
    return guarded(message(), [&] {
        if (!namedRanges().remove(name ? name : u"", scopeId)) {
            recordMessage(message(), "named range is not found");
            return false;
        }
        return true;
    });
}

template <class C>
int SheetImplT<C>::namedRangeSize() {
    return guarded(message(), [&] { return int(namedRanges().size()); });
}

template <class C>
const C* SheetImplT<C>::namedRange(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                                   int* scopeId, bool* hidden) {
    return guarded(message(), [&]() -> const C* {
        std::u16string text;
        std::optional<NamedRange> range;
        if (index >= 0)
            range = namedRanges().at(size_t(index), &text);
        if (!range) {
            recordMessage(message(), "index is out of range");
            return nullptr;
        }
        putRange(*range, rowFirst, rowLast, colFirst, colLast, hidden, message());
        if (scopeId) *scopeId = range->scope;
        _text.assign(text.c_str());
        return _text.wstr(false);
    });
}

// ---------------------------------------------------------------- name

template <class C>
const C* SheetImplT<C>::name() {
    return _name.c_str();
}

template <class C>
void SheetImplT<C>::setName(const C* name) {
    guarded(message(), [&] {
        if (name == nullptr)
            throw xlerror("incorrect sheet name");
        std::u16string text(name);
        checkSheetName(text);
        bool cut = BookImplT<C>::cutSheetName(text);
        // The book keeps its list of names in step, and refuses a name that
        // another of its sheets has: such a book would not open.
        _book->renameSheet(this, text);
        _name = std::move(text);
        if (cut)
            recordMessage(message(), "warning: sheet's name is cut to 31 characters");
    });
}

}  // namespace tabulix
