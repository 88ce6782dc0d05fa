// BookImplT: construction, new-book defaults, the sheet list, locale and
// flags, loading and saving through the compound file.
#include "engine/xls/BookImplT.h"

#include "engine/CaseFold.h"
#include "engine/LocaleSeparator.h"
#include "engine/RoomForOne.h"
#include "engine/SheetName.h"
#include "engine/StatusMessage.h"
#include "engine/tabulix.h"
#include "engine/xls/names/XlsFormulaBook.h"
#include "engine/formula/ParsedFormula.h"
#include "engine/formula/TokenWalk.h"
#include "engine/LittleEndian.h"
#include "engine/TextEdit.h"
#include "engine/xls/OutputSink.h"
#include "engine/xls/SheetLookup.h"
#include "engine/xls/sheet/SheetImplT.h"
#include "engine/xls/names/SheetListChanges.h"
#include "engine/xlerror.h"


#include <algorithm>

namespace tabulix {

namespace {

// The compound file writes to a sink for the length of one save and lets go
// of it afterwards, whether the save succeeded or not.
class SinkAttachment {
public:
    SinkAttachment(Xls& xls, OutputSink& sink) : _xls(xls) {
        _xls.reset(false);
        _xls.attach(sink);
    }
    ~SinkAttachment() { _xls.reset(false); }
    SinkAttachment(const SinkAttachment&) = delete;
    SinkAttachment& operator=(const SinkAttachment&) = delete;

private:
    Xls& _xls;
};

// A book loaded for its information only lists sheets it does not hold:
// nothing may add to that list or write it out as a book.
constexpr const char* sheetsNotLoaded = "integrity error: _boundSheets.size() != _sheets.size()";

// Wide file names become UTF-8 paths.
std::string pathOf(const char16_t* name) {
    StrConv conv(name);
    return conv.str(true);
}

}  // namespace

// ---------------------------------------------------------------- life

template <class C>
BookImplT<C>::BookImplT() {
    applyLocale("");
    resetGlobals();
    newBookDefaults();
}

template <class C>
BookImplT<C>::~BookImplT() = default;

template <class C>
void BookImplT<C>::clearObjects() {
    _selectedTab = nullptr;
    _sheets.clear();
    _removedSheets.clear();
}

template <class C>
void BookImplT<C>::resetGlobals() {
    _bof.reset();
    _tabId.assign(1, 1);
    _window1 = Window1{};
    _date1904 = 0;
    _boundSheets.clear();
    _boundSheetsStamp.touch();
    _fonts.clear();
    _numFormats.clear();
    _formats.clear();
    _styles.clear();
    _supBooks.clear();
    _names.clear();
    _namesStamp.touch();
    // A file brings its own palette, or has the default one: colours packed
    // into the book before must not recolour the file's cells.
    _palette.reset();
    _paletteUsed = false;
    _sst.clear();
    _drawingGroup.reset();
    resetSingleRecords();
    _xls.reset(true);
}

template <class C>
void BookImplT<C>::newBookDefaults() {
    _formats.clear();
    for (int i = 0; i < 21; ++i)
        _formats.push_back(std::make_unique<FormatImplT<C>>(this));
    _formats[1]->ifnt = _formats[2]->ifnt = 1;
    _formats[3]->ifnt = _formats[4]->ifnt = 2;
    _formats[15]->flags = 0x0001;  // the cell format of cells without one of their own
    static constexpr uint16_t styleNumFormats[5] = {44, 42, 9, 43, 41};
    for (int i = 0; i < 5; ++i) {
        FormatImplT<C>& xf = *_formats[16 + i];
        xf.ifnt = 1;
        xf.ifmt = styleNumFormats[i];
        xf.alignment = i < 4 ? 0xF8000020 : 0x00000000;
    }

    _fonts.clear();
    for (int i = 0; i < 5; ++i)
        _fonts.push_back(std::make_unique<FontImplT<C>>(this));

    // Currency, Currency [0], Normal, Percent, Comma, Comma [0].
    _styles = {Style(0x8010, 4), Style(0x8011, 7), Style(0x8000, 0),
               Style(0x8012, 5), Style(0x8013, 3), Style(0x8014, 6)};

    _rgbMode = _template = _paletteUsed = _refR1C1 = false;
}

template <class C>
TextMetrics& BookImplT<C>::textMetrics() {
    if (!_textMetrics)
        _textMetrics = std::make_unique<TextMetrics>();
    const ListStamp* face = _fonts.empty() ? nullptr : &_fonts[0]->face();
    if (!face || !_textMetricsOf.current(*face)) {
        // Asking for the default font records a message; the caller's stands.
        const std::string kept = _errorMessage;
        _textMetrics->setFont(false, this);
        _errorMessage = kept;
        if (face)
            _textMetricsOf.follow(*face);
    }
    return *_textMetrics;
}

template <class C>
void BookImplT<C>::reset() {
    clearObjects();
    resetGlobals();
    newBookDefaults();
}

// ---------------------------------------------------------------- locale and flags

template <class C>
void BookImplT<C>::applyLocale(const char* name) {
    // A refused name changes nothing but the message.
    const std::optional<std::string> now = ProcessLocale::set(name);
    if (!now) {
        recordMessage(_errorMessage, "setlocale error (2)");
        return;
    }
    _separator = listSeparatorForLocale(now->c_str());
    recordMessage(_errorMessage, "ok");
}

template <class C>
bool BookImplT<C>::setLocale(const char* locale) {
    return guarded(_errorMessage, [&] {
        if (locale == nullptr)
            throw xlerror("setlocale error (1)");
        applyLocale(locale);
        return _errorMessage == "ok";
    });
}

template <class C>
bool BookImplT<C>::refR1C1() {
    recordMessage(_errorMessage, "ok");
    return _sheets.empty() ? _refR1C1 : _sheets.back()->refMode().value == 0;
}

template <class C>
void BookImplT<C>::setRefR1C1(bool refR1C1) {
    for (const auto& sheet : _sheets)
        sheet->refMode().value = refR1C1 ? 0 : 1;
    _refR1C1 = refR1C1;
    recordMessage(_errorMessage, "ok");
}

template <class C>
bool BookImplT<C>::rgbMode() {
    recordMessage(_errorMessage, "ok");
    return _rgbMode;
}

template <class C>
void BookImplT<C>::setRgbMode(bool rgbMode) {
    _rgbMode = rgbMode;
    recordMessage(_errorMessage, "ok");
}

// ---------------------------------------------------------------- sheet list

template <class C>
std::unique_ptr<SheetImplT<C>> BookImplT<C>::makeSheet(const std::u16string& name, ISheetT<C>* initSheet) {
    if (!initSheet)
        return std::make_unique<SheetImplT<C>>(name.c_str(), this);
    // A copy keeps the shared-string and format indexes of its source, which
    // mean something only in the source's own book.
    auto* source = dynamic_cast<SheetImplT<C>*>(initSheet);
    if (!source || source->book() != this)
        throw xlerror("initial sheet belongs to another book");
    // A removed sheet's texts are no longer counted: their entries may hold
    // other texts by now.
    if (source->sheetPosition() < 0)
        throw xlerror("initial sheet was removed from the book");
    std::unique_ptr<SheetImplT<C>> sheet = source->copy();
    sheet->takeOwnDrawingIds();
    sheet->setName(name.c_str());
    if (_errorMessage != "ok")
        throw xlerror(_errorMessage);
    sheet->setTabSelected(false);
    return sheet;
}

template <class C>
bool BookImplT<C>::cutSheetName(std::u16string& name) {
    if (name.size() <= maxSheetNameLength)
        return false;
    // Never leave half of a surrogate pair at the end.
    size_t keep = maxSheetNameLength;
    if (name[keep - 1] >= 0xD800 && name[keep - 1] <= 0xDBFF)
        --keep;
    name.resize(keep);
    return true;
}

template <class C>
SheetDirectory& BookImplT<C>::sheetNames() const {
    if (!_sheetNames.current(_boundSheetsStamp, absentList())) {
        _sheetNames.start();
        for (const BoundSheet8& bs : _boundSheets)
            _sheetNames.addEntry(bs.nameText(), 0);
        _sheetNames.followEntries(_boundSheetsStamp);
        _sheetNames.followRelationships(absentList());
    }
    return _sheetNames;
}

template <class C>
void BookImplT<C>::checkNoTableNamed(std::u16string_view name) const {
    if (!_tableNamesOf.current(_boundSheetsStamp)) {
        _tableNames.clear();
        for (const auto& sheet : _sheets) sheet->addTableNames(_tableNames);
        _tableNamesOf.follow(_boundSheetsStamp);
    }
    tabulix::checkNoTableNamed(_tableNames, name);
}

template <class C>
void BookImplT<C>::renameSheet(const SheetImplT<C>* sheet, const std::u16string& name) {
    const int at = sheet->sheetPosition();
    if (at < 0 || size_t(at) >= _boundSheets.size())
        return;
    const std::u16string_view old = _boundSheets[size_t(at)].nameText();
    SheetDirectory& names = sheetNames();
    if (names.nameCount(name) > (equalFolded(old, name) ? 1u : 0u))
        throw xlerror("book already contains such sheet name");
    names.rename(old, name);
    _boundSheets[size_t(at)].name = ShortXLUnicodeString(name.c_str(), _memoryPool);
}

template <class C>
void BookImplT<C>::renumberTabs() {
    // The list always holds 1, 2, ... up to its size (one entry at least):
    // a change of the sheet count writes only the entries past the old size.
    const size_t had = _tabId.size();
    _tabId.resize(std::max<size_t>(_boundSheets.size(), 1));
    for (size_t i = had; i < _tabId.size(); ++i)
        _tabId[i] = uint16_t(i + 1);
}

template <class C>
ISheetT<C>* BookImplT<C>::insertSheet(int index, const C* name, ISheetT<C>* initSheet) {
    return guarded(_errorMessage, [&]() -> ISheetT<C>* {
        if (index < 0 || size_t(index) > _boundSheets.size() || size_t(index) > _sheets.size())
            throw xlerror("index is out of range");
        if (_boundSheets.size() != _sheets.size())
            throw xlerror(sheetsNotLoaded);
        if (name == nullptr)
            throw xlerror("sheet name can't be 0");
        std::u16string text(name);
        bool cut = cutSheetName(text);
        if (sheetNames().nameCount(text) != 0)
            throw xlerror("book already contains such sheet name");
        checkSheetName(text);

        std::unique_ptr<SheetImplT<C>> made = makeSheet(text, initSheet);
        // The init sheet's place in this book (makeSheet refuses a sheet of
        // another one), whose sheet-scoped names the copy gets.
        const int initIndex = initSheet ? dynamic_cast<SheetImplT<C>*>(initSheet)->sheetPosition() : -1;
        SheetImplT<C>* sheet = made.get();
        sheet->refMode().value = _refR1C1 ? 0 : 1;
        BoundSheet8 entry{0, 0, 0, ShortXLUnicodeString(text.c_str(), _memoryPool)};
        // Counted before it joins the list: a failure after leaves a count
        // too high, which costs an entry at worst, never a text.
        sheet->countStrings(true);
        const bool followNames = _sheetNames.current(_boundSheetsStamp, absentList());
        _sheets.insert(size_t(index), std::move(made));
        try {
            _boundSheets.insert(_boundSheets.begin() + index, entry);
        } catch (...) {
            _sheets.erase(size_t(index));
            throw;
        }
        _boundSheetsStamp.touch();
        if (followNames) {
            _sheetNames.addEntry(text, 0);
            _sheetNames.followEntries(_boundSheetsStamp);
        }
        namesAfterSheetInserted(_names, _supBooks, index);
        _namesStamp.touch();
        if (initIndex >= 0)
            copySheetNames(initIndex >= index ? initIndex + 1 : initIndex, index);
        if (_sheets.size() == 1)
            setActiveTab(0);
        else if (index <= activeSheet())
            setActiveTab(activeSheet() + 1);
        renumberTabs();
        if (cut)
            recordMessage(_errorMessage, "warning: sheet's name is cut to 31 characters");
        return sheet;
    });
}

template <class C>
void BookImplT<C>::copySheetNames(int from, int to) {
    // The copy gets its own version of every name scoped to its original: the
    // same expression, its 3-D references to the original alone pointing at
    // the copy, each token in its own class (a name's range stays a
    // reference). A BIFF5 expression goes through its text, compiled again;
    // one that does not compile keeps the original's expression. Then every
    // expression of the copy, its names' too, refers to the copy's names
    // where it referred to the original's.
    const std::u16string oldRef = quoteSheetName(_boundSheets[size_t(from)].nameText()) + u"!";
    const std::u16string newRef = quoteSheetName(_boundSheets[size_t(to)].nameText()) + u"!";
    XlsFormulaBook<C> formulaBook(*this);
    const size_t count = _names.size();  // the copies are not examined again
    std::vector<uint32_t> ownName(count);
    for (size_t i = 0; i < count; ++i)
        ownName[i] = uint32_t(i + 1);
    for (size_t i = 0; i < count; ++i) {
        if (_names[i].scope() != from)
            continue;
        Lbl copy = _names[i];
        copy.itab = uint16_t(to + 1);
        if (!isBiff5()) {
            std::vector<uint8_t> bytes(copy.rgce, copy.rgce + copy.cce);
            std::optional<uint16_t> copyRef;
            // A full EXTERNSHEET table leaves the original's expression.
            try {
                // Ref3d, Area3d, RefErr3d and AreaErr3d in any class: the id, the XTI index.
                forEachToken(bytes, [&](size_t at) {
                    const uint8_t id = bytes[at];
                    if ((id & 0x60) == 0 || (id & 0x9F) < 0x1A || (id & 0x9F) > 0x1D || at + 3 > bytes.size())
                        return;
                    const std::optional<SheetSpan> span = _supBooks.referencedSheets(le::load16(bytes.data() + at + 1));
                    if (!span || span->first != from || span->last != from)
                        return;
                    if (!copyRef)
                        copyRef = _supBooks.sheetReference(SheetSpan{to, to});
                    le::store16(bytes.data() + at + 1, *copyRef);
                });
                copy.setFormula(bytes, _memoryPool);
            } catch (const xlerror&) {
            }
        } else {
            ParsedFormula original;
            original.bytes = copy.rgce;
            original.length = copy.cce;
            try {
                std::u16string text = original.toText(isBiff5(), formulaBook);
                replaceAll(text, oldRef, newRef);
                ParsedFormula rebuilt;
                rebuilt.compile(text, _memoryPool, formulaBook, to);
                copy.setFormula(rebuilt.expression(), _memoryPool);
            } catch (const xlerror&) {
            }
        }
        appendName(_names, _namesStamp, _nameIndex, copy);
        ownName[i] = uint32_t(_names.size());
    }
    const NameRenumbering toCopy = NameRenumbering::redirecting(std::move(ownName), _supBooks);
    if (!toCopy.empty()) {
        _sheets[size_t(to)]->renumberNames(toCopy);
        for (size_t i = count; i < _names.size(); ++i)
            toCopy.apply(_names[i].rgce, _names[i].cce, _memoryPool);
    }
    _nameIndex.forgetRanges();
}

template <class C>
void BookImplT<C>::eraseNames(const std::vector<bool>& gone) {
    const NameRenumbering renumbering(gone, _supBooks);
    if (!renumbering.empty()) {
        for (const auto& sheet : _sheets)
            sheet->renumberNames(renumbering);
        for (Lbl& name : _names)
            renumbering.apply(name.rgce, name.cce, _memoryPool);
    }
    eraseMarkedNames(_names, gone);
    _namesStamp.touch();
}

template <class C>
ISheetT<C>* BookImplT<C>::addSheet(const C* name, ISheetT<C>* initSheet) {
    if (_boundSheets.size() != _sheets.size()) {
        recordMessage(_errorMessage, sheetsNotLoaded);
        return nullptr;
    }
    return insertSheet(int(_sheets.size()), name, initSheet);
}

template <class C>
const C* BookImplT<C>::textOut(const C* text) {
    if (text == nullptr)
        return nullptr;
    _strConv.assign(text);
    const C* out = _strConv.wstr(false);
    recordMessage(_errorMessage,
                  _strConv.conversionError() ? "warning: some characters have not been converted properly" : "ok");
    return out;
}

template <class C>
int BookImplT<C>::nextVisibleSheet(int index) const {
    return tabulix::nextVisibleSheet(index, int(_boundSheets.size()),
                                     [this](int i) { return (_boundSheets[size_t(i)].state & 3) == 0; });
}

template <class C>
std::vector<const SheetDrawingList*> BookImplT<C>::drawingLists() const {
    std::vector<const SheetDrawingList*> out;
    out.reserve(_sheets.size());
    for (const auto& sheet : _sheets)
        out.push_back(&sheet->drawingList());
    return out;
}

template <class C>
int BookImplT<C>::visibleSheetCount(int limit) const {
    int visible = 0;
    for (size_t i = 0; i < _boundSheets.size() && visible < limit; ++i)
        visible += (_boundSheets[i].state & 3) == 0;
    return visible;
}

template <class C>
void BookImplT<C>::setSheetState(int index, uint8_t state) {
    _boundSheets.at(size_t(index)).state = state;
    _window1.itabFirst = 0;
    for (size_t i = 0; i < _boundSheets.size(); ++i)
        if ((_boundSheets[i].state & 3) == 0) {
            _window1.itabFirst = uint16_t(i);
            break;
        }
    const int active = activeSheet();
    if (size_t(active) < _boundSheets.size() && (_boundSheets[size_t(active)].state & 3) != 0)
        setActiveTab(nextVisibleSheet(active));
}

template <class C>
ISheetT<C>* BookImplT<C>::getSheet(int index) {
    return guarded(_errorMessage, [&]() -> ISheetT<C>* {
        if (index < 0 || size_t(index) >= _sheets.size())
            throw xlerror("index is out of range");
        return _sheets[index].get();
    });
}

template <class C>
const C* BookImplT<C>::getSheetName(int index) {
    return guarded(_errorMessage, [&]() -> const C* {
        if (index < 0 || size_t(index) >= _boundSheets.size())
            throw xlerror("index is out of range");
        return textOut(std::u16string(_boundSheets[index].nameText()).c_str());
    });
}

template <class C>
SheetType BookImplT<C>::sheetType(int index) {
    return guarded(_errorMessage, SheetTypeUnknown, [&] {
        if (index < 0 || size_t(index) >= _boundSheets.size())
            throw xlerror("index is out of range");
        // A book loaded for its information only has the sheet list alone.
        if (size_t(index) >= _sheets.size()) {
            switch (_boundSheets[size_t(index)].type) {
            case BoundSheet8::worksheet: return SheetTypeSheet;
            case BoundSheet8::chart: return SheetTypeChart;
            default: return SheetTypeUnknown;
            }
        }
        switch (_sheets[index]->bof().type()) {
        case Bof::worksheet: return SheetTypeSheet;
        case 0x0020: return SheetTypeChart;
        default: return SheetTypeUnknown;
        }
    });
}

template <class C>
int BookImplT<C>::sheetCount() {
    recordMessage(_errorMessage, "ok");
    return int(_boundSheets.size());
}

template <class C>
void BookImplT<C>::setActiveSheet(int index) {
    guarded(_errorMessage, [&] {
        if (index < 0 || size_t(index) >= _sheets.size())
            throw xlerror("index is out of range");
        // Excel opens a book on its active sheet: a hidden one is never shown.
        if ((_boundSheets[size_t(index)].state & 3) != 0)
            throw xlerror("a hidden sheet can't be active");
        setActiveTab(index);
    });
}

template <class C>
void BookImplT<C>::setActiveTab(int index) {
    if (index < 0 || size_t(index) >= _sheets.size())
        return;
    _window1.itabCur = uint16_t(index);
    SheetImplT<C>* sheet = _sheets[size_t(index)].get();
    if (!_selectedTab) {
        for (const auto& other : _sheets)
            other->setTabSelected(false);
    } else if (_selectedTab != sheet) {
        _selectedTab->setTabSelected(false);
    }
    sheet->setTabSelected(true);
    _selectedTab = sheet;
}

template <class C>
bool BookImplT<C>::delSheet(int index) {
    return guarded(_errorMessage, [&] {
        if (index < 0 || size_t(index) >= _sheets.size())
            throw xlerror("index is out of range");
        if (_sheets.size() == 1)
            throw xlerror("can't remove the last sheet in workbook");
        if ((_boundSheets[size_t(index)].state & 3) == 0 && visibleSheetCount(2) < 2)
            throw xlerror("a workbook must contain at least one visible worksheet");
        reserveOneMore(_removedSheets);
        _sheets[index]->countStrings(false);
        _removedSheets.push_back(_sheets.erase(size_t(index)));
        const bool followNames = _sheetNames.current(_boundSheetsStamp, absentList());
        if (followNames)
            _sheetNames.removeEntry(_boundSheets[size_t(index)].nameText(), 0);
        _boundSheets.erase(_boundSheets.begin() + index);
        _boundSheetsStamp.touch();
        if (followNames)
            _sheetNames.followEntries(_boundSheetsStamp);
        namesAfterSheetRemoved(_names, _supBooks, index, nameEraser());
        _namesStamp.touch();
        int active = activeSheet();
        active = size_t(active) < _sheets.size() ? active : int(_sheets.size()) - 1;
        setActiveTab((_boundSheets[size_t(active)].state & 3) != 0 ? nextVisibleSheet(active) : active);
        // The first shown tab stays on its sheet, and on the list.
        if (size_t(index) < _window1.itabFirst)
            --_window1.itabFirst;
        _window1.itabFirst = uint16_t(std::min<size_t>(_window1.itabFirst, _boundSheets.size() - 1));
        renumberTabs();
        recordMessage(_errorMessage, "ok");
        return true;
    });
}

template <class C>
bool BookImplT<C>::moveSheet(int srcIndex, int dstIndex) {
    return guarded(_errorMessage, [&] {
        int count = int(_sheets.size());
        if (srcIndex < 0 || srcIndex >= count)
            throw xlerror("srcIndex is out of range");
        if (dstIndex < 0 || dstIndex > count)
            throw xlerror("dstIndex is out of range");
        if (srcIndex == dstIndex)
            throw xlerror("there is no sense: srcIndex is equal to dstIndex");
        if (srcIndex == dstIndex - 1)
            throw xlerror("there is no sense: srcIndex is equal to dstIndex - 1");
        // dstIndex is the position the sheet goes before. The entry list
        // makes room there first: nothing after can fail halfway.
        int to = dstIndex > srcIndex ? dstIndex - 1 : dstIndex;
        // The directory of names holds no order: it stays through the move.
        const bool followNames = _sheetNames.current(_boundSheetsStamp, absentList());
        _boundSheets.emplace(_boundSheets.begin() + dstIndex);
        try {
            _sheets.move(size_t(srcIndex), size_t(dstIndex));
        } catch (...) {
            _boundSheets.erase(_boundSheets.begin() + dstIndex);
            throw;
        }
        const int was = srcIndex < dstIndex ? srcIndex : srcIndex + 1;
        std::swap(_boundSheets[size_t(dstIndex)], _boundSheets[size_t(was)]);
        _boundSheets.erase(_boundSheets.begin() + was);
        _boundSheetsStamp.touch();
        if (followNames)
            _sheetNames.followEntries(_boundSheetsStamp);
        namesAfterSheetMoved(_names, _supBooks, srcIndex, to);
        _namesStamp.touch();
        // The active place stays active, unless a hidden sheet took it.
        const int active = activeSheet();
        setActiveTab(size_t(active) < _boundSheets.size() && (_boundSheets[size_t(active)].state & 3) != 0
                         ? nextVisibleSheet(active)
                         : active);
        return true;
    });
}

// ---------------------------------------------------------------- loading

template <class C>
bool BookImplT<C>::loadFrom(const InputSource& source, int sheetIndex, int firstRow, int lastRow,
                            bool skipBlanks, bool infoOnly) {
    _xls.attach(source);
    _xls.getFileSize();
    uint64_t count = 0;
    _xls.readHeader(count);
    if (_xls.encrypted())
        throw xlerror("workbook is encrypted");
    readWorkbook(sheetIndex, firstRow, lastRow, skipBlanks, infoOnly);
    // The file's other streams (document properties and the like) are kept
    // for the next save; nothing refers to the source after this.
    _xls.loadOtherStreams();
    _xls.reset(false);
    return true;
}

template <class C>
template <class Open>
bool BookImplT<C>::loadGuarded(Open&& open, int sheetIndex, int firstRow, int lastRow, bool skipBlanks,
                               bool infoOnly) {
    bool ok = guarded(_errorMessage, [&] {
        clearObjects();
        resetGlobals();
        InputSource source = open();
        return loadFrom(source, sheetIndex, firstRow, lastRow, skipBlanks, infoOnly);
    });
    if (!ok) {
        // A failed load leaves a new empty book, never a partly loaded one.
        std::string text = _errorMessage;
        try {
            reset();
            _errorMessage = std::move(text);
        } catch (...) {
            recordCurrentException(_errorMessage);
        }
    }
    return ok;
}

template <class C>
bool BookImplT<C>::load(const C* filename, const C*) {
    return loadSheet(filename, -1, nullptr);
}

template <class C>
bool BookImplT<C>::loadSheet(const C* filename, int sheetIndex, const C*) {
    return loadPartially(filename, sheetIndex, -1, -1, nullptr);
}

template <class C>
bool BookImplT<C>::loadFile(const C* filename, int sheetIndex, int firstRow, int lastRow, bool skipBlanks,
                            bool infoOnly) {
    return loadGuarded(
        [&] {
            if (filename == nullptr)
                throw xlerror("file name name can't be 0");
            return InputSource::fromFile(pathOf(filename));
        },
        sheetIndex, firstRow, lastRow, skipBlanks, infoOnly);
}

template <class C>
bool BookImplT<C>::loadPartially(const C* filename, int sheetIndex, int firstRow, int lastRow, const C*) {
    return loadFile(filename, sheetIndex, firstRow, lastRow, false, false);
}

template <class C>
bool BookImplT<C>::loadWithoutEmptyCells(const C* filename) {
    return loadFile(filename, -1, -1, -1, true, false);
}

template <class C>
bool BookImplT<C>::loadInfo(const C* filename) {
    return loadFile(filename, -1, -1, -1, false, true);
}

template <class C>
bool BookImplT<C>::loadRaw(const char* data, unsigned size, int sheetIndex, int firstRow, int lastRow) {
    // The load reads the caller's bytes in place: everything the book keeps is
    // copied out of them before the call returns.
    return loadGuarded([&] { return InputSource::fromMemory(data, data ? size : 0); }, sheetIndex, firstRow,
                       lastRow, false, false);
}

// ---------------------------------------------------------------- saving

template <class C>
bool BookImplT<C>::save(const C* filename, bool) {
    return guarded(_errorMessage, [&] {
        if (filename == nullptr)
            throw xlerror("file name can't be 0");
        // The book goes to a temporary file beside the target, which replaces
        // the target only once it is complete: a failed save leaves the old file.
        FileSink sink(pathOf(filename));
        SinkAttachment attached(_xls, sink);
        writeWorkbook();
        sink.commit();
        return true;
    });
}

template <class C>
bool BookImplT<C>::saveRaw(const char** data, unsigned* size) {
    return guarded(_errorMessage, [&] {
        MemorySink sink;
        {
            SinkAttachment attached(_xls, sink);
            writeWorkbook();
        }
        _rawData = sink.take();
        if (_rawData.size() > 0xFFFFFFFFu)
            throw xlerror("stream error, workbook stream is too large");
        if (data)
            *data = _rawData.data();
        if (size)
            *size = unsigned(_rawData.size());
        return true;
    });
}


IBook* createXlsBook() {
    try {
        return new BookImplT<char16_t>();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace tabulix
