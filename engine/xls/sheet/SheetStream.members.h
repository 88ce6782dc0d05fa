// SheetImplT: reading a sheet's substream of the workbook stream into the
// sheet, and writing it back in one fixed record order. Records the sheet
// does not interpret are kept as bytes and written back; a substream that is
// not a worksheet (a chart or macro sheet) is kept whole.
#include "engine/xls/sheet/SheetImplT.h"

#include "engine/LittleEndian.h"
#include "engine/xlerror.h"
#include "engine/xls/BookImplT.h"
#include "engine/xls/Xls.h"
#include "engine/xls/formula/Biff5Expression.h"
#include "engine/xls/records/RecordIo.h"
#include "engine/xls/sheet/CellCounts.h"
#include "platform/memory/LargePages.h"
#include "platform/memory/Prefault.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tabulix {

namespace {

constexpr uint16_t recPls = 0x004D;
constexpr uint16_t recCountry = 0x008C;
constexpr uint16_t recRString = 0x00D6;

// Records the sheet keeps as bytes, one of each, written in fixed places.
enum SingleSlot : uint8_t { headerFooter, sortSlot, dropDownObjIds, autoFilterInfo, entExU2, dCon, plv, codeName };
constexpr uint16_t singleIds[SheetImplT<char16_t>::singleRecordCount] = {0x089C, 0x0090, 0x0874, 0x009D,
                                                                        0x01C2, 0x0050, 0x088B, 0x01BA};

int singleSlotOf(uint16_t id) {
    for (int i = 0; i < SheetImplT<char16_t>::singleRecordCount; ++i)
        if (singleIds[i] == id)
            return i;
    return -1;
}

// A cell record of a selected row joins the table of its kind and the
// cell's index word points at it; an earlier record of the cell stays in
// its table, unreferenced.
// Inlined into each case: for a sheet of plain cells it is most of the
// load, and the switch is too large for the compiler to take it in unasked.
template <class Selected>
struct CellPlacer {
    SheetIndex& cells;
    const Selected& selected;

    template <class Table, class Record>
    [[gnu::always_inline]] void operator()(Table& table, CellKind kind, Record record) const {
        if (!selected(record.rw))
            return;
        if (record.col > SheetImplT<char16_t>::maxCol)
            SheetIndex::throwBadCol();
        if (table.size() > cellword::maxIndex)
            throw xlerror("too many cell records in the sheet");
        uint32_t& word = cells.cellRef(record.rw, record.col);
        table.push_back(std::move(record));
        word = cellword::make(kind, uint32_t(table.size() - 1));
    }
};

}  // namespace

template <class C>
void SheetImplT<C>::load(Xls& xls, int firstRow, int lastRow, bool skipBlanks) {
    // The records read take the place of the sheet's in the book's count of
    // shared strings, also when the read fails half way.
    struct Recount {
        SheetImplT& sheet;
        bool counted;
        ~Recount() { sheet.countStrings(counted); }
    } recount{*this, _stringsCounted};
    countStrings(false);
    _cells.clear();
    _rowCells.clear(), _colCells.clear();
    _rks.clear(), _numbers.clear(), _labelSsts.clear(), _labels.clear(), _boolErrs.clear(), _blanks.clear();
    _formulas.clear(), _rows.clear(), _colInfos.clear(), _mergeCells.clear(), _selections.clear();
    _groupFormulas.clear();
    _mergeStamp.touch();
    _records.clear();
    _hyperlinks.clear(), _feats.clear(), _tables.clear(), _notes.clear();
    _nextObjId = 0;
    _colXf.fill(-1);
    _standardWidth = StandardWidth{};

    const bool biff5 = _book->isBiff5();
    const bool allRows = firstRow == -1 && lastRow == -1;
    if (allRows) {
        // Every cell record ahead joins its table: each table is sized once,
        // and filled whole.
        const CellCounts n = CellCounts::ahead(xls);
        _rks.reserve(n.rk), _numbers.reserve(n.number), _labelSsts.reserve(n.labelSst);
        _labels.reserve(n.label), _boolErrs.reserve(n.boolErr), _formulas.reserve(n.formula);
        _rows.reserve(n.row);
        if (!skipBlanks)
            _blanks.reserve(n.blank);
        // The cell tables of 2 MiB and more are on huge pages already.
        memory::adviseLargePages(_labels), memory::adviseLargePages(_formulas), memory::adviseLargePages(_rows.entries());
    }
    auto selected = [&](uint16_t row) {
        return allRows || ((firstRow == -1 || int(row) >= firstRow) && (lastRow == -1 || int(row) < lastRow));
    };
    auto keep = [&](uint16_t id, uint16_t size) {
        RawRecord& raw = _records.emplace_back();
        raw.id = id;
        raw.read(xls, size);
    };
    // A BIFF5 worksheet's embedded charts keep BIFF5 layouts that the BIFF8
    // file the save writes cannot hold: they are not kept.
    auto keepNested = [&](uint16_t id, uint16_t size) {
        if (biff5 && _bof.type() == Bof::worksheet)
            skipRaw(xls, size);
        else
            keep(id, size);
    };

    // The substream's own BOF decides whether its records are interpreted.
    // Substreams nested in it (embedded charts) are kept record by record,
    // and their BOF never replaces the sheet's.
    bool ownBof = false, ownEof = false;
    unsigned nested = 0;
    while (!xls.eof()) {
        uint16_t id = 0, size = 0;
        if (xls.readRaw16(id) != 2 || xls.readRaw16(size) != 2)
            throw xlerror("Worksheet: file is corrupt");
        // A substream only kept as bytes (an embedded chart, or a sheet that
        // is no worksheet) keeps whatever it holds up to its EOF.
        const bool keptAsBytes = ownBof && (nested > 0 || _bof.type() != Bof::worksheet);
        if (id == 0 && !keptAsBytes)
            throw xlerror("read error: record id can't be 0");
        if (id == Bof::id && !ownBof) {
            xls.markPosition(0);
            _bof.read(xls, size);
            ownBof = true;
            if (_bof.type() != Bof::worksheet) {
                // Kept whole, its BOF as the bytes read.
                xls.rewindToMark();
                keep(id, size);
            }
            continue;
        }
        if (!ownBof)
            throw xlerror("Worksheet: file is corrupt");
        if (id == Bof::id) {
            ++nested;
            keepNested(id, size);
            continue;
        }
        if (id == Bof::eofId) {
            if (nested > 0) {
                --nested;
                keepNested(id, size);
                continue;
            }
            if (size != 0)
                throw xlerror("EOF size is incorrect");
            if (_bof.type() != Bof::worksheet)
                _records.push_back(RawRecord{Bof::eofId, {}});
            ownEof = true;
            break;
        }
        if (_bof.type() != Bof::worksheet || nested > 0) {
            keepNested(id, size);
            continue;
        }
        dispatch(xls, id, size, selected, skipBlanks, biff5);
    }

    if (!ownBof)
        throw xlerror("Worksheet: file is corrupt");
    if (!ownEof)
        closeCutSubstreams(nested, biff5);
    _records.shrink_to_fit();
    _plainMasters.clear();
    _plainMasters.shrink_to_fit();
    countAllCells();
}

template <class C>
void SheetImplT<C>::closeCutSubstreams(unsigned nested, bool biff5) {
    const bool worksheet = _bof.type() == Bof::worksheet;
    // A worksheet writes its own EOF, and a BIFF5 one keeps no nested substream.
    if (worksheet && (nested == 0 || biff5))
        return;
    // The zeros that pad a workbook stream read as empty records of id 0 in a
    // substream kept as bytes; they are no part of it.
    while (!_records.empty() && _records.back().id == 0 && _records.back().data.empty())
        _records.pop_back();
    // Each substream is written back whole, with its EOF: what follows it in
    // the saved stream (the next sheet, or the save's own padding) is never
    // read as its records.
    _records.insert(_records.end(), nested, RawRecord{Bof::eofId, {}});
    if (!worksheet)
        _records.push_back(RawRecord{Bof::eofId, {}});
}

template <class C>
bool SheetImplT<C>::biff8Tokens(FormulaBlock& block, Xls& xls) {
    // A member of a shared or array formula whose master had no BIFF8 form
    // has none either.
    auto isPlainMaster = [&](uint16_t row, uint16_t col) {
        return std::find(_plainMasters.begin(), _plainMasters.end(), uint32_t(row) << 8 | col) != _plainMasters.end();
    };
    uint16_t row = 0, col = 0;
    const bool member = block.formula.sharedFormulaCell(row, col);
    const bool master = block.sharedMaster || block.keptRecord(FormulaBlock::arrayId);
    if (member && !master)
        return !isPlainMaster(row, col);
    if (biff8FormulaBlock(block, _book->memoryPool(), xls.codePage(),
                          [this](SheetSpan span) { return _book->supBooks().sheetReference(span); }))
        return !member || !isPlainMaster(row, col);
    if (master)
        _plainMasters.push_back(uint32_t(block.formula.rw) << 8 | block.formula.col);
    return false;
}

template <class C>
template <class Selected>
void SheetImplT<C>::dispatch(Xls& xls, uint16_t id, uint16_t size, const Selected& selected, bool skipBlanks,
                             bool biff5) {
    const CellPlacer<Selected> cell{_cells, selected};
    switch (id) {
    case Formula::id: {
        // The group reads the records that belong to the formula cell too.
        FormulaBlock block;
        block.read(xls, size, _book->memoryPool(), biff5);
        if (!selected(block.formula.rw))
            break;
        if (block.formula.col > maxCol)
            SheetIndex::throwBadCol();
        if (biff5 && !biff8Tokens(block, xls)) {
            // No BIFF8 form: the cell keeps the result last computed.
            const Formula& f = block.formula;
            CellHeader at;
            at.rw = f.rw, at.col = f.col, at.ixfe = f.ixfe;
            switch (f.resultType()) {
            case TypeNumber: {
                Number n;
                static_cast<CellHeader&>(n) = at;
                n.num = f.number();
                cell(_numbers, CellKind::Number, n);
                break;
            }
            case TypeString: {
                LabelSst text;
                static_cast<CellHeader&>(text) = at;
                const XLUnicodeString s = f.stringValue();
                std::u16string chars(s.characters ? s.characters : u"", s.characters ? s.count : 0);
                text.isst = _book->sst().add(chars.c_str(), false);
                cell(_labelSsts, CellKind::LabelSst, text);
                break;
            }
            case TypeBoolean:
            case TypeError: {
                BoolErr value;
                static_cast<CellHeader&>(value) = at;
                if (f.resultType() == TypeBoolean)
                    value.setBoolean(f.resultByte() != 0);
                else
                    value.setError(f.resultByte());
                cell(_boolErrs, CellKind::BoolErr, value);
                break;
            }
            default: {
                Blank blank;
                static_cast<CellHeader&>(blank) = at;
                cell(_blanks, CellKind::Blank, blank);
            }
            }
            break;
        }
        placeFormula(std::move(block));
        break;
    }
    case SheetDrawing::id: _drawing.read(xls, size); break;
    case Uncalced::id: _uncalced.read(xls, size), _uncalcedPresent = 1; break;
    case CalcCount::id: _calcCount.read(xls, size); break;
    case CalcMode::id: _calcMode.read(xls, size); break;
    case CalcRefMode::id: _refMode.read(xls, size); break;
    case CalcDelta::id: _calcDelta.read(xls, size); break;
    case CalcIter::id: _calcIter.read(xls, size); break;
    case 0x0012: case 0x0013: case 0x0063: case 0x00DD: _protection.read(xls, id, size); break;
    case 0x0014: case 0x0015: case 0x0083: case 0x0084: case 0x00A1:
        _pageSetup.read(xls, id, size, biff5);
        break;
    case VerticalPageBreaks::id: _vertPageBreaks.read(xls, size); break;
    case HorizontalPageBreaks::id: _horzPageBreaks.read(xls, size); break;
    case Selection::id: _selections.emplace_back().read(xls, size); break;
    case PrintRowCol::id: _printRowCol.read(xls, size); break;
    case PrintGrid::id: _printGrid.read(xls, size); break;
    case Pane::id: _pane.read(xls, size); break;
    case DefColWidth::id: _defColWidth.read(xls, size); break;
    case CalcSaveRecalc::id: _saveRecalc.read(xls, size); break;
    case ColInfo::id: {
        ColInfo& info = _colInfos.emplace_back();
        info.read(xls, size);
        for (unsigned c = info.colFirst; c <= info.colLast && c <= unsigned(binaryGrid.cols()); ++c)
            _colXf[c] = info.ixfe;
        break;
    }
    case Guts::id: _guts.read(xls, size); break;
    case recCountry: _book->readSheetCountry(xls, size); break;
    case WsBool::id: _wsBool.read(xls, size); break;
    case GridSet::id: _gridSet.read(xls, size); break;
    case StandardWidth::id: _standardWidth.read(xls, size); break;
    case Scl::id: _scl.read(xls, size); break;
    case MulRk::id: {
        MulRk mul;
        mul.read(xls, size);
        for (size_t i = 0; i < mul.entries.size(); ++i) {
            RK rk;
            rk.rw = mul.rw, rk.col = uint16_t(mul.colFirst + i), rk.ixfe = mul.entries[i].ixfe;
            rk.rk = mul.entries[i].rk;
            if (mul.colFirst + i > size_t(maxCol))
                SheetIndex::throwBadCol();
            cell(_rks, CellKind::Rk, rk);
        }
        break;
    }
    case MulBlank::id: {
        MulBlank mul;
        mul.read(xls, size);
        if (skipBlanks)
            break;
        for (size_t i = 0; i < mul.ixfes.size(); ++i) {
            Blank blank;
            blank.rw = mul.rw, blank.col = uint16_t(mul.colFirst + i), blank.ixfe = mul.ixfes[i];
            if (mul.colFirst + i > size_t(maxCol))
                SheetIndex::throwBadCol();
            cell(_blanks, CellKind::Blank, blank);
        }
        break;
    }
    case MergeCells::id:
        _mergeCells.emplace_back().read(xls, size);
        _mergeStamp.touch();
        break;
    case PhoneticInfo::id: _phoneticInfo.read(xls, size); break;
    case LabelSst::id: {
        LabelSst rec;
        rec.read(xls, size);
        if (rec.isst >= _book->sst().strMap.size())
            throw xlerror("LabelSst: sst index is out of range");
        cell(_labelSsts, CellKind::LabelSst, rec);
        break;
    }
    case Dimensions::id: _dimensions.read(xls, size); break;
    case Blank::id: {
        Blank rec;
        rec.read(xls, size);
        if (!skipBlanks)
            cell(_blanks, CellKind::Blank, rec);
        break;
    }
    case Number::id: {
        Number rec;
        rec.read(xls, size);
        cell(_numbers, CellKind::Number, rec);
        break;
    }
    case Label::id: {
        Label rec(biff5, _book->memoryPool());
        rec.read(xls, size);
        cell(_labels, CellKind::Label, std::move(rec));
        break;
    }
    case recRString: {
        // A text cell with formatting runs: the book's shared strings keep
        // the runs, as BIFF8 saves such a cell.
        MemoryPool& pool = _book->memoryPool();
        uint16_t remaining = size;
        LabelSst rec;
        if (remaining < CellHeader::size || rec.CellHeader::read(xls) != CellHeader::size)
            throw xlerror("RString size is incorrect");
        remaining = uint16_t(remaining - CellHeader::size);
        XLUnicodeString text;
        text.read(xls, biff5, false, pool, remaining);
        uint16_t runCount = 0;
        uint8_t b[4] = {};
        if (biff5) {
            if (xls.readWithContinueRecords(b, 1, remaining) != 1)
                throw xlerror("RString size is incorrect");
            runCount = b[0];
        } else if (xls.readInt16(runCount, remaining) != 2) {
            throw xlerror("RString size is incorrect");
        }
        auto* format = new ExtStringFormat<char16_t>;
        pool.keep(format);
        const unsigned runSize = biff5 ? 2 : 4;
        for (uint16_t i = 0; i < runCount; ++i) {
            if (xls.readWithContinueRecords(b, runSize, remaining) != runSize)
                throw xlerror("RString size is incorrect");
            format->runs.push_back(biff5 ? FormatRun{b[0], b[1]} : FormatRun{le::load16(b), le::load16(b + 2)});
        }
        if (skipRaw(xls, remaining) != remaining)
            throw xlerror("RString size is incorrect");
        XLUnicodeRichExtendedString entry;
        entry.flags = (text.flags & fHighByte) | XLUnicodeRichExtendedString::fRichSt;
        entry.characters = text.characters ? text.characters : pool.allocWide(1);
        entry.characters[text.characters ? text.count : 0] = 0;
        entry.format = format;
        if (!selected(rec.rw))
            break;
        bool isNew = false;
        SST& sst = _book->sst();
        rec.isst = sst.strMap.add(entry, false, isNew);
        ++sst.total;
        if (isNew)
            ++sst.unique;
        cell(_labelSsts, CellKind::LabelSst, rec);
        break;
    }
    case BoolErr::id: {
        BoolErr rec;
        rec.read(xls, size);
        cell(_boolErrs, CellKind::BoolErr, rec);
        break;
    }
    case Row::id: {
        Row row;
        row.read(xls, size);
        if (selected(row.rw)) {
            _rows.push_back(row);
            _cells.expectWidth(row.rw, row.colMac);
        }
        break;
    }
    case Index::id: _indexRecord.read(xls, size, biff5); break;
    case DefaultRowHeight::id: _defaultRowHeight.read(xls, size); break;
    case Window2::id: _window2.read(xls, size); break;
    case RK::id: {
        RK rec;
        rec.read(xls, size);
        cell(_rks, CellKind::Rk, rec);
        break;
    }
    case SheetExt::id: _sheetExt.read(xls, size); break;
    case HLink::id: _hyperlinks.emplace_back().read(xls, size); break;
    case Note::id: {
        Note note;
        note.read(xls, size, _book->memoryPool(), biff5);
        // A BIFF5 note's text goes on in NOTE records of row 0xFFFF.
        if (!biff5 || note.rw != 0xFFFF)
            _notes.push_back(std::move(note));
        else if (!_notes.empty())
            _notes.back().text += note.text;
        break;
    }
    case HLink::tooltipId:
        // A tooltip belongs to the hyperlink in front of it.
        if (_hyperlinks.empty()) {
            RawRecord& raw = _records.emplace_back();
            raw.id = id;
            raw.read(xls, size);
        } else {
            _hyperlinks.back().readTooltip(xls, size);
        }
        break;
    case FeatHdr::id: _feats.emplace_back().read(xls, size); break;
    case FeatHdr11::id: _tables.emplace_back().read(xls, size, _book->memoryPool()); break;
    case DBCell::id: {
        // Row block offsets mean nothing once the sheet is rewritten.
        DBCell dbCell;
        dbCell.read(xls, size);
        break;
    }
    default: {
        if (int slot = singleSlotOf(id); slot >= 0) {
            // A second record of the kind replaces the first.
            _singleRecords[slot].id = id;
            _singleRecords[slot].read(xls, size);
            break;
        }
        // Other records of a BIFF5 sheet (its own link table, drawing
        // objects, pictures) have BIFF5 layouts the BIFF8 save cannot hold.
        if (biff5) {
            skipRaw(xls, size);
            break;
        }
        RawRecord& raw = _records.emplace_back();
        raw.id = id;
        raw.read(xls, size);
    }
    }
}

template <class C>
void SheetImplT<C>::save(Xls& xls) {
    if (_bof.type() != Bof::worksheet) {
        for (const RawRecord& raw : _records)
            raw.write(xls);
        return;
    }
    // The tables take no more pages than their records while the save's
    // buffers are added.
    _rks.trim(), _numbers.trim(), _labelSsts.trim(), _blanks.trim(), _boolErrs.trim();
    // The records below are written in their BIFF8 forms, whatever the
    // version of the file the sheet came from.
    Bof bof = _bof;
    bof.vers = 0x0600;
    bof.write(xls);
    if (_uncalcedPresent)
        _uncalced.write(xls);
    // No DBCELL record is written: offsets to the file's old ones would
    // point into other records.
    _indexRecord.dbCellOffsets.clear();
    _indexRecord.write(xls);
    _calcMode.write(xls);
    _calcCount.write(xls);
    _refMode.write(xls);
    _calcIter.write(xls);
    _calcDelta.write(xls);
    _saveRecalc.write(xls);
    _printRowCol.write(xls);
    _printGrid.write(xls);
    _gridSet.write(xls);
    _guts.write(xls);
    _defaultRowHeight.write(xls);
    _wsBool.write(xls);
    if (!_horzPageBreaks.breaks.empty())
        _horzPageBreaks.write(xls);
    if (!_vertPageBreaks.breaks.empty())
        _vertPageBreaks.write(xls);
    _pageSetup.write(xls);
    writeSingle(xls, headerFooter);
    _protection.write(xls);
    _defColWidth.write(xls);

    std::stable_sort(_colInfos.begin(), _colInfos.end(),
                     [](const ColInfo& a, const ColInfo& b) { return a.colFirst < b.colFirst; });
    _colXf.fill(-1);
    for (const ColInfo& info : _colInfos) {
        info.write(xls);
        for (unsigned c = info.colFirst; c <= info.colLast && c <= unsigned(binaryGrid.cols()); ++c)
            _colXf[c] = info.ixfe;
    }

    for (int slot : {sortSlot, dropDownObjIds, autoFilterInfo})
        writeSingle(xls, slot);
    updateDimensions();
    _dimensions.write(xls);
    writeRowsAndCells(xls);
    writeSingle(xls, entExU2);
    _drawing.write(xls);
    for (const Note& note : _notes)
        note.write(xls);
    writeSingle(xls, dCon);
    _window2.write(xls);
    writeSingle(xls, plv);
    if (_scl.zoom() != 100)
        _scl.write(xls);
    _pane.write(xls);
    for (const Selection& selection : _selections)
        selection.write(xls);
    _standardWidth.write(xls);
    // A group whose areas all went writes nothing: readers take an empty
    // MERGEDCELLS for damage.
    for (const MergeCells& merge : _mergeCells)
        if (!merge.ranges.empty())
            merge.write(xls);
    _phoneticInfo.write(xls);
    for (const HLink& link : _hyperlinks)
        link.write(xls);
    writeSingle(xls, codeName);
    _sheetExt.write(xls);
    for (const RawRecord& raw : _records)
        if (raw.id != recPls)
            raw.write(xls);
    for (const FeatGroup& group : _feats)
        group.write(xls);
    for (const TableGroup& group : _tables)
        group.write(xls);
    xls.writeRecordHeader(Bof::eofId, 0);
}

template <class C>
void SheetImplT<C>::writeSingle(Xls& xls, int slot) const {
    if (_singleRecords[slot].id != 0)
        _singleRecords[slot].write(xls);
}

template <class C>
void SheetImplT<C>::writeRowsAndCells(Xls& xls) {
    // Every row with cells has an entry; rows grouped, hidden or sized out
    // of order are written in row order, as readers expect.
    uint32_t missing = 0;
    for (uint32_t r = _cells.nextRow(0); r < SheetIndex::rowCount; r = _cells.nextRow(r + 1))
        missing += !_rows.find(uint16_t(r));
    _rows.reserveMore(missing);
    for (uint32_t r = _cells.nextRow(0); missing > 0 && r < SheetIndex::rowCount; r = _cells.nextRow(r + 1))
        if (!_rows.find(uint16_t(r))) {
            addRowEntry(uint16_t(r));
            --missing;
        }
    _rows.sortByRow();
    // The ROW records go straight into the output buffer, a run of rows at a
    // time; a run that finds too little room goes through the writer.
    constexpr size_t rowRun = 256;
    for (size_t i = 0; i < _rows.size();) {
        const size_t run = std::min(_rows.size() - i, rowRun);
        uint8_t* const room = xls.appendRoom(run * Row::recordBytes);
        const size_t n = room ? run : 1;
        for (size_t k = 0; k < n; ++k) {
            Row& row = _rows[i + k];
            row.colMic = _cells.firstCol(row.rw);
            row.colMac = _cells.lastCol(row.rw);
            if (room)
                row.store(room + k * Row::recordBytes);
            else
                row.write(xls);
        }
        if (room)
            xls.appended(run * Row::recordBytes);
        i += n;
    }

    // The fixed-size records of a row go straight into the output buffer,
    // with one check for room; a record of another size, or one that finds
    // too little room, goes through the writer.
    const auto store = [&](uint32_t word, uint8_t* out) -> uint8_t* {
        const uint32_t at = cellword::index(word);
        switch (cellword::kind(word)) {
        case CellKind::Rk: _rks[at].store(out); return out + RK::recordBytes;
        case CellKind::Number: _numbers[at].store(out); return out + Number::recordBytes;
        case CellKind::LabelSst: _labelSsts[at].store(out); return out + LabelSst::recordBytes;
        case CellKind::Blank: _blanks[at].store(out); return out + Blank::recordBytes;
        case CellKind::BoolErr: _boolErrs[at].store(out); return out + BoolErr::recordBytes;
        default: return nullptr;
        }
    };
    const auto write = [&](uint32_t word) {
        const uint32_t at = cellword::index(word);
        switch (cellword::kind(word)) {
        case CellKind::Rk: _rks[at].write(xls); break;
        case CellKind::Number: _numbers[at].write(xls); break;
        case CellKind::LabelSst: _labelSsts[at].write(xls); break;
        case CellKind::Blank: _blanks[at].write(xls); break;
        case CellKind::BoolErr: _boolErrs[at].write(xls); break;
        case CellKind::Label: _labels[at].write(xls); break;
        case CellKind::Formula: _formulas[at].write(xls); break;
        case CellKind::None: break;
        }
    };
    constexpr uint64_t largestStored = std::max({RK::recordBytes, Number::recordBytes, LabelSst::recordBytes,
                                                 Blank::recordBytes, BoolErr::recordBytes});
    for (uint32_t r = _cells.nextRow(0); r < SheetIndex::rowCount; r = _cells.nextRow(r + 1)) {
        const std::span<const uint32_t> words = _cells.rowWords(uint16_t(r));
        for (size_t col = 0; col < words.size();) {
            if (uint8_t* const room = xls.appendRoom(largestStored * (words.size() - col))) {
                uint8_t* out = room;
                for (; col < words.size(); ++col) {
                    if (!cellword::present(words[col]))
                        continue;
                    uint8_t* const next = store(words[col], out);
                    if (!next)
                        break;
                    out = next;
                }
                xls.appended(uint64_t(out - room));
                if (col == words.size())
                    break;
            }
            if (cellword::present(words[col]))
                write(words[col]);
            ++col;
        }
    }
}

}  // namespace tabulix
