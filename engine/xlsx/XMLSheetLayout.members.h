// XMLSheetImplT rows and columns: widths, heights, hidden rows and columns,
// row and column formats, fitting columns to their cells, and the col entries
// cut so that one run of entries covers a range of columns exactly. The col
// entries are kept in one cols element, sorted by min and disjoint.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/ColumnWidth.h"
#include "engine/ExcelLimits.h"
#include "engine/FiniteNumber.h"
#include "engine/StatusMessage.h"
#include "engine/TextMetrics.h"
#include "engine/xlerror.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace tabulix {

namespace {

constexpr unsigned lastColNumber = openXmlGrid.cols();  // the last column, counted from 1

// A width or height read from a file, kept where the pixel arithmetic holds.
double bounded(double value, double top) {
    if (!std::isfinite(value) || value < 0) return 0;
    return std::min(value, top);
}

void checkColumns(int colFirst, int colLast) {
    if (unsigned(colFirst) > unsigned(openXmlGrid.lastCol) || unsigned(colLast) > unsigned(openXmlGrid.lastCol))
        throw xlerror(openXmlGrid.colMessage);
    if (colLast < colFirst) throw xlerror("colLast must be greater than or equal to colFirst");
}

void checkRow(int row) {
    if (unsigned(row) > unsigned(openXmlGrid.lastRow)) throw xlerror(openXmlGrid.rowMessage);
}

}  // namespace

// ---------------------------------------------------------------- col entries

template <class C, class F>
bool XMLSheetImplT<C, F>::colsNormalized() {
    if (_colsNormalized) return true;
    const Root& root = this->_root;
    bool tidy = root.size_cols() <= 1;
    if (tidy && root.size_cols() == 1) {
        const auto& cols = std::as_const(root).get_cols(0);
        unsigned prevMax = 0;
        for (size_t i = 0; i < cols.size_col() && tidy; ++i) {
            const auto& e = cols.get_col(i);
            tidy = e.get_min() > prevMax && e.get_max() >= e.get_min() && e.get_max() <= lastColNumber;
            prevMax = e.get_max();
        }
    }
    return _colsNormalized = tidy;
}

template <class C, class F>
void XMLSheetImplT<C, F>::normalizeCols() {
    if (colsNormalized()) return;
    Root& root = this->_root;
    std::vector<std::unique_ptr<ColEntry>> all;
    for (size_t i = 0; i < root.size_cols(); ++i) {
        const auto& cols = std::as_const(root).get_cols(i);
        for (size_t j = 0; j < cols.size_col(); ++j) all.push_back(std::make_unique<ColEntry>(cols.get_col(j)));
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->get_min() < b->get_min(); });
    root.clear_cols();
    // Where entries overlap, the one that starts first keeps the columns.
    unsigned prevMax = 0;
    for (auto& e : all) {
        unsigned min = std::max({e->get_min(), 1u, prevMax + 1});
        unsigned max = std::min(e->get_max(), lastColNumber);
        if (min > max) continue;
        e->set_min(min);
        e->set_max(max);
        prevMax = max;
        if (root.size_cols() == 0) root.append_cols();
        root.back_cols().append_col(e.release());
    }
    _colsNormalized = true;
}

template <class C, class F>
size_t XMLSheetImplT<C, F>::firstColEntryFrom(unsigned col) const {
    const Root& root = this->_root;
    if (root.size_cols() == 0) return 0;
    const auto& cols = root.get_cols(0);
    size_t i = 0, n = cols.size_col();
    for (size_t step = std::bit_ceil(n); step > 0; step /= 2)
        if (i + step <= n && cols.get_col(i + step - 1).get_max() < col) i += step;
    return i;
}

template <class C, class F>
const typename XMLSheetImplT<C, F>::ColEntry* XMLSheetImplT<C, F>::normalizedColAt(int col) const {
    const Root& root = this->_root;
    size_t i = firstColEntryFrom(unsigned(col) + 1);
    if (root.size_cols() == 0 || i == root.get_cols(0).size_col()) return nullptr;
    const ColEntry& e = root.get_cols(0).get_col(i);
    return int64_t(e.get_min()) - 1 <= col ? &e : nullptr;
}

template <class C, class F>
void XMLSheetImplT<C, F>::rebuildColumnFormats() {
    _columnFormats.reset();
    const Root& root = this->_root;
    for (size_t i = 0; i < root.size_cols(); ++i) {
        const auto& cols = root.get_cols(i);
        for (size_t j = 0; j < cols.size_col(); ++j) {
            const auto& col = cols.get_col(j);
            if (!col.isset_style()) continue;
            // Bounds read from a file are cut to the sheet's columns.
            int64_t first = std::max<int64_t>(int64_t(col.get_min()) - 1, 0);
            int64_t last = std::min<int64_t>(std::max<int64_t>(int64_t(col.get_max()) - 1, 0), maxCol);
            for (int64_t c = first; c <= last; ++c) setColumnFormat(int(c), col.get_style());
        }
    }
}

template <class C, class F>
void XMLSheetImplT<C, F>::setColumnFormat(int col, uint32_t xf) {
    if (!_columnFormats) {
        if (xf == 0) return;
        _columnFormats = std::make_unique<std::array<uint32_t, maxCol + 2>>();
    }
    (*_columnFormats)[size_t(col)] = xf;
}

template <class C, class F>
double XMLSheetImplT<C, F>::defaultNewColWidth() const {
    const auto* format = std::as_const(this->_root).get_sheetFormatPr();
    if (format && format->isset_defaultColWidth()) return bounded(format->get_defaultColWidth(), 65535);
    return 9.140625;
}

template <class C, class F>
std::vector<typename XMLSheetImplT<C, F>::ColEntry*> XMLSheetImplT<C, F>::colsForRange(int colFirst, int colLast,
                                                                                       bool eachColumn) {
    checkColumns(colFirst, colLast);
    normalizeCols();
    Root& root = this->_root;
    if (root.size_cols() == 0) root.append_cols();
    auto& cols = root.get_cols(0);
    const unsigned first = unsigned(colFirst) + 1, last = unsigned(colLast) + 1;

    // The entries meeting the range are cut to it where they lie, and new
    // ones made for what lies beside them: copies with every attribute of
    // the pieces cut off, and entries of the default width for the runs of
    // columns without one. The new entries go in together once all are
    // made, each before the entry at its position; the entries met take
    // their new bounds after.
    std::vector<std::pair<size_t, std::unique_ptr<lmx::c_binding>>> made;
    std::vector<ColEntry*> result;
    // Room for the pieces of a cut at either end and a run without entries,
    // or for an entry a column.
    const size_t room = eachColumn ? last - first + 2 : 3;
    result.reserve(room);
    // A copy of an entry (none: a new entry of the default width) for
    // columns min to max.
    auto make = [&](size_t at, const ColEntry* from, unsigned min, unsigned max) {
        auto entry = from ? std::make_unique<ColEntry>(*from) : std::make_unique<ColEntry>();
        entry->set_min(min);
        entry->set_max(max);
        if (!from) entry->set_width(defaultNewColWidth());
        if (made.empty()) made.reserve(room);
        ColEntry* added = entry.get();
        made.emplace_back(at, std::move(entry));
        return added;
    };
    // Entries for columns min to max of the range: one, or one a column.
    auto cover = [&](size_t at, const ColEntry* from, unsigned min, unsigned max) {
        for (unsigned a = min; a <= max; a = eachColumn ? a + 1 : max + 1)
            result.push_back(make(at, from, a, eachColumn ? a : max));
    };
    // The last column an entry met keeps in its place: the one before the
    // range for an entry starting before it, else its first column in the
    // range with eachColumn, or its last there.
    const auto kept = [&](unsigned min, unsigned max) {
        return min < first ? first - 1 : eachColumn ? min : std::min(max, last);
    };
    unsigned next = first;
    const size_t begin = firstColEntryFrom(first);
    size_t end = begin;
    for (; end < cols.size_col() && std::as_const(cols).get_col(end).get_min() <= last; ++end) {
        ColEntry& e = cols.get_col(end);
        const unsigned min = e.get_min(), max = e.get_max();
        if (min > next) cover(end, nullptr, next, min - 1);
        if (min >= first) result.push_back(&e);
        const unsigned own = kept(min, max);
        cover(end + 1, &e, std::max(own + 1, first), std::min(max, last));
        if (max > last) make(end + 1, &e, last + 1, max);
        next = max + 1;
    }
    if (next <= last) cover(end, nullptr, next, last);

    cols.m_col.insert(made);
    // The entries met, each now after the new entries put before it.
    for (size_t i = begin, before = 0; i < end; ++i) {
        while (before < made.size() && made[before].first <= i) ++before;
        ColEntry& e = cols.get_col(i + before);
        e.set_max(kept(e.get_min(), e.get_max()));
    }
    return result;
}

// ---------------------------------------------------------------- widths

template <class C, class F>
int XMLSheetImplT<C, F>::colPixelWidth(int col) {
    const Root& root = this->_root;
    int d = styles().maxDigitWidth();
    if (colsNormalized()) {
        if (const ColEntry* e = normalizedColAt(col); e && e->isset_width())
            return colWidthToPixels(bounded(e->get_width(), 65535), d);
    } else {
        for (size_t i = 0; i < root.size_cols(); ++i) {
            const auto& cols = root.get_cols(i);
            for (size_t j = 0; j < cols.size_col(); ++j) {
                const auto& e = cols.get_col(j);
                if (int64_t(e.get_min()) - 1 <= col && col <= int64_t(e.get_max()) - 1 && e.isset_width())
                    return colWidthToPixels(bounded(e.get_width(), 65535), d);
            }
        }
    }
    const auto* format = root.get_sheetFormatPr();
    if (format && format->isset_defaultColWidth()) return colWidthToPixels(bounded(format->get_defaultColWidth(), 65535), d);
    unsigned base = format && format->isset_baseColWidth() ? std::min(format->get_baseColWidth(), 65535u) : 8u;
    return colUnitsToPixels(int(base), d);
}

template <class C, class F>
double XMLSheetImplT<C, F>::colWidth(int col) {
    return guarded(message(), -1.0, [&] { return colPixelsToChars(colPixelWidth(col), styles().maxDigitWidth()); });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::colHidden(int col) {
    return guarded(message(), [&] {
        checkCell(0, col);
        if (colsNormalized()) {
            const ColEntry* e = normalizedColAt(col);
            return e && e->isset_hidden() && e->get_hidden();
        }
        const Root& root = this->_root;
        for (size_t i = 0; i < root.size_cols(); ++i) {
            const auto& cols = root.get_cols(i);
            for (size_t j = 0; j < cols.size_col(); ++j) {
                const auto& e = cols.get_col(j);
                if (int64_t(e.get_min()) - 1 <= col && col <= int64_t(e.get_max()) - 1) {
                    if (e.isset_hidden()) return e.get_hidden();
                    break;
                }
            }
        }
        return false;
    });
}

template <class C, class F>
std::vector<double> XMLSheetImplT<C, F>::fitted(std::vector<double> widths) {
    // Measuring asks the sheet about every cell, and each answer sets the message.
    recordMessage(message(), "ok");
    for (double& width : widths) width = fittedColumnWidth(width);
    return widths;
}

template <class C, class F>
void XMLSheetImplT<C, F>::setColEntry(ColEntry& e, double width, int d, int xf, bool hidden, bool setHidden) {
    if (width >= 0) {
        e.set_width(colCharsToWidth(width, d));
        e.set_customWidth(true);
    }
    if (xf >= 0) {
        e.set_style(unsigned(xf));
        for (unsigned c = e.get_min(); c <= e.get_max(); ++c) setColumnFormat(int(c - 1), unsigned(xf));
    }
    if (setHidden) {
        if (hidden)
            e.set_hidden(true);
        else
            e.unset_hidden();
    }
}

template <class C, class F>
void XMLSheetImplT<C, F>::setFittedCols(int colFirst, const std::vector<double>& widths, int xf, bool hidden,
                                        bool setHidden) {
    if (widths.empty()) return;
    const int colLast = colFirst + int(widths.size()) - 1;
    const int d = styles().maxDigitWidth();
    for (ColEntry* e : colsForRange(colFirst, colLast, true))
        setColEntry(*e, widths[e->get_min() - 1 - unsigned(colFirst)], d, xf, hidden, setHidden);
}

template <class C, class F>
void XMLSheetImplT<C, F>::setColRange(int colFirst, int colLast, double width, IFormatT<C>* format, bool hidden,
                                      bool setHidden) {
    checkColumns(colFirst, colLast);
    checkFinite(width);
    checkColumnWidth(width);
    // The format is looked up before anything changes.
    int xf = formatIndex(format);
    if (width < 0) {
        // Each column fitted to its own cells, all measured in one pass.
        TextMetrics metrics;
        metrics.setFont(_book->utf8(), _book);
        const std::vector<double> widths =
            fitted(metrics.columnWidths(this, colFirst, colLast, -1, -1, _book->utf8(), _book));
        setFittedCols(colFirst, widths, xf, hidden, setHidden);
        return;
    }
    const int d = styles().maxDigitWidth();
    for (ColEntry* e : colsForRange(colFirst, colLast)) setColEntry(*e, width, d, xf, hidden, setHidden);
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setCol(int colFirst, int colLast, double width, IFormatT<C>* format, bool hidden) {
    return guarded(message(), [&] {
        setColRange(colFirst, colLast, width, format, hidden, true);
        recordMessage(message(), "ok");
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setColHidden(int col, bool hidden) {
    return guarded(message(), [&] {
        checkColumns(col, col);
        double width = colPixelsToChars(colPixelWidth(col), styles().maxDigitWidth());
        setColRange(col, col, width, nullptr, hidden, true);
        return true;
    });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setAutoFitArea(int rowFirst, int colFirst, int rowLast, int colLast) {
    guarded(message(), [&] {
        colFirst = std::max(colFirst, firstCol());
        if (colLast == -1 || colLast > lastCol()) colLast = lastCol();
        colLast = std::min(colLast, int(maxCol));
        // The columns measured in one pass over the cells they hold.
        TextMetrics metrics;
        metrics.setFont(_book->utf8(), _book);
        const std::vector<double> widths =
            fitted(metrics.areaWidths(this, colFirst, colLast, rowFirst, rowLast, _book->utf8(), _book));
        setFittedCols(colFirst, widths, -1, false, false);
        recordMessage(message(), "ok");
    });
}

// ---------------------------------------------------------------- heights

template <class C, class F>
double XMLSheetImplT<C, F>::rowHeight(int row) {
    return guarded(message(), -1.0, [&] {
        if (Row* r = findRow(row); r && r->isset_ht()) return r->get_ht();
        const auto* format = std::as_const(this->_root).get_sheetFormatPr();
        return format ? format->get_defaultRowHeight() : 15.0;
    });
}

template <class C, class F>
int XMLSheetImplT<C, F>::rowPixelHeight(int row) {
    double points = 15;
    if (Row* r = findRow(row); r && r->isset_ht())
        points = r->get_ht();
    else if (const auto* format = std::as_const(this->_root).get_sheetFormatPr())
        points = format->get_defaultRowHeight();
    return int(bounded(points, 1e6) * 96 / 72);
}

template <class C, class F>
bool XMLSheetImplT<C, F>::rowHidden(int row) {
    return guarded(message(), [&] {
        checkCell(row, 0);
        Row* r = findRow(row);
        return r && r->isset_hidden() && r->get_hidden();
    });
}

namespace {

template <class Row>
void setRowHiddenFlag(Row& row, bool hidden) {
    bool now = row.isset_hidden() && row.get_hidden();
    if (hidden == now) return;
    if (hidden)
        row.set_hidden(true);
    else
        row.unset_hidden();
}

}  // namespace

template <class C, class F>
bool XMLSheetImplT<C, F>::setRow(int row, double height, IFormatT<C>* format, bool hidden) {
    return guarded(message(), [&] {
        checkRow(row);
        checkFinite(height);
        // Excel's rows are at most 409.5 points high.
        if (height > 409.5) throw xlerror("height is too big");
        int xf = formatIndex(format);
        Row& r = rowForWrite(row);
        if (height > 0) {
            r.set_ht(height);
            r.set_customHeight(true);
        }
        if (xf >= 0) {
            r.set_s(unsigned(xf));
            r.set_customFormat(true);
        }
        setRowHiddenFlag(r, hidden);
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::setRowHidden(int row, bool hidden) {
    return guarded(message(), [&] {
        checkRow(row);
        setRowHiddenFlag(rowForWrite(row), hidden);
        return true;
    });
}

}  // namespace tabulix
