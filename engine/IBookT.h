// IBookT: a workbook, the root of everything the engine hands out. A book
// owns its sheets, formats, fonts and pictures; every load first discards
// them, and release destroys the book with all of them. Operations never
// throw: each records "ok", a "warning: ..." text or the error text in the
// book's message and returns a neutral result on failure. Texts and buffers
// returned stay valid until the next operation on the book. The declaration
// order is the slot order both engines keep.
#pragma once

#include "engine/IFontT.h"
#include "engine/IFormatT.h"
#include "engine/ISheetT.h"
#include "engine/enums.h"

namespace tabulix {

template <class C>
class IBookT {
public:
    // Loading and saving. The temporary path and the temporary-file flag
    // matter to the Open XML engine only; -1 in loadRaw's last three
    // arguments means all sheets and all rows.
    virtual bool load(const C* filename, const C* tempPath) = 0;
    virtual bool loadSheet(const C* filename, int sheetIndex, const C* tempPath) = 0;
    virtual bool loadPartially(const C* filename, int sheetIndex, int firstRow, int lastRow, const C* tempPath) = 0;
    virtual bool loadWithoutEmptyCells(const C* filename) = 0;
    virtual bool loadInfo(const C* filename) = 0;
    virtual bool save(const C* filename, bool useTempFile) = 0;
    virtual bool loadRaw(const char* data, unsigned size, int sheetIndex, int firstRow, int lastRow) = 0;
    virtual bool saveRaw(const char** data, unsigned* size) = 0;

    // Sheets.
    virtual ISheetT<C>* addSheet(const C* name, ISheetT<C>* initSheet) = 0;
    virtual ISheetT<C>* insertSheet(int index, const C* name, ISheetT<C>* initSheet) = 0;
    virtual ISheetT<C>* getSheet(int index) = 0;
    virtual const C* getSheetName(int index) = 0;
    virtual SheetType sheetType(int index) = 0;
    virtual bool moveSheet(int srcIndex, int dstIndex) = 0;
    virtual bool delSheet(int index) = 0;
    virtual int sheetCount() = 0;

    // Formats, fonts and number formats.
    virtual IFormatT<C>* addFormat(IFormatT<C>* initFormat) = 0;
    virtual IFontT<C>* addFont(IFontT<C>* initFont) = 0;
    virtual int addCustomNumFormat(const C* customNumFormat) = 0;
    virtual const C* customNumFormat(int fmt) = 0;
    virtual IFormatT<C>* format(int index) = 0;
    virtual int formatSize() = 0;
    virtual IFontT<C>* font(int index) = 0;
    virtual int fontSize() = 0;

    // Dates and colours.
    virtual double datePack(int year, int month, int day, int hour, int min, int sec, int msec) = 0;
    virtual bool dateUnpack(double value, int* year, int* month, int* day, int* hour, int* min, int* sec,
                            int* msec) = 0;
    virtual Color colorPack(int red, int green, int blue) = 0;
    virtual void colorUnpack(Color color, int* red, int* green, int* blue) = 0;

    virtual int activeSheet() = 0;
    virtual void setActiveSheet(int index) = 0;

    // Pictures stored in the book.
    virtual int pictureSize() = 0;
    virtual PictureType getPicture(int index, const char** data, unsigned* size) = 0;
    virtual int addPicture(const C* filename) = 0;
    virtual int addPictureRaw(const char* data, unsigned size) = 0;
    virtual int addPictureAsLink(const C* filename, bool insert) = 0;

    // Book-wide settings.
    virtual const C* defaultFont(int* fontSize) = 0;
    virtual void setDefaultFont(const C* fontName, int fontSize) = 0;
    virtual bool refR1C1() = 0;
    virtual void setRefR1C1(bool refR1C1) = 0;
    virtual bool rgbMode() = 0;
    virtual void setRgbMode(bool rgbMode) = 0;
    virtual int version() = 0;
    virtual int biffVersion() = 0;
    virtual bool isDate1904() = 0;
    virtual void setDate1904(bool date1904) = 0;
    virtual bool isTemplate() = 0;
    virtual void setTemplate(bool tmpl) = 0;
    virtual bool setLocale(const char* locale) = 0;

    // The outcome of the last operation: "ok", a warning or the error text.
    virtual const char* errorMessage() = 0;

    // Destroys the book and everything it owns.
    virtual void release() = 0;

    // Callers end a book with release, never with delete.
    virtual ~IBookT() = default;
};

using IBook = IBookT<char16_t>;

}  // namespace tabulix
