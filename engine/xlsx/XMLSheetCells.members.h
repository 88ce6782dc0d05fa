// XMLSheetImplT cells: finding and making rows and cells in sorted place
// (each new cell counted for the used area), area texts, and the typed values
// and formats of cells.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/CellRef.h"
#include "engine/FiniteNumber.h"
#include "engine/IsoDateText.h"
#include "engine/LibraryErrors.h"
#include "engine/NumberText.h"
#include "engine/PlaceFormat.h"
#include "engine/StatusMessage.h"
#include "engine/XmlEscape.h"
#include "engine/xlerror.h"
#include "engine/DateFormatText.h"
#include "engine/xlsx/XMLBookImplT.h"
#include "engine/xlsx/SharedStrings.h"
#include "engine/xlsx/XMLFormatImplT.h"
#include "platform/lmx/text.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tabulix {

namespace {

// Pairs a cell error code with the text that an error cell stores as its value. readError and
// writeBool look up the same table, in opposite directions.
struct ErrorText {
    CellError code;
    const char16_t* text;
};
// Each code and each text appears once, so the table reads either way. A code that is absent, such
// as TypeErrorNone, finds no text.
constexpr ErrorText errorTexts[] = {{TypeErrorNull, u"#NULL!"}, {TypeErrorDivByZero, u"#DIV/0!"}, {TypeErrorValue, u"#VALUE!"},
                                    {TypeErrorRef, u"#REF!"},   {TypeErrorName, u"#NAME?"},  {TypeErrorNum, u"#NUM!"},
                                    {TypeErrorNA, u"#N/A"}};

// Scans the table in order and answers nullptr for a code it does not hold. writeBool then sets
// the error type but stores no value.
const char16_t* errorText(CellError code) {
    for (const auto& e : errorTexts)
        if (e.code == code) return e.text;
    return nullptr;
}

// The last index whose key is at most target (-1 for none), and the first
// whose key is above it.
template <class Key>
void searchLast(int n, int64_t target, Key key, int& lo, int& hi) {
    // Keeps key(lo) <= target < key(hi), where lo -1 and hi n stand for beyond either end, so keys
    // must not decrease. For keys 0,2,2,5 and target 2 the steps give lo 1, then lo 2, then hi 3,
    // so lo lands on the last repeat. Target 1 ends with lo 0 and hi 1.
    lo = -1;
    hi = n;
    while (lo < hi - 1) {
        int mid = lo + (hi - lo) / 2;
        if (target >= key(mid))
            lo = mid;
        else
            hi = mid;
    }
}

}  // namespace

// ---------------------------------------------------------------- look-up

template <class C, class F>
typename XMLSheetImplT<C, F>::Row* XMLSheetImplT<C, F>::findRow(int row) {
    // Row elements store 1-based numbers in r, and number() makes them 0-based to match row. Rows
    // must be ascending, repeats are allowed, and the last repeat is the one answered.
    const auto& rows = this->_root.get_sheetData().m_row;
    const int n = int(rows.size());
    if (n == 0) return nullptr;
    // Reads walk the rows in order: the row found last or the one after it
    // answers without a search when it holds the number and the next does not.
    auto number = [&](int i) { return int64_t(rows[size_t(i)].get_r()) - 1; };
    // _rowHint can be -1, hence the max. A hint past the end simply fails i < n and falls through
    // to the search.
    for (int i = std::max(_rowHint, 0); i <= _rowHint + 1 && i < n; ++i)
        if (number(i) == row && (i + 1 == n || number(i + 1) != row)) {
            _rowHint = i;
            return &rows[size_t(i)];
        }
    int lo, hi;
    searchLast(n, row, number, lo, hi);
    // lo < 0 means every row lies above the target. Otherwise lo is the last row at or below it,
    // so a different number means the row is absent.
    if (lo < 0 || number(lo) != row) return nullptr;
    _rowHint = lo;
    return &rows[size_t(lo)];
}

template <class C, class F>
typename XMLSheetImplT<C, F>::Cell* XMLSheetImplT<C, F>::findCellInRow(Row& row, int col) {
    // _cellHint is one index shared by all rows. Because the column is checked, a hint left over
    // from another row costs only the binary search.
    auto& cells = row.m_c;
    const size_t n = cells.size();
    // Likewise the cell found last in a row, or the one after it.
    for (size_t i = _cellHint; i <= _cellHint + 1 && i < n; ++i)
        if (cells[i].column == col && (i + 1 == n || cells[i + 1].column != col)) {
            _cellHint = i;
            return &cells[i];
        }
    int lo, hi;
    // Columns ascend within a row and repeats are allowed; as with rows, the last repeat of a
    // column wins.
    searchLast(int(n), col, [&](int i) { return int64_t(cells[size_t(i)].column); }, lo, hi);
    if (lo < 0 || cells[size_t(lo)].column != col) return nullptr;
    _cellHint = size_t(lo);
    return &cells[size_t(lo)];
}

template <class C, class F>
typename XMLSheetImplT<C, F>::Cell* XMLSheetImplT<C, F>::findCell(int row, int col) {
    Row* r = findRow(row);
    return r ? findCellInRow(*r, col) : nullptr;
}

template <class C, class F>
void XMLSheetImplT<C, F>::visitHeldCells(int rowFirst, int rowEnd, int colFirst, int colLast,
                                         const std::function<void(int row, int col)>& visit) {
    // Reads through const access, which answers a pointer that may be null. A sheet without
    // sheetData visits nothing.
    const auto* data = std::as_const(this->_root).get_sheetData();
    if (!data) return;
    const auto& rows = data->m_row;
    const int n = int(rows.size());
    auto number = [&](int i) { return int64_t(rows[size_t(i)].get_r()) - 1; };
    int lo, hi;
    // Searching for rowFirst - 1 puts hi on the first row numbered rowFirst or more. For rows
    // 1,3,3,7 and rowFirst 3 that gives hi 1. Note that rowEnd is exclusive while colLast is
    // inclusive.
    searchLast(n, int64_t(rowFirst) - 1, number, lo, hi);
    for (int i = hi; i < n && number(i) < rowEnd; ++i) {
        // Of a row's repeated elements the last counts, as findRow takes it;
        // of a row's repeated cells of a column, the last, as findCellInRow does.
        if (i + 1 < n && number(i + 1) == number(i)) continue;
        const auto& cells = rows[size_t(i)].m_c;
        const int count = int(cells.size());
        // The same trick per row: hi becomes the first cell whose column is at least colFirst, and
        // lo and hi are reused.
        searchLast(count, int64_t(colFirst) - 1, [&](int k) { return int64_t(cells[size_t(k)].column); }, lo, hi);
        for (int k = hi; k < count && int(cells[size_t(k)].column) <= colLast; ++k)
            if (k + 1 == count || cells[size_t(k + 1)].column != cells[size_t(k)].column)
                visit(int(number(i)), int(cells[size_t(k)].column));
    }
}

template <class C, class F>
typename XMLSheetImplT<C, F>::Cell* XMLSheetImplT<C, F>::cellToRead(int row, int col) {
    // The miss is recorded here once, so each read below only returns its own default.
    Cell* cell = findCell(row, col);
    if (!cell) recordMessage(message(), "cell is not found");
    return cell;
}

template <class C, class F>
typename XMLSheetImplT<C, F>::Row& XMLSheetImplT<C, F>::rowForWrite(int row) {
    auto& data = this->_root.get_sheetData();
    int n = int(data.size_row());
    int lo, hi;
    // The same search as findRow, without the hint. lo is the last row at or below the target, and
    // it is the last of its repeats.
    searchLast(n, row, [&](int i) { return int64_t(std::as_const(data).get_row(size_t(i)).get_r()) - 1; }, lo, hi);
    if (lo >= 0) {
        Row& found = data.get_row(size_t(lo));
        if (int64_t(found.get_r()) - 1 == row) return found;
    }
    auto fresh = std::make_unique<Row>();
    // r is stored 1-based.
    fresh->set_r(unsigned(row) + 1);
    // Sheets are mostly as wide row after row: a new row takes room for as
    // many cells as its neighbour holds, so filling it leaves no spare room.
    if (n > 0) fresh->m_c.reserve(std::as_const(data).get_row(size_t(std::min(std::max(lo, 0), n - 1))).m_c.size());
    Row* made = fresh.get();
    // hi is the first row above the new number, so inserting there keeps rows ascending; hi equal
    // to n means appending. data takes the released pointer, and made still names the same row.
    if (hi >= n)
        data.append_row(fresh.release());
    else
        data.insert_row(size_t(hi), fresh.release());
    return *made;
}

template <class C, class F>
template <class Visit>
void XMLSheetImplT<C, F>::forRowsToWrite(const std::vector<int>& rows, Visit visit) {
    // The scan treats rows as ascending, with front as the lowest and back as the highest. An
    // empty list touches nothing.
    if (rows.empty()) return;
    auto& data = this->_root.get_sheetData();
    const size_t n = data.size_row();
    auto number = [&](size_t i) { return int64_t(std::as_const(data).get_row(i).get_r()) - 1; };
    int before, begin;
    // Target front - 1 puts begin on the first existing row numbered at least front.
    searchLast(int(n), int64_t(rows.front()) - 1, [&](int i) { return number(size_t(i)); }, before, begin);
    // The rows of the span there are (a number may repeat) beside the rows
    // wanted: those wanted that are not there are missing.
    size_t end = size_t(begin), there = 0, wanted = 0;
    for (; end < n && number(end) <= rows.back(); ++end) {
        if (end > size_t(begin) && number(end) == number(end - 1)) continue;
        while (wanted < rows.size() && rows[wanted] < number(end)) ++wanted;
        if (wanted < rows.size() && rows[wanted] == number(end)) ++there;
    }
    // Example: rows 1,3,5 exist and 2,3,4 are wanted. That gives begin 1, end 2 (row 5 lies past
    // the span), there 1 and missing 2.
    const size_t missing = rows.size() - there;
    if (missing > 0) {
        // New rows go at the end and the rows after the span swap with them,
        // back to front, so that each moves once.
        for (size_t k = 0; k < missing; ++k) data.append_row(new Row());
        size_t from = n, to = n + missing;
        while (from > end) data.get_row(--to).swap(data.get_row(--from));
        // The fresh rows are now at [from, to): the span fills in from its
        // last row back, the rows there moving and each missing row wanted
        // taking a fresh one.
        size_t next = rows.size();
        // In the example the sheet grows to five entries, row 5 moves to index 4, and the free
        // slots are 2 and 3. The fill then numbers index 3 as row 4, moves row 3 to index 2 and
        // numbers index 1 as row 2, giving 1,2,3,4,5.
        while (from < to) {
            const int64_t want = rows[next - 1];
            // from > begin keeps rows before the span in place. The fill only reads indices below
            // from, which still hold rows that were there.
            if (from > size_t(begin) && number(from - 1) >= want) {
                // A row there moves; once the one wanted is met, its repeats
                // before it are above the next one wanted and move too.
                const int64_t moved = number(from - 1);
                data.get_row(--to).swap(data.get_row(--from));
                if (moved == want) --next;
            } else {
                // want is 0-based and r is 1-based.
                data.get_row(--to).set_r(unsigned(want) + 1);
                --next;
            }
        }
    }
    // Each row wanted, as rowForWrite answers it: the last of its repeats.
    const size_t stop = end + missing;
    wanted = 0;
    // Rows are visited ascending, each once; a number listed twice in rows matches only once.
    for (size_t i = size_t(begin); i < stop && wanted < rows.size(); ++i) {
        if (i + 1 < stop && number(i + 1) == number(i)) continue;
        if (rows[wanted] == number(i)) {
            visit(data.get_row(i));
            ++wanted;
        }
    }
}

template <class C, class F>
template <class Visit>
void XMLSheetImplT<C, F>::forRowsToWrite(int rowFirst, int rowLast, Visit visit) {
    // A reversed range lists nothing. For example, rowFirst 4 and rowLast 6 list 4,5,6.
    std::vector<int> rows(rowLast < rowFirst ? 0 : size_t(rowLast - rowFirst + 1));
    std::iota(rows.begin(), rows.end(), rowFirst);
    forRowsToWrite(rows, visit);
}

template <class C, class F>
typename XMLSheetImplT<C, F>::Cell& XMLSheetImplT<C, F>::insertCellInRow(Row& row, int rowNumber, int col) {
    auto& cells = row.m_c;
    int lo, hi;
    searchLast(int(cells.size()), col, [&](int i) { return int64_t(cells[size_t(i)].column); }, lo, hi);
    // An existing cell of the column, the last of its repeats, is reused with only its position
    // refreshed, so used-area counts stay unchanged.
    if (lo >= 0 && cells[size_t(lo)].column == col) {
        cells[size_t(lo)].set_position(uint32_t(rowNumber), uint16_t(col));
        return cells[size_t(lo)];
    }
    // hi is the first cell with a higher column, so emplacing there keeps columns ascending. Only
    // a cell that was not there is counted.
    Cell& cell = *cells.emplace(cells.begin() + hi);
    cell.set_position(uint32_t(rowNumber), uint16_t(col));
    countCell(rowNumber, col, 1);
    return cell;
}

template <class C, class F>
void XMLSheetImplT<C, F>::checkCell(int row, int col) {
    // The unsigned casts turn negatives huge, so one comparison catches both ends. The column is
    // checked before the row.
    if (unsigned(col) > unsigned(maxCol)) throw xlerror(openXmlGrid.colMessage);
    if (unsigned(row) > unsigned(maxRow)) throw xlerror(openXmlGrid.rowMessage);
}

template <class C, class F>
typename XMLSheetImplT<C, F>::Cell& XMLSheetImplT<C, F>::cellForWrite(int row, int col, int xf, bool clearValue) {
    checkCell(row, col);
    Cell* cell = nullptr;
    // A new cell without a format takes what its place showed; one there
    // keeps its own.
    std::optional<uint32_t> shown;
    if (Row* r = findRow(row)) {
        cell = findCellInRow(*r, col);
        if (cell) {
            // This runs before the value is cleared, while the cell still holds its formula.
            handOverSharedFormula(*cell, row, col);
            if (clearValue) clearCellValue(*cell);
        } else {
            // In an existing row the shown format comes from placeXf over the row's and column's
            // formats. In a new row only the column's format applies.
            shown = placeXf(std::nullopt, rowFormat(*r), columnFormat(col));
            cell = &insertCellInRow(*r, row, col);
        }
    } else {
        shown = columnFormat(col);
        cell = &insertCellInRow(rowForWrite(row), row, col);
    }
    // An explicit index wins. Otherwise a new cell takes the shown format unless it is 0, and an
    // existing cell keeps its style.
    if (xf >= 0)
        cell->set_s(uint32_t(xf));
    else if (shown && *shown != 0)
        cell->set_s(*shown);
    return *cell;
}

template <class C, class F>
template <class Write>
typename XMLSheetImplT<C, F>::Cell& XMLSheetImplT<C, F>::writeCell(int row, int col, CellContent content,
                                                                   Write&& write) {
    checkCell(row, col);
    // The refusal comes before write, so a refused formula changes nothing. headerCellWritten runs
    // only after write returns without throwing.
    if (content == CellContent::Formula) refuseHeaderFormula(row, col);
    Cell& cell = write();
    headerCellWritten(row, col);
    return cell;
}

template <class C, class F>
void XMLSheetImplT<C, F>::clearCellValue(Cell& cell) {
    // Style and position are read before reset and put back after it, so they survive whatever
    // reset clears.
    bool hasStyle = cell.isset_s();
    uint32_t style = cell.get_s();
    bool hasAddress = cell.has_r();
    uint32_t row = cell.row();
    uint16_t col = cell.column;
    cell.reset();
    if (hasStyle) cell.set_s(style);
    if (hasAddress) cell.set_position(row, col);
}

// ---------------------------------------------------------------- formats

template <class C, class F>
int XMLSheetImplT<C, F>::formatIndex(IFormatT<C>* format) {
    // A null format answers -1, which cellForWrite reads as keeping the cell's own style or the
    // shown format.
    return format ? styles().formatIndex(format) : -1;
}

template <class C, class F>
IFormatT<C>* XMLSheetImplT<C, F>::formatAt(unsigned xf) {
    Styles<F>& s = styles();
    // An index past the styles' formats is refused rather than read.
    if (xf >= unsigned(s.formatSize())) throwInvalidVectorSubscript();
    return s.format(int(xf));
}

template <class C, class F>
void XMLSheetImplT<C, F>::setFormatOut(IFormatT<C>** format, const Cell& cell) {
    // A null out-pointer is allowed and skipped.
    if (format) *format = formatAt(cell.get_s());
}

template <class C, class F>
IFormatT<C>* XMLSheetImplT<C, F>::cellFormat(int row, int col) {
    // Precedence runs: the cell's style, then the row's own format, then the first col entry with
    // a style covering the column (min and max are 1-based, hence -1), then format 0. Null comes
    // back only when the styles hold no format.
    return guarded(message(), [&]() -> IFormatT<C>* {
        if (Cell* cell = findCell(row, col)) return formatAt(cell->get_s());
        if (const Row* r = findRow(row))
            if (const std::optional<uint32_t> own = rowFormat(*r)) return formatAt(*own);
        const Root& root = this->_root;
        for (size_t i = 0; i < root.size_cols(); ++i)
            for (size_t j = 0; j < root.get_cols(i).size_col(); ++j) {
                const auto& c = root.get_cols(i).get_col(j);
                if (int64_t(c.get_min()) - 1 <= col && col <= int64_t(c.get_max()) - 1 && c.isset_style())
                    return formatAt(c.get_style());
            }
        if (styles().formatSize() > 0) return styles().format(0);
        recordMessage(message(), "formats are not found");
        return nullptr;
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setCellFormat(int row, int col, IFormatT<C>* format) {
    guarded(message(), [&] {
        checkCell(row, col);
        if (format) {
            // clearValue is false, so the value stays and only the style changes; a missing cell
            // is made.
            cellForWrite(row, col, formatIndex(format), false);
            return;
        }
        // Without a format the place shows the default one: a cell drops its
        // own, and a place that shows its row's or column's gets a blank cell.
        if (Cell* cell = findCell(row, col)) {
            cell->clear_s();
            return;
        }
        const Row* r = findRow(row);
        // When the place already shows 0, nothing is made. Otherwise a cell with xf 0 overrides
        // the row's or column's format.
        if (placeXf(std::nullopt, r ? rowFormat(*r) : std::nullopt, columnFormat(col)) != 0)
            cellForWrite(row, col, 0, false);
    });
}

// ---------------------------------------------------------------- kinds

template <class C, class F>
CellType XMLSheetImplT<C, F>::cellType(int row, int col) {
    return guarded(message(), TypeEmpty, [&] {
        // A set but empty v counts as no value. A present cell with no value, inline string or
        // formula is blank, while a missing one is empty.
        checkCell(row, col);
        const Cell* cell = findCell(row, col);
        if (!cell) return TypeEmpty;
        bool value = cell->isset_v() && !cell->get_v_utf8().empty();
        bool content = value || cell->has_is() || cell->has_f();
        if (!content) return TypeBlank;
        // A cell without a type, or of date type, counts as a number. A formula takes its type
        // from the same code even with no cached result. Unknown codes answer TypeEmpty.
        switch (cell->type_code()) {
        case ooxml_cells::T_NONE:
        case ooxml_cells::T_N:
        case ooxml_cells::T_D: return TypeNumber;
        case ooxml_cells::T_S:
        case ooxml_cells::T_INLINESTR:
        case ooxml_cells::T_STR: return TypeString;
        case ooxml_cells::T_B: return TypeBoolean;
        case ooxml_cells::T_E: return TypeError;
        default: return TypeEmpty;
        }
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::isFormula(int row, int col) {
    return guarded(message(), [&] {
        checkCell(row, col);
        const Cell* cell = findCell(row, col);
        return cell && cell->has_f();
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::isDate(int row, int col) {
    // Only number cells can be dates. A place out of range fails inside cellType and answers false
    // here.
    if (cellType(row, col) != TypeNumber) return false;
    // A date written as ISO 8601 text is a date whatever its format.
    if (const Cell* cell = findCell(row, col); cell && cell->type_code() == ooxml_cells::T_D) return true;
    IFormatT<C>* format = cellFormat(row, col);
    if (!format) return false;
    int id = format->numFormat();
    // A custom number format text decides on its own. A built-in id counts as a date only within
    // the two ranges below.
    const C* text = _book->customNumFormat(id);
    if (text) return isDateFormatText(text);
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// ---------------------------------------------------------------- texts

template <class C, class F>
const C* XMLSheetImplT<C, F>::returnText(const std::u16string& text) {
    _text.assign(text.c_str());
    const C* held = _text.wstr(_book->utf8());
    // The status is set on every call, to ok or to the conversion warning. Every text returned
    // passes through the one member _text.
    recordMessage(message(), _text.conversionError() ? "warning: some characters have not been converted properly"
                                                     : "ok");
    return held;
}

template <class C, class F>
std::u16string XMLSheetImplT<C, F>::inlineText(const Cell& cell) const {
    std::string_view plain;
    // Plain inline text converts straight from UTF-8. Otherwise the rich item supplies the text,
    // and with neither the text is empty.
    if (cell.plain_inline_text(plain)) return lmx::utf8_to_utf16(plain);
    const auto* is = cell.inline_string();
    return is ? richItemText(*is) : std::u16string();
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::readString(int row, int col, IFormatT<C>** format) {
    // Set to null first so every failing path leaves *format null; each success sets it just
    // before returning.
    if (format) *format = nullptr;
    return guarded(message(), [&]() -> const C* {
        Cell* cell = cellToRead(row, col);
        if (!cell) return nullptr;
        uint32_t type = cell->type_code();
        if (type == ooxml_cells::T_S && cell->isset_v()) {
            setFormatOut(format, *cell);
            auto* strings = _book->existingSharedStrings();
            if (!strings) {
                recordMessage(message(), "sharedStrings not found");
                return nullptr;
            }
            std::string_view v = cell->get_v_utf8();
            // An empty index answers empty text rather than entry 0, and a negative parsed index
            // is refused.
            if (v.empty()) return returnText(std::u16string());
            int index = strToInt(v);
            if (index < 0) throw xlerror("index is out of range or no value");
            return returnText(unescapeXString(strings->sharedString(unsigned(index))));
        }
        if (type == ooxml_cells::T_STR && cell->isset_v()) {
            setFormatOut(format, *cell);
            return returnText(unescapeXString(cell->get_v()));
        }
        if (type == ooxml_cells::T_INLINESTR && cell->has_is()) {
            std::string_view plain;
            const auto* is = cell->plain_inline_text(plain) ? nullptr : cell->inline_string();
            // A rich inline string with neither a t element nor runs falls through to the failure
            // message.
            if (!is || is->get_t() || is->size_r() > 0) {
                setFormatOut(format, *cell);
                return returnText(unescapeXString(inlineText(*cell)));
            }
        }
        // Number cells also read as text: the stored value text, unescaped.
        if ((type == ooxml_cells::T_NONE || type == ooxml_cells::T_N) && cell->isset_v()) {
            setFormatOut(format, *cell);
            return returnText(unescapeXString(cell->get_v()));
        }
        recordMessage(message(), "this cell doesn't contain a string");
        return nullptr;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::writeString(int row, int col, const C* value, IFormatT<C>* format, CellType type) {
    return guarded(message(), [&] {
        writeCell(row, col, CellContent::Value, [&]() -> Cell& {
            int xf = formatIndex(format);
            // A null value writes as empty text.
            std::u16string text = value ? value : u"";
            if (type == TypeString) {
                auto* strings = _book->sharedStrings();
                if (!strings) throw xlerror("sharedStrings not found");
                // The text joins the shared table first. The cell then stores its index as the
                // value, with type s.
                std::u16string index = intToWstr(int(strings->addSharedString(text)));
                Cell& cell = cellForWrite(row, col, xf, true);
                cell.set_t(u"s");
                cell.set_v(index);
                return cell;
            }
            if (type == TypeNumber) {
                // Empty text, or text that isNumber rejects, is refused before any cell is made.
                // The text is then stored as written, with no type, so it reads as a number.
                if (!isNumber(text) || text.empty()) throw xlerror("value is not a number");
                checkFinite(wstrToDouble(text));
                Cell& cell = cellForWrite(row, col, xf, true);
                cell.clear_t();
                cell.set_v(text);
                return cell;
            }
            // Any other type writes a blank cell: the value is cleared and the format applied.
            return cellForWrite(row, col, xf, true);
        });
        return true;
    });
}

// ---------------------------------------------------------------- numbers, booleans, errors, blanks

template <class C, class F>
double XMLSheetImplT<C, F>::readNumber(int row, int col, IFormatT<C>** format) {
    if (format) *format = nullptr;
    return guarded(message(), [&] {
        Cell* cell = cellToRead(row, col);
        if (!cell) return 0.0;
        uint32_t type = cell->type_code();
        // T_D counts here only for the formula case; otherwise its value is parsed as an ISO date
        // further down.
        const bool numeric = type == ooxml_cells::T_NONE || type == ooxml_cells::T_N || type == ooxml_cells::T_D;
        // A formula of number type without a cached result reads 0, as the
        // binary engine's formula cell does before it is calculated.
        if (numeric && cell->has_f() && (!cell->isset_v() || cell->get_v_utf8().empty())) {
            setFormatOut(format, *cell);
            return 0.0;
        }
        if ((type == ooxml_cells::T_NONE || type == ooxml_cells::T_N) && cell->isset_v()) {
            setFormatOut(format, *cell);
            return strToDouble(cell->get_v_utf8());
        }
        if (type == ooxml_cells::T_STR && cell->isset_v()) {
            std::string_view v = cell->get_v_utf8();
            // A string-typed value that parses as a number reads as that number.
            if (!v.empty() && isNumber(v)) {
                setFormatOut(format, *cell);
                return strToDouble(v);
            }
        }
        if (type == ooxml_cells::T_D && cell->isset_v()) {
            // The serial depends on the book's date system, so the same ISO text gives different
            // numbers in 1900 and 1904 books.
            DateSystem system = _book->isDate1904() ? DateSystem::From1904 : DateSystem::From1900;
            if (std::optional<double> serial = isoDateSerial(system, cell->get_v_utf8())) {
                setFormatOut(format, *cell);
                return *serial;
            }
        }
        recordMessage(message(), "this cell doesn't contain a number");
        return 0.0;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::writeNumber(int row, int col, double value, IFormatT<C>* format) {
    return guarded(message(), [&] {
        writeCell(row, col, CellContent::Value, [&]() -> Cell& {
            // This runs before cellForWrite, so a throw from it leaves no cell made. clear_t makes
            // the cell a number whatever type it had.
            checkFinite(value);
            int xf = formatIndex(format);
            Cell& cell = cellForWrite(row, col, xf, true);
            cell.clear_t();
            cell.set_v(doubleToWstr(value));
            return cell;
        });
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::readBool(int row, int col, IFormatT<C>** format) {
    if (format) *format = nullptr;
    return guarded(message(), [&] {
        Cell* cell = cellToRead(row, col);
        if (!cell) return false;
        if (cell->type_code() != ooxml_cells::T_B) {
            recordMessage(message(), "this cell doesn't contain a bool");
            return false;
        }
        setFormatOut(format, *cell);
        // Any nonzero integer in v reads as true.
        return wstrToInt(cell->get_v()) != 0;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::writeBool(int row, int col, bool value, IFormatT<C>* format, CellError error) {
    return guarded(message(), [&] {
        writeCell(row, col, CellContent::Value, [&]() -> Cell& {
            int xf = formatIndex(format);
            Cell& cell = cellForWrite(row, col, xf, true);
            // TypeErrorNone writes a boolean. Any other code writes type e with its text, or no
            // value for a code missing from the table.
            if (error == TypeErrorNone) {
                cell.set_t(u"b");
                cell.set_v(value ? u"1" : u"0");
            } else {
                cell.set_t(u"e");
                if (const char16_t* text = errorText(error)) cell.set_v(text);
            }
            return cell;
        });
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::writeError(int row, int col, CellError error, IFormatT<C>* format) {
    // value is ignored once an error code is given.
    return writeBool(row, col, false, format, error);
}

template <class C, class F>
CellError XMLSheetImplT<C, F>::readError(int row, int col) {
    return quietly(message(), TypeErrorNone, [&] {
        Cell* cell = cellToRead(row, col);
        if (!cell) return TypeErrorNone;
        if (cell->type_code() != ooxml_cells::T_E) {
            recordMessage(message(), "this cell doesn't contain an error");
            return TypeErrorNone;
        }
        std::u16string v = cell->get_v();
        // Only exact texts from the table match.
        for (const auto& e : errorTexts)
            if (v == e.text) return e.code;
        recordMessage(message(), "unknown error value");
        return TypeErrorNone;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::readBlank(int row, int col, IFormatT<C>** format) {
    if (format) *format = nullptr;
    return guarded(message(), [&] {
        Cell* cell = cellToRead(row, col);
        if (!cell) return false;
        // A formula is no blank before it holds a result, as in a binary
        // book; nor is an inline string, held without a value.
        if (cell->has_f() && !cell->isset_v()) {
            recordMessage(message(), "this cell doesn't contain a blank");
            return false;
        }
        if (cell->isset_v() || cell->has_is()) {
            recordMessage(message(), "cell is not blank");
            return false;
        }
        setFormatOut(format, *cell);
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::writeBlank(int row, int col, IFormatT<C>* format) {
    return guarded(message(), [&] {
        writeCell(row, col, CellContent::Value,
                  [&]() -> Cell& { return cellForWrite(row, col, formatIndex(format), true); });
        return true;
    });
}

// ---------------------------------------------------------------- addresses

template <class C, class F>
void XMLSheetImplT<C, F>::addrToRowCol(const C* addr, int* row, int* col, bool* rowRelative, bool* colRelative) {
    // A null address is parsed as empty text.
    guarded(message(), [&] { parseCellRef(addr ? addr : u"", row, col, rowRelative, colRelative); });
}

template <class C, class F>
const C* XMLSheetImplT<C, F>::rowColToAddr(int row, int col, bool rowRelative, bool colRelative) {
    return guarded(message(), [&]() -> const C* {
        // The address text comes back through returnText, like every other returned text.
        return returnText(makeCellRef(row, col, rowRelative, colRelative));
    });
}

}  // namespace tabulix
