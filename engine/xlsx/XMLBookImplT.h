// XMLBookImplT: the Open XML (.xlsx/.xlsm/.xltx/.xltm) workbook. The book is
// at once the package's workbook part (its root is the bound workbook
// element, held with the package) and the owner of every other part, held in
// a registry by part name (letter case ignored; the registry's order is the
// order parts are saved in). Operations of later work answer "... is not
// supported yet".
#pragma once

#include "engine/DefinedNameIndex.h"
#include "engine/IBookT.h"
#include "engine/AsciiNoCase.h"
#include "engine/ProcessLocale.h"
#include "engine/SheetDirectory.h"
#include "engine/StrConv.h"
#include "engine/TableNames.h"
#include "engine/xlsx/ContentTypes.h"
#include "engine/xlsx/Flavour.h"
#include "engine/xlsx/Relationships.h"
#include "engine/xlsx/SharedStrings.h"
#include "engine/xlsx/StructuredReferences.h"
#include "engine/xlsx/Styles.h"
#include "engine/xlsx/VmlShapeIds.h"
#include "engine/xlsx/XFile.h"
#include "engine/xlsx/XMLPicture.h"

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tabulix {

class Comments;
class ZipPackageReader;

// Registered parts are owned by the registry, except the book itself.
struct PartDeleter {
    bool owned = true;
    void operator()(XFile* part) const {
        if (owned) delete part;
    }
};
using PartPtr = std::unique_ptr<XFile, PartDeleter>;
using PartMap = std::map<std::u16string, PartPtr, AsciiNoCaseLess>;

// The sheet a defined name's formula names first (unquoted): the text before
// the first "!" outside apostrophes; none without one.
std::optional<std::u16string> sheetNamedBy(std::u16string_view formula);
// The name at position now has the formula after instead of before (empty
// for a name just appended): it moves between the sheets' lists.
void refileDefinedName(DefinedNameIndex<std::u16string>& index, uint32_t position, std::u16string_view before,
                       std::u16string_view after);

template <class C, class Flavour>
class XMLBookImplT : public XFile, public IBookT<C> {
    using Root = typename Flavour::WorkbookRoot;

public:
    XMLBookImplT();
    ~XMLBookImplT() override;
    XMLBookImplT(const XMLBookImplT&) = delete;
    XMLBookImplT& operator=(const XMLBookImplT&) = delete;

    bool load(const C* filename, const C* tempPath) override;
    bool loadSheet(const C* filename, int sheetIndex, const C* tempPath) override;
    bool loadPartially(const C* filename, int sheetIndex, int firstRow, int lastRow, const C* tempPath) override;
    bool loadWithoutEmptyCells(const C* filename) override;
    bool loadInfo(const C* filename) override;
    bool save(const C* filename, bool useTempFile) override;
    bool loadRaw(const char* data, unsigned size, int sheetIndex, int firstRow, int lastRow) override;
    bool saveRaw(const char** data, unsigned* size) override;

    ISheetT<C>* addSheet(const C* name, ISheetT<C>* initSheet) override;
    ISheetT<C>* insertSheet(int index, const C* name, ISheetT<C>* initSheet) override;
    ISheetT<C>* getSheet(int index) override;
    const C* getSheetName(int index) override;
    SheetType sheetType(int index) override;
    bool moveSheet(int srcIndex, int dstIndex) override;
    bool delSheet(int index) override;
    int sheetCount() override;

    IFormatT<C>* addFormat(IFormatT<C>* initFormat) override;
    IFontT<C>* addFont(IFontT<C>* initFont) override;
    int addCustomNumFormat(const C* customNumFormat) override;
    const C* customNumFormat(int fmt) override;
    IFormatT<C>* format(int index) override;
    int formatSize() override;
    IFontT<C>* font(int index) override;
    int fontSize() override;

    double datePack(int year, int month, int day, int hour, int min, int sec, int msec) override;
    bool dateUnpack(double value, int* year, int* month, int* day, int* hour, int* min, int* sec,
                    int* msec) override;
    Color colorPack(int red, int green, int blue) override;
    void colorUnpack(Color color, int* red, int* green, int* blue) override;

    int activeSheet() override;
    void setActiveSheet(int index) override;

    int pictureSize() override;
    PictureType getPicture(int index, const char** data, unsigned* size) override;
    int addPicture(const C* filename) override;
    int addPictureRaw(const char* data, unsigned size) override;
    int addPictureAsLink(const C* filename, bool insert) override;

    const C* defaultFont(int* fontSize) override;
    void setDefaultFont(const C* fontName, int fontSize) override;
    bool refR1C1() override;
    void setRefR1C1(bool refR1C1) override;
    bool rgbMode() override;
    void setRgbMode(bool rgbMode) override;
    int version() override { return 0x03080500; }
    int biffVersion() override { return 0; }
    bool isDate1904() override;
    void setDate1904(bool date1904) override;
    bool isTemplate() override;
    void setTemplate(bool tmpl) override;
    bool setLocale(const char* locale) override;
    const char* errorMessage() override { return _message.c_str(); }
    void release() override { delete this; }

    // ---- the package
    // The workbook part: its bound root, written out as the part.
    Root& root() { return _package.root; }
    const Root& root() const { return _package.root; }
    void save(std::string& dest) override { marshalRoot(_package.root, dest); }
    const PartMap& parts() const { return _package.parts; }
    // The part registered under the name (letter case ignored) if it is a T.
    template <class T>
    T* findPart(const std::u16string& name) const {
        auto it = _package.parts.find(name);
        return it == _package.parts.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    // The name the part is registered under; empty when it is not.
    std::u16string partPath(const XFile* part) const;
    Relationships* relationshipsOf(const XFile* part) const;
    // The comments part of the worksheet part registered under sheetPartPath,
    // reached through that sheet's relationships; null when it has none.
    Comments* comments(const std::u16string& sheetPartPath) const;
    // A part name in the workbook part's folder: "/xl/" + name for a workbook
    // part "/xl/workbook.xml", "/excel/" + name for "/excel/workbook.xml".
    std::u16string besideWorkbook(std::u16string_view name) const;
    // A new part under prefix + the lowest free number + "." + extension,
    // a name whose relationships part name is free too (a stray one would
    // become the new part's).
    std::u16string addPart(std::unique_ptr<XFile> part, const std::u16string& prefix, const std::u16string& extension);
    // Registers a part under a name no part holds ("part ... already exists").
    void setPart(std::unique_ptr<XFile> part, const std::u16string& name);
    // The part name of the sheet at index ("index is out of range").
    std::u16string sheetPath(int index) const;
    // The part name a workbook relationship target names.
    std::u16string resolveTarget(const std::u16string& target) const;
    // The picture whose media part has exactly this name, or -1.
    int pictureIndex(const std::u16string& partName) const;
    // The book's picture with this id, null outside the list.
    const XMLPicture* picture(int id) const {
        return id < 0 || size_t(id) >= _package.pictures.size() ? nullptr : &_package.pictures[size_t(id)];
    }
    ContentTypes* contentTypes() const { return _package.contentTypes; }
    Relationships* workbookRelationships() const { return _package.workbookRels; }
    // The style sheet and the shared strings, made (registered, typed and
    // related) on first use; null in a book read for its information only.
    Styles<Flavour>* styles();
    SharedStrings<Flavour>* sharedStrings();
    // The shared strings if the package has them (never made here).
    SharedStrings<Flavour>* existingSharedStrings() const { return _package.sharedStrings; }
    char16_t separator() const { return _separator; }
    // The message every operation of the book and of its sheets, formats and
    // fonts sets.
    std::string& message() { return _message; }
    bool utf8() const { return _utf8; }

    // ---- sheet entries (XMLBookSheets.cpp, XMLBookNames.cpp)
    // Gives the entry at index the name (checked by the caller) and rewrites
    // the sheet references of the defined names and of the formulas of the
    // sheets that may name it.
    void renameSheet(int index, const std::u16string& name);
    // The sheet part holds a formula text that may name a sheet or a table.
    void sheetNamesSheets(const XFile& sheet) { _package.namingSheets.insert(sheet.nameHint()); }
    // Hands edit every formula text of the sheets that may name a sheet or a table (see
    // XMLSheetImplT::editSheetReferences); a sheet found to name none leaves
    // the list.
    void editSheetReferences(const std::function<bool(std::u16string&)>& edit);
    // Hands edit the formula of every defined name, which rewrites it and
    // answers true, or answers false; the names' index follows.
    void editNameFormulas(const std::function<bool(std::u16string&)>& edit);
    // Whether an entry other than the one at index has the name, letter
    // case ignored.
    bool sheetNameTaken(const std::u16string& name, int index);
    // The position of the entry with the name, letter case ignored, or -1.
    int sheetNamed(std::u16string_view name) const;
    // The position of the entry whose part is the part, or -1: the hint when
    // that entry's part is the part, else the first one. The positions are
    // found again only after the list changed (its stamp, sheetOrder, tells).
    int sheetPosition(const XFile* part, int hint) const;
    const ListStamp& sheetOrder() const {
        const auto* sheets = std::as_const(_package.root).get_sheets();
        return sheets ? sheets->stamp_sheet() : absentList();
    }
    // A sheet's view got selected: the next change of the active sheet
    // clears the selection of every sheet again.
    void sheetTabSelected() { _package.tabsCleared = false; }
    // Visibility as the entry's state says ("index is out of range").
    SheetState sheetState(int index) const;
    void setSheetState(int index, SheetState state);
    // Entries whose state is absent or "visible", counted up to enough.
    int visibleSheetCount(int enough = INT_MAX) const;
    // The next visible worksheet after index (wrapping), or index itself.
    int nextVisibleSheet(int index);
    // Moves the active sheet off a hidden one.
    void activateVisibleSheet();
    // Removes the names of the given name that refer to the sheet at
    // sheetIndex, of any scope (-2), of the workbook (-1) or scoped to scope.
    bool delDefinedName(int sheetIndex, const std::u16string& name, int scope);
    // The index of the defined names, each filed under the sheet its formula
    // names first, built when it does not stand for the list. Who appends a
    // name and files it follows the list; who rewrites a formula in place
    // refiles the name (refileDefinedName) or tells definedNamesRewritten.
    DefinedNameIndex<std::u16string>& definedNameIndex();
    // Formulas of the defined names were rewritten in place: the index is
    // built again.
    void definedNamesRewritten() { _package.nameIndex.forget(); }
    // Throws "a table has this name" when a table of the book has the name
    // (see TableNames.h).
    void checkNoTableNamed(std::u16string_view name);

private:
    // Sheets (XMLBookSheets.cpp).
    // Undoes a sheet insertion that fails half-way: the parts registered
    // since it began with their content types, the pictures they brought, the
    // workbook relationship and the sheet entry.
    class SheetInsertion {
    public:
        explicit SheetInsertion(XMLBookImplT& book);
        ~SheetInsertion();
        SheetInsertion(const SheetInsertion&) = delete;
        SheetInsertion& operator=(const SheetInsertion&) = delete;
        void done() { _done = true; }
        std::u16string relationshipId;
        int index = -1;

    private:
        XMLBookImplT& _book;
        std::vector<std::u16string> _parts;
        std::vector<std::u16string>* _outer;
        size_t _pictures;
        bool _done = false;
    };
    std::u16string makeSheetPath();
    unsigned nextSheetId();
    // The directory of the sheet entries, built when it does not stand for
    // them.
    SheetDirectory& sheetDirectory();
    // The stamp of the workbook relationships, which the directory follows.
    const ListStamp& relationshipsOrder() const {
        return _package.workbookRels ? _package.workbookRels->stamp() : absentList();
    }
    void setActiveTab(int index);
    // A new format's or font's properties taken from another book's or this
    // one's (XMLBookFormats.cpp); colours pass as values between books of
    // this flavour, as palette indexes from any other.
    void copyFormat(IFormatT<C>& from, IFormatT<C>& to);
    void copyFont(IFontT<C>& from, IFontT<C>& to);
    // Copies of the source sheet's relationships, its tables, its drawings
    // and what they hold, for the sheet at newSheetPath (XMLPartCopy.cpp);
    // answers the source's table names with the names of their copies.
    TableRenames copySheetParts(const std::u16string& newSheetPath, const std::u16string& sourcePath);
    // A name and an id for a copy of the table named base that no table or
    // defined name of the book has.
    std::pair<std::u16string, unsigned> freshTableName(const std::u16string& base) const;
    // Whether the part is a VML drawing: by its content type, or its
    // extension when it has none.
    bool isVmlDrawing(const std::u16string& path) const;
    // A VML drawing part's bytes with shape id blocks no other VML part of
    // the book has; moves gets the blocks moved as well.
    std::vector<char> vmlWithFreshBlocks(const std::vector<char>& vml, VmlBlockMoves& moves);
    // The parts reached through relationships from the part (not itself).
    std::set<std::u16string, AsciiNoCaseLess> partsReachedFrom(const std::u16string& part) const;
    // Drops those of the parts that nothing reaches from the package root,
    // with their relationships and content types; the book's pictures stay.
    void dropUnreachableParts(const std::set<std::u16string, AsciiNoCaseLess>& candidates);

    // The package: the workbook part's root, the other parts and what the book
    // keeps pointing into them. A read sets it aside while it builds a new one
    // and puts it back when it fails; the parts stay where they are on the
    // heap, so what points into them stays valid.
    struct Package {
        Root root;
        PartMap parts;
        Relationships* workbookRels = nullptr;
        std::u16string workbookDir;
        SharedStrings<Flavour>* sharedStrings = nullptr;
        Styles<Flavour>* styles = nullptr;
        ContentTypes* contentTypes = nullptr;
        std::vector<XMLPicture> pictures;
        std::string rawSave;
        SheetDirectory sheetDirectory;
        DefinedNameIndex<std::u16string> nameIndex;
        // The names of the table parts, gathered when the registry held
        // partsAdded and parts.size() of tableNamesAt (a part that came or
        // went changes one of them).
        TableNames tableNames;
        std::optional<std::pair<uint64_t, size_t>> tableNamesAt;
        // The part names of the sheets whose formula texts may name a sheet or
        // a table (see XMLSheetImplT::namesSheets); a name whose part went is
        // dropped by the next rename or removal of a sheet.
        std::set<std::u16string, AsciiNoCaseLess> namingSheets;
        // No sheet's view is selected since the last change of the active
        // sheet cleared them all.
        bool tabsCleared = false;
        // Parts that entered the registry, counted so that a part leaving it
        // shows: the count less the registry's size grows at each removal.
        uint64_t partsAdded = 0;
        // Where addPart's search for a free number starts, by prefix and
        // extension: every lower number was taken when it was noted, and
        // still is while no part has left the registry since.
        struct FreeNumber {
            uint64_t next = 1;
            uint64_t removals = 0;
        };
        std::map<std::u16string, FreeNumber> freeNumbers;
        // The lowest VML shape id block above every block of the package's
        // VML drawings; 0 until a sheet copy first needs one.
        uint32_t nextVmlBlock = 0;
    };

    void newPackage();
    void clearPackage();
    // Moves the package out, leaving the book as clearPackage does.
    Package takePackage() noexcept;
    // Drops the book's package and puts the saved one back.
    void restorePackage(Package& saved) noexcept;
    void applyLocale(const char* name);
    XFile* registerPart(const std::u16string& name, std::unique_ptr<XFile> part);
    // Registers a new part of the workbook's own (style sheet, shared
    // strings) in the workbook's folder as stem.xml, or under the first free
    // numbered name when another part holds that one; gives it its content
    // type and the workbook's only relationship of the type. Returns the part.
    XFile* bindWorkbookPart(std::unique_ptr<XFile> part, const std::u16string& stem, const char16_t* contentType,
                            const char16_t* RelTypes::*relType);
    // Makes the part the workbook's only relationship of the type.
    void relateToWorkbook(const std::u16string& name, const char16_t* RelTypes::*relType);

    // Loading (XMLBookLoad.cpp).
    bool loadFrom(const std::function<std::unique_ptr<ZipPackageReader>()>& open, int sheetIndex,
                  const C* tempPath, bool infoOnly, int firstRow = -1, int lastRow = -1);
    void loadPackage(ZipPackageReader& zip, int sheetIndex, const std::string& tempPath, bool infoOnly,
                     int firstRow, int lastRow);
    void keepOnlySheet(int sheetIndex, const std::set<std::u16string, AsciiNoCaseLess>& dropped);
    void giveEverySheetAPart(const std::u16string& workbookPath);
    // A reserved built-in name read without its sheet (a print area, print
    // titles, a filter range) takes the sheet its formula names, as Excel
    // requires; one whose formula names no sheet of the book, or whose sheet
    // has that name already, is dropped (XMLBookNames.cpp).
    void scopeBuiltinNames();

    // Saving (XMLBookSave.cpp).
    void prepareSave();
    void removeCalcChain();
    // Gives every part that has no content type the one its class calls for.
    void typeEveryPart();
    void forceFullCalcOnLoad();
    void writePackage(class ZipPackageWriter& writer);

    Package _package;
    // The positions of the sheet parts in the sheets list of that stamp.
    mutable IndexStamp _positionsAt;
    mutable std::unordered_map<const XFile*, int> _positions;
    // The names registerPart gives out while a sheet insertion runs.
    std::vector<std::u16string>* _newParts = nullptr;
    std::string _message = "ok";
    bool _utf8 = false;
    StrConv _nameBuffer;
    char16_t _separator = u';';
    ProcessLocale::Holder _localeHolder;
};

// Instantiated once for each flavour, in XMLBookFlavours.cpp.
extern template class XMLBookImplT<char16_t, excelNormal_tag>;
extern template class XMLBookImplT<char16_t, excelStrict_tag>;
using XMLBook = XMLBookImplT<char16_t, excelNormal_tag>;

}  // namespace tabulix
