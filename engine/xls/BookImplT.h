// BookImplT: the binary (.xls) workbook. It holds the workbook globals (the
// BOF, window and date settings, fonts, number formats, cell formats, styles
// and palette), the list of sheets with their BOUNDSHEET entries, and the
// compound file it loads from and saves to. Every interface operation runs
// under the status-message guard.
#pragma once

#include "engine/IBookT.h"
#include "engine/MemoryPool.h"
#include "engine/SheetDirectory.h"
#include "engine/StrConv.h"
#include "engine/TableNames.h"
#include "engine/formula/FunctionCatalogue.h"
#include "engine/xls/BiffRecords.h"
#include "engine/xls/BoundSheet8.h"
#include "engine/xls/DigitWidth.h"
#include "engine/xls/FontImplT.h"
#include "engine/xls/FormatImplT.h"
#include "engine/xls/NumFormatEntry.h"
#include "engine/xls/OwnedList.h"
#include "engine/Palette.h"
#include "engine/xls/RawRecord.h"
#include "engine/xls/SheetList.h"
#include "engine/ProcessLocale.h"
#include "engine/xls/SST.h"
#include "engine/xls/Style.h"
#include "engine/xls/Xls.h"
#include "engine/xls/names/Lbl.h"
#include "engine/xls/names/NameRenumbering.h"
#include "engine/xls/names/NamedRanges.h"
#include "engine/xls/names/SupBook.h"
#include "engine/xls/officeart/MsoDrawingGroup.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tabulix {

class SheetDrawingList;
template <class C>
class SheetImplT;
struct XlsInternals;

template <class C>
class BookImplT : public IBookT<C> {
    // Tests and fuzzers look at the records behind the interface.
    friend struct XlsInternals;

public:
    static constexpr int firstCustomNumFormat = 164;
    static constexpr int lastCustomNumFormat = 392;
    static constexpr size_t maxSheetNameLength = 31;

    BookImplT();
    ~BookImplT() override;
    BookImplT(const BookImplT&) = delete;
    BookImplT& operator=(const BookImplT&) = delete;

    // Loading and saving.
    bool load(const C* filename, const C* tempPath) override;
    bool loadSheet(const C* filename, int sheetIndex, const C* tempPath) override;
    bool loadPartially(const C* filename, int sheetIndex, int firstRow, int lastRow, const C* tempPath) override;
    bool loadWithoutEmptyCells(const C* filename) override;
    bool loadInfo(const C* filename) override;
    bool save(const C* filename, bool useTempFile) override;
    bool loadRaw(const char* data, unsigned size, int sheetIndex, int firstRow, int lastRow) override;
    bool saveRaw(const char** data, unsigned* size) override;

    // Sheets.
    ISheetT<C>* addSheet(const C* name, ISheetT<C>* initSheet) override;
    ISheetT<C>* insertSheet(int index, const C* name, ISheetT<C>* initSheet) override;
    ISheetT<C>* getSheet(int index) override;
    const C* getSheetName(int index) override;
    SheetType sheetType(int index) override;
    bool moveSheet(int srcIndex, int dstIndex) override;
    bool delSheet(int index) override;
    int sheetCount() override;

    // Formats, fonts and number formats.
    IFormatT<C>* addFormat(IFormatT<C>* initFormat) override;
    IFontT<C>* addFont(IFontT<C>* initFont) override;
    int addCustomNumFormat(const C* customNumFormat) override;
    const C* customNumFormat(int fmt) override;
    IFormatT<C>* format(int index) override;
    int formatSize() override;
    IFontT<C>* font(int index) override;
    int fontSize() override;

    // Dates and colours.
    double datePack(int year, int month, int day, int hour, int min, int sec, int msec) override;
    bool dateUnpack(double value, int* year, int* month, int* day, int* hour, int* min, int* sec,
                    int* msec) override;
    Color colorPack(int red, int green, int blue) override;
    void colorUnpack(Color color, int* red, int* green, int* blue) override;

    int activeSheet() override { return _window1.itabCur; }
    void setActiveSheet(int index) override;

    // Pictures.
    int pictureSize() override;
    PictureType getPicture(int index, const char** data, unsigned* size) override;
    int addPicture(const C* filename) override;
    int addPictureRaw(const char* data, unsigned size) override;
    int addPictureAsLink(const C* filename, bool insert) override;

    // Book-wide settings.
    const C* defaultFont(int* fontSize) override;
    void setDefaultFont(const C* fontName, int fontSize) override;
    bool refR1C1() override;
    void setRefR1C1(bool refR1C1) override;
    bool rgbMode() override;
    void setRgbMode(bool rgbMode) override;
    int version() override { return 0x03080500; }
    int biffVersion() override { return _bof.vers; }
    bool isDate1904() override { return _date1904 > 0; }
    void setDate1904(bool date1904) override { _date1904 = date1904 ? 1 : 0; }
    bool isTemplate() override { return _template; }
    void setTemplate(bool tmpl) override { _template = tmpl; }
    bool setLocale(const char* locale) override;
    const char* errorMessage() override { return _errorMessage.c_str(); }
    void release() override { delete this; }

    // ---- for the book's formats, fonts and sheets
    std::string& message() { return _errorMessage; }
    // Where the book's record strings keep their characters, for the book's life.
    MemoryPool& memoryPool() { return _memoryPool; }
    const OwnedList<FontImplT<C>, IFontT<C>>& fontList() const { return _fonts; }
    const OwnedList<FormatImplT<C>, IFormatT<C>>& formatList() const { return _formats; }
    const std::vector<Style>& styles() const { return _styles; }
    const std::vector<NumFormatEntry>& numFormats() const { return _numFormats; }
    const FunctionCatalogue& functions() const { return _functions; }
    SST& sst() { return _sst; }
    const SheetList<SheetImplT<C>>& sheetList() const { return _sheets; }
    // Keeps the BOUNDSHEET name of a sheet of this book in step with a new
    // name; a name another sheet has fails with "book already contains such
    // sheet name". A sheet not (yet) in the book changes nothing.
    void renameSheet(const SheetImplT<C>* sheet, const std::u16string& name);
    // Cuts a name to its first 31 UTF-16 units (never half a surrogate pair);
    // true when it did.
    static bool cutSheetName(std::u16string& name);
    char16_t separator() const { return _separator; }
    // The widest digit of the default font in pixels; measured when first
    // asked for after the default font changes (measuring starts the font
    // machinery, which most books never need).
    unsigned digitWidth() const {
        if (_fonts.empty())
            return 7;
        if (!_digitWidthOf.current(_fonts[0]->face())) {
            _digitWidth = fontDigitWidth(_fonts[0]->nameText(), _fonts[0]->size());
            _digitWidthOf.follow(_fonts[0]->face());
        }
        return _digitWidth;
    }
    // The book's text metrics for fitting columns, made when first needed;
    // they measure the default font again after it changes.
    TextMetrics& textMetrics();
    // Records read from a BIFF5 workbook have their BIFF5 layouts.
    bool isBiff5() const { return _bof.vers <= 0x0500; }
    // A COUNTRY record met in a sheet substream: the book's COUNTRY takes
    // its values unless the globals brought one.
    void readSheetCountry(Xls& xls, uint16_t size);

    // Empties the book, then gives it the content of a new book.
    void reset();

    // A text handed out by the book: placed in its converter, valid until the
    // book's next conversion; "ok", or a warning when characters were lost.
    const C* textOut(const C* text);
    // The visible sheet after index (hiding a sheet moves the active one there).
    int nextVisibleSheet(int index) const;
    // Sets the state byte of the sheet at index: the first visible tab
    // follows, and an active sheet that is hidden now hands the activity to
    // the next visible sheet.
    void setSheetState(int index, uint8_t state);
    // How many sheets are visible, counting no further than limit.
    int visibleSheetCount(int limit) const;
    // Defined names, SUPBOOK groups and the EXTERNSHEET table (see XlsFormulaBook).
    const std::deque<BoundSheet8>& boundSheets() const { return _boundSheets; }
    // The names of the sheet list, letter case ignored, for the checks of new
    // and renamed sheets; made again when the list changed some other way.
    SheetDirectory& sheetNames() const;
    // Handing the list out for changes changes its stamp: the index is built
    // again at the next question.
    std::vector<Lbl>& names() {
        _namesStamp.touch();
        return _names;
    }
    const std::vector<Lbl>& names() const { return _names; }
    // The index of the NAME list, brought up to date.
    NameIndex& nameIndex() const {
        indexNames(_nameIndex, _names, _namesStamp);
        return _nameIndex;
    }
    // Throws "a table has this name" when a table of the book has the name
    // (see TableNames.h).
    void checkNoTableNamed(std::u16string_view name) const;
    // The named ranges of the sheet at this position; their changes keep the index.
    NamedRanges namedRanges(int sheet) {
        return NamedRanges(_names, _namesStamp, _nameIndex, _supBooks, _memoryPool, sheet, nameEraser());
    }
    // Removes the marked names (gone[i] for name i); every formula of the
    // book (cells, shared and array formulas, names, kept validation and
    // conditional-format records) then refers to the names that stay by
    // their new positions, and to a removed name as #REF!.
    void eraseNames(const std::vector<bool>& gone);
    NameEraser nameEraser() {
        return [this](const std::vector<bool>& gone) { eraseNames(gone); };
    }
    SupBooks& supBooks() { return _supBooks; }
    const SupBooks& supBooks() const { return _supBooks; }
    // Pictures as shapes refer to them, by number (id + 1): the 1-based place
    // of the picture's FBSE record in the store ("pictureId is out of range"),
    // and one more reference to it from a placed or copied picture.
    int pictureBlipIndex(int n) const;
    void retainPicture(int n);
    // The drawing group with the picture store, and the drawings of the
    // sheets (for ids that are unique across the book).
    MsoDrawingGroup& drawingGroup() { return _drawingGroup; }
    const Palette& palette() const { return _palette; }
    std::vector<const SheetDrawingList*> drawingLists() const;


private:
    struct Window1 {
        uint16_t xWn = 0, yWn = 15, dxWn = 16155, dyWn = 10230, grbit = 0x0038;
        uint16_t itabCur = 0, itabFirst = 0, ctabSel = 1, wTabRatio = 600;
    };

    // A globals record kept as bytes, written in its place of the save order
    // when present.
    struct GlobalRecord {
        RawRecord record;
        bool present = false;
    };

    void clearObjects();
    void resetSingleRecords();
    void resetGlobals();
    void newBookDefaults();
    void applyLocale(const char* name);
    void renumberTabs();
    // Makes the sheet at index the active, selected tab; an index outside
    // the list changes nothing.
    void setActiveTab(int index);

    FontImplT<C>* newFont(IFontT<C>* initFont);
    FormatImplT<C>* newFormat(IFormatT<C>* initFormat);
    int customNumFormatId(std::u16string_view text);
    Palette::InUse colorsInUse() const;
    // Names scoped to the sheet at from are copied for the sheet at to.
    void copySheetNames(int from, int to);
    std::unique_ptr<SheetImplT<C>> makeSheet(const std::u16string& name, ISheetT<C>* initSheet);

    // Empties the book and loads it from the source that open() gives; a
    // failure leaves a new book.
    template <class Open>
    bool loadGuarded(Open&& open, int sheetIndex, int firstRow, int lastRow, bool skipBlanks, bool infoOnly);
    bool loadFile(const C* filename, int sheetIndex, int firstRow, int lastRow, bool skipBlanks, bool infoOnly);
    bool loadFrom(const InputSource& source, int sheetIndex, int firstRow, int lastRow, bool skipBlanks,
                  bool infoOnly);
    // The globals, then the sheet substreams: the sheet to keep (-1 all),
    // its rows firstRow to lastRow (-1 no bound), blank cells dropped or not;
    // infoOnly reads the globals alone.
    void readWorkbook(int sheetIndex, int firstRow, int lastRow, bool skipBlanks, bool infoOnly);
    void writeWorkbook();

    std::string _errorMessage = "ok";
    MemoryPool _memoryPool;
    SST _sst{_memoryPool};
    char16_t _separator = u';';
    StrConv _strConv;
    Xls _xls;
    SheetList<SheetImplT<C>> _sheets;
    // Sheets taken out by delSheet: no longer part of the book, freed with it.
    std::vector<std::unique_ptr<SheetImplT<C>>> _removedSheets;
    // The one sheet whose tab is selected since setActiveSheet chose it; null
    // until then, as a loaded book may have several tabs selected.
    SheetImplT<C>* _selectedTab = nullptr;
    Bof _bof;
    std::vector<uint16_t> _tabId;  // TABID: 1, 2, ... one a sheet, one at least
    Window1 _window1;
    uint16_t _date1904 = 0;
    // In step with _sheets, except in a book loaded for its information only;
    // its stamp changes with every entry added, removed, moved or renamed
    // other than through renameSheet.
    std::deque<BoundSheet8> _boundSheets;
    ListStamp _boundSheetsStamp;
    mutable SheetDirectory _sheetNames;
    OwnedList<FontImplT<C>, IFontT<C>> _fonts;
    std::vector<NumFormatEntry> _numFormats;
    OwnedList<FormatImplT<C>, IFormatT<C>> _formats;
    std::vector<Style> _styles;
    SupBooks _supBooks;
    // The NAME list; its stamp changes with every change of the list.
    std::vector<Lbl> _names;
    ListStamp _namesStamp;
    mutable NameIndex _nameIndex;
    // The names of the sheets' tables, which come and go with sheets: they
    // follow the sheet entries' stamp.
    mutable TableNames _tableNames;
    mutable IndexStamp _tableNamesOf;
    std::vector<GlobalRecord> _singles;       // by save slot
    bool _countryLoaded = false;              // the file brought COUNTRY
    std::vector<RawRecord> _otherRecords;     // HFPICTURE
    std::vector<RawRecord> _xfExts;
    std::vector<RawRecord> _trailingRecords;  // every other globals record
    std::string _rawData;
    bool _rgbMode = false;
    bool _template = false;
    bool _paletteUsed = false;
    Palette _palette;
    MsoDrawingGroup _drawingGroup;
    ProcessLocale::Holder _localeHolder;
    bool _refR1C1 = false;
    FunctionCatalogue _functions;
    // The measures of the default font, and the face each stands for.
    mutable unsigned _digitWidth = 7;
    mutable IndexStamp _digitWidthOf;
    std::unique_ptr<TextMetrics> _textMetrics;
    IndexStamp _textMetricsOf;
};

// Instantiated once, in BookImpl.cpp.
extern template class BookImplT<char16_t>;
using BookImpl = BookImplT<char16_t>;

}  // namespace tabulix
