// Typed cell access of the binary sheet: reading and writing numbers, texts,
// booleans, errors, blanks and formulas through the cell index, the cell's
// type and format, the date test, copying a cell and A1 addresses.
#include "engine/xls/sheet/SheetImplT.h"

#include "engine/CellRef.h"
#include "engine/FiniteNumber.h"
#include "engine/LibraryErrors.h"
#include "engine/PlaceFormat.h"
#include "engine/StatusMessage.h"
#include "engine/formula/DecimalComma.h"
#include "engine/formula/ReferenceStyle.h"
#include "engine/xls/BookImplT.h"
#include "engine/LittleEndian.h"
#include "engine/xls/names/XlsFormulaBook.h"
#include "engine/xls/sheet/CellFormula.h"
#include "engine/DateFormatText.h"
#include "engine/ExcelLimits.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace tabulix {

namespace {

// The error codes a BOOLERR record can hold; spreadsheet programs refuse
// or misread any other.
bool knownErrorCode(int code) {
    // Any code outside these eight answers false, and writeBool then throws before any cell
    // changes.
    switch (code) {
    case 0x00: case 0x07: case 0x0F: case 0x17: case 0x1D: case 0x24: case 0x2A: case 0x2B:
        return true;
    default:
        return false;
    }
}

// The FORMULA flag of a member of a shared formula.
constexpr uint16_t fShrFmla = 0x0008;

}  // namespace

// ---------------------------------------------------------------- helpers

template <class C>
IFormatT<C>* SheetImplT<C>::formatAt(uint16_t xf) const {
    // An index past the end of the book's format list throws instead of reading out of range. The
    // result is the pointer the book's list holds.
    const auto& formats = _book->formatList();
    if (xf >= formats.size())
        throwInvalidVectorSubscript();
    return formats[xf].get();
}

template <class C>
uint16_t SheetImplT<C>::formatIndex(IFormatT<C>* format) const {
    // The format must be one the book lists, and a pointer from anywhere else throws. Its position
    // in the list is the XF index that records store, narrowed to 16 bits.
    const ptrdiff_t found = _book->formatList().find(format);
    if (found < 0)
        throw xlerror("specified format not found");
    return uint16_t(found);
}

template <class C>
uint16_t& SheetImplT<C>::recordXf(uint32_t word) {
    // Reuses the const lookup and drops const from the result, so both versions share one switch.
    // The reference points into a record table and lasts only until that table grows.
    return const_cast<uint16_t&>(std::as_const(*this).recordXf(word));
}

template <class C>
const uint16_t& SheetImplT<C>::recordXf(uint32_t word) const {
    // The word carries the record's kind and its position in that kind's table. Each kind keeps
    // its XF in its own record type; a formula keeps it inside its Formula.
    uint32_t i = cellword::index(word);
    switch (cellword::kind(word)) {
    case CellKind::Rk: return _rks[i].ixfe;
    case CellKind::Number: return _numbers[i].ixfe;
    case CellKind::LabelSst: return _labelSsts[i].ixfe;
    case CellKind::Blank: return _blanks[i].ixfe;
    case CellKind::BoolErr: return _boolErrs[i].ixfe;
    case CellKind::Formula: return _formulas[i].formula.ixfe;
    case CellKind::Label: return _labels[i].ixfe;
    // A word of kind None, like any value outside the enum, falls through to the throw.
    case CellKind::None: break;
    }
    throw xlerror("unknown type of cell");
}

template <class C>
uint16_t SheetImplT<C>::cellXf(uint16_t row, uint16_t col) const {
    // Goes through keptXf, so a place with no cell answers the format its row or column shows.
    return keptXf(_cells.cell(row, col), row, col);
}

template <class C>
uint16_t SheetImplT<C>::keptXf(uint32_t word, uint16_t row, uint16_t col) const {
    // A cell keeps its own; only a new one looks at its row and column.
    if (cellword::present(word) && cellword::kind(word) != CellKind::None)
        return recordXf(word);
    // placeXf is given no cell format, then the row's format, then the column's. The row lookup is
    // skipped when the sheet has no ROW entries at all, and a column without a format gives
    // defaultXf.
    return uint16_t(placeXf(std::nullopt, _rows.empty() ? std::nullopt : rowXf(row), columnXf(col)));
}

template <class C>
std::optional<uint32_t> SheetImplT<C>::rowXf(uint16_t row) const {
    // Takes the first entry of the row that has a format of its own, not simply the first entry,
    // because a file may repeat a row. No such entry gives nullopt, so the column decides.
    const Row* entry = _rows.formatted(row);
    return entry ? std::optional<uint32_t>(entry->xf()) : std::nullopt;
}

template <class C>
uint32_t SheetImplT<C>::columnXf(uint16_t col) const {
    // A negative _colXf marks a column without a format, and such a column gives defaultXf.
    return _colXf[col] >= 0 ? uint32_t(_colXf[col]) : defaultXf;
}

template <class C>
const Formula* SheetImplT<C>::formulaOf(uint32_t word) const {
    // Null for every other kind. typeOf and readBlank call it only after they have seen the
    // Formula kind.
    return cellword::kind(word) == CellKind::Formula ? &_formulas[cellword::index(word)].formula : nullptr;
}

template <class C>
FormulaBlock* SheetImplT<C>::formulaBlockAt(uint16_t row, uint16_t col) {
    // Returns a pointer into _formulas that stays valid until that table grows. An absent cell
    // reads as kind None and gives null.
    uint32_t word = _cells.cell(row, col);
    return cellword::kind(word) == CellKind::Formula ? &_formulas[cellword::index(word)] : nullptr;
}

template <class C>
CellType SheetImplT<C>::typeOf(uint32_t word) const {
    // Both number records read as TypeNumber and both text records as TypeString. A BOOLERR splits
    // on its error flag, and a formula answers with the type of its cached result.
    switch (cellword::kind(word)) {
    case CellKind::Rk:
    case CellKind::Number: return TypeNumber;
    case CellKind::LabelSst:
    case CellKind::Label: return TypeString;
    case CellKind::Blank: return TypeBlank;
    case CellKind::BoolErr: return _boolErrs[cellword::index(word)].isError() ? TypeError : TypeBoolean;
    case CellKind::Formula: return formulaOf(word)->resultType();
    case CellKind::None: break;
    }
    // A word marked present but without a known kind throws. An absent word is the empty cell.
    if (cellword::present(word))
        throw xlerror("unknown type of cell");
    return TypeEmpty;
}

// Runs before a push_back: the new record takes the position equal to the current size, and that
// position must not pass cellword::maxIndex.
template <class C>
template <class Table>
void SheetImplT<C>::checkRoom(const Table& records) {
    // The cell word has 28 bits for the record's position.
    if (records.size() > cellword::maxIndex)
        throwTooManyCells();
}

// Used by checkRoom for every record table, so all tables report a full sheet with the same
// message.
template <class C>
void SheetImplT<C>::throwTooManyCells() {
    throw xlerror("too many cell records in the sheet");
}

template <class C>
template <class Table>
inline void SheetImplT<C>::appendCell(Table& records, CellKind kind, const typename Table::value_type& record,
                                      uint32_t* word) {
    // Room is checked before anything else, so a full table throws with the place and the count
    // untouched.
    checkRoom(records);
    // The row's block first: a failure leaves no record behind and the word unchanged.
    uint32_t& place = word ? *word : _cells.cellRef(record.rw, record.col);
    // When a word is passed in, the caller already holds the place. The count rises only for a
    // place that held no cell, so replacing a cell of another kind leaves the sheet's count as it
    // was.
    records.push_back(record);
    if (!cellword::present(place))
        countCell(record.rw, record.col, 1);
    // The word is written last and points at the new record's position, size - 1. For example, a
    // third record in _blanks gives index 2.
    place = cellword::make(kind, uint32_t(records.size() - 1));
}

template <class C>
void SheetImplT<C>::placeBlank(uint16_t row, uint16_t col, uint16_t xf) {
    // Used for a place with no cell that must still show a format: the blank record carries the XF
    // and no value.
    Blank blank;
    blank.rw = row, blank.col = col, blank.ixfe = xf;
    appendCell(_blanks, CellKind::Blank, blank);
}

template <class C>
void SheetImplT<C>::checkNotPartOfArray(uint16_t row, uint16_t col) const {
    // Only formula cells can be array members, so every other kind passes at once.
    const uint32_t word = _cells.cell(row, col);
    if (cellword::kind(word) != CellKind::Formula)
        return;
    const FormulaBytes& f = _formulas[cellword::index(word)].formula.formula;
    // A member's tokens start with PtgExp or PtgTbl, followed by the master's row and column as
    // little-endian 16-bit values at bytes 1 and 3. Shorter token strings, or ones that start
    // otherwise, are not members.
    if (!f.bytes || f.length < FormulaBytes::expLength ||
        (f.bytes[0] != FormulaBytes::ptgExp && f.bytes[0] != FormulaBytes::ptgTbl))
        return;
    const uint32_t masterWord = _cells.cell(le::load16(f.bytes + 1), le::load16(f.bytes + 3));
    // The master must itself be a formula carrying a kept group record. If the pointer leads
    // anywhere else, the write goes ahead.
    if (cellword::kind(masterWord) != CellKind::Formula)
        return;
    const FormulaBlock::KeptRecord* record = _formulas[cellword::index(masterWord)].groupRecord();
    if (!record)
        return;
    // A group of one cell is replaced whole.
    const RefU area = FormulaBlock::groupArea(*record);
    // Take a group over rows 2–4 of one column: a write to any of its three cells throws. A group
    // made of (5,5) alone lets (5,5) be written.
    const bool inside = row >= area.rwFirst && row <= area.rwLast && col >= area.colFirst && col <= area.colLast;
    if (inside && (area.rwFirst != area.rwLast || area.colFirst != area.colLast))
        throw xlerror("can't change part of an array");
}

// Inlined into each writer: for a sheet written cell by cell it is most of the work.
template <class C>
template <class Table, class Set>
[[gnu::always_inline]] inline void SheetImplT<C>::writeValue(Table& records, CellKind kind, int row, int col,
                                                             IFormatT<C>* format, Set set) {
    // checkRowCol throws for a row or column outside the sheet, so the 16-bit narrowing below
    // keeps the value.
    checkRowCol(row, col);
    const uint16_t r = uint16_t(row), c = uint16_t(col);
    // The cell's word, looked up once: nothing below makes or moves blocks.
    uint32_t* const place = _cells.existingRef(r, c);
    // No row block means no cell: word 0 reads as absent, with kind None.
    const uint32_t word = place ? *place : 0;
    // Only a formula cell has an array to belong to or a shared group to pass on.
    const bool formula = cellword::kind(word) == CellKind::Formula;
    if (formula)
        checkNotPartOfArray(r, c);
    // The XF is fixed before releaseSharedMaster changes other cells, and a format the book
    // doesn't list throws before anything changes.
    uint16_t xf = format ? formatIndex(format) : keptXf(word, r, c);
    // If this cell is a shared group's master, the group moves to another member before the cell
    // stops being a formula.
    if (formula)
        releaseSharedMaster(r, c);
    // A cell of the same kind is rewritten in place and keeps its XF unless a format was passed.
    // Otherwise a new record is appended and the word repointed, and appendCell makes the row's
    // block when place is null.
    if (cellword::kind(word) == kind) {
        auto& record = records[cellword::index(word)];
        set(record);
        if (format)
            record.ixfe = xf;
    } else {
        // The new record starts from the kept XF, so a plain write keeps the format the cell, its
        // row or its column showed.
        typename Table::value_type record;
        record.rw = r, record.col = c, record.ixfe = xf;
        set(record);
        appendCell(records, kind, record, place);
    }
}

// ---------------------------------------------------------------- reading

template <class C>
void SheetImplT<C>::visitHeldCells(int rowFirst, int rowEnd, int colFirst, int colLast,
                                   const std::function<void(int row, int col)>& visit) {
    // rowEnd is exclusive and clamped to the sheet. colLast is inclusive and may lie past a row's
    // words, in which case the words' end stops the inner loop first.
    const uint32_t end = uint32_t(std::clamp(rowEnd, 0, int(SheetIndex::rowCount)));
    const int first = std::max(colFirst, 0);
    // The walk over the rows skips the stretches of rows without cells.
    for (uint32_t row = _cells.nextRow(uint32_t(std::max(rowFirst, 0))); row < end; row = _cells.nextRow(row + 1)) {
        // rowWords spans the columns of the row's block, and a column past its end holds no cell.
        const std::span<const uint32_t> words = _cells.rowWords(uint16_t(row));
        for (size_t col = size_t(first); col < words.size() && int(col) <= colLast; ++col)
            if (cellword::present(words[col]))
                visit(int(row), int(col));
    }
}

template <class C>
CellType SheetImplT<C>::cellType(int row, int col) {
    // An empty place records "ok" and answers TypeEmpty through typeOf.
    return quietly(message(), TypeEmpty, [&] {
        checkRowCol(row, col);
        uint32_t word = _cells.cell(uint16_t(row), uint16_t(col));
        if (!cellword::present(word))
            recordMessage(message(), "ok");
        return typeOf(word);
    });
}

template <class C>
bool SheetImplT<C>::isFormula(int row, int col) {
    return quietly(message(), false, [&] {
        checkRowCol(row, col);
        // Only the kind is looked at, so shared and array members count as formulas too.
        return cellword::kind(_cells.cell(uint16_t(row), uint16_t(col))) == CellKind::Formula;
    });
}

template <class C>
IFormatT<C>* SheetImplT<C>::cellFormat(int row, int col) {
    return quietly(message(), static_cast<IFormatT<C>*>(nullptr), [&]() -> IFormatT<C>* {
        checkRowCol(row, col);
        const uint16_t r = uint16_t(row), c = uint16_t(col);
        uint32_t word = _cells.cell(r, c);
        // A held cell answers its own record's XF through formatAt, which throws on an index the
        // book doesn't list.
        if (cellword::present(word)) {
            IFormatT<C>* format = formatAt(recordXf(word));
            recordMessage(message(), "ok");
            return format;
        }
        // A place with no cell shows, in turn, the row's formatted entry, then the column's
        // format, then the book's first format. An empty format list gives null with a message.
        const auto& formats = _book->formatList();
        // Row and column XFs come from the file, so each is checked against the list before it is
        // used.
        auto checked = [&](uint32_t xf) -> IFormatT<C>* {
            if (xf >= formats.size())
                throw xlerror("format not found");
            return formats[xf].get();
        };
        if (const std::optional<uint32_t> row = rowXf(r))
            return checked(*row);
        if (_colXf[c] >= 0)
            return checked(uint32_t(_colXf[c]));
        if (!formats.empty())
            return formats[0].get();
        recordMessage(message(), "formats are not found");
        return nullptr;
    });
}

template <class C>
const C* SheetImplT<C>::readString(int row, int col, IFormatT<C>** format) {
    // The out format is cleared first, so a failed read leaves no stale pointer with the caller.
    if (format)
        *format = nullptr;
    return guarded(message(), [&]() -> const C* {
        checkRowCol(row, col);
        uint32_t word = _cells.cell(uint16_t(row), uint16_t(col));
        uint32_t i = cellword::index(word);
        const C* text = nullptr;
        switch (cellword::kind(word)) {
        case CellKind::LabelSst: {
            // The entry's characters stay in the book's pool while the book lives.
            const char16_t* entry = _book->sst().get(_labelSsts[i].isst);
            // A missing shared-string entry reads as an empty text rather than failing.
            text = entry ? entry : u"";
            break;
        }
        case CellKind::Label:
            text = _labels[i].text.characters ? _labels[i].text.characters : u"";
            break;
        case CellKind::Formula: {
            const FormulaBlock& block = _formulas[i];
            if (block.formula.resultType() != TypeString)
                break;
            // A formula's own cached string wins over any string kept with its master.
            if (block.formula.hasString) {
                text = block.formula.stringResult.characters ? block.formula.stringResult.characters : u"";
                break;
            }
            // The string of a shared or array formula's member may be kept
            // with its master.
            uint16_t mr = 0, mc = 0;
            // sharedFormulaCell fills in the master's row and column for a member. If the master
            // keeps no string, text stays null and the read throws.
            if (block.formula.formula.sharedFormulaCell(mr, mc))
                if (const FormulaBlock* master = formulaBlockAt(mr, mc); master && master->hasKeptString)
                    text = master->keptString.characters ? master->keptString.characters : u"";
            break;
        }
        default:
            break;
        }
        // Text stays null for numbers, blanks, booleans and formulas with another result, and all
        // of them throw the same message.
        if (!text)
            throw xlerror("this cell doesn't contain a string");
        if (format)
            *format = formatAt(recordXf(word));
        return text;
    });
}

template <class C>
double SheetImplT<C>::readNumber(int row, int col, IFormatT<C>** format) {
    if (format)
        *format = nullptr;
    return guarded(message(), [&]() -> double {
        checkRowCol(row, col);
        uint32_t word = _cells.cell(uint16_t(row), uint16_t(col));
        uint32_t i = cellword::index(word);
        double value;
        switch (cellword::kind(word)) {
        // An RK is decoded by its record; a NUMBER holds the double as written.
        case CellKind::Rk: value = _rks[i].value(); break;
        case CellKind::Number: value = _numbers[i].num; break;
        case CellKind::Formula:
            if (_formulas[i].formula.resultType() == TypeNumber) {
                value = _formulas[i].formula.number();
                break;
            }
            // A formula with another result falls into the default case and throws.
            [[fallthrough]];
        default: throw xlerror("this cell doesn't contain a number");
        }
        if (format)
            *format = formatAt(recordXf(word));
        return value;
    });
}

template <class C>
bool SheetImplT<C>::readBool(int row, int col, IFormatT<C>** format) {
    if (format)
        *format = nullptr;
    return guarded(message(), [&]() -> bool {
        checkRowCol(row, col);
        uint32_t word = _cells.cell(uint16_t(row), uint16_t(col));
        uint32_t i = cellword::index(word);
        bool value;
        // A BOOLERR holding an error is not a boolean. A formula's boolean is its result byte, and
        // any nonzero byte reads as true.
        if (cellword::kind(word) == CellKind::BoolErr && !_boolErrs[i].isError())
            value = _boolErrs[i].boolean();
        else if (cellword::kind(word) == CellKind::Formula && _formulas[i].formula.resultType() == TypeBoolean)
            value = _formulas[i].formula.resultByte() != 0;
        else
            throw xlerror("this cell doesn't contain a bool");
        if (format)
            *format = formatAt(recordXf(word));
        return value;
    });
}

template <class C>
bool SheetImplT<C>::readBlank(int row, int col, IFormatT<C>** format) {
    if (format)
        *format = nullptr;
    return guarded(message(), [&] {
        checkRowCol(row, col);
        uint32_t word = _cells.cell(uint16_t(row), uint16_t(col));
        // Only a BLANK record, or a formula whose cached result is blank, counts. An empty place
        // throws.
        bool blank = cellword::kind(word) == CellKind::Blank ||
                     (cellword::kind(word) == CellKind::Formula && formulaOf(word)->resultType() == TypeBlank);
        if (!blank)
            throw xlerror("this cell doesn't contain a blank");
        if (format)
            *format = formatAt(recordXf(word));
        return true;
    });
}

template <class C>
CellError SheetImplT<C>::readError(int row, int col) {
    // A cell without an error records a message and answers TypeErrorNone. The code comes
    // unchanged from the BOOLERR byte or from the formula's result byte.
    return quietly(message(), TypeErrorNone, [&] {
        checkRowCol(row, col);
        uint32_t word = _cells.cell(uint16_t(row), uint16_t(col));
        uint32_t i = cellword::index(word);
        if (cellword::kind(word) == CellKind::BoolErr && _boolErrs[i].isError())
            return CellError(_boolErrs[i].bBoolErr);
        if (cellword::kind(word) == CellKind::Formula && _formulas[i].formula.resultType() == TypeError)
            return CellError(_formulas[i].formula.resultByte());
        recordMessage(message(), "this cell doesn't contain an error");
        return TypeErrorNone;
    });
}

template <class C>
bool SheetImplT<C>::isDate(int row, int col) {
    return guarded(message(), [&] {
        checkRowCol(row, col);
        const uint32_t word = _cells.cell(uint16_t(row), uint16_t(col));
        // Only number cells can be dates, formulas with a numeric result included.
        if (typeOf(word) != TypeNumber)
            return false;
        IFormatT<C>* format = formatAt(recordXf(word));
        if (!format)
            return false;
        // Formats 14–22 and 45–47 answer true, and 0–13, 37–44, 48 and 49 answer false, without
        // any text being read. Any other number is judged by its custom format text: format 14
        // answers at once, while format 164 goes to isDateFormatText.
        const int n = format->numFormat();
        if ((n >= 14 && n <= 22) || (n >= 45 && n <= 47))
            return true;
        if ((n >= 0 && n <= 13) || (n >= 37 && n <= 44) || n == 48 || n == 49)
            return false;
        return isDateFormatText(_book->customNumFormat(n));
    });
}

// ---------------------------------------------------------------- writing

template <class C>
void SheetImplT<C>::setCellFormat(int row, int col, IFormatT<C>* format) {
    guarded(message(), [&] {
        checkRowCol(row, col);
        const uint16_t r = uint16_t(row), c = uint16_t(col);
        // Without a format the place shows the default one: a cell drops its
        // own, and a place that shows its row's or column's gets a blank cell.
        uint16_t xf = defaultXf;
        if (format) {
            try {
                // A format the book doesn't list is reported with this call's own message instead
                // of formatIndex's.
                xf = formatIndex(format);
            } catch (const xlerror&) {
                throw xlerror("specified format is not found");
            }
        }
        const uint32_t word = _cells.cell(r, c);
        // A held cell just takes the XF in its record, and its value is untouched. With no cell, a
        // blank is made only when a format was given or the place shows a row or column format; a
        // null format on a place already at defaultXf makes nothing.
        if (cellword::present(word))
            recordXf(word) = xf;
        else if (format || cellXf(r, c) != defaultXf)
            placeBlank(r, c, xf);
    });
}

template <class C>
bool SheetImplT<C>::writeNumber(int row, int col, double value, IFormatT<C>* format) {
    return guarded(message(), [&] {
        checkRowCol(row, col);
        // checkFinite runs before anything changes, so a refused value leaves the cell as it was.
        checkFinite(value);
        // A double whose low 32 bits and the two lowest bits of its high 32
        // bits are 0 is exactly its own RK value.
        uint64_t bits = std::bit_cast<uint64_t>(value);
        // 1.0 has the bits 0x3FF0000000000000: its low word is 0 and its high word 0x3FF00000 ends
        // in two zero bits, so it is stored as RK 0x3FF00000. 0.1 has low bits set and takes a
        // NUMBER record.
        if ((bits & 0xFFFFFFFFu) == 0 && ((bits >> 32) & 3) == 0) {
            uint32_t rk = uint32_t(bits >> 32);
            // The RK's two low bits stay 0, so the value is neither scaled by 100 nor held in
            // integer form.
            writeValue(_rks, CellKind::Rk, row, col, format, [&](RK& record) { record.setRk(rk); });
        } else {
            writeValue(_numbers, CellKind::Number, row, col, format, [&](Number& record) { record.num = value; });
        }
        return true;
    });
}

template <class C>
bool SheetImplT<C>::writeBool(int row, int col, bool value, IFormatT<C>* format, CellError error) {
    return guarded(message(), [&] {
        // The address is checked before the unknown code throws, so a bad address is still
        // reported as such.
        if (error != TypeErrorNone && !knownErrorCode(error)) {
            checkRowCol(row, col);
            throw xlerror("unknown error code");
        }
        // The kind is the same for both, so a BOOLERR that held an error can become a boolean, and
        // back, in place.
        writeValue(_boolErrs, CellKind::BoolErr, row, col, format, [&](BoolErr& record) {
            if (error == TypeErrorNone)
                record.setBoolean(value);
            else
                record.setError(uint8_t(error));
        });
        return true;
    });
}

template <class C>
bool SheetImplT<C>::writeError(int row, int col, CellError error, IFormatT<C>* format) {
    // Passing TypeErrorNone here writes a false boolean. Any other code sets the error, and the
    // false value goes unused.
    return writeBool(row, col, false, format, error);
}

template <class C>
bool SheetImplT<C>::writeBlank(int row, int col, IFormatT<C>* format) {
    return guarded(message(), [&] {
        // The cell's format is kept unless one is given, so a value cleared this way keeps its
        // formatting.
        writeValue(_blanks, CellKind::Blank, row, col, format, [](Blank&) {});
        return true;
    });
}

// With this sheet counted, 2 uses means another cell shares the entry and 1 means only this record
// does. While the sheet is uncounted, any use at all means another cell.
template <class C>
bool SheetImplT<C>::findOtherLabelSst(uint32_t isst) const {
    // The book's count holds this sheet's own record while the book lists the sheet.
    return _book->sst().uses(isst) > (_stringsCounted ? 1u : 0u);
}

template <class C>
void SheetImplT<C>::countStrings(bool counted) {
    // A repeated call with the same flag changes no counts, so each record is counted at most
    // once.
    if (counted == _stringsCounted)
        return;
    SST& sst = _book->sst();
    // Every LABELSST record of the sheet adds or drops one use, records that share an entry
    // included.
    if (counted)
        for (const LabelSst& record : _labelSsts)
            sst.use(record.isst);
    else
        for (const LabelSst& record : _labelSsts)
            sst.unuse(record.isst);
    _stringsCounted = counted;
}

template <class C>
void SheetImplT<C>::replaceString(LabelSst& record, const C* value, std::u16string_view text) {
    SST& sst = _book->sst();
    // An entry that no other cell uses takes the new text in place. Else the
    // new entry is taken before the old one is given up: a failure leaves a
    // count too high, never one too low.
    if (findOtherLabelSst(record.isst)) {
        // The fresh entry is counted before the old one loses its use, and record.isst changes
        // only after both.
        const uint32_t fresh = sst.add(text, false);
        useString(fresh);
        unuseString(record.isst);
        record.isst = fresh;
    } else {
        // The entry belongs to this record alone, so rewriting it changes no other cell's text.
        sst.replace(record.isst, value);
    }
}

template <class C>
bool SheetImplT<C>::writeString(int row, int col, const C* value, IFormatT<C>* format, CellType) {
    return guarded(message(), [&] {
        checkRowCol(row, col);
        // A null value writes an empty text of length 0.
        const size_t length = value ? std::char_traits<C>::length(value) : 0;
        // Above maxTextLength the call fails with a message instead of an exception, and the cell
        // is left as it was.
        if (length > maxTextLength) {
            recordMessage(message(), "string is too long");
            return false;
        }
        const uint16_t r = uint16_t(row), c = uint16_t(col);
        // The cell's word, looked up once: nothing below makes or moves blocks.
        uint32_t* place = _cells.existingRef(r, c);
        const uint32_t word = place ? *place : 0;
        // Only a formula cell has an array to belong to or a shared group to pass on.
        const bool formula = cellword::kind(word) == CellKind::Formula;
        if (formula)
            checkNotPartOfArray(r, c);
        uint16_t xf;
        if (format) {
            try {
                xf = formatIndex(format);
            } catch (const xlerror&) {
                recordMessage(message(), "specified format not found");
                return false;
            }
        } else {
            xf = keptXf(word, r, c);
        }
        const std::u16string_view text(value ? value : u"", length);
        // An existing LABELSST keeps its record and its place. Only its string changes, and its XF
        // too when a format was passed.
        if (cellword::kind(word) == CellKind::LabelSst) {
            LabelSst& record = _labelSsts[cellword::index(word)];
            replaceString(record, value, text);
            if (format)
                record.ixfe = xf;
        } else {
            // The shared group moves on only here, after the format check, so a refused format
            // leaves the group where it was.
            if (formula)
                releaseSharedMaster(r, c);
            // Room and the cell's place both come before the string is added, so a full table
            // throws before the string table gains an entry.
            checkRoom(_labelSsts);
            if (!place)
                place = &_cells.cellRef(r, c);  // the row's block before the table changes
            LabelSst record;
            record.rw = r, record.col = c, record.ixfe = xf;
            record.isst = _book->sst().add(text, false);
            // Counted before the cell holds it, as above.
            useString(record.isst);
            appendCell(_labelSsts, CellKind::LabelSst, record, place);
        }
        return true;
    });
}

// ---------------------------------------------------------------- formulas

template <class C>
void SheetImplT<C>::releaseSharedMaster(uint16_t row, uint16_t col) {
    // Acts only on a master: a block flagged sharedMaster whose tokens point at its own cell. Any
    // other cell returns at once.
    FormulaBlock* old = formulaBlockAt(row, col);
    uint16_t mr = 0, mc = 0;
    if (!old || !old->sharedMaster || !old->formula.formula.sharedFormulaCell(mr, mc) || mr != row || mc != col)
        return;
    const ShrFmla shared = old->shrFmla;
    // An inverted group area holds no members to hand over.
    if (shared.ref.rwFirst > shared.ref.rwLast)
        return;
    MemoryPool& pool = _book->memoryPool();
    FormulaBlock* master = nullptr;
    uint16_t newRow = 0, newCol = 0;
    for (uint32_t r = shared.ref.rwFirst; r <= shared.ref.rwLast; ++r) {
        // Rows without a block hold no cells and are skipped.
        if (!_cells.hasRow(uint16_t(r)))
            continue;
        for (uint32_t c = shared.ref.colFirst; c <= shared.ref.colLast; ++c) {
            if (r == row && c == col)
                continue;
            FormulaBlock* member = formulaBlockAt(uint16_t(r), uint16_t(c));
            uint16_t pr = 0, pc = 0;
            if (!member || !member->formula.formula.sharedFormulaCell(pr, pc) || pr != row || pc != col)
                continue;
            // The first member met row by row, top row first and then left to right, becomes the
            // new master. It takes the ShrFmla and the flag and is listed in _groupFormulas.
            if (!master) {
                master = member;
                newRow = uint16_t(r), newCol = uint16_t(c);
                member->shrFmla = shared;
                member->sharedMaster = old->sharedMaster;
                _groupFormulas.push_back(uint32_t(member - _formulas.data()));
            }
            // Every member, the new master included, has its tokens repointed at the new master's
            // cell. With a master at (0,0) over rows 0–2 of column 0, (1,0) becomes master, and
            // both (1,0) and (2,0) point at (1,0).
            member->formula.formula.setExp(newRow, newCol, pool);
        }
    }
    // The group lives on at its new master; the old cell no longer carries it.
    if (master)
        old->sharedMaster = false;
}

template <class C>
FormulaBlock& SheetImplT<C>::setCellFormula(int row, int col, const C* text, IFormatT<C>* format) {
    // All checks and the compile come before the cell changes. The array check throws for a member
    // of a group larger than one cell.
    checkRowCol(row, col);
    const uint16_t r = uint16_t(row), c = uint16_t(col);
    checkNotPartOfArray(r, c);
    // Without a format, the cell keeps its own XF or the one its place shows.
    uint16_t xf = format ? formatIndex(format) : cellXf(r, c);
    std::u16string source(text ? text : u"");
    // Excel's limit holds for the text as the caller wrote it, not for the A1
    // form an R1C1 text becomes.
    checkFormulaLength(source.starts_with(u'=') ? std::u16string_view(source).substr(1) : source);
    if (_book->separator() == u';') source = readDecimalCommas(source);
    // R1C1 text is turned into A1 relative to this cell before compiling, so relative references
    // land on the intended cells.
    if (_book->refR1C1())
        formulaR1C1ToA1(source, row, col, true);
    // Compiled before the cell changes: a text that does not compile leaves
    // the cell, and the shared group it may carry, as they were.
    XlsFormulaBook<C> book(*_book);
    Formula compiled = compiledFormula(source, _book->memoryPool(), book, sheetPosition());
    compiled.rw = r, compiled.col = c, compiled.ixfe = xf;
    // A row without a block has no cell, and so no group to release.
    if (_cells.hasRow(r))
        releaseSharedMaster(r, c);
    // An existing formula block is reset whole, which drops its kept strings, group flags and
    // records, and then takes the compiled formula. Its index in _formulas stays, so the cell word
    // needs no change.
    if (FormulaBlock* block = formulaBlockAt(r, c)) {
        *block = FormulaBlock{};
        block->formula = compiled;
        return *block;
    }
    // Any other kind, or an empty place, gets a new block at the end of _formulas, and that block
    // is the reference returned.
    FormulaBlock block;
    block.formula = compiled;
    placeFormula(std::move(block));
    return _formulas.back();
}

template <class C>
void SheetImplT<C>::placeFormula(FormulaBlock block) {
    // The block carries its own row and column. checkRowCol and checkRoom run before the place is
    // made, so a failure adds no record.
    const uint16_t r = block.formula.rw, c = block.formula.col;
    checkRowCol(r, c);
    checkRoom(_formulas);
    uint32_t& word = _cells.cellRef(r, c);
    // A master, or a block with a group record, is listed in _groupFormulas by its position.
    const bool group = block.sharedMaster || block.groupRecord();
    _formulas.push_back(std::move(block));
    if (group)
        _groupFormulas.push_back(uint32_t(_formulas.size() - 1));
    // The count rises only for a place that held nothing, and the word is rewritten last.
    if (!cellword::present(word))
        countCell(r, c, 1);
    word = cellword::make(CellKind::Formula, uint32_t(_formulas.size() - 1));
}

template <class C>
bool SheetImplT<C>::writeFormula(int row, int col, const C* expr, IFormatT<C>* format) {
    return guarded(message(), [&] {
        // A text that fails to compile throws out of setCellFormula before the cell changes.
        setCellFormula(row, col, expr, format);
        return true;
    });
}

template <class C>
bool SheetImplT<C>::writeFormulaNumber(int row, int col, const C* expr, double value, IFormatT<C>* format) {
    return guarded(message(), [&] {
        checkRowCol(row, col);
        // The value is checked before setCellFormula runs, so a refused value leaves the cell as
        // it was.
        checkFinite(value);
        setCellFormula(row, col, expr, format).formula.setNumValue(value);
        return true;
    });
}

template <class C>
bool SheetImplT<C>::writeFormulaString(int row, int col, const C* expr, const C* value, IFormatT<C>* format) {
    return guarded(message(), [&] {
        // Checked before the cell changes; a cell holds no longer text.
        if (value && std::char_traits<C>::length(value) > maxTextLength)
            throw xlerror("string is too long");
        FormulaBlock& block = setCellFormula(row, col, expr, format);
        // The cached string is copied into the book's memory pool.
        block.formula.setStringValue(value, _book->memoryPool());
        return true;
    });
}

template <class C>
bool SheetImplT<C>::writeFormulaBool(int row, int col, const C* expr, bool value, IFormatT<C>* format) {
    return guarded(message(), [&] {
        setCellFormula(row, col, expr, format).formula.setBoolValue(value);
        return true;
    });
}

template <class C>
const C* SheetImplT<C>::readFormula(int row, int col, IFormatT<C>** format) {
    if (format)
        *format = nullptr;
    // _formulaText starts as "?". That is the text returned for a member whose master carries
    // neither a shared formula nor an array expression.
    _formulaText.assign(1, u'?');
    return guarded(message(), [&]() -> const C* {
        checkRowCol(row, col);
        FormulaBlock* block = formulaBlockAt(uint16_t(row), uint16_t(col));
        if (!block)
            throw xlerror("cell doesn't contain a formula");
        // The format is set before the text is made, so it is filled in even when the text falls
        // back to "?".
        if (format)
            *format = formatAt(block->formula.ixfe);
        XlsFormulaBook<C> book(*_book);
        uint16_t mr = 0, mc = 0;
        // Tokens are BIFF8 whatever the file was: a BIFF5 book's are
        // translated on load.
        if (block->formula.formula.sharedFormulaCell(mr, mc)) {
            // A member shows its shared formula from its own cell, or the
            // array formula its master's ARRAY record holds; else "?".
            const FormulaBlock* master = formulaBlockAt(mr, mc);
            // sharedFormulaText renders the master's shared tokens from this cell's row and
            // column, so relative references shift for each member.
            if (master && master->sharedMaster)
                _formulaText = sharedFormulaText(master->shrFmla, false, book, sheetPosition(),
                                                 uint16_t(row), uint16_t(col));
            else if (master && !master->arrayExpression().empty())
                _formulaText = GetFormula(master->arrayExpression(), false, book,
                                          FormulaPosition{sheetPosition(), 0, 0});
        } else {
            _formulaText = formulaText(block->formula, false, book, sheetPosition());
        }
        recordMessage(message(), "ok");
        // When the book uses R1C1, the A1 text is turned back into R1C1 relative to this cell.
        if (_book->refR1C1())
            formulaA1ToR1C1(_formulaText, row, col);
        // The pointer reads from _formulaText and lasts until the next readFormula on this sheet.
        return _formulaText.c_str();
    });
}

// ---------------------------------------------------------------- copying

template <class C>
FormulaBlock SheetImplT<C>::copiedFormula(const FormulaBlock& source, uint16_t rowDst, uint16_t colDst) {
    // A plain formula is copied with its tokens unchanged, and only its position moves.
    FormulaBlock copy = source;
    copy.formula.rw = rowDst, copy.formula.col = colDst;
    // The copy never carries the source's shared group.
    copy.sharedMaster = false;
    uint16_t mr = 0, mc = 0;
    if (source.formula.formula.sharedFormulaCell(mr, mc)) {
        // A member's PtgExp would point outside the group from its new place:
        // the copy gets the formula the source shows, as a plain formula.
        const FormulaBlock* master = formulaBlockAt(mr, mc);
        // A member whose master holds no shared formula is an array member and cannot be copied.
        // Nothing has changed yet when this throws.
        if (!master || !master->sharedMaster)
            throw xlerror("array formulas can't be copied");
        XlsFormulaBook<C> book(*_book);
        const int sheet = sheetPosition();
        // The text is rendered at the source's own cell and then compiled as a fresh formula, so
        // its tokens hold no PtgExp.
        const std::u16string text = sharedFormulaText(master->shrFmla, false, book, sheet,
                                                      source.formula.rw, source.formula.col);
        Formula plain = compiledFormula(text, _book->memoryPool(), book, sheet);
        plain.rw = rowDst, plain.col = colDst, plain.ixfe = source.formula.ixfe;
        // The shared flag is cleared because the copy is no longer a member. The cached value
        // bytes and the string result come across unchanged.
        plain.flags = uint16_t(source.formula.flags & ~fShrFmla);
        std::copy(std::begin(source.formula.value), std::end(source.formula.value), plain.value);
        plain.hasString = source.formula.hasString;
        plain.stringResult = source.formula.stringResult;
        // A member's text result may be kept with its master: the copy,
        // no longer a member, carries it itself.
        if (!plain.hasString && plain.resultType() == TypeString && master->hasKeptString) {
            plain.stringResult = master->keptString;
            plain.hasString = true;
        }
        copy.formula = plain;
        // A kept string belongs to a master, and the copy is never one.
        copy.hasKeptString = false;
    }
    return copy;
}

template <class C>
void SheetImplT<C>::copyCellAt(uint16_t rs, uint16_t cs, uint16_t rd, uint16_t cd) {
    // Called only for a present source. A present word of kind None is not a cell this code knows.
    const uint32_t word = _cells.cell(rs, cs);
    const CellKind kind = cellword::kind(word);
    if (kind == CellKind::None)
        throw xlerror("unknown type of cell");
    // The destination must not lie inside a larger array group. This is checked before the copy is
    // built.
    checkNotPartOfArray(rd, cd);
    const uint32_t i = cellword::index(word);
    // A formula's copy is made first: one that cannot be made leaves the
    // destination as it was.
    std::optional<FormulaBlock> formula;
    if (kind == CellKind::Formula)
        formula = copiedFormula(_formulas[i], rd, cd);
    // The destination's own shared group stays valid: its master role moves
    // on before the cell is overwritten.
    if (_cells.hasRow(rd))
        releaseSharedMaster(rd, cd);
    const uint32_t dst = _cells.cell(rd, cd);
    // Copies the source record to the destination. It goes over a record of the same kind in
    // place; otherwise it is appended and the word repointed.
    auto copyRecord = [&](auto& records) {
        auto record = records[i];
        record.rw = rd, record.col = cd;
        if (cellword::kind(dst) == kind)
            records[cellword::index(dst)] = record;
        else
            appendCell(records, kind, std::move(record));
    };
    // The copy holds the source's shared string; a text cell it replaces
    // holds its string no more.
    if (kind == CellKind::LabelSst) {
        // useString comes before unuseString, so copying a text over a cell with the same entry
        // never drops the count to zero in between.
        useString(_labelSsts[i].isst);
        if (cellword::kind(dst) == CellKind::LabelSst)
            unuseString(_labelSsts[cellword::index(dst)].isst);
    }
    switch (kind) {
    case CellKind::Rk: copyRecord(_rks); break;
    case CellKind::Number: copyRecord(_numbers); break;
    case CellKind::LabelSst: copyRecord(_labelSsts); break;
    case CellKind::Blank: copyRecord(_blanks); break;
    case CellKind::BoolErr: copyRecord(_boolErrs); break;
    // An inline text is copied as one: the new record shares the pool text.
    case CellKind::Label: copyRecord(_labels); break;
    case CellKind::Formula:
        // An existing formula block at the destination is overwritten in place. It is listed in
        // _groupFormulas when the copy carries a group; copiedFormula clears sharedMaster, so only
        // a group record can list it.
        if (cellword::kind(dst) == CellKind::Formula) {
            if (formula->sharedMaster || formula->groupRecord())
                _groupFormulas.push_back(cellword::index(dst));
            _formulas[cellword::index(dst)] = std::move(*formula);
        }
        else
            placeFormula(std::move(*formula));
        break;
    case CellKind::None: break;
    }
}

template <class C>
bool SheetImplT<C>::copyCell(int rowSrc, int colSrc, int rowDst, int colDst) {
    return guarded(message(), [&] {
        checkRowCol(rowSrc, colSrc);
        checkRowCol(rowDst, colDst);
        const uint16_t rs = uint16_t(rowSrc), cs = uint16_t(colSrc);
        const uint16_t rd = uint16_t(rowDst), cd = uint16_t(colDst);
        // Copying a cell onto itself changes nothing.
        if (rs == rd && cs == cd)
            return true;
        // A copy of nothing empties the destination as a paste in Excel does:
        // its value goes, its format stays with a blank cell.
        if (!cellword::present(_cells.cell(rs, cs))) {
            // An empty source over an empty destination leaves it empty, and no blank is made.
            if (cellword::present(_cells.cell(rd, cd)))
                writeValue(_blanks, CellKind::Blank, rowDst, colDst, nullptr, [](Blank&) {});
            return true;
        }
        copyCellAt(rs, cs, rd, cd);
        return true;
    });
}

// ---------------------------------------------------------------- addresses

template <class C>
void SheetImplT<C>::addrToRowCol(const C* addr, int* row, int* col, bool* rowRelative, bool* colRelative) {
    // A null address is read as an empty string.
    guarded(message(), [&] { parseCellRef(addr ? addr : u"", row, col, rowRelative, colRelative); });
}

template <class C>
const C* SheetImplT<C>::rowColToAddr(int row, int col, bool rowRelative, bool colRelative) {
    return guarded(message(), [&]() -> const C* {
        checkRowCol(row, col);
        // The address is held in _text, and the pointer returned reads from it.
        _text.assign(makeCellRef(row, col, rowRelative, colRelative).c_str());
        return _text.wstr(false);
    });
}

}  // namespace tabulix
