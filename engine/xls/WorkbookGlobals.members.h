// BookImplT: the workbook globals substream. The load loop dispatches each
// globals record to what holds it (records it does not interpret are kept
// and written back), then reads the sheet substreams that follow; the save
// writes the globals in one fixed order, every sheet substream behind them,
// and patches each BOUNDSHEET with the stream offset of its sheet's BOF.
#include "engine/xls/BookImplT.h"
#include "engine/xls/drawing/BookShapeIds.h"
#include "engine/xls/formula/Biff5Expression.h"
#include "engine/xls/names/BuiltinNameScopes.h"
#include "engine/xls/names/ExternSheet.h"
#include "engine/xls/names/Lbl.h"
#include "engine/xls/names/SheetListChanges.h"
#include "engine/xls/names/SupBook.h"
#include "engine/LittleEndian.h"
#include "engine/xls/records/RecordIo.h"

#include "engine/xls/sheet/SheetImplT.h"
#include "engine/xlerror.h"

#include <algorithm>
#include <array>

namespace tabulix {

namespace {

constexpr uint16_t recFilePass = 0x002F;
constexpr uint16_t recCodePage = 0x0042;
constexpr uint16_t recWindow1 = 0x003D;
constexpr uint16_t recDate1904 = 0x0022;
constexpr uint16_t recBoundSheet = 0x0085;
constexpr uint16_t recTemplate = 0x0060;
constexpr uint16_t recInterfaceEnd = 0x00E2;
constexpr uint16_t recExcel9File = 0x01C0;
constexpr uint16_t recTabId = 0x013D;
constexpr uint16_t recExtSst = 0x00FF;
constexpr uint16_t recBookExt = 0x0863;
constexpr uint16_t recHfPicture = 0x0866;
constexpr uint16_t recXfExt = 0x087D;
constexpr uint16_t recContinue = 0x003C;

// A globals record the book keeps as bytes in one place of the fixed order:
// its id, the class name for "<name> size is incorrect", the sizes a read
// accepts (0 for any), and its bytes in a new book (none: written only when
// a file brought it).
struct SingleRecord {
    uint16_t id;
    const char* name;
    uint16_t size;
    uint16_t altSize;
    std::array<uint8_t, 8> initial;
    uint8_t initialSize;
    bool optional;
};

// Where each single record stands in the save order is given by its slot.
enum Slot : uint8_t {
    slotMms, slotWriteAccess, slotDsf, slotObProj, slotObNoMacros, slotCodeName, slotBuiltInFnGroupCount,
    slotWinProtect, slotProtect, slotPassword, slotProt4Rev, slotProt4RevPass, slotBackup, slotHideObj,
    slotCalcPrecision, slotRefreshAll, slotBookBool, slotXfCrc, slotTableStyles, slotClrtClient, slotUsesElfs,
    slotMtrSettings, slotForceFullCalc, slotCountry, slotRecalcId, slotTheme, slotCompressPictures, slotCompat12,
    slotCount
};

constexpr SingleRecord singleRecords[slotCount] = {
    {0x00C1, "Mms", 0, 2, {0, 0}, 2, false},
    {0x005C, "WriteAccess", 0, 0, {}, 0, false},  // filled in by the reset
    {0x0161, "DSF", 2, 2, {0, 0}, 2, false},
    {0x00D3, "ObProj", 0, 0, {}, 0, true},
    {0x01BD, "ObNoMacros", 0, 0, {}, 0, true},
    {0x01BA, "CodeName", 0, 0, {}, 0, true},
    {0x009C, "BuiltInFnGroupCount", 2, 2, {14, 0}, 2, false},
    {0x0019, "WinProtect", 2, 2, {0, 0}, 2, false},
    {0x0012, "Protect", 2, 2, {0, 0}, 2, false},
    {0x0013, "Password", 2, 2, {0, 0}, 2, false},
    {0x01AF, "Prot4Rev", 2, 2, {0, 0}, 2, false},
    {0x01BC, "Prot4RevPass", 2, 2, {0, 0}, 2, false},
    {0x0040, "Backup", 2, 2, {0, 0}, 2, false},
    {0x008D, "HideObj", 2, 2, {0, 0}, 2, false},
    {0x000E, "CalcPrecision", 2, 2, {1, 0}, 2, false},
    {0x01B7, "RefreshAll", 2, 2, {0, 0}, 2, false},
    {0x00DA, "BookBool", 2, 2, {0, 0}, 2, false},
    {0x087C, "XfCrc", 0, 0, {}, 0, true},
    {0x088E, "TableStyles", 0, 0, {}, 0, true},
    {0x105C, "ClrtClient", 0, 0, {}, 0, true},
    {0x0160, "UsesELFs", 2, 2, {0, 0}, 2, false},
    {0x089A, "MtrSettings", 0, 0, {}, 0, true},
    {0x08A3, "ForceFullCalculation", 0, 0, {}, 0, true},
    {0x008C, "Country", 4, 4, {1, 0, 1, 0}, 4, false},
    {0x01C1, "RecalcId", 8, 8, {0xC1, 0x01, 0, 0, 0x22, 0xBE, 0x01, 0}, 8, false},
    {0x0896, "Theme", 0, 0, {}, 0, true},
    {0x089B, "CompressPictures", 0, 0, {}, 0, true},
    {0x088C, "Compat12", 0, 0, {}, 0, true},
};

int slotOf(uint16_t id) {
    for (int i = 0; i < slotCount; ++i)
        if (singleRecords[i].id == id)
            return i;
    return -1;
}

// Records of external references met outside a SUPBOOK group: with no
// SUPBOOK in front they refer to nothing and are not kept.
bool isStrayLinkRecord(uint16_t id) {
    return id == 0x0023 || id == 0x0059 || id == 0x005A || id == ExternSheet::id;
}

}  // namespace

template <class C>
void BookImplT<C>::resetSingleRecords() {
    _singles.assign(slotCount, GlobalRecord{});
    for (int i = 0; i < slotCount; ++i) {
        const SingleRecord& def = singleRecords[i];
        GlobalRecord& rec = _singles[i];
        rec.record.id = def.id;
        rec.record.data.assign(def.initial.begin(), def.initial.begin() + def.initialSize);
        rec.present = !def.optional;
    }
    // WRITEACCESS: a one-character user name padded with spaces to 112 bytes.
    std::vector<uint8_t>& user = _singles[slotWriteAccess].record.data;
    user.assign(112, 0x20);
    user[0] = 1, user[1] = 0, user[2] = 0;
    user[3] = 'U';
    _otherRecords.clear();
    _trailingRecords.clear();
    _xfExts.clear();
    _countryLoaded = false;
}

template <class C>
void BookImplT<C>::readSheetCountry(Xls& xls, uint16_t size) {
    // Some programs write COUNTRY into sheet substreams; the book has one,
    // in its globals, and takes the values from there first.
    uint8_t b[4];
    readFixed(xls, size, b, 4, "Country");
    if (_countryLoaded)
        return;
    _singles[slotCountry].record.data.assign(b, b + 4);
    _countryLoaded = true;
}

template <class C>
void BookImplT<C>::readWorkbook(int sheetIndex, int firstRow, int lastRow, bool skipBlanks, bool infoOnly) {
    auto header = [&](uint16_t& id, uint16_t& size) {
        if (_xls.readRaw16(id) != 2 || _xls.readRaw16(size) != 2)
            throw xlerror("Workbook: file is corrupt");
        if (id == 0)
            throw xlerror("read error: record id can't be 0");
    };
    auto keepIn = [&](std::vector<RawRecord>& list, uint16_t id, uint16_t size) {
        RawRecord& raw = list.emplace_back();
        raw.id = id;
        raw.read(_xls, size);
        return &list;
    };
    auto skip = [&](uint16_t size) {
        RawRecord dropped;
        dropped.read(_xls, size);
    };

    uint16_t id = 0, size = 0;
    header(id, size);
    if (id != Bof::id)
        throw xlerror("Workbook: file is corrupt");
    _bof.read(_xls, size);
    if (_bof.vers != 0x0500 && _bof.vers != 0x0600)
        throw xlerror("This file format isn't supported");
    if (_bof.type() != Bof::globals)
        throw xlerror("Workbook: file is corrupt");
    const bool biff5 = isBiff5();
    _xls.setCodePage(biff5 ? CodePage(CodePage::windowsLatin1) : CodePage());
    // A CONTINUE record belongs with the kept record before it.
    std::vector<RawRecord>* lastKept = &_trailingRecords;
    for (;;) {
        if (_xls.eof())
            throw xlerror("Workbook: file is corrupt");
        header(id, size);
        if (id == Bof::eofId) {
            if (size)
                skip(size);
            break;
        }
        std::vector<RawRecord>* kept = nullptr;
        switch (id) {
        case recFilePass:
            throw xlerror("workbook is encrypted");
        case Bof::id:
            throw xlerror("Workbook: file is corrupt");
        case recBoundSheet: {
            if (size < 8)
                throw xlerror("BoundSheet8 size is incorrect");
            BoundSheet8 entry;
            uint8_t bytes[6];
            if (_xls.readRaw(bytes, 6) != 6)
                throw xlerror("Workbook: file is corrupt");
            entry.position = uint32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24);
            entry.state = bytes[4];
            entry.type = bytes[5];
            uint64_t used = 6 + entry.name.read(_xls, biff5, _memoryPool);
            if (used > size)
                throw xlerror("BoundSheet8 size is incorrect");
            skip(uint16_t(size - used));
            _boundSheets.push_back(entry);
            _boundSheetsStamp.touch();
            break;
        }
        case FontImplT<C>::id: {
            auto font = std::make_unique<FontImplT<C>>(this);
            font->read(_xls, size, _bof.vers < 0x0501);
            _fonts.push_back(std::move(font));
            break;
        }
        case NumFormatEntry::id: {
            NumFormatEntry entry;
            entry.read(_xls, size, biff5, _memoryPool);
            _numFormats.push_back(std::move(entry));
            break;
        }
        case FormatImplT<C>::id: {
            auto xf = std::make_unique<FormatImplT<C>>(this);
            xf->read(_xls, size, biff5);
            _formats.push_back(std::move(xf));
            break;
        }
        case Style::id: {
            Style style;
            style.read(_xls, size, biff5, _memoryPool);
            _styles.push_back(std::move(style));
            break;
        }
        case Palette::id:
            _palette.read(_xls, size);
            _paletteUsed = true;
            break;
        case MsoDrawingGroup::id:
            _drawingGroup.read(_xls, size);
            break;
        case Lbl::id:
            _names.emplace_back().read(_xls, size, _memoryPool, biff5);
            _namesStamp.touch();
            // A BIFF5 name's formula takes BIFF8 tokens, its 3-D references
            // entries of the book's own EXTERNSHEET table.
            if (biff5)
                biff8Name(_names.back(), _memoryPool, _xls.codePage(),
                          [this](SheetSpan span) { return _supBooks.sheetReference(span); });
            break;
        case SupBookBlock::id:
            // BIFF5 has no SUPBOOK; one in such a file is not kept.
            if (biff5)
                skip(size);
            else
                _supBooks.readGroup(_xls, size);
            break;
        case SST::id:
            _sst.read(_xls, size, _memoryPool);
            break;
        case recCodePage:
            // The code page of a BIFF5 file's 8-bit texts; the save writes
            // UTF-16 (1200) whatever was read.
            if (biff5) {
                uint8_t b[2];
                readFixed(_xls, size, b, 2, "CodePage");
                _xls.setCodePage(CodePage(le::load16(b)));
            } else {
                skip(size);
            }
            break;
        case recExtSst:
        case recBookExt:
            // EXTSST is recomputed on save.
            skip(size);
            break;
        case recWindow1: {
            uint8_t b[18];
            readFixed(_xls, size, b, 18, "Window1");
            const uint8_t* p = b;
            for (uint16_t* v : {&_window1.xWn, &_window1.yWn, &_window1.dxWn, &_window1.dyWn, &_window1.grbit,
                                &_window1.itabCur, &_window1.itabFirst, &_window1.ctabSel, &_window1.wTabRatio})
                *v = le::load16(p), p += 2;
            break;
        }
        case recDate1904: {
            uint8_t b[2];
            readFixed(_xls, size, b, 2, "Date1904");
            _date1904 = le::load16(b);
            break;
        }
        case recTabId: {
            if (size % 2)
                throw xlerror("RRTabId size is incorrect");
            skip(size);  // renumbered from the sheet list on save
            break;
        }
        case recTemplate:
            _template = true;
            skip(size);
            break;
        case recInterfaceEnd:
            if (size != 0 && size != 2)
                throw xlerror("InterfaceEnd size is incorrect");
            skip(size);
            break;
        case recExcel9File:
            if (size != 0)
                throw xlerror("Excel9File size is incorrect");
            break;
        case InterfaceHdr::id:
            skip(size);
            break;
        case recXfExt:
            kept = keepIn(_xfExts, id, size);
            break;
        case recHfPicture:
            kept = keepIn(_otherRecords, id, size);
            break;
        case recContinue:
            if (biff5)
                skip(size);
            else
                kept = keepIn(*lastKept, id, size);
            break;
        default: {
            // Records of a BIFF5 file kept as bytes would keep their BIFF5
            // layouts in the BIFF8 file the save writes: they are not kept.
            if (biff5 && slotOf(id) < 0) {
                skip(size);
                break;
            }
            if (isStrayLinkRecord(id)) {
                skip(size);
                break;
            }
            int slot = slotOf(id);
            if (slot < 0) {
                kept = keepIn(_trailingRecords, id, size);
                break;
            }
            const SingleRecord& def = singleRecords[slot];
            GlobalRecord& rec = _singles[slot];
            if (def.size && size != def.altSize) {
                // Later versions of the format append fields: a longer
                // record gives its first bytes.
                rec.record.data.resize(def.size);
                readFixed(_xls, size, rec.record.data.data(), def.size, def.name);
                rec.present = true;
                if (slot == slotCountry)
                    _countryLoaded = true;
                break;
            }
            if (slot == slotWriteAccess) {
                // Kept to its 112-byte field: longer data is cut. A BIFF5 user
                // name has another layout than the one the save writes, so
                // such a book keeps the new book's name.
                RawRecord data;
                data.read(_xls, size);
                if (!biff5)
                    std::copy_n(data.data.begin(), std::min<size_t>(size, 112), rec.record.data.begin());
            } else if (size > 0) {
                rec.record.read(_xls, size);
            }
            rec.present = true;
            if (slot == slotCountry)
                _countryLoaded = true;
        }
        }
        if (kept)
            lastKept = kept;
    }
    _trailingRecords.shrink_to_fit();

    if (sheetIndex != -1 && (sheetIndex < 0 || size_t(sheetIndex) >= _boundSheets.size()))
        throw xlerror("sheetIndex is out of range");
    if (infoOnly) {
        renumberTabs();
        return;
    }
    // The substreams follow the globals in the order of the sheet list.
    for (size_t i = 0; i < _boundSheets.size(); ++i) {
        const bool wanted = sheetIndex == -1 || size_t(sheetIndex) == i;
        auto sheet = std::make_unique<SheetImplT<C>>(std::u16string(_boundSheets[i].nameText()).c_str(), this);
        if (wanted)
            sheet->load(_xls, firstRow, lastRow == -1 ? -1 : lastRow + 1, skipBlanks);
        else
            sheet->load(_xls, 0, 0, true);
        if (wanted) {
            _sheets.push_back(std::move(sheet));
            _sheets.back()->countStrings(true);
        }
    }
    // Once every sheet's drawing is known, BIFF5 notes take boxes of their own.
    if (biff5)
        for (auto& sheet : _sheets)
            sheet->commentsFromNotes();
    if (scopeBuiltinNames(_names, _supBooks, int(_boundSheets.size()), nameEraser()))
        _namesStamp.touch();
    if (sheetIndex != -1) {
        namesAfterSheetKeptAlone(_names, _supBooks, sheetIndex, nameEraser());
        _namesStamp.touch();
        BoundSheet8 kept = _boundSheets[sheetIndex];
        _boundSheets.assign(1, kept);
        _boundSheetsStamp.touch();
        _window1.itabCur = _window1.itabFirst = 0;
        _window1.ctabSel = 1;
        if (!_sheets.empty())
            _sheets[0]->setTabSelected(true);
    }
    if (_window1.itabCur >= _sheets.size())
        _window1.itabCur = 0;
    renumberTabs();
}

template <class C>
void BookImplT<C>::writeWorkbook() {
    // A book loaded for its information only has sheet entries without
    // sheets: saving it would write entries that point nowhere.
    if (_boundSheets.size() != _sheets.size())
        throw xlerror("integrity error: _boundSheets.size() != _sheets.size()");
    auto single = [&](int slot) {
        const GlobalRecord& rec = _singles[slot];
        if (rec.present)
            rec.record.write(_xls);
    };
    auto list = [&](const std::vector<RawRecord>& records) {
        for (const RawRecord& raw : records)
            raw.write(_xls);
    };

    _xls.writeEmptySector();
    Bof bof = _bof;
    bof.vers = 0x0600;
    bof.dt = Bof::globals;
    bof.write(_xls);
    if (_template)
        _xls.writeRecordHeader(recTemplate, 0);
    InterfaceHdr{}.write(_xls);
    single(slotMms);
    _xls.writeRecordHeader(recInterfaceEnd, 0);
    single(slotWriteAccess);
    _xls.writeRecordHeader(recCodePage, 2);
    _xls.writeInt16(1200);
    single(slotDsf);
    _xls.writeRecordHeader(recTabId, uint16_t(2 * _tabId.size()));
    for (uint16_t tab : _tabId)
        _xls.writeInt16(tab);
    for (int slot : {slotObProj, slotObNoMacros, slotCodeName, slotBuiltInFnGroupCount, slotWinProtect, slotProtect,
                     slotPassword, slotProt4Rev, slotProt4RevPass})
        single(slot);
    _xls.writeRecordHeader(recWindow1, 18);
    for (uint16_t v : {_window1.xWn, _window1.yWn, _window1.dxWn, _window1.dyWn, _window1.grbit, _window1.itabCur,
                       _window1.itabFirst, _window1.ctabSel, _window1.wTabRatio})
        _xls.writeInt16(v);
    single(slotBackup);
    single(slotHideObj);
    _xls.writeRecordHeader(recDate1904, 2);
    _xls.writeInt16(_date1904);
    for (int slot : {slotCalcPrecision, slotRefreshAll, slotBookBool})
        single(slot);
    for (const auto& font : _fonts)
        font->write(_xls);
    for (const NumFormatEntry& entry : _numFormats)
        entry.write(_xls);
    for (const auto& xf : _formats)
        xf->write(_xls);
    single(slotXfCrc);
    list(_xfExts);
    for (const Style& style : _styles)
        style.write(_xls);
    single(slotTableStyles);
    if (_paletteUsed)
        _palette.write(_xls);
    single(slotClrtClient);
    single(slotUsesElfs);

    std::vector<uint64_t> boundSheetAt;
    boundSheetAt.reserve(_boundSheets.size());
    // The entries take their sheets' names.
    _boundSheetsStamp.touch();
    for (size_t i = 0; i < _boundSheets.size(); ++i) {
        BoundSheet8& entry = _boundSheets[i];
        if (i < _sheets.size())
            entry.name = ShortXLUnicodeString(_sheets[i]->nameText().c_str(), _memoryPool);
        boundSheetAt.push_back(_xls.tell());
        _xls.writeRecordHeader(recBoundSheet, uint16_t(6 + entry.name.size()));
        _xls.writeInt32(entry.position);
        _xls.writeInt8(entry.state);
        _xls.writeInt8(entry.type);
        entry.name.write(_xls);
    }
    for (int slot : {slotMtrSettings, slotForceFullCalc, slotCountry})
        single(slot);
    _supBooks.write(_xls, uint16_t(_boundSheets.size()));
    for (const Lbl& name : _names)
        name.write(_xls);
    single(slotRecalcId);
    list(_otherRecords);
    if (!_drawingGroup.empty() && !_drawingGroup.container().fdgg.absent) {
        // The counters say what the sheets' drawings hold now.
        updateDrawingGroupCounters(_drawingGroup.container().fdgg, drawingLists());
        _drawingGroup.container().dirty = 1;
    }
    _drawingGroup.write(_xls);
    ExtSST extSst;
    _sst.write(_xls, &extSst);
    extSst.write(_xls);
    for (int slot : {slotTheme, slotCompressPictures, slotCompat12})
        single(slot);
    list(_trailingRecords);
    _xls.writeRecordHeader(Bof::eofId, 0);

    std::vector<uint32_t> sheetAt;
    sheetAt.reserve(_sheets.size());
    for (const auto& sheet : _sheets) {
        const uint64_t at = _xls.tell();
        if (at > 0xFFFFFFFFu)
            throw xlerror("stream error, workbook stream is too large");
        sheetAt.push_back(uint32_t(at));
        sheet->save(_xls);
    }
    const uint64_t end = _xls.tell();
    for (size_t i = 0; i < boundSheetAt.size(); ++i) {
        _xls.seekWriteStream(boundSheetAt[i] + 4);
        _xls.writeRawInt32(i < sheetAt.size() ? sheetAt[i] : 0);
    }
    _xls.seekWriteStream(end);
    _xls.close();
}

}  // namespace tabulix
