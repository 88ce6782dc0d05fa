// XMLBookImplT: the new package, the part registry, the sheet list, pictures,
// locale and dates.
#include "engine/xlsx/XMLBookImplT.h"

#include "engine/DateSerial.h"
#include "engine/LocaleSeparator.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/Comments.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/RelationshipTypes.h"
#include "engine/xlsx/XMLSheetImplT.h"

#include <cstdio>

namespace tabulix {

// ---------------------------------------------------------------- life

template <class C, class F>
XMLBookImplT<C, F>::XMLBookImplT() {
    // The locale comes first: it sets the book's UTF-8 flag and list separator before newPackage
    // makes the style sheet, which is built with that flag.
    applyLocale("");
    newPackage();
}

template <class C, class F>
XMLBookImplT<C, F>::~XMLBookImplT() {
    // Clearing the registry deletes every owned part; the book's own entry carries a non-owning
    // deleter, so the book is not deleted a second time from inside its destructor.
    clearPackage();
}

template <class C, class F>
XFile* XMLBookImplT<C, F>::registerPart(const std::u16string& name, std::unique_ptr<XFile> part) {
    // The name is noted for the running sheet insertion before the registry changes, so a failing
    // push leaves the registry untouched; on a clash the note is taken back.
    if (_newParts) _newParts->push_back(name);
    // An empty slot is placed first so that a taken name, compared with letter case ignored
    // ("/XL/Styles.xml" clashes with "/xl/styles.xml"), leaves the existing part in place.
    auto [it, fresh] = _package.parts.try_emplace(name);
    if (!fresh) {
        if (_newParts) _newParts->pop_back();
        throw xlerror("part " + utf8Name(name) + " already exists");
    }
    // Counting every entry lets partsAdded less parts.size() tell how many parts have left the
    // registry.
    ++_package.partsAdded;
    // Ownership passes only after the name check; on the throw above, part still owns the new part
    // and deletes it.
    it->second = PartPtr(part.release());
    it->second->setNameHint(name);
    // A sheet that arrives with a selected tab or with formulas naming sheets updates the book's
    // flags just as an edit of a registered sheet would.
    if (auto* sheet = dynamic_cast<XMLSheetImplT<C, F>*>(it->second.get())) {
        if (sheet->tabSelected()) _package.tabsCleared = false;
        if (sheet->namesSheets()) _package.namingSheets.insert(name);
    }
    return it->second.get();
}

template <class C, class F>
void XMLBookImplT<C, F>::newPackage() {
    // A fresh package: the package relationships point at xl/workbook.xml, and the content types
    // give defaults for .rels and .xml plus the workbook's override.
    auto workbookRels = std::make_unique<Relationships>();
    auto packageRels = std::make_unique<Relationships>();
    packageRels->add(F::rel.officeDocument, u"xl/workbook.xml", false);
    auto types = std::make_unique<ContentTypes>();
    types->setDefault(u"rels", contentType::relationships);
    types->setDefault(u"xml", contentType::xml);
    types->setOverride(u"/xl/workbook.xml", contentType::workbook);

    // The cast is sound because registerPart hands back the very part it was given, here a
    // Relationships.
    _package.workbookRels =
        static_cast<Relationships*>(registerPart(u"/xl/_rels/workbook.xml.rels", std::move(workbookRels)));
    registerPart(u"/_rels/.rels", std::move(packageRels));
    _package.workbookDir = u"/xl";
    _package.parts.try_emplace(u"/xl/workbook.xml", PartPtr(this, PartDeleter{false}));
    ++_package.partsAdded;
    // Content types and workbook relationships must both be set before styles(), which makes the
    // style sheet only when both exist.
    _package.contentTypes = static_cast<ContentTypes*>(registerPart(u"/[Content_Types].xml", std::move(types)));
    styles();
    // The non-const sheets accessor is called for its effect, unlike the readers here, which go
    // through std::as_const and may get null.
    _package.root.get_workbookPr() = {};
    _package.root.get_sheets();
}

template <class C, class F>
void XMLBookImplT<C, F>::clearPackage() {
    // Pictures hold pointers to the bytes of media parts, so they go before the parts that own
    // those bytes.
    _package.pictures.clear();
    _package.parts.clear();
    // Swapping with an empty string releases the capacity, which clear() would keep.
    std::string().swap(_package.rawSave);
    _package.root.reset();
    _package.workbookRels = nullptr;
    _package.contentTypes = nullptr;
    _package.sharedStrings = nullptr;
    _package.styles = nullptr;
    // The part counter and the free-number hints are reset together, so the removal counts that
    // addPart compares start again from zero.
    _package.partsAdded = 0;
    _package.freeNumbers.clear();
    _package.nextVmlBlock = 0;
    // The indexes let their memory go (the new lists have stamps of their own).
    _package.sheetDirectory.start();
    _package.nameIndex.start();
    // The cached positions are keyed by part addresses, and a freed address may be reused by a new
    // part.
    _positions.clear();
    _package.tabsCleared = false;
}

// ---------------------------------------------------------------- registry

template <class C, class F>
std::u16string XMLBookImplT<C, F>::partPath(const XFile* part) const {
    // Fast path: the part's name hint is trusted only when the registry entry under it is this
    // very part; otherwise a linear scan runs, and a part that is not registered yields an empty
    // name.
    if (part)
        if (auto it = _package.parts.find(part->nameHint()); it != _package.parts.end() && it->second.get() == part)
            return it->first;
    for (const auto& [name, p] : _package.parts)
        if (p.get() == part) return name;
    return {};
}

template <class C, class F>
Relationships* XMLBookImplT<C, F>::relationshipsOf(const XFile* part) const {
    std::u16string path = partPath(part);
    return path.empty() ? nullptr : findPart<Relationships>(relsPartName(path));
}

template <class C, class F>
Comments* XMLBookImplT<C, F>::comments(const std::u16string& sheetPartPath) const {
    Relationships* rels = sheetPartPath.empty() ? nullptr : findPart<Relationships>(relsPartName(sheetPartPath));
    if (!rels) return nullptr;
    std::u16string target;
    // Each edition of the relationship type names is tried in turn, and the first target found
    // wins; that target is resolved relative to the sheet part.
    for (const RelTypes* edition : relTypeEditions)
        if (target.empty()) target = rels->targetByType(edition->comments);
    return target.empty() ? nullptr : findPart<Comments>(resolveRelationshipTarget(sheetPartPath, target));
}

template <class C, class F>
std::u16string XMLBookImplT<C, F>::besideWorkbook(std::u16string_view name) const {
    // For example, with workbookDir "/xl" and name "media/image" this gives "/xl/media/image".
    return _package.workbookDir + u"/" + std::u16string(name);
}

template <class C, class F>
std::u16string XMLBookImplT<C, F>::addPart(std::unique_ptr<XFile> part, const std::u16string& prefix,
                                           const std::u16string& extension) {
    // The search starts after the numbers known to be taken; a part that
    // left the registry since may have freed a lower one.
    const uint64_t removals = _package.partsAdded - _package.parts.size();
    // The NUL character between prefix and extension keeps keys apart: "a"+"bc" and "ab"+"c" would
    // otherwise share a hint.
    auto& hint = _package.freeNumbers[prefix + u'\0' + extension];
    // A hint noted before the latest removal is discarded, and the search restarts at 1. For
    // example, partsAdded 10 with 9 parts registered means one removal.
    if (hint.removals != removals) hint = {1, removals};
    for (uint64_t n = hint.next;; ++n) {
        std::u16string name = prefix + decimalText(n) + u"." + extension;
        // A free name also needs its relationships part name free, or a stray relationships part
        // would attach to the new part.
        if (!_package.parts.count(name) && !_package.parts.count(relsPartName(name))) {
            registerPart(name, std::move(part));
            // registerPart raised both the counter and the size by one, so the removal count stays
            // as it was. For example, "/xl/media/image" + 3 + "." + "png" gives
            // "/xl/media/image3.png", and the next search starts at 4.
            hint = {n + 1, _package.partsAdded - _package.parts.size()};
            return name;
        }
    }
}

template <class C, class F>
void XMLBookImplT<C, F>::setPart(std::unique_ptr<XFile> part, const std::u16string& name) {
    registerPart(name, std::move(part));
}

template <class C, class F>
XFile* XMLBookImplT<C, F>::bindWorkbookPart(std::unique_ptr<XFile> part, const std::u16string& stem,
                                            const char16_t* contentType, const char16_t* RelTypes::*relType) {
    // The name of the usual form in the workbook's folder, or the first free
    // one after it: a part of that name which is none of the book's (its
    // content type or relationship missing) stays as it was read.
    std::u16string name = _package.workbookDir + u"/" + stem + u".xml";
    // When the usual name is held by a part read from the file, for example "/xl/styles.xml", the
    // new part goes to a numbered name such as "/xl/styles1.xml".
    if (_package.parts.count(name))
        name = addPart(std::move(part), _package.workbookDir + u"/" + stem, u"xml");
    else
        setPart(std::move(part), name);
    XFile* bound = _package.parts.find(name)->second.get();
    _package.contentTypes->setOverride(name, contentType);
    relateToWorkbook(name, relType);
    return bound;
}

template <class C, class F>
void XMLBookImplT<C, F>::relateToWorkbook(const std::u16string& name, const char16_t* RelTypes::*relType) {
    // Relationships of the type that named no part of the book go.
    for (const RelTypes* edition : relTypeEditions) _package.workbookRels->removeByType(edition->*relType);
    const std::u16string folder = _package.workbookDir + u"/";
    // The target is relative to the workbook folder: "/xl/styles.xml" becomes "styles.xml", while
    // a name outside that folder keeps its full form.
    std::u16string target = name.compare(0, folder.size(), folder) == 0 ? name.substr(folder.size()) : name;
    _package.workbookRels->add(F::rel.*relType, target, false);
}

template <class C, class F>
Styles<F>* XMLBookImplT<C, F>::styles() {
    // The style sheet is made lazily and only when the package has content types and workbook
    // relationships; otherwise the result stays null.
    if (!_package.styles && _package.contentTypes && _package.workbookRels)
        _package.styles = static_cast<Styles<F>*>(bindWorkbookPart(std::make_unique<Styles<F>>(_utf8), u"styles",
                                                                   contentType::styles, &RelTypes::styles));
    // The message is bound on every call, including for a style sheet that was read from the file
    // rather than made here.
    if (_package.styles) _package.styles->bindMessage(&_message);
    return _package.styles;
}

template <class C, class F>
SharedStrings<F>* XMLBookImplT<C, F>::sharedStrings() {
    if (!_package.sharedStrings && _package.contentTypes && _package.workbookRels)
        _package.sharedStrings = static_cast<SharedStrings<F>*>(bindWorkbookPart(
            std::make_unique<SharedStrings<F>>(), u"sharedStrings", contentType::sharedStrings,
            &RelTypes::sharedStrings));
    return _package.sharedStrings;
}

template <class C, class F>
std::u16string XMLBookImplT<C, F>::resolveTarget(const std::u16string& target) const {
    // Targets are resolved against the workbook part's own name, in whatever folder that part
    // lives.
    return resolveRelationshipTarget(_package.workbookDir + u"/workbook.xml", target);
}

// ---------------------------------------------------------------- sheets

template <class C, class F>
int XMLBookImplT<C, F>::sheetCount() {
    const auto* sheets = std::as_const(_package.root).get_sheets();
    // A workbook without a sheets element counts as having zero sheets.
    return sheets ? int(sheets->size_sheet()) : 0;
}

template <class C, class F>
std::u16string XMLBookImplT<C, F>::sheetPath(int index) const {
    const auto* sheets = std::as_const(_package.root).get_sheets();
    if (index < 0 || !sheets || size_t(index) >= sheets->size_sheet()) throw xlerror("index is out of range");
    if (!_package.workbookRels) throw xlerror("workbook relationships are not found");
    // The entry's relationship id leads to the part; an id with no target gives an empty part name
    // rather than an error.
    std::u16string target = _package.workbookRels->target(sheets->get_sheet(size_t(index)).get_id());
    return target.empty() ? std::u16string() : resolveTarget(target);
}

template <class C, class F>
const C* XMLBookImplT<C, F>::getSheetName(int index) {
    return guarded(_message, [&]() -> const C* {
        const auto* sheets = std::as_const(_package.root).get_sheets();
        if (index < 0 || !sheets || size_t(index) >= sheets->size_sheet())
            throw xlerror("sheet index is out of range");
        // The name is copied into the book's buffer, and the returned pointer points into it, so
        // the next call to getSheetName overwrites the text.
        _nameBuffer.assign(sheets->get_sheet(size_t(index)).get_name().c_str());
        return _nameBuffer.wstr(_utf8);
    });
}

// ---------------------------------------------------------------- formats, fonts, dates, settings

template <class C, class F>
double XMLBookImplT<C, F>::datePack(int year, int month, int day, int hour, int min, int sec, int msec) {
    recordMessage(_message, "ok");
    // The date system is read at each call, so a serial packed before setDate1904 unpacks to a
    // different date afterwards.
    return tabulix::datePack(isDate1904() ? DateSystem::From1904 : DateSystem::From1900, year, month, day, hour,
                             min, sec, msec);
}

template <class C, class F>
bool XMLBookImplT<C, F>::dateUnpack(double value, int* year, int* month, int* day, int* hour, int* min, int* sec,
                                    int* msec) {
    if (!tabulix::dateUnpack(isDate1904() ? DateSystem::From1904 : DateSystem::From1900, value, year, month, day,
                             hour, min, sec, msec)) {
        recordMessage(_message, dateOutOfRange);
        return false;
    }
    recordMessage(_message, "ok");
    return true;
}

// ---------------------------------------------------------------- locale

template <class C, class F>
void XMLBookImplT<C, F>::applyLocale(const char* name) {
    // A refused name changes nothing but the message.
    const std::optional<std::string> now = ProcessLocale::set(name);
    if (!now) {
        recordMessage(_message, "setlocale error (2)");
        return;
    }
    // A successful locale change also turns UTF-8 mode off, in the book and in the style sheet's
    // copy of the flag.
    _utf8 = false;
    if (_package.styles) _package.styles->setUtf8(false);
    _separator = listSeparatorForLocale(now->c_str());
    recordMessage(_message, "ok");
}

template <class C, class F>
bool XMLBookImplT<C, F>::setLocale(const char* locale) {
    return guarded(_message, [&] {
        // A null locale fails with "(1)"; a name the process refuses fails with "(2)" inside
        // applyLocale, which is why the result is read from the message.
        if (locale == nullptr) throw xlerror("setlocale error (1)");
        applyLocale(locale);
        return _message == "ok";
    });
}

// ---------------------------------------------------------------- pictures

template <class C, class F>
int XMLBookImplT<C, F>::pictureSize() {
    recordMessage(_message, "ok");
    return int(_package.pictures.size());
}

template <class C, class F>
PictureType XMLBookImplT<C, F>::getPicture(int index, const char** data, unsigned* size) {
    return guarded(_message, PictureTypeError, [&] {
        if (index < 0 || size_t(index) >= _package.pictures.size()) throw xlerror("index is out of range");
        _package.pictures[size_t(index)].data(data, size);
        return _package.pictures[size_t(index)].type();
    });
}

template <class C, class F>
int XMLBookImplT<C, F>::pictureIndex(const std::u16string& partName) const {
    for (size_t i = 0; i < _package.pictures.size(); ++i)
        if (_package.pictures[i].path() == partName) return int(i);
    return -1;
}

template <class C, class F>
int XMLBookImplT<C, F>::addPictureRaw(const char* data, unsigned size) {
    return guarded(_message, -1, [&] {
        // A null pointer is accepted only with size 0; that empty data must then pass the format
        // check below.
        if (data == nullptr && size != 0) throw xlerror("data can't be 0");
        auto part = std::make_unique<BinaryFile>(data, size);
        std::u16string extension = part->extension();
        if (extension.empty()) throw xlerror("unknown picture format");
        if (!_package.contentTypes) throw xlerror("workbook content types are not found");
        // The picture is checked before anything enters the package.
        XMLPicture probe(&part->bytes(), extension, u"-", u"");
        // The pointer is taken before the part moves into the registry; the bytes stay where they
        // are on the heap, owned by the registered part.
        const std::vector<char>* bytes = &part->bytes();
        _package.contentTypes->setDefault(extension, imageContentType(extension));
        // For example, with a workbook folder "/xl" and an extension "png", the first such picture
        // is stored as "/xl/media/image1.png".
        std::u16string name = addPart(std::move(part), besideWorkbook(u"media/image"), extension);
        // A picture's id is its position in the book's list.
        _package.pictures.emplace_back(bytes, extension, name, u"");
        return int(_package.pictures.size()) - 1;
    });
}

template <class C, class F>
int XMLBookImplT<C, F>::addPicture(const C* filename) {
    return guarded(_message, -1, [&] {
        if (filename == nullptr) throw xlerror("file name can't be 0");
        std::unique_ptr<BinaryFile> file;
        try {
            // Any read error of the file is reported as "can't open file".
            file = std::make_unique<BinaryFile>(std::u16string(filename));
        } catch (const xlerror&) {
            throw xlerror("can't open file");
        }
        if (file->bytes().empty()) throw xlerror("file is empty");
        // On failure the inner call has already set the message; rethrowing it keeps that text for
        // the caller.
        int id = addPictureRaw(file->bytes().data(), unsigned(file->bytes().size()));
        if (id < 0) throw xlerror(_message);
        return id;
    });
}

template <class C, class F>
int XMLBookImplT<C, F>::addPictureAsLink(const C* filename, bool insert) {
    return guarded(_message, -1, [&] {
        if (filename == nullptr) throw xlerror("file name can't be 0");
        auto part = std::make_unique<BinaryFile>(std::u16string(filename));
        std::u16string extension = part->extension();
        if (extension.empty()) throw xlerror("unknown picture format");
        XMLPicture probe(&part->bytes(), extension, u"", filename);
        // A link that is not inserted enters only the picture list, without a media part or a
        // content type.
        if (!insert) {
            _package.pictures.push_back(probe);
            return int(_package.pictures.size()) - 1;
        }
        if (!_package.contentTypes) throw xlerror("workbook content types are not found");
        const std::vector<char>* bytes = &part->bytes();
        _package.contentTypes->setDefault(extension, imageContentType(extension));
        // An inserted link is stored like addPictureRaw does, but the picture keeps the file name
        // as its link.
        std::u16string name = addPart(std::move(part), besideWorkbook(u"media/image"), extension);
        _package.pictures.emplace_back(bytes, extension, name, filename);
        return int(_package.pictures.size()) - 1;
    });
}

}  // namespace tabulix
