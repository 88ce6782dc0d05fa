// BookImplT: construction, new-book defaults, the sheet list, locale and
// flags, loading and saving through the compound file.
#include "engine/xls/BookImplT.h"

#include "engine/DateSerial.h"
#include "engine/LocaleSeparator.h"
#include "engine/NoCase.h"
#include "engine/SheetName.h"
#include "engine/StatusMessage.h"
#include "engine/tabulix.h"
#include "engine/xls/DigitWidth.h"
#include "engine/xls/OutputSink.h"
#include "engine/xlerror.h"


#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace tabulix {

namespace {

// Workbook globals records the book reads and writes itself.
constexpr uint16_t recEof = 0x000A;
// A FILEPASS record in the globals makes readWorkbook refuse the file, as loadFrom does when the
// stream header already shows encryption.
constexpr uint16_t recFilePass = 0x002F;
constexpr uint16_t recCodePage = 0x0042;
constexpr uint16_t recWindow1 = 0x003D;
constexpr uint16_t recDate1904 = 0x0022;
// A BOUNDSHEET record in a file makes the load fail; the book writes none on save.
constexpr uint16_t recBoundSheet = 0x0085;

// Wide file names become UTF-8 paths.
std::string pathOf(const char16_t* name) {
    StrConv conv(name);
    return conv.str(true);
}

}  // namespace

// ---------------------------------------------------------------- life

template <class C>
BookImplT<C>::BookImplT() {
    // Order matters: applyLocale sets the message and the list separator, resetGlobals empties the
    // global records and the stream, and only then does newBookDefaults fill the formats, fonts
    // and styles of a new book.
    applyLocale("");
    resetGlobals();
    newBookDefaults();
}

template <class C>
BookImplT<C>::~BookImplT() = default;

template <class C>
void BookImplT<C>::clearObjects() {
    // Sheets taken out by delSheet live on in _removedSheets until here, so a sheet pointer a host
    // still holds stays valid until the book is cleared, loaded or destroyed.
    _sheets.clear();
    _removedSheets.clear();
}

template <class C>
void BookImplT<C>::resetGlobals() {
    _bof.reset();
    // _tabId holds one entry even with no sheet; renumberTabs keeps the same rule.
    _tabId.assign(1, 1);
    _window1 = Window1{};
    _date1904 = 0;
    _boundSheets.clear();
    _fonts.clear();
    _numFormats.clear();
    _formats.clear();
    _styles.clear();
    _drawingGroup.reset();
    _xls.reset(true);
}

template <class C>
void BookImplT<C>::newBookDefaults() {
    _formats.clear();
    // A new book has 21 cell formats, indexes 0 to 20: formats 1 and 2 use font 1, formats 3 and 4
    // use font 2, 15 is the default cell format, and 16 to 20 are the formats of the styles.
    for (int i = 0; i < 21; ++i)
        _formats.push_back(std::make_unique<FormatImplT<C>>(this));
    _formats[1]->ifnt = _formats[2]->ifnt = 1;
    _formats[3]->ifnt = _formats[4]->ifnt = 2;
    _formats[15]->flags = 0x0001;  // the cell format of cells without one of their own
    // The number formats of formats 16 to 20 in order; the first four of these get alignment
    // 0xF8000020 and the fifth gets 0.
    static constexpr uint16_t styleNumFormats[5] = {44, 42, 9, 43, 41};
    for (int i = 0; i < 5; ++i) {
        FormatImplT<C>& xf = *_formats[16 + i];
        xf.ifnt = 1;
        xf.ifmt = styleNumFormats[i];
        xf.alignment = i < 4 ? 0xF8000020 : 0x00000000;
    }

    _fonts.clear();
    // Five default fonts; the ifnt values set above refer to these by index.
    for (int i = 0; i < 5; ++i)
        _fonts.push_back(std::make_unique<FontImplT<C>>(this));

    // Currency, Currency [0], Normal, Percent, Comma, Comma [0].
    _styles = {Style(0x8010, 4), Style(0x8011, 7), Style(0x8000, 0),
               Style(0x8012, 5), Style(0x8013, 3), Style(0x8014, 6)};

    _rgbMode = _template = _paletteUsed = _refR1C1 = false;
    // The digit width follows font 0, the default font; loadFrom and setDefaultFont recompute it
    // the same way.
    _digitWidth = fontDigitWidth(_fonts[0]->nameText(), _fonts[0]->size());
}

template <class C>
void BookImplT<C>::reset() {
    // Same order as the constructor without the locale: the objects go first, then the globals,
    // then the defaults.
    clearObjects();
    resetGlobals();
    newBookDefaults();
}

// ---------------------------------------------------------------- locale and flags

template <class C>
void BookImplT<C>::applyLocale(const char* name) {
    // The message is set to ok first, so setLocale can tell success by it still reading ok
    // afterwards. When ProcessLocale::set gives null, the separator falls back to ';' and the
    // message records the failure.
    recordMessage(_errorMessage, "ok");
    const char* now = ProcessLocale::set(name);
    _separator = now ? listSeparatorForLocale(now) : u';';
    if (!now)
        recordMessage(_errorMessage, "setlocale error (2)");
}

template <class C>
bool BookImplT<C>::setLocale(const char* locale) {
    // A null locale throws before anything changes; otherwise the result is whether applyLocale
    // left the message at ok.
    return guarded(_errorMessage, [&] {
        if (locale == nullptr)
            throw xlerror("setlocale error (1)");
        applyLocale(locale);
        return _errorMessage == "ok";
    });
}

template <class C>
bool BookImplT<C>::refR1C1() {
    // Even plain getters and setters set the message to ok, so after such a call it no longer
    // shows an earlier failure.
    recordMessage(_errorMessage, "ok");
    return _refR1C1;
}

template <class C>
void BookImplT<C>::setRefR1C1(bool refR1C1) {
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
ISheetT<C>* BookImplT<C>::makeSheet(const std::u16string&, ISheetT<C>*) {
    // Worksheet objects come with the binary worksheet engine.
    throw xlerror("worksheets are not supported yet");
}

// Tab ids run 1..n in list order, so three sheets give 1, 2, 3; with no sheet the list keeps a
// single id 1, as resetGlobals does.
template <class C>
void BookImplT<C>::renumberTabs() {
    _tabId.clear();
    for (size_t i = 0; i < _boundSheets.size(); ++i)
        _tabId.push_back(uint16_t(i + 1));
    if (_tabId.empty())
        _tabId.push_back(1);
}

template <class C>
ISheetT<C>* BookImplT<C>::insertSheet(int index, const C* name, ISheetT<C>* initSheet) {
    return guarded(_errorMessage, [&]() -> ISheetT<C>* {
        if (index < 0 || size_t(index) > _boundSheets.size() || size_t(index) > _sheets.size())
            throw xlerror("index is out of range");
        if (name == nullptr)
            throw xlerror("sheet name can't be 0");
        std::u16string text(name);
        bool cut = false;
        if (text.size() > maxSheetNameLength) {
            // Never leave half of a surrogate pair at the end.
            size_t keep = maxSheetNameLength;
            // A name over the limit is cut to maxSheetNameLength code units, or one fewer when the
            // last kept unit is a high surrogate, so the cut can leave 30 units.
            if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
                --keep;
            text.resize(keep);
            cut = true;
        }
        // The duplicate test runs on the cut name and ignores case.
        for (const BoundSheet8& bs : _boundSheets)
            if (equalNoCase(bs.name, text))
                throw xlerror("book already contains such sheet name");
        checkSheetName(text);

        ISheetT<C>* sheet = makeSheet(text, initSheet);
        // Both lists get room before either insert, so once the sheet exists neither insert needs
        // to allocate and the two lists stay the same length.
        _sheets.reserve(_sheets.size() + 1);
        _boundSheets.reserve(_boundSheets.size() + 1);
        _sheets.insert(_sheets.begin() + index, std::unique_ptr<ISheetT<C>>(sheet));
        _boundSheets.insert(_boundSheets.begin() + index, BoundSheet8{0, 0, 0, text});
        // The first sheet becomes active. Inserting at or before the active index moves it up by
        // one, so the same sheet stays active: with sheet 2 active, inserting at 1 makes 3 active.
        if (_sheets.size() == 1)
            setActiveSheet(0);
        else if (index <= activeSheet())
            setActiveSheet(activeSheet() + 1);
        renumberTabs();
        // A cut name still returns the sheet, but with a warning in the message in place of ok.
        if (cut)
            recordMessage(_errorMessage, "warning: sheet's name is cut to 31 characters");
        return sheet;
    });
}

template <class C>
ISheetT<C>* BookImplT<C>::addSheet(const C* name, ISheetT<C>* initSheet) {
    // insertSheet bounds the index by both lists, so lists of different lengths are reported here
    // rather than given an index that fits only one.
    if (_boundSheets.size() != _sheets.size()) {
        recordMessage(_errorMessage, "integrity error: _boundSheets.size() != _sheets.size()");
        return nullptr;
    }
    return insertSheet(int(_sheets.size()), name, initSheet);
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
        // The name is handed out through the book's single _strConv, which defaultFont and
        // customNumFormat also fill.
        _strConv.assign(_boundSheets[index].name.c_str());
        return _strConv.wstr(false);
    });
}

template <class C>
SheetType BookImplT<C>::sheetType(int index) {
    return guarded(_errorMessage, SheetTypeUnknown, [&] {
        if (index < 0 || size_t(index) >= _boundSheets.size())
            throw xlerror("index is out of range");
        // BOUNDSHEET type 0 is a worksheet and 2 a chart; every other value reads as unknown.
        switch (_boundSheets[index].type) {
        case 0: return SheetTypeSheet;
        case 2: return SheetTypeChart;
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
        // The active sheet is stored only as WINDOW1's itabCur, which writeWorkbook saves.
        _window1.itabCur = uint16_t(index);
    });
}

template <class C>
bool BookImplT<C>::delSheet(int index) {
    return guarded(_errorMessage, [&] {
        if (index < 0 || size_t(index) >= _sheets.size())
            throw xlerror("index is out of range");
        if (_sheets.size() == 1)
            throw xlerror("can't remove the last sheet in workbook");
        _removedSheets.reserve(_removedSheets.size() + 1);
        // The sheet object is moved to _removedSheets, not destroyed, so pointers to it stay valid
        // until clearObjects.
        _removedSheets.push_back(std::move(_sheets[index]));
        _sheets.erase(_sheets.begin() + index);
        _boundSheets.erase(_boundSheets.begin() + index);
        int active = activeSheet();
        // The active index keeps its number while it still fits; otherwise the last sheet becomes
        // active. With three sheets, sheet 2 active and sheet 0 deleted, 2 no longer fits two
        // sheets, so sheet 1 becomes active.
        setActiveSheet(size_t(active) < _sheets.size() ? active : int(_sheets.size()) - 1);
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
        // Moving a sheet to just before its right-hand neighbour would leave it where it is, so
        // this is refused as well.
        if (srcIndex == dstIndex - 1)
            throw xlerror("there is no sense: srcIndex is equal to dstIndex - 1");
        // dstIndex is the position the sheet goes before.
        int to = dstIndex > srcIndex ? dstIndex - 1 : dstIndex;
        // The same lambda moves the entry in both lists, so sheets and their BOUNDSHEET entries
        // stay paired. The entry is removed before it is inserted: with four sheets, moving 0
        // before 3 gives to = 2.
        auto moveEntry = [&](auto& list) {
            auto entry = std::move(list[srcIndex]);
            list.erase(list.begin() + srcIndex);
            list.insert(list.begin() + to, std::move(entry));
        };
        moveEntry(_sheets);
        moveEntry(_boundSheets);
        setActiveSheet(activeSheet());
        return true;
    });
}

// ---------------------------------------------------------------- loading

template <class C>
bool BookImplT<C>::loadFrom(const InputSource& source) {
    // The stream is attached and sized and its header read first; an encrypted file is refused
    // before any workbook record is read.
    _xls.attach(source);
    _xls.getFileSize();
    uint64_t count = 0;
    _xls.readHeader(count);
    if (_xls.encrypted())
        throw xlerror("workbook is encrypted");
    readWorkbook();
    // A file without fonts gets a digit width of 7; otherwise the width follows the file's first
    // font.
    _digitWidth = _fonts.empty() ? 7 : fontDigitWidth(_fonts[0]->nameText(), _fonts[0]->size());
    _xls.reset(false);  // the source goes away with the operation
    return true;
}

template <class C>
void BookImplT<C>::readWorkbook() {
    // The globals substream: the records this book holds are read into it,
    // everything else is passed over. Files with sheets wait for the
    // worksheet engine.
    auto header = [&](uint16_t& id, uint16_t& size) {
        if (_xls.readRaw16(id) != 2 || _xls.readRaw16(size) != 2)
            throw xlerror("Workbook: file is corrupt");
    };
    uint16_t id = 0, size = 0;
    header(id, size);
    // The stream must open with a BOF whose type is globals; the BOF read also decides isBiff5 for
    // the record readers below.
    if (id != Bof::id)
        throw xlerror("Workbook: file is corrupt");
    _bof.read(_xls, size);
    if (_bof.type() != Bof::globals)
        throw xlerror("Workbook: file is corrupt");
    bool biff5 = isBiff5();
    for (;;) {
        header(id, size);
        switch (id) {
        case recEof:
            return;
        case recFilePass:
            throw xlerror("workbook is encrypted");
        case recBoundSheet:
            // A book that cannot hold the file's sheets refuses the file
            // rather than lose them on the next save.
            throw xlerror("worksheets are not supported yet");
        // Read records are appended to lists that loadPartially and loadRaw emptied through
        // resetGlobals, so the book then holds the file's fonts, formats and styles in place of
        // the new-book defaults.
        case FontImplT<C>::id: {
            auto font = std::make_unique<FontImplT<C>>(this);
            // The font reader is told whether the BOF version is below 0x0501.
            font->read(_xls, size, _bof.vers < 0x0501);
            _fonts.push_back(std::move(font));
            break;
        }
        case NumFormatEntry::id: {
            NumFormatEntry entry;
            entry.read(_xls, size, biff5);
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
            style.read(_xls, size, biff5);
            _styles.push_back(std::move(style));
            break;
        }
        // A PALETTE read from the file marks the palette as used, so writeWorkbook writes it back.
        case Palette::id:
            _palette.read(_xls, size);
            _paletteUsed = true;
            break;
        case MsoDrawingGroup::id:
            _drawingGroup.read(_xls, size);
            break;
        // DATE1904 must hold exactly two bytes; any other size fails the load.
        case recDate1904: {
            if (size != 2 || _xls.readRaw16(_date1904) != 2)
                throw xlerror("Date1904 size is incorrect");
            break;
        }
        default: {
            // Unknown records are passed over in chunks of up to 512 bytes: a 1300-byte record
            // takes reads of 512, 512 and 276. A short read means the stream ended inside the
            // record.
            uint8_t skip[512];
            for (uint16_t left = size; left > 0;) {
                uint16_t n = std::min<uint16_t>(left, sizeof skip);
                if (_xls.readRaw(skip, n) != n)
                    throw xlerror("Workbook: file is corrupt");
                left = uint16_t(left - n);
            }
        }
        }
    }
}

template <class C>
bool BookImplT<C>::load(const C* filename, const C*) {
    // load, loadSheet, loadWithoutEmptyCells and loadInfo all end in loadPartially, which takes no
    // notice of the sheet, row and temporary-file arguments.
    return loadSheet(filename, -1, nullptr);
}

template <class C>
bool BookImplT<C>::loadSheet(const C* filename, int sheetIndex, const C*) {
    return loadPartially(filename, sheetIndex, -1, -1, nullptr);
}

template <class C>
bool BookImplT<C>::loadPartially(const C* filename, int, int, int, const C*) {
    // The book is emptied before the file name is even checked, so a null name also leaves a new
    // empty book after the reset below.
    clearObjects();
    resetGlobals();
    bool ok = guarded(_errorMessage, [&] {
        if (filename == nullptr)
            throw xlerror("file name name can't be 0");
        InputSource source = InputSource::fromFile(pathOf(filename));
        return loadFrom(source);
    });
    if (!ok) {
        // A failed load leaves a new empty book, never a partly loaded one.
        std::string text = _errorMessage;
        reset();
        _errorMessage = std::move(text);
    }
    return ok;
}

template <class C>
bool BookImplT<C>::loadWithoutEmptyCells(const C* filename) {
    return load(filename, nullptr);
}

template <class C>
bool BookImplT<C>::loadInfo(const C* filename) {
    return load(filename, nullptr);
}

template <class C>
bool BookImplT<C>::loadRaw(const char* data, unsigned size, int, int, int) {
    clearObjects();
    resetGlobals();
    bool ok = guarded(_errorMessage, [&] {
        // The caller's buffer is copied: nothing refers to it after the call.
        std::string copy(data ? data : "", data ? size : 0);
        InputSource source = InputSource::fromMemory(copy.data(), copy.size());
        return loadFrom(source);
    });
    if (!ok) {
        std::string text = _errorMessage;
        reset();
        _errorMessage = std::move(text);
    }
    return ok;
}

// ---------------------------------------------------------------- saving

template <class C>
void BookImplT<C>::writeWorkbook() {
    _xls.writeEmptySector();
    // A copy of the loaded BOF is written with its version and type forced, so the book's own _bof
    // is left as read.
    Bof bof = _bof;
    bof.vers = 0x0600;
    bof.dt = Bof::globals;
    bof.write(_xls);
    // CODEPAGE is always written as 1200, whatever code page the file held.
    _xls.writeRecordHeader(recCodePage, 2);
    _xls.writeInt16(1200);
    // WINDOW1 is the nine 16-bit fields below, 18 bytes.
    _xls.writeRecordHeader(recWindow1, 18);
    for (uint16_t v : {_window1.xWn, _window1.yWn, _window1.dxWn, _window1.dyWn, _window1.grbit, _window1.itabCur,
                       _window1.itabFirst, _window1.ctabSel, _window1.wTabRatio})
        _xls.writeInt16(v);
    _xls.writeRecordHeader(recDate1904, 2);
    _xls.writeInt16(_date1904);
    // Records follow in this order: fonts, number formats, cell formats, styles, the palette only
    // when it was loaded or packed into, the drawing group, and last the EOF.
    for (const auto& font : _fonts)
        font->write(_xls);
    for (const NumFormatEntry& entry : _numFormats)
        entry.write(_xls);
    for (const auto& xf : _formats)
        xf->write(_xls);
    for (const Style& style : _styles)
        style.write(_xls);
    if (_paletteUsed)
        _palette.write(_xls);
    _drawingGroup.write(_xls);
    _xls.writeRecordHeader(recEof, 0);
    _xls.close();
}

template <class C>
bool BookImplT<C>::save(const C* filename, bool) {
    return guarded(_errorMessage, [&] {
        if (filename == nullptr)
            throw xlerror("file name can't be 0");
        // The book goes to a temporary file beside the target, which replaces
        // the target only once it is complete: a failed save leaves the old file.
        FileSink sink(pathOf(filename));
        // The stream is reset before the sink is attached, so nothing from an earlier load or save
        // reaches the new output.
        _xls.reset(false);
        _xls.attach(sink);
        writeWorkbook();
        sink.commit();
        return true;
    });
}

template <class C>
bool BookImplT<C>::saveRaw(const char** data, unsigned* size) {
    return guarded(_errorMessage, [&] {
        MemorySink sink;
        _xls.reset(false);
        _xls.attach(sink);
        writeWorkbook();
        // The bytes stay in _rawData, so *data points into the book and is replaced by the next
        // saveRaw.
        _rawData = sink.take();
        // A stream over 0xFFFFFFFF bytes throws.
        if (_rawData.size() > 0xFFFFFFFFu)
            throw xlerror("stream error, workbook stream is too large");
        if (data)
            *data = _rawData.data();
        if (size)
            *size = unsigned(_rawData.size());
        return true;
    });
}

// ---------------------------------------------------------------- formats and fonts

namespace {

// The RGB mode of one object, switched off while a format or font is copied
// between books (so colours travel as palette indexes) and restored afterwards.
class RgbModeOff {
public:
    // A null object is left alone and nothing is restored. The std::function holds the typed
    // setter, so the class needs no template parameter.
    template <class P>
    explicit RgbModeOff(P* object) {
        if (object) {
            _was = object->rgbMode();
            _restore = [object](bool mode) { object->setRgbMode(mode); };
            object->setRgbMode(false);
        }
    }
    ~RgbModeOff() {
        if (_restore)
            _restore(_was);
    }
    RgbModeOff(const RgbModeOff&) = delete;
    RgbModeOff& operator=(const RgbModeOff&) = delete;

private:
    bool _was = false;
    std::function<void(bool)> _restore;
};

}  // namespace

template <class C>
FontImplT<C>* BookImplT<C>::newFont(IFontT<C>* init) {
    auto font = std::make_unique<FontImplT<C>>(this);
    // With no init the font keeps the defaults it was built with.
    if (auto* own = dynamic_cast<FontImplT<C>*>(init)) {
        // A binary font is copied whole: its height in twips, family and
        // character set too, which the interface cannot carry.
        font->copyImage(*own);
    } else if (init) {
        // Both this book's RGB mode and the source's are off while the properties are read, so
        // colours pass as palette indexes. Color(-1) leaves the new font's default colour.
        bool mode = _rgbMode;
        _rgbMode = false;
        RgbModeOff theirs(dynamic_cast<IFontPrivateT<C>*>(init));
        font->setSize(init->size());
        font->setItalic(init->italic());
        font->setStrikeOut(init->strikeOut());
        if (init->color() != Color(-1))
            font->setColor(init->color());
        font->setBold(init->bold());
        font->setScript(init->script());
        font->setUnderline(init->underline());
        const C* name = init->name();
        // The book's mode is restored before setName. When setName fails, the throw carries the
        // message setName left in the book.
        _rgbMode = mode;
        if (name && !font->setName(name))
            throw xlerror(_errorMessage);
    }
    _fonts.reserve(_fonts.size() + 1);
    _fonts.push_back(std::move(font));
    return _fonts.back().get();
}

template <class C>
FormatImplT<C>* BookImplT<C>::newFormat(IFormatT<C>* init) {
    auto xf = std::make_unique<FormatImplT<C>>(this);
    xf->flags = 0x0001;  // a locked cell format whose parent is XF 0
    if (init) {
        auto* priv = dynamic_cast<IFormatPrivateT<C>*>(init);
        bool mode = _rgbMode;
        _rgbMode = false;
        // Restore puts _rgbMode back even when a copy step throws; theirs is destroyed first, so
        // the source's mode is restored before the book's.
        struct Restore {
            bool& mode;
            bool was;
            ~Restore() { mode = was; }
        } restore{_rgbMode, mode};
        RgbModeOff theirs(priv);

        // Each copied format brings a font of its own.
        newFont(init->font());
        size_t at = _fonts.size() - 1;
        // Font positions below 4 are referenced as they are and later ones one higher, so no
        // reference is 4: in a new book with five fonts, the added font sits at position 5 and
        // gets ifnt 6.
        xf->ifnt = uint16_t(at < 4 ? at : at + 1);
        xf->alignment |= FormatImplT<C>::fAtrFnt;

        int fmt = init->numFormat();
        // Built-in ids are kept. A custom id is mapped by its text to an id in this book, found or
        // newly added. A source that is not a private format, or that gives no text, gets General.
        if (fmt < firstCustomNumFormat) {
            xf->setNumFormat(fmt);
        } else {
            const C* text = priv ? priv->customNumFormatText() : nullptr;
            xf->setNumFormat(text ? customNumFormatId(text) : NumFormatGeneral);
        }

        xf->setAlignH(init->alignH());
        xf->setAlignV(init->alignV());
        xf->setWrap(init->wrap());
        int rotation = init->rotation();
        // Only rotations of 0 to 180 or 255 are copied; any other value leaves the new format's
        // rotation as it was.
        if ((rotation >= 0 && rotation <= 180) || rotation == 255)
            xf->setRotation(rotation);
        xf->setIndent(init->indent());
        xf->setShrinkToFit(init->shrinkToFit());
        xf->setBorderLeft(init->borderLeft());
        xf->setBorderRight(init->borderRight());
        xf->setBorderTop(init->borderTop());
        xf->setBorderBottom(init->borderBottom());
        // A colour of -1 from the source is not copied, so the new format keeps its own.
        auto copyColor = [](Color c, auto set) {
            if (c != Color(-1))
                set(c);
        };
        copyColor(init->borderLeftColor(), [&](Color c) { xf->setBorderLeftColor(c); });
        copyColor(init->borderRightColor(), [&](Color c) { xf->setBorderRightColor(c); });
        copyColor(init->borderTopColor(), [&](Color c) { xf->setBorderTopColor(c); });
        copyColor(init->borderBottomColor(), [&](Color c) { xf->setBorderBottomColor(c); });
        xf->setBorderDiagonal(init->borderDiagonal());
        xf->setBorderDiagonalStyle(init->borderDiagonalStyle());
        copyColor(init->borderDiagonalColor(), [&](Color c) { xf->setBorderDiagonalColor(c); });
        xf->setFillPattern(init->fillPattern());
        copyColor(init->patternForegroundColor(), [&](Color c) { xf->setPatternForegroundColor(c); });
        copyColor(init->patternBackgroundColor(), [&](Color c) { xf->setPatternBackgroundColor(c); });
        xf->setLocked(init->locked());
        xf->setHidden(init->hidden());
    }
    _formats.reserve(_formats.size() + 1);
    _formats.push_back(std::move(xf));
    return _formats.back().get();
}

template <class C>
IFormatT<C>* BookImplT<C>::addFormat(IFormatT<C>* initFormat) {
    return guarded(_errorMessage, [&]() -> IFormatT<C>* {
        FormatImplT<C>* xf = newFormat(initFormat);
        recordMessage(_errorMessage, "ok");
        return xf;
    });
}

template <class C>
IFontT<C>* BookImplT<C>::addFont(IFontT<C>* initFont) {
    return guarded(_errorMessage, [&]() -> IFontT<C>* {
        FontImplT<C>* font = newFont(initFont);
        recordMessage(_errorMessage, "ok");
        return font;
    });
}

template <class C>
IFormatT<C>* BookImplT<C>::format(int index) {
    return guarded(_errorMessage, [&]() -> IFormatT<C>* {
        if (index < 0 || size_t(index) >= _formats.size())
            throw xlerror("index is out of range");
        return _formats[index].get();
    });
}

template <class C>
int BookImplT<C>::formatSize() {
    recordMessage(_errorMessage, "ok");
    return int(_formats.size());
}

template <class C>
IFontT<C>* BookImplT<C>::font(int index) {
    return guarded(_errorMessage, [&]() -> IFontT<C>* {
        if (index < 0 || size_t(index) >= _fonts.size())
            throw xlerror("index is out of range");
        return _fonts[index].get();
    });
}

template <class C>
int BookImplT<C>::fontSize() {
    recordMessage(_errorMessage, "ok");
    return int(_fonts.size());
}

template <class C>
const C* BookImplT<C>::defaultFont(int* fontSize) {
    return guarded(_errorMessage, [&]() -> const C* {
        if (_fonts.empty())
            throw xlerror("fonts is empty");
        if (fontSize)
            *fontSize = _fonts[0]->size();
        _strConv.assign(_fonts[0]->nameText().c_str());
        return _strConv.wstr(false);
    });
}

template <class C>
void BookImplT<C>::setDefaultFont(const C* fontName, int fontSize) {
    guarded(_errorMessage, [&] {
        if (_fonts.empty())
            throw xlerror("fonts is empty");
        // Only font 0 changes. When setName fails, the throw comes before the size changes.
        FontImplT<C>& font = *_fonts[0];
        if (!font.setName(fontName))
            throw xlerror(_errorMessage);
        font.setSize(fontSize);
        _digitWidth = fontDigitWidth(font.nameText(), font.size());
    });
}

// ---------------------------------------------------------------- number formats

template <class C>
int BookImplT<C>::customNumFormatId(std::u16string_view text) {
    // Text of the same value returns the id already stored, whatever it is. Otherwise the lowest
    // free id from firstCustomNumFormat on is taken: with first and first+2 in use, new text gets
    // first+1.
    if (text.size() > maxNumFormatLength)
        throw xlerror("string is too long");
    std::vector<bool> used(lastCustomNumFormat + 1, false);
    for (const NumFormatEntry& entry : _numFormats) {
        if (entry.text == text)
            return entry.ifmt;
        // Stored ids above lastCustomNumFormat are left unmarked and never block an id.
        if (entry.ifmt <= lastCustomNumFormat)
            used[entry.ifmt] = true;
    }
    for (int ifmt = firstCustomNumFormat; ifmt <= lastCustomNumFormat; ++ifmt) {
        if (!used[ifmt]) {
            _numFormats.emplace_back(uint16_t(ifmt), std::u16string(text));
            return ifmt;
        }
    }
    throw xlerror("maximum number of custom formats is exceeded");
}

template <class C>
int BookImplT<C>::addCustomNumFormat(const C* customNumFormat) {
    return guarded(_errorMessage, [&] {
        // Null is treated as empty text, found or added like any other.
        return customNumFormatId(customNumFormat ? std::u16string_view(customNumFormat) : std::u16string_view());
    });
}

template <class C>
const C* BookImplT<C>::customNumFormat(int fmt) {
    return guarded(_errorMessage, [&]() -> const C* {
        // The first entry with that id wins; built-in ids have no entry here and throw.
        for (const NumFormatEntry& entry : _numFormats) {
            if (entry.ifmt == fmt) {
                _strConv.assign(entry.text.c_str());
                return _strConv.wstr(false);
            }
        }
        throw xlerror("custom number format not found");
    });
}

// ---------------------------------------------------------------- dates and colours

template <class C>
double BookImplT<C>::datePack(int year, int month, int day, int hour, int min, int sec, int msec) {
    recordMessage(_errorMessage, "ok");
    // The date system comes from DATE1904, so one serial can stand for a different date in a 1904
    // book.
    return tabulix::datePack(isDate1904() ? DateSystem::From1904 : DateSystem::From1900, year, month, day, hour,
                             min, sec, msec);
}

template <class C>
bool BookImplT<C>::dateUnpack(double value, int* year, int* month, int* day, int* hour, int* min, int* sec,
                              int* msec) {
    // On failure the message is left as it was; only success sets it to ok.
    if (!tabulix::dateUnpack(isDate1904() ? DateSystem::From1904 : DateSystem::From1900, value, year, month, day,
                             hour, min, sec, msec))
        return false;
    recordMessage(_errorMessage, "ok");
    return true;
}

template <class C>
Palette::InUse BookImplT<C>::colorsInUse() const {
    Palette::InUse inUse;
    // Only indexes inside the palette are marked, as bits counted from Palette::firstIndex; other
    // colour indexes are passed over.
    auto mark = [&](uint32_t index) {
        if (index >= uint32_t(Palette::firstIndex) && index < uint32_t(Palette::firstIndex + Palette::entries))
            inUse.set(index - Palette::firstIndex);
    };
    for (const auto& xf : _formats)
        xf->forEachColor(mark);
    for (const auto& font : _fonts)
        mark(font->icv);
    return inUse;
}

template <class C>
Color BookImplT<C>::colorPack(int red, int green, int blue) {
    return guarded(_errorMessage, ColorAuto, [&] {
        // Components are clamped, so 300 becomes 255 and -5 becomes 0. Packing marks the palette
        // as used, so it is saved.
        auto component = [](int v) { return uint8_t(std::clamp(v, 0, 255)); };
        _paletteUsed = true;
        return Color(_palette.pack(component(red), component(green), component(blue), colorsInUse()));
    });
}

template <class C>
void BookImplT<C>::colorUnpack(Color color, int* red, int* green, int* blue) {
    guarded(_errorMessage, [&] {
        // A palette entry holds red in its low byte, then green, then blue: 0x00FF8000 gives red
        // 0, green 0x80 and blue 0xFF.
        uint32_t entry = _palette.color(color);
        if (red)
            *red = int(entry & 0xFF);
        if (green)
            *green = int((entry >> 8) & 0xFF);
        if (blue)
            *blue = int((entry >> 16) & 0xFF);
    });
}

// ---------------------------------------------------------------- pictures

template <class C>
int BookImplT<C>::pictureSize() {
    recordMessage(_errorMessage, "ok");
    return _drawingGroup.container.blipStore.pictureCount();
}

template <class C>
PictureType BookImplT<C>::getPicture(int index, const char** data, unsigned* size) {
    return guarded(_errorMessage, PictureTypeError, [&] {
        // A negative index counts as having no blip. data and size are set only when both are
        // non-null and the blip has bytes; otherwise they are left as they were, but the type is
        // still returned.
        const OfficeArtBlip* blip =
            index < 0 ? nullptr : _drawingGroup.container.blipStore.blip(index);
        if (blip == nullptr)
            throw xlerror("index is out of range");
        if (data && size && !blip->data().empty()) {
            *data = reinterpret_cast<const char*>(blip->data().data());
            *size = unsigned(blip->data().size());
        }
        return blip->pictureType();
    });
}

template <class C>
int BookImplT<C>::addPicture(const C* filename) {
    return guarded(_errorMessage, -1, [&] {
        if (filename == nullptr)
            throw xlerror("file name can't be 0");
        std::ifstream in(pathOf(filename), std::ios::binary);
        // A file that cannot be opened or read returns -1 with a message rather than throwing.
        if (!in) {
            recordMessage(_errorMessage, "can't open file");
            return -1;
        }
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) {
            recordMessage(_errorMessage, "can't open file");
            return -1;
        }
        if (bytes.empty())
            throw xlerror("picture is empty");
        // Larger files throw before the size is cut to unsigned. addPictureRaw records its own
        // message on success or failure.
        if (bytes.size() > 0xFFFFFFFFu)
            throw xlerror("OfficeArtBlip: picture is too large");
        return addPictureRaw(bytes.data(), unsigned(bytes.size()));
    });
}

template <class C>
int BookImplT<C>::addPictureRaw(const char* data, unsigned size) {
    return guarded(_errorMessage, -1, [&] {
        // The blip is made first, so a picture that is refused leaves the
        // drawing group as it was.
        auto blip = OfficeArtBlip::fromImage(reinterpret_cast<const uint8_t*>(data), size);
        OfficeArtDggContainer& group = _drawingGroup.container;
        group.prepareForPictures();
        _drawingGroup.empty = false;
        return group.blipStore.add(std::move(blip));
    });
}

template <class C>
int BookImplT<C>::addPictureAsLink(const C*, bool) {
    recordMessage(_errorMessage, "function is not supported for xls files");
    return -1;
}

template <class C>
int BookImplT<C>::pictureBlipIndex(int pictureNumber) const {
    return _drawingGroup.container.blipStore.blipIndex(pictureNumber);
}

template <class C>
void BookImplT<C>::retainPicture(int pictureNumber) {
    // entryAt takes pictureBlipIndex minus one; when it finds no entry, nothing is retained.
    if (OfficeArtFBSE* entry = _drawingGroup.container.blipStore.entryAt(pictureBlipIndex(pictureNumber) - 1))
        entry->retain();
}

template class BookImplT<char16_t>;

// Any exception thrown while building the book, allocation included, gives null.
IBook* createXlsBook() {
    try {
        return new BookImplT<char16_t>();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace tabulix
