// Clearing a rectangle of cells, and inserting and removing rows and columns
// of the binary sheet. Cells, comments (with their boxes), merged areas and
// ROW and COLINFO entries move with their lines, named ranges when asked;
// formula tokens, hyperlinks, page breaks and other drawing anchors keep
// their cells (=A1 stays =A1). Shared formulas whose cells move become
// plain formulas first. An edit that would cut an array or table formula
// apart, or an insert that would push a cell, a comment or a merged area off
// the grid, is refused before anything changes.
#include "engine/xls/sheet/SheetImplT.h"

#include "engine/StatusMessage.h"
#include "engine/xls/BookImplT.h"
#include "engine/LittleEndian.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

namespace tabulix {

namespace {

// True when the formula points at an array or table master cell (row, col).
bool pointsAt(const FormulaBytes& f, uint16_t row, uint16_t col) {
    return f.bytes && f.length >= FormulaBytes::expLength &&
           (f.bytes[0] == FormulaBytes::ptgExp || f.bytes[0] == FormulaBytes::ptgTbl) &&
           le::load16(f.bytes + 1) == row && le::load16(f.bytes + 3) == col;
}

// An array or table group that an edit moves whole.
struct MovingGroup {
    uint16_t row, col;  // its master cell before the edit
    RefU area;
};

// The line range an area covers on the edit's axis.
std::pair<unsigned, unsigned> onAxis(const LineShift& shift, const RefU& area) {
    return shift.rows ? std::pair<unsigned, unsigned>(area.rwFirst, area.rwLast)
                      : std::pair<unsigned, unsigned>(area.colFirst, area.colLast);
}

// True when the edit treats the lines a..b of a group differently.
bool cutsApart(const LineShift& shift, unsigned a, unsigned b) {
    if (b < unsigned(shift.first))
        return false;
    if (a < unsigned(shift.first))
        return true;
    if (shift.insert)
        return shift.map(int(a)) != LineShift::gone && shift.map(int(b)) == LineShift::gone;
    return !(a > unsigned(shift.last) || b <= unsigned(shift.last));
}

// Moves a comment's box by `delta` rows (columns) with its cell, keeping
// its size where the grid allows.
void moveBox(OfficeArtClientAnchorSheet& box, bool rows, int delta, int max) {
    uint16_t& first = rows ? box.rwT : box.colL;
    uint16_t& last = rows ? box.rwB : box.colR;
    const int height = std::max(0, int(last) - int(first));
    const int top = std::clamp(int(first) + delta, 0, max);
    first = uint16_t(top);
    last = uint16_t(std::min(top + height, max));
}

}  // namespace

// ---------------------------------------------------------------- formulas

template <class C>
std::vector<const FormulaBlock*> SheetImplT<C>::groupFormulas() {
    std::sort(_groupFormulas.begin(), _groupFormulas.end());
    _groupFormulas.erase(std::unique(_groupFormulas.begin(), _groupFormulas.end()), _groupFormulas.end());
    std::vector<const FormulaBlock*> groups;
    std::erase_if(_groupFormulas, [&](uint32_t at) {
        const FormulaBlock& block = _formulas[at];
        const uint16_t r = block.formula.rw, c = block.formula.col;
        if (c >= SheetIndex::colCount || formulaBlockAt(r, c) != &block || !(block.sharedMaster || block.groupRecord()))
            return true;
        groups.push_back(&block);
        return false;
    });
    return groups;
}

template <class C>
template <class Moves>
void SheetImplT<C>::prepareFormulaGroups(Moves moves) {
    struct Plain {
        uint16_t row, col;
        FormulaBlock block;
    };
    std::vector<Plain> plain;
    // The records of groups, not the cells nor every formula: a sheet of
    // few groups is not walked cell by cell.
    for (const FormulaBlock* group : groupFormulas()) {
        const FormulaBlock& block = *group;
        const uint16_t r = block.formula.rw, c = block.formula.col;
        if (const FormulaBlock::KeptRecord* record = block.groupRecord()) {
            const RefU area = FormulaBlock::groupArea(*record);
            if (moves(area) > 1)
                throw xlerror("can't change part of an array");
            continue;
        }
        if (!block.sharedMaster || moves(block.shrFmla.ref) == 0)
            continue;
        // Every member of the group, the master too, reads as before
        // as a plain formula of its own.
        const RefU& ref = block.shrFmla.ref;
        for (uint32_t mr = ref.rwFirst; mr <= ref.rwLast && mr < SheetIndex::rowCount; ++mr) {
            const std::span<const uint32_t> row = _cells.rowWords(uint16_t(mr));
            for (uint32_t mc = ref.colFirst; mc <= ref.colLast && mc < row.size(); ++mc) {
                if (cellword::kind(row[mc]) != CellKind::Formula)
                    continue;
                const FormulaBlock& member = _formulas[cellword::index(row[mc])];
                uint16_t pr = 0, pc = 0;
                if (member.formula.sharedFormulaCell(pr, pc) && pr == r && pc == c)
                    plain.push_back({uint16_t(mr), uint16_t(mc), copiedFormula(member, uint16_t(mr), uint16_t(mc))});
            }
        }
    }
    for (Plain& p : plain)
        _formulas[cellword::index(_cells.cell(p.row, p.col))] = std::move(p.block);
}

template <class C>
void SheetImplT<C>::placeRecord(uint32_t word, uint16_t row, uint16_t col) {
    const uint32_t i = cellword::index(word);
    auto place = [&](auto& record) { record.rw = row, record.col = col; };
    switch (cellword::kind(word)) {
    case CellKind::Rk: place(_rks[i]); break;
    case CellKind::Number: place(_numbers[i]); break;
    case CellKind::LabelSst: place(_labelSsts[i]); break;
    case CellKind::Blank: place(_blanks[i]); break;
    case CellKind::BoolErr: place(_boolErrs[i]); break;
    case CellKind::Label: place(_labels[i]); break;
    case CellKind::Formula: place(_formulas[i].formula); break;
    case CellKind::None: break;
    }
}

template <class C>
template <class Test>
void SheetImplT<C>::removeComments(Test test) {
    std::vector<std::pair<uint16_t, uint16_t>> places;
    for (const Note& note : _notes)
        if (test(note.rw, note.col))
            places.emplace_back(note.rw, note.col);
    // The edit's own message stands whatever the removal records.
    const std::string kept = message();
    for (const auto& [row, col] : places)
        removeComment(row, col);
    message() = kept;
}

// ---------------------------------------------------------------- moving lines

template <class C>
void SheetImplT<C>::shiftCells(const LineShift& shift) {
    if (shift.rows) {
        auto moveRow = [&](uint32_t r) {
            if (!_cells.hasRow(uint16_t(r)))
                return;
            const int to = shift.map(int(r));
            if (to == LineShift::gone) {
                const std::span<const uint32_t> words = _cells.rowWords(uint16_t(r));
                for (uint16_t c = 0; c < words.size(); ++c)
                    if (cellword::present(words[c]))
                        countCell(uint16_t(r), c, -1);
                _cells.dropRow(uint16_t(r));
                return;
            }
            _cells.moveRow(uint16_t(r), uint16_t(to));
            const std::span<const uint32_t> words = _cells.rowWords(uint16_t(to));
            for (uint16_t c = 0; c < words.size(); ++c)
                if (cellword::present(words[c]))
                    placeRecord(words[c], uint16_t(to), c);
        };
        // Rows without a block have nothing to move: the walk skips them.
        if (shift.insert) {
            for (uint32_t r = _cells.previousRow(uint32_t(shift.max) + 1);
                 r < SheetIndex::rowCount && r >= uint32_t(shift.first); r = _cells.previousRow(r))
                moveRow(r);
        } else {
            for (uint32_t r = _cells.nextRow(uint32_t(shift.first)); r <= uint32_t(shift.max);
                 r = _cells.nextRow(r + 1))
                moveRow(r);
        }
        // The counts of the rows that went are gone: the rest move with their rows.
        if (shift.insert)
            _rowCells.shift(uint32_t(shift.first), shift.count());
        else
            _rowCells.shift(uint32_t(shift.last) + 1, -shift.count());
        return;
    }
    for (uint32_t r = _cells.nextRow(0); r < SheetIndex::rowCount; r = _cells.nextRow(r + 1)) {
        auto moveCell = [&](uint16_t c) {
            const uint32_t word = _cells.cell(uint16_t(r), c);
            if (!word)
                return;
            _cells.cellRef(uint16_t(r), c) = 0;
            const int to = shift.map(c);
            if (cellword::present(word))
                countCell(uint16_t(r), c, -1);
            if (to == LineShift::gone)
                return;
            if (cellword::present(word))
                countCell(uint16_t(r), uint16_t(to), 1);
            _cells.cellRef(uint16_t(r), uint16_t(to)) = word;
            placeRecord(word, uint16_t(r), uint16_t(to));
        };
        const uint16_t width = uint16_t(_cells.rowWords(uint16_t(r)).size());
        if (shift.insert) {
            for (int c = width; c-- > shift.first;)
                moveCell(uint16_t(c));
        } else {
            for (int c = shift.first; c < width; ++c)
                moveCell(uint16_t(c));
        }
    }
}

template <class C>
void SheetImplT<C>::shiftMerges(const LineShift& shift) {
    const int n = shift.count();
    std::vector<Ref8> lowerParts;
    // Each area is worked out from the band alone; false drops it.
    auto reshape = [&](Ref8& area) {
        uint16_t& lo = shift.rows ? area.rwFirst : area.colFirst;
        uint16_t& hi = shift.rows ? area.rwLast : area.colLast;
        // Inverted areas from files stay as they came.
        if (hi < shift.first || lo > hi)
            return true;
        if (shift.insert) {
            // No area reaches past the grid's edge after the insert: that
            // was refused before.
            if (lo >= shift.first) {
                lo = uint16_t(lo + n), hi = uint16_t(hi + n);
                return true;
            }
            // The inserted lines are not merged: the area ends before them
            // and its rest follows them.
            Ref8 lower = area;
            (shift.rows ? lower.rwFirst : lower.colFirst) = uint16_t(shift.last + 1);
            (shift.rows ? lower.rwLast : lower.colLast) = uint16_t(hi + n);
            lowerParts.push_back(lower);
            hi = uint16_t(shift.first - 1);
            return true;
        }
        if (lo > shift.last) {
            lo = uint16_t(lo - n), hi = uint16_t(hi - n);
            return true;
        }
        if (lo < shift.first) {
            hi = uint16_t(hi - (std::min<int>(hi, shift.last) - shift.first + 1));
            return true;
        }
        if (hi <= shift.last)
            return false;
        lo = uint16_t(shift.first), hi = uint16_t(hi - n);
        return true;
    };
    for (MergeCells& group : _mergeCells) {
        std::vector<Ref8> kept;
        kept.reserve(group.ranges.size());
        for (Ref8 area : group.ranges)
            if (reshape(area))
                kept.push_back(area);
        group.ranges = std::move(kept);
    }
    for (const Ref8& lower : lowerParts)
        appendMerge(lower);
    _mergeStamp.touch();
}

template <class C>
void SheetImplT<C>::shiftRowsAndCols(const LineShift& shift) {
    const int n = shift.count();
    if (shift.rows) {
        _rows.moveFrom(uint16_t(shift.first), [&](uint16_t row) { return shift.map(row); });
        return;
    }
    // Entries straddling the band's edges are split, so each moves whole or goes.
    splitColInfos(unsigned(shift.first));
    if (!shift.insert)
        splitColInfos(unsigned(shift.last) + 1);
    std::vector<ColInfo> kept;
    kept.reserve(_colInfos.size());
    for (ColInfo info : _colInfos) {
        if (info.colFirst <= info.colLast && info.colFirst >= shift.first) {
            if (shift.insert) {
                if (info.colFirst + n > shift.max)
                    continue;
                // An entry reaching past the grid's edge keeps reaching there.
                const int edge = std::max<int>(shift.max, info.colLast);
                info.colFirst = uint16_t(info.colFirst + n);
                info.colLast = uint16_t(std::min(info.colLast + n, edge));
            } else {
                if (info.colFirst <= shift.last)
                    continue;
                info.colFirst = uint16_t(info.colFirst - n), info.colLast = uint16_t(info.colLast - n);
            }
        }
        kept.push_back(info);
    }
    _colInfos = std::move(kept);
    _colXf.fill(-1);
    for (const ColInfo& info : _colInfos)
        for (unsigned c = info.colFirst; c <= info.colLast && c <= unsigned(maxCol); ++c)
            _colXf[c] = info.ixfe;
}

template <class C>
void SheetImplT<C>::refusePushingOff(const LineShift& shift) const {
    // The lines an insert pushes off are the grid's last count(); only cells,
    // comments and merged areas there are asked for, not the sheet.
    const char* offGrid = shift.rows ? binaryGrid.rowMessage : binaryGrid.colMessage;
    const uint32_t firstOff = uint32_t(shift.max - shift.count() + 1);
    if ((shift.rows ? _rowCells.end() : _colCells.end()) > firstOff)
        throw xlerror(offGrid);
    for (const Note& note : _notes)
        if ((shift.rows ? note.rw : note.col) >= firstOff)
            throw xlerror(offGrid);
    for (const MergeCells& group : _mergeCells)
        for (const Ref8& area : group.ranges) {
            const unsigned lo = shift.rows ? area.rwFirst : area.colFirst;
            const unsigned hi = shift.rows ? area.rwLast : area.colLast;
            // Inverted areas from files stay as they came.
            if (lo <= hi && hi >= firstOff)
                throw xlerror(offGrid);
        }
}

template <class C>
void SheetImplT<C>::shiftLines(const LineShift& shift, bool updateNamedRanges) {
    // Everything that can fail runs before the first change. An insert that
    // would push a cell, a comment or a part of a merged area off the grid is
    // refused, as Excel refuses it; the formats of empty rows and columns
    // pushed off go.
    if (shift.insert)
        refusePushingOff(shift);
    std::optional<NamedRanges> names;
    if (updateNamedRanges)
        names.emplace(namedRanges());
    prepareFormulaGroups([&](const RefU& area) {
        const auto [a, b] = onAxis(shift, area);
        return cutsApart(shift, a, b) ? 2 : b >= unsigned(shift.first) ? 1 : 0;
    });

    std::vector<MovingGroup> groups;
    for (const FormulaBlock* group : groupFormulas()) {
        const FormulaBlock& block = *group;
        const FormulaBlock::KeptRecord* record = block.groupRecord();
        if (!record)
            continue;
        const RefU area = FormulaBlock::groupArea(*record);
        if (area.rwFirst > area.rwLast || area.colFirst > area.colLast)
            continue;
        const int from = int(onAxis(shift, area).first);
        const int to = shift.map(from);
        if (to != from && to != LineShift::gone)
            groups.push_back({block.formula.rw, block.formula.col, area});
    }

    auto lineOf = [&](uint16_t row, uint16_t col) { return int(shift.rows ? row : col); };
    removeComments([&](uint16_t row, uint16_t col) { return shift.map(lineOf(row, col)) == LineShift::gone; });
    shiftCells(shift);

    const int delta = shift.insert ? shift.count() : -shift.count();
    MemoryPool& pool = _book->memoryPool();
    for (MovingGroup& g : groups) {
        const uint16_t mr = uint16_t(shift.rows ? g.row + delta : g.row);
        const uint16_t mc = uint16_t(shift.rows ? g.col : g.col + delta);
        if (shift.rows)
            g.area.rwFirst = uint16_t(g.area.rwFirst + delta), g.area.rwLast = uint16_t(g.area.rwLast + delta);
        else
            g.area.colFirst = uint8_t(g.area.colFirst + delta), g.area.colLast = uint8_t(g.area.colLast + delta);
        for (uint32_t r = g.area.rwFirst; r <= g.area.rwLast; ++r)
            for (uint32_t c = g.area.colFirst; c <= g.area.colLast; ++c) {
                FormulaBlock* member = formulaBlockAt(uint16_t(r), uint16_t(c));
                if (!member || !pointsAt(member->formula.formula, g.row, g.col))
                    continue;
                FormulaBytes& f = member->formula.formula;
                // New bytes: copies of the sheet share the old ones.
                uint8_t* bytes = pool.alloc(f.length);
                std::copy(f.bytes, f.bytes + f.length, bytes);
                le::store16(bytes + 1, mr);
                le::store16(bytes + 3, mc);
                f.bytes = bytes;
            }
        if (FormulaBlock* master = formulaBlockAt(mr, mc))
            for (FormulaBlock::KeptRecord& kept : master->kept)
                if (&kept == master->groupRecord()) {
                    le::store16(kept.data.data(), g.area.rwFirst);
                    le::store16(kept.data.data() + 2, g.area.rwLast);
                    kept.data[4] = g.area.colFirst;
                    kept.data[5] = g.area.colLast;
                }
    }

    _notes.touch();  // notes move to other cells
    for (Note& note : _notes) {
        const int from = lineOf(note.rw, note.col);
        const int to = shift.map(from);
        if (to == LineShift::gone || to == from)
            continue;
        (shift.rows ? note.rw : note.col) = uint16_t(to);
        if (OfficeArtClientAnchorSheet* box = _drawing.commentAnchor(note.idObj))
            moveBox(*box, shift.rows, to - from, shift.max);
    }
    shiftMerges(shift);
    shiftRowsAndCols(shift);
    updateOutlineLevels();
    if (names)
        names->shift(uint16_t(shift.first), uint16_t(shift.last), shift.rows, shift.insert);
}

// ---------------------------------------------------------------- operations

template <class C>
bool SheetImplT<C>::clear(int rowFirst, int rowLast, int colFirst, int colLast) {
    return guarded(message(), [&] {
        if (rowLast < rowFirst)
            throw xlerror("rowLast must be greater than or equal to rowFirst");
        if (colLast < colFirst)
            throw xlerror("colLast must be greater than or equal to colFirst");
        // Only the part of the area on the grid is cleared: an area wholly
        // off it clears nothing.
        if (rowLast < 0 || rowFirst > maxRow || colLast < 0 || colFirst > maxCol)
            return true;
        const uint16_t r1 = uint16_t(std::clamp(rowFirst, 0, maxRow)), r2 = uint16_t(std::clamp(rowLast, 0, maxRow));
        const uint16_t c1 = uint16_t(std::clamp(colFirst, 0, maxCol)), c2 = uint16_t(std::clamp(colLast, 0, maxCol));
        auto inside = [&](unsigned r, unsigned c) { return r >= r1 && r <= r2 && c >= c1 && c <= c2; };
        prepareFormulaGroups([&](const RefU& area) {
            const bool meets = area.rwFirst <= r2 && area.rwLast >= r1 && area.colFirst <= c2 && area.colLast >= c1;
            if (!meets)
                return 0;
            return inside(area.rwFirst, area.colFirst) && inside(area.rwLast, area.colLast) ? 1 : 2;
        });
        // The cells that go, counted by column over the area and by row.
        std::array<int, SheetIndex::colCount> goneInCol{};
        for (uint32_t r = _cells.nextRow(r1); r <= r2; r = _cells.nextRow(r + 1)) {
            const uint32_t width = uint32_t(_cells.rowWords(uint16_t(r)).size());
            int goneInRow = 0;
            for (uint32_t c = c1; c <= c2 && c < width; ++c) {
                uint32_t& word = _cells.cellRef(uint16_t(r), uint16_t(c));
                if (cellword::present(word))
                    ++goneInRow, ++goneInCol[c];
                word = 0;
            }
            _rowCells.add(r, -goneInRow);
        }
        for (uint32_t c = c1; c <= c2; ++c)
            _colCells.add(c, -goneInCol[c]);
        removeComments([&](uint16_t row, uint16_t col) { return inside(row, col); });
        // The merged areas the rectangle meets go; their cells outside it stay.
        takeMerges(Ref8(r1, c1, r2, c2));
        // Rows left without cells give up their blocks, and their entries
        // when these say nothing more.
        _cells.compact(r1, r2);
        dropPlainRows(r1, r2);
        return true;
    });
}

namespace {

// The checks of a band of rows or columns, in the order the edits give them.
void checkBand(bool rows, int first, int last, int limit) {
    const std::string line = rows ? "row" : "col";
    const std::string range = " must be in range 0-" + std::to_string(limit);
    if (first < 0 || first > limit)
        throw xlerror(line + "First" + range);
    if (last < 0 || last > limit)
        throw xlerror(line + "Last" + range);
    if (last < first)
        throw xlerror(line + "Last must be greater than or equal to " + line + "First");
}

}  // namespace

template <class C>
bool SheetImplT<C>::insertRow(int rowFirst, int rowLast, bool updateNamedRanges) {
    return guarded(message(), [&] {
        checkBand(true, rowFirst, rowLast, maxRow);
        shiftLines(LineShift{true, true, rowFirst, rowLast, maxRow}, updateNamedRanges);
        return true;
    });
}

template <class C>
bool SheetImplT<C>::removeRow(int rowFirst, int rowLast, bool updateNamedRanges) {
    return guarded(message(), [&] {
        checkBand(true, rowFirst, rowLast, maxRow);
        shiftLines(LineShift{true, false, rowFirst, rowLast, maxRow}, updateNamedRanges);
        return true;
    });
}

template <class C>
bool SheetImplT<C>::insertCol(int colFirst, int colLast, bool updateNamedRanges) {
    return guarded(message(), [&] {
        checkBand(false, colFirst, colLast, maxCol);
        shiftLines(LineShift{false, true, colFirst, colLast, maxCol}, updateNamedRanges);
        return true;
    });
}

template <class C>
bool SheetImplT<C>::removeCol(int colFirst, int colLast, bool updateNamedRanges) {
    return guarded(message(), [&] {
        checkBand(false, colFirst, colLast, maxCol);
        shiftLines(LineShift{false, false, colFirst, colLast, maxCol}, updateNamedRanges);
        return true;
    });
}

}  // namespace tabulix
