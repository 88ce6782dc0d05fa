// XMLSheetImplT outline groups: the outline levels of rows and col entries,
// their hidden flag when a group is folded, the collapsed flag of the row or
// column after it, and where summary rows and columns stand. A group is
// checked whole before anything changes.
#include "engine/xlsx/XMLSheetImplT.h"

#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/XMLBookImplT.h"

#include <bit>
#include <set>

namespace tabulix {

namespace {

constexpr int maxLevel = 7;

// The one level the rows or columns share, or a failure.
int commonLevel(const std::set<int>& levels) {
    if (levels.size() > 1) throw xlerror("detect overlap");
    int level = levels.empty() ? 0 : *levels.begin();
    if (level >= maxLevel) throw xlerror("exceeded outline level");
    return level;
}

}  // namespace

// The sheet's highest outline level of rows or columns, which readers size
// the outline's margin by, grows with the groups.
template <class C, class F>
void XMLSheetImplT<C, F>::raiseOutlineLevel(bool rows, unsigned char level) {
    Root& root = this->_root;
    if (!root.has_sheetFormatPr()) root.get_sheetFormatPr().set_defaultRowHeight(15.0);
    auto& format = root.get_sheetFormatPr();
    if (rows && format.get_outlineLevelRow() < level) format.set_outlineLevelRow(level);
    if (!rows && format.get_outlineLevelCol() < level) format.set_outlineLevelCol(level);
}

template <class C, class F>
bool XMLSheetImplT<C, F>::groupRows(int rowFirst, int rowLast, bool collapsed) {
    return guarded(message(), [&] {
        if (rowLast < rowFirst) {
            recordMessage(message(), "must be rowFirst <= rowLast");
            return false;
        }
        checkCell(rowFirst, 0);
        checkCell(rowLast, 0);
        const auto& data = std::as_const(this->_root.get_sheetData());
        std::set<int> levels;
        int64_t present = 0;
        // Rows ascend by number: the group's rows follow the first at or after rowFirst.
        auto number = [&](size_t i) { return int64_t(data.get_row(i).get_r()) - 1; };
        size_t i = 0, n = data.size_row();
        for (size_t step = std::bit_ceil(n); step > 0; step /= 2)
            if (i + step <= n && number(i + step - 1) < rowFirst) i += step;
        for (; i < n && number(i) <= rowLast; ++i) {
            const Row& r = data.get_row(i);
            ++present;
            levels.insert(r.isset_outlineLevel() ? r.get_outlineLevel() : 0);
        }
        if (present < int64_t(rowLast) - rowFirst + 1) levels.insert(0);
        const unsigned char level = static_cast<unsigned char>(commonLevel(levels) + 1);
        forRowsToWrite(rowFirst, rowLast, [&](Row& r) {
            r.set_outlineLevel(level);
            if (collapsed) r.set_hidden(true);
        });
        // The flag goes on the row after the group, when the sheet has one.
        if (collapsed && rowLast < maxRow) rowForWrite(rowLast + 1).set_collapsed(true);
        raiseOutlineLevel(true, level);
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::groupCols(int colFirst, int colLast, bool collapsed) {
    return guarded(message(), [&] {
        if (colLast < colFirst) {
            recordMessage(message(), "must be colFirst <= colLast");
            return false;
        }
        checkCell(0, colFirst);
        checkCell(0, colLast);
        normalizeCols();
        std::set<int> levels;
        int64_t covered = 0;
        const Root& root = this->_root;
        if (root.size_cols() > 0)
            for (size_t i = firstColEntryFrom(unsigned(colFirst) + 1); i < root.get_cols(0).size_col(); ++i) {
                const auto& e = root.get_cols(0).get_col(i);
                if (int64_t(e.get_min()) - 1 > colLast) break;
                int64_t first = std::max<int64_t>(int64_t(e.get_min()) - 1, colFirst);
                int64_t last = std::min<int64_t>(int64_t(e.get_max()) - 1, colLast);
                covered += last - first + 1;
                levels.insert(e.isset_outlineLevel() ? e.get_outlineLevel() : 0);
            }
        if (covered < int64_t(colLast) - colFirst + 1) levels.insert(0);
        const unsigned char level = static_cast<unsigned char>(commonLevel(levels) + 1);
        for (ColEntry* e : colsForRange(colFirst, colLast)) {
            e->set_outlineLevel(level);
            if (collapsed) e->set_hidden(true);
        }
        if (collapsed && colLast < maxCol) colsForRange(colLast + 1, colLast + 1).front()->set_collapsed(true);
        raiseOutlineLevel(false, level);
        return true;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::groupSummary(bool below) {
    const auto* pr = std::as_const(this->_root).get_sheetPr();
    const auto* outline = pr ? pr->get_outlinePr() : nullptr;
    if (!outline) return true;
    if (below) return outline->isset_summaryBelow() ? outline->get_summaryBelow() : true;
    return outline->isset_summaryRight() ? outline->get_summaryRight() : true;
}

template <class C, class F>
void XMLSheetImplT<C, F>::setGroupSummary(bool below, bool value) {
    auto& outline = this->_root.get_sheetPr().get_outlinePr();
    if (below)
        outline.set_summaryBelow(value);
    else
        outline.set_summaryRight(value);
}

template <class C, class F>
bool XMLSheetImplT<C, F>::groupSummaryBelow() {
    return quietly(message(), true, [&] { return groupSummary(true); });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setGroupSummaryBelow(bool below) {
    quietly(message(), 0, [&] {
        setGroupSummary(true, below);
        return 0;
    });
}

template <class C, class F>
bool XMLSheetImplT<C, F>::groupSummaryRight() {
    return quietly(message(), true, [&] { return groupSummary(false); });
}

template <class C, class F>
void XMLSheetImplT<C, F>::setGroupSummaryRight(bool right) {
    quietly(message(), 0, [&] {
        setGroupSummary(false, right);
        return 0;
    });
}

}  // namespace tabulix
