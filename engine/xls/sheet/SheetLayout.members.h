// Rows and columns of the binary sheet: heights, widths, formats, hidden
// state, outline groups and their summary positions, and fitting columns to
// their contents. Widths are stored in 1/256 of the default font's widest
// digit; the pixel sizes here are what pictures and comment boxes are laid
// out by.
#include "engine/xls/sheet/SheetImplT.h"

#include "engine/ColumnWidth.h"
#include "engine/ExcelLimits.h"
#include "engine/FiniteNumber.h"
#include "engine/StatusMessage.h"
#include "engine/xls/BookImplT.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tabulix {

namespace {

// The low three bits of a row's grbit hold its outline level, 0 to 7.
constexpr uint16_t rowLevelMask = 0x0007;
// Set on every row that setRow writes; dropPlainRows treats a row as sized only when this bit is
// set and its height differs from the default.
constexpr uint16_t fRowCustomHeight = 0x0040;
// Set on every row that setRow writes.
constexpr uint16_t fRowAlways = 0x0100;
// Set on a column entry only when a width is actually stored into it, never by format or hidden
// changes alone.
constexpr uint16_t fColUserSet = 0x0002;
// Bits in _wsBool.value saying whether group summary rows sit below the group and summary columns
// to its right.
constexpr uint16_t fSummaryBelow = 0x0040;
constexpr uint16_t fSummaryRight = 0x0080;
// Upper bound on a row height in twips; at 20 twips per point this is 409.6 points.
constexpr int maxTwips = 8192;
// A group is refused once the rows or columns it covers already reach this level, so no level goes
// past 7.
constexpr int maxLevel = 7;

// Pixels in 1/256 digit widths, rounded.
double pixelsToColdx(int pixels, int d) {
    // Rounds half up for non-negative input: 64 pixels with a digit width of 7 gives 64 * 256 / 7
    // = 2340.57, plus 0.5, truncated to 2341.
    return std::trunc(double(pixels) * 256 / d + 0.5);
}

// The stored width of a width in characters.
uint16_t storedColdx(double width, int d) {
    // Goes through whole pixels first, so two widths that land on the same pixel count store the
    // same value; the result is narrowed to 16 bits.
    return uint16_t(std::trunc(colCharsToPixels(width, d) * 256.0 / d + 0.5));
}

}  // namespace

// ---------------------------------------------------------------- lookups

template <class C>
Row* SheetImplT<C>::rowEntry(uint16_t row) {
    // Shares the lookup with the const overload and only drops const from its answer.
    return const_cast<Row*>(std::as_const(*this).rowEntry(row));
}

template <class C>
const Row* SheetImplT<C>::rowEntry(uint16_t row) const {
    // Callers treat a null answer as "no entry", and fall back to the sheet's default height.
    return _rows.find(row);
}

template <class C>
Row& SheetImplT<C>::addRowEntry(uint16_t row) {
    // A new entry starts at the sheet's default height, so creating one does not by itself change
    // how the row looks.
    Row entry;
    entry.rw = row;
    entry.miyRw = _defaultRowHeight.miyRw;
    return _rows.push_back(entry);
}

template <class C>
const ColInfo* SheetImplT<C>::colEntry(uint16_t col) const {
    // Linear scan in stored order; the first entry covering the column wins, and an inverted entry
    // (colFirst > colLast) never matches.
    for (const ColInfo& info : _colInfos)
        if (info.colFirst <= col && col <= info.colLast)
            return &info;
    return nullptr;
}

template <class C>
uint16_t SheetImplT<C>::defaultColdx() const {
    const int d = int(_book->digitWidth());
    // A stored standard width is already in 1/256 digit units; without one the default is derived
    // from the default width in characters.
    if (!_standardWidth.absent)
        return _standardWidth.width;
    return uint16_t(pixelsToColdx(colUnitsToPixels(_defColWidth.cchdefColWidth, d), d));
}

template <class C>
int SheetImplT<C>::columnPixelWidth(int col) const {
    const int d = int(_book->digitWidth());
    // Columns outside the grid have no entry and take the default width.
    const ColInfo* info = col >= 0 && col <= maxCol ? colEntry(uint16_t(col)) : nullptr;
    if (info)
        return info->hidden() ? 0 : int(std::trunc(info->coldx * double(d) / 256 + 0.5));
    if (!_standardWidth.absent)
        return int(std::trunc(_standardWidth.width * double(d) / 256 + 0.5));
    return colUnitsToPixels(_defColWidth.cchdefColWidth, d);
}

template <class C>
int SheetImplT<C>::rowPixelHeight(int row) const {
    const Row* entry = row >= 0 && row <= maxRow ? rowEntry(uint16_t(row)) : nullptr;
    // The default height's field is read as signed, the same as rowHeight reads it.
    const int twips = entry ? entry->miyRw : int16_t(_defaultRowHeight.miyRw);
    // Integer division truncates: 255 twips gives 17 pixels, 300 gives 20.
    return twips / 15;
}

// ---------------------------------------------------------------- columns

template <class C>
void SheetImplT<C>::splitColInfos(unsigned col) {
    // Entries from files may be inverted or reach past the grid: an entry
    // is split only where it really straddles a border inside the grid.
    if (col > unsigned(maxCol))
        return;
    // An index rather than an iterator, because the insert below moves the vector's elements; the
    // extra ++i steps past the inserted front half so the back half, which now starts at col, is
    // not split again.
    for (size_t i = 0; i < _colInfos.size(); ++i) {
        // The entry is changed before the insert, since the reference may not survive it.
        ColInfo& info = _colInfos[i];
        // Only an entry that holds col and also starts before it is split: entry 2..5 split at 4
        // becomes 2..3 and 4..5; entries starting at col, or inverted ones, are left alone.
        if (info.colFirst < col && col <= info.colLast) {
            ColInfo front = info;
            front.colLast = uint16_t(col - 1);
            info.colFirst = uint16_t(col);
            _colInfos.insert(_colInfos.begin() + ptrdiff_t(i), front);
            ++i;
        }
    }
}

// After splitting at both borders, each entry lies wholly inside or wholly outside
// colFirst..colLast. touch is called on every inside entry, and fresh supplies one entry per
// uncovered run. Callers must pass colFirst <= colLast <= maxCol.
template <class C>
template <class Fresh, class Touch>
void SheetImplT<C>::walkColumns(unsigned colFirst, unsigned colLast, Fresh fresh, Touch touch) {
    splitColInfos(colFirst);
    splitColInfos(colLast + 1);
    // One flag per grid column, marking the ones an existing entry already covers.
    std::array<bool, binaryGrid.cols()> covered{};
    for (ColInfo& info : _colInfos) {
        // An entry reaching past the last column counts as ending there.
        const unsigned last = std::min<unsigned>(info.colLast, maxCol);
        // Entries that start before the range, end after it, or are inverted are neither touched
        // nor counted as covering.
        if (info.colFirst < colFirst || last > colLast || info.colFirst > info.colLast)
            continue;
        touch(info);
        for (unsigned c = info.colFirst; c <= last; ++c)
            covered[c] = true;
    }
    // Uncovered columns are grouped into runs: range 0..9 with one entry at 3..4 gets fresh
    // entries 0..2 and 5..9.
    for (unsigned c = colFirst; c <= colLast;) {
        if (covered[c]) {
            ++c;
            continue;
        }
        unsigned end = c;
        while (end + 1 <= colLast && !covered[end + 1])
            ++end;
        ColInfo info = fresh();
        info.colFirst = uint16_t(c), info.colLast = uint16_t(end);
        // New entries are appended at the end, so _colInfos is not kept sorted by column.
        _colInfos.push_back(info);
        c = end + 1;
    }
}

template <class C>
void SheetImplT<C>::updateColumns(int colFirst, int colLast, double width, IFormatT<C>* format,
                                  std::optional<bool> hidden) {
    // Both ends are checked against the grid before any other argument.
    if (colFirst < 0 || colFirst > maxCol || colLast < 0 || colLast > maxCol)
        throw xlerror(binaryGrid.colMessage);
    if (colLast < colFirst)
        throw xlerror("colLast must be greater than or equal to colFirst");
    checkFinite(width);
    checkColumnWidth(width);
    // The format is looked up before anything changes.
    const std::optional<uint16_t> formatXf =
        format ? std::optional<uint16_t>(formatIndex(format)) : std::nullopt;
    // A non-negative width is stored as given; a negative one asks for fitting to content.
    if (width >= 0) {
        setColumns(colFirst, colLast, width, formatXf, hidden);
        return;
    }
    // Each column fitted to its own cells, all measured in one pass; one
    // with nothing to measure keeps its width.
    const std::vector<double> widths =
        fitted(_book->textMetrics().columnWidths(this, colFirst, colLast, -1, -1, false, _book));
    for (int col = colFirst; col <= colLast; ++col)
        setColumns(col, col, widths[size_t(col - colFirst)], formatXf, hidden);
}

template <class C>
void SheetImplT<C>::setColumns(int colFirst, int colLast, double width, std::optional<uint16_t> formatXf,
                               std::optional<bool> hidden) {
    const int d = int(_book->digitWidth());
    // A negative width leaves every stored width untouched, so only the format and hidden state
    // change.
    const std::optional<uint16_t> coldx =
        width < 0 ? std::nullopt : std::optional<uint16_t>(storedColdx(width, d));
    // Without a format each column keeps its own, and one without an entry
    // takes the default cell format.
    for (int col = colFirst; col <= colLast; ++col)
        if (formatXf || _colXf[col] < 0)
            _colXf[col] = formatXf.value_or(defaultXf);
    // Applied both to existing entries and to fresh ones, so every column in the range ends with
    // the same width, format and hidden state.
    auto apply = [&](ColInfo& info) {
        if (coldx) {
            info.coldx = *coldx;
            // Only a stored width marks the entry as user-set.
            info.flags |= fColUserSet;
        }
        if (formatXf)
            info.ixfe = *formatXf;
        if (hidden)
            info.setHidden(*hidden);
    };
    walkColumns(unsigned(colFirst), unsigned(colLast),
                [&] {
                    ColInfo info;
                    // A fresh entry starts at the sheet default width and the given or default
                    // format before apply changes it.
                    info.coldx = defaultColdx();
                    info.ixfe = formatXf.value_or(defaultXf);
                    apply(info);
                    return info;
                },
                apply);
}

template <class C>
bool SheetImplT<C>::setCol(int colFirst, int colLast, double width, IFormatT<C>* format, bool hidden) {
    // updateColumns throws on bad input; guarded handles that with the sheet's message.
    return guarded(message(), [&] {
        updateColumns(colFirst, colLast, width, format, hidden);
        return true;
    });
}

template <class C>
std::vector<double> SheetImplT<C>::fitted(std::vector<double> widths) {
    // Measuring asks the sheet about every cell, and each answer sets the message.
    recordMessage(message(), "ok");
    for (double& width : widths)
        width = fittedColumnWidth(width);
    return widths;
}

template <class C>
double SheetImplT<C>::colWidth(int col) {
    // quietly is given -1.0 as its fallback.
    return quietly(message(), -1.0, [&] {
        // Only the column argument is validated here.
        checkRowCol(0, col);
        // Round trip through pixels: a hidden column reports 0.
        return colPixelsToChars(columnPixelWidth(col), int(_book->digitWidth()));
    });
}

template <class C>
bool SheetImplT<C>::colHidden(int col) {
    return quietly(message(), false, [&] {
        checkRowCol(0, col);
        const ColInfo* info = colEntry(uint16_t(col));
        // A column without its own entry is never hidden.
        return info && info->hidden();
    });
}

template <class C>
bool SheetImplT<C>::setColHidden(int col, bool hidden) {
    return guarded(message(), [&] {
        checkRowCol(0, col);
        // Only the hidden bit changes: the stored width stays as it was, so
        // showing the column again restores it exactly.
        const uint16_t coldx = defaultColdx();
        walkColumns(unsigned(col), unsigned(col),
                    [&] {
                        ColInfo info;
                        info.coldx = coldx, info.ixfe = defaultXf;
                        info.setHidden(hidden);
                        return info;
                    },
                    [&](ColInfo& info) { info.setHidden(hidden); });
        // A negative _colXf means the column has no format yet; it gets the default so it is
        // written with one.
        if (_colXf[col] < 0)
            _colXf[col] = defaultXf;
        return true;
    });
}

// ---------------------------------------------------------------- rows

template <class C>
double SheetImplT<C>::rowHeight(int row) {
    return quietly(message(), -1.0, [&] {
        checkRowCol(row, 0);
        const Row* entry = rowEntry(uint16_t(row));
        // Twips to points: 300 twips gives 15.0.
        return (entry ? entry->miyRw : int16_t(_defaultRowHeight.miyRw)) / 20.0;
    });
}

template <class C>
bool SheetImplT<C>::setRow(int row, double height, IFormatT<C>* format, bool hidden) {
    return guarded(message(), [&] {
        checkRowCol(row, 0);
        checkFinite(height);
        // Truncated, not rounded: 15.33 points gives 306 twips.
        const double twips = std::trunc(height * 20);
        if (twips < 0 || twips > maxTwips)
            throw xlerror("height is too big");
        // The format is resolved before a row entry is created.
        const std::optional<uint16_t> xf = format ? std::optional<uint16_t>(formatIndex(format)) : std::nullopt;
        Row* entry = rowEntry(uint16_t(row));
        if (!entry) {
            entry = &addRowEntry(uint16_t(row));
            // A new row starts with no flags at all, so only the flags set below apply to it.
            entry->grbit = 0;
        }
        // The row's cell span is reset to zero.
        entry->colMic = entry->colMac = 0;
        entry->miyRw = uint16_t(twips);
        // The outline level and collapsed bit belong to the row's group and
        // stay; so does the row's format when no other is given.
        const uint16_t kept = rowLevelMask | Row::fCollapsed | Row::fGhostDirty;
        // The hidden bit follows the argument each call, so setRow also shows a hidden row;
        // fGhostDirty is set when a format is given and otherwise kept.
        entry->grbit = uint16_t((entry->grbit & kept) | fRowAlways | fRowCustomHeight | (hidden ? Row::fDyZero : 0) |
                                (xf ? Row::fGhostDirty : 0));
        // flags2 carries the row's format index.
        if (xf)
            entry->flags2 = *xf;
        return true;
    });
}

template <class C>
bool SheetImplT<C>::rowHidden(int row) {
    return quietly(message(), false, [&] {
        checkRowCol(row, 0);
        const Row* entry = rowEntry(uint16_t(row));
        return entry && entry->hidden();
    });
}

template <class C>
bool SheetImplT<C>::setRowHidden(int row, bool hidden) {
    return guarded(message(), [&] {
        checkRowCol(row, 0);
        Row* entry = rowEntry(uint16_t(row));
        if (!entry) {
            // Showing a row that has no entry needs nothing.
            if (!hidden)
                return true;
            entry = &addRowEntry(uint16_t(row));
        }
        entry->setHidden(hidden);
        return true;
    });
}

template <class C>
void SheetImplT<C>::dropPlainRows(uint16_t first, uint16_t last) {
    // A row entry in first..last is dropped when it carries nothing a default row lacks.
    const uint16_t plainHeight = _defaultRowHeight.miyRw;
    _rows.eraseIn(first, last, [&](const Row& r) {
        // A row that still holds cells is always kept.
        if (_cells.hasRow(r.rw))
            return false;
        const bool marked = (r.grbit & (rowLevelMask | Row::fCollapsed | Row::fDyZero | Row::fGhostDirty)) != 0;
        // A custom height equal to the default height counts as plain.
        const bool sized = (r.grbit & fRowCustomHeight) != 0 && r.miyRw != plainHeight;
        return !marked && !sized;
    });
}

// ---------------------------------------------------------------- groups

template <class C>
void SheetImplT<C>::updateOutlineLevels() {
    const unsigned rows = _rows.highestOutlineLevel();
    unsigned cols = 0;
    for (const ColInfo& info : _colInfos)
        cols = std::max<unsigned>(cols, info.outlineLevel());
    // The stored value is the highest level plus one, or 0 with no groups: level 2 gives 3.
    _guts.iLevelRwMac = uint16_t(rows ? rows + 1 : 0);
    _guts.iLevelColMac = uint16_t(cols ? cols + 1 : 0);
}

template <class C>
bool SheetImplT<C>::groupRows(int rowFirst, int rowLast, bool collapsed) {
    return guarded(message(), [&] {
        // The unsigned cast also rejects negative rows.
        if (unsigned(rowFirst) > unsigned(maxRow))
            throw xlerror(rangeMessage("rowFirst", maxRow));
        if (unsigned(rowLast) > unsigned(maxRow))
            throw xlerror(rangeMessage("rowLast", maxRow));
        if (rowLast < rowFirst)
            throw xlerror("must be rowFirst <= rowLast");
        // Each row's level from its entry: the group costs what its rows do.
        const unsigned level = [&] {
            // The first row's level is the level every row of the group must share.
            const Row* first = rowEntry(uint16_t(rowFirst));
            return first ? first->outlineLevel() : 0u;
        }();
        for (int row = rowFirst; row <= rowLast; ++row) {
            const Row* entry = rowEntry(uint16_t(row));
            // A row without an entry counts as level 0.
            if ((entry ? entry->outlineLevel() : 0u) != level)
                throw xlerror("detect overlap");
        }
        if (level >= maxLevel)
            throw xlerror("exceeded outline level");
        // Entries are created first so that the grouping pass below finds every row.
        for (int row = rowFirst; row <= rowLast; ++row)
            if (!rowEntry(uint16_t(row)))
                addRowEntry(uint16_t(row));
        // Every entry of a grouped row takes the group, a row's later ones
        // too. A folded group hides its rows; an open one leaves hidden rows
        // hidden and the row after it as it was.
        auto group = [&](Row& r) {
            _rows.setOutlineLevel(r, uint8_t(level + 1));
            if (collapsed)
                r.setHidden(true);
        };
        for (int row = rowFirst; row <= rowLast; ++row)
            _rows.findEntry(uint16_t(row), [&](Row& r) {
                group(r);
                return false;
            });
        // Only entries the next row already has are marked; none is created for it, and past the
        // last row nothing is marked.
        if (rowLast < maxRow && collapsed)
            _rows.findEntry(uint16_t(rowLast + 1), [](Row& r) {
                r.setCollapsed(true);
                return false;
            });
        // The new level is level + 1, stored as that plus one: grouping rows at level 0 makes them
        // level 1 and raises the value to at least 2.
        _guts.iLevelRwMac = std::max<uint16_t>(_guts.iLevelRwMac, uint16_t(level + 2));
        return true;
    });
}

template <class C>
bool SheetImplT<C>::groupCols(int colFirst, int colLast, bool collapsed) {
    return guarded(message(), [&] {
        if (colFirst < 0 || colFirst > maxCol)
            throw xlerror(rangeMessage("colFirst", maxCol));
        if (colLast < 0 || colLast > maxCol)
            throw xlerror(rangeMessage("colLast", maxCol));
        if (colLast < colFirst)
            throw xlerror("must be colFirst <= colLast");
        // Every entry is checked before any changes.
        for (const ColInfo& info : _colInfos)
            if (info.colFirst <= colLast && info.colLast >= colFirst && info.colFirst <= info.colLast &&
                info.outlineLevel() >= maxLevel)
                throw xlerror("exceeded outline level");
        // Fresh columns get the default width in characters plus 1.140625, in 1/256 units: 8
        // characters gives 9.140625 * 256 = 2340.
        const uint16_t coldx = uint16_t(std::trunc((_defColWidth.cchdefColWidth + 1.140625) * 256));
        // The highest level any column of the group ends up at.
        unsigned top = 0;
        walkColumns(unsigned(colFirst), unsigned(colLast),
                    [&] {
                        ColInfo info;
                        info.coldx = coldx, info.ixfe = defaultXf;
                        // Fresh entries covered columns no entry had, so they start at level 1.
                        info.setOutlineLevel(1);
                        info.setHidden(collapsed);
                        top = std::max(top, 1u);
                        return info;
                    },
                    [&](ColInfo& info) {
                        // Existing entries go one level deeper than they were.
                        info.setOutlineLevel(uint8_t(info.outlineLevel() + 1));
                        // An open group leaves hidden columns hidden.
                        if (collapsed)
                            info.setHidden(true);
                        top = std::max<unsigned>(top, info.outlineLevel());
                    });
        for (int col = colFirst; col <= colLast; ++col)
            if (_colXf[col] < 0)
                _colXf[col] = defaultXf;
        // Like the rows, the stored value is one past the highest level.
        _guts.iLevelColMac = std::max<uint16_t>(_guts.iLevelColMac, uint16_t(top + 1));
        return true;
    });
}

template <class C>
bool SheetImplT<C>::groupSummaryBelow() {
    return (_wsBool.value & fSummaryBelow) != 0;
}

template <class C>
void SheetImplT<C>::setGroupSummaryBelow(bool below) {
    // Only the summary-below bit changes; the other bits of _wsBool stay.
    _wsBool.value = uint16_t(below ? _wsBool.value | fSummaryBelow : _wsBool.value & ~fSummaryBelow);
}

template <class C>
bool SheetImplT<C>::groupSummaryRight() {
    return (_wsBool.value & fSummaryRight) != 0;
}

template <class C>
void SheetImplT<C>::setGroupSummaryRight(bool right) {
    // Only the summary-right bit changes.
    _wsBool.value = uint16_t(right ? _wsBool.value | fSummaryRight : _wsBool.value & ~fSummaryRight);
}

// ---------------------------------------------------------------- fitting

template <class C>
void SheetImplT<C>::setAutoFitArea(int rowFirst, int colFirst, int rowLast, int colLast) {
    guarded(message(), [&] {
        // Both corners are validated before anything is measured.
        checkRowCol(rowFirst, colFirst);
        checkRowCol(rowLast, colLast);
        // The column range is narrowed to the sheet's used columns; if nothing remains, the loop
        // below sets no column.
        colFirst = std::max(colFirst, firstCol());
        colLast = std::min(colLast, lastCol());
        // The columns measured in one pass over the cells they hold.
        const std::vector<double> widths =
            fitted(_book->textMetrics().areaWidths(this, colFirst, colLast, rowFirst, rowLast, false, _book));
        for (int col = colFirst; col <= colLast; ++col)
            setColumns(col, col, widths[size_t(col - colFirst)], std::nullopt, std::nullopt);
        // Leaves the message at "ok" once the widths are stored.
        recordMessage(message(), "ok");
    });
}

}  // namespace tabulix
