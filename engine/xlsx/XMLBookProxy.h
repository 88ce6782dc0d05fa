// XMLBookProxy: the book createXlsxBook hands out. It passes every operation
// to an inner Open XML book of one flavour, transitional or strict, so that
// holders never see which flavour reads their package: a load that fails in
// one flavour is tried once more in a new book of the other, which stays when
// it reads the package.
#pragma once

#include "engine/IBookT.h"

#include <memory>

namespace tabulix {

template <class C>
class XMLBookProxy final : public IBookT<C> {
public:
    // Builds a new, empty book of one flavour; it may throw.
    using BookMaker = IBookT<C>* (*)();

    // A proxy over a new book of the transitional maker (which may throw).
    XMLBookProxy(BookMaker makeNormal, BookMaker makeStrict);

    // True while the inner book is of the strict flavour.
    bool holdsStrictBook() const { return _strict; }

    // The four reads that retry in the other flavour.
    bool load(const C* filename, const C* tempPath) override;
    bool loadSheet(const C* filename, int sheetIndex, const C* tempPath) override;
    bool loadPartially(const C* filename, int sheetIndex, int firstRow, int lastRow, const C* tempPath) override;
    bool loadRaw(const char* data, unsigned size, int sheetIndex, int firstRow, int lastRow) override;
    bool loadWithoutEmptyCells(const C* filename) override { return _inner->loadWithoutEmptyCells(filename); }
    bool loadInfo(const C* filename) override { return _inner->loadInfo(filename); }
    bool save(const C* filename, bool useTempFile) override { return _inner->save(filename, useTempFile); }
    bool saveRaw(const char** data, unsigned* size) override { return _inner->saveRaw(data, size); }
    ISheetT<C>* addSheet(const C* name, ISheetT<C>* initSheet) override { return _inner->addSheet(name, initSheet); }
    ISheetT<C>* insertSheet(int index, const C* name, ISheetT<C>* initSheet) override {
        return _inner->insertSheet(index, name, initSheet);
    }
    ISheetT<C>* getSheet(int index) override { return _inner->getSheet(index); }
    const C* getSheetName(int index) override { return _inner->getSheetName(index); }
    SheetType sheetType(int index) override { return _inner->sheetType(index); }
    bool moveSheet(int srcIndex, int dstIndex) override { return _inner->moveSheet(srcIndex, dstIndex); }
    bool delSheet(int index) override { return _inner->delSheet(index); }
    int sheetCount() override { return _inner->sheetCount(); }
    IFormatT<C>* addFormat(IFormatT<C>* initFormat) override { return _inner->addFormat(initFormat); }
    IFontT<C>* addFont(IFontT<C>* initFont) override { return _inner->addFont(initFont); }
    int addCustomNumFormat(const C* customNumFormat) override { return _inner->addCustomNumFormat(customNumFormat); }
    const C* customNumFormat(int fmt) override { return _inner->customNumFormat(fmt); }
    IFormatT<C>* format(int index) override { return _inner->format(index); }
    int formatSize() override { return _inner->formatSize(); }
    IFontT<C>* font(int index) override { return _inner->font(index); }
    int fontSize() override { return _inner->fontSize(); }
    double datePack(int year, int month, int day, int hour, int min, int sec, int msec) override {
        return _inner->datePack(year, month, day, hour, min, sec, msec);
    }
    bool dateUnpack(double value, int* year, int* month, int* day, int* hour, int* min, int* sec, int* msec) override {
        return _inner->dateUnpack(value, year, month, day, hour, min, sec, msec);
    }
    Color colorPack(int red, int green, int blue) override { return _inner->colorPack(red, green, blue); }
    void colorUnpack(Color color, int* red, int* green, int* blue) override {
        _inner->colorUnpack(color, red, green, blue);
    }
    int activeSheet() override { return _inner->activeSheet(); }
    void setActiveSheet(int index) override { _inner->setActiveSheet(index); }
    int pictureSize() override { return _inner->pictureSize(); }
    PictureType getPicture(int index, const char** data, unsigned* size) override {
        return _inner->getPicture(index, data, size);
    }
    int addPicture(const C* filename) override { return _inner->addPicture(filename); }
    int addPictureRaw(const char* data, unsigned size) override { return _inner->addPictureRaw(data, size); }
    int addPictureAsLink(const C* filename, bool insert) override { return _inner->addPictureAsLink(filename, insert); }
    const C* defaultFont(int* fontSize) override { return _inner->defaultFont(fontSize); }
    void setDefaultFont(const C* fontName, int fontSize) override { _inner->setDefaultFont(fontName, fontSize); }
    bool refR1C1() override { return _inner->refR1C1(); }
    void setRefR1C1(bool refR1C1) override { _inner->setRefR1C1(refR1C1); }
    bool rgbMode() override { return _inner->rgbMode(); }
    void setRgbMode(bool rgbMode) override { _inner->setRgbMode(rgbMode); }
    int version() override { return _inner->version(); }
    int biffVersion() override { return _inner->biffVersion(); }
    bool isDate1904() override { return _inner->isDate1904(); }
    void setDate1904(bool date1904) override { _inner->setDate1904(date1904); }
    bool isTemplate() override { return _inner->isTemplate(); }
    void setTemplate(bool tmpl) override { _inner->setTemplate(tmpl); }
    bool setLocale(const char* locale) override { return _inner->setLocale(locale); }
    const char* errorMessage() override { return _inner->errorMessage(); }
    void release() override { delete this; }

private:
    struct Releaser {
        void operator()(IBookT<C>* book) const { book->release(); }
    };
    // Runs the read on the inner book and, when it fails for any reason but
    // exhausted memory, once more on a new book of the other flavour, which
    // becomes the inner book when that read succeeds.
    template <class Read>
    bool readWithRetry(const Read& read);

    BookMaker _makeNormal;
    BookMaker _makeStrict;
    std::unique_ptr<IBookT<C>, Releaser> _inner;
    bool _strict = false;
};

// Instantiated once, in XMLBookProxy.cpp.
extern template class XMLBookProxy<char16_t>;

}  // namespace tabulix
