// XMLBookImplT loading: a package's entries become the book's parts. The
// content types come first, then the workbook part and its relationships,
// wherever they stand in the archive, so that a read of one sheet knows from
// the start which parts belong to the sheets it leaves out.
#include "engine/xlsx/XMLBookImplT.h"

#include "engine/PartPath.h"
#include "engine/SheetReferences.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/PartFactory.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/RelationshipTypes.h"
#include "engine/xlsx/XMLSheetImplT.h"
#include "engine/xlsx/ZipPackageReader.h"
#include "platform/files/FileError.h"
#include "platform/files/UniqueFile.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabulix {

namespace {

bool isWorkbookType(const std::u16string& ct) {
    return ct == contentType::workbook || ct == contentType::workbookMacro || ct == contentType::workbookTemplate ||
           ct == contentType::workbookTemplateMacro;
}

// The index of the entry whose part name is name (letter case ignored), or -1.
int findEntry(const ZipPackageReader& zip, std::u16string_view name) {
    for (int i = 0; i < zip.entryCount(); ++i)
        if (equalAsciiNoCase(zip.entryName(i), name)) return i;
    return -1;
}

// The file through which a read passes its entries, made for the read and
// removed when it is over, however it ends. It takes the caller's path when
// nothing is there; inside a directory the path names, and beside anything
// else already there, it gets a fresh name: what the caller has is never
// written over or removed.
class LoadTempFile {
public:
    explicit LoadTempFile(const std::string& path) {
        if (path.empty()) return;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            _path = path;
        } else if (errno == EEXIST || errno == EISDIR) {
            // EISDIR: a path ending in "/", which names a folder whether or
            // not one is there; stat says which.
            struct stat info{};
            if (::stat(path.c_str(), &info) == 0)
                fd = files::makeUniqueFile(S_ISDIR(info.st_mode) ? files::inFolder(path, "tabulix-load-") : path + "-",
                                           _path);
        }
        if (fd < 0) throw xlerror(files::pathFailureText("can't open temporary file for writing: " + path, errno));
        ::close(fd);
    }
    ~LoadTempFile() {
        if (!_path.empty()) ::unlink(_path.c_str());
    }
    LoadTempFile(const LoadTempFile&) = delete;
    LoadTempFile& operator=(const LoadTempFile&) = delete;

    // The file's path (UTF-8); empty when the read passes through memory.
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

std::unique_ptr<ZipPackageReader> openPackageFile(const char16_t* filename) {
    if (filename == nullptr) throw xlerror("file name can't be 0");
    return std::make_unique<ZipPackageReader>(std::u16string(filename));
}

}  // namespace

template <class C, class F>
bool XMLBookImplT<C, F>::loadFrom(const std::function<std::unique_ptr<ZipPackageReader>()>& open, int sheetIndex,
                                  const C* tempPath, bool infoOnly, int firstRow, int lastRow) {
    // A failed read keeps the book as it was: its package, and the sheets,
    // formats and fonts its holders may still use. The old package goes once
    // the new one stands.
    Package saved = takePackage();
    bool ok = guarded(_message, [&] {
        std::unique_ptr<ZipPackageReader> zip = open();
        LoadTempFile temp(tempPath && *tempPath ? utf8Name(tempPath) : std::string());
        loadPackage(*zip, sheetIndex, temp.path(), infoOnly, firstRow, lastRow);
        return true;
    });
    if (!ok) restorePackage(saved);
    return ok;
}

template <class C, class F>
typename XMLBookImplT<C, F>::Package XMLBookImplT<C, F>::takePackage() noexcept {
    Package saved = std::move(_package);
    clearPackage();
    return saved;
}

template <class C, class F>
void XMLBookImplT<C, F>::restorePackage(Package& saved) noexcept {
    clearPackage();
    _package = std::move(saved);
}

template <class C, class F>
void XMLBookImplT<C, F>::loadPackage(ZipPackageReader& zip, int sheetIndex, const std::string& tempPath,
                                     bool infoOnly, int firstRow, int lastRow) {
    // Content types, read from memory in both forms.
    int typesEntry = findEntry(zip, u"/[Content_Types].xml");
    if (typesEntry < 0) throw xlerror("load error: workbook content types are not found");
    {
        std::vector<char> bytes = zip.extractToMemory(typesEntry);
        _package.contentTypes = static_cast<ContentTypes*>(
            registerPart(zip.entryName(typesEntry), std::make_unique<ContentTypes>(bytes.data(), bytes.size())));
    }

    // Every entry's content type; exactly one workbook part.
    std::vector<std::u16string> types(size_t(zip.entryCount()));
    int workbookEntry = -1;
    for (int i = 0; i < zip.entryCount(); ++i) {
        if (i == typesEntry || zip.entryName(i).empty()) continue;
        types[size_t(i)] = _package.contentTypes->contentType(zip.entryName(i));
        if (!isWorkbookType(types[size_t(i)])) continue;
        if (workbookEntry >= 0)
            throw xlerror("load error: package holds two workbook parts, " + utf8Name(zip.entryName(workbookEntry)) +
                          " and " + utf8Name(zip.entryName(i)));
        workbookEntry = i;
    }
    if (workbookEntry < 0) throw xlerror("workbook main xml file is not found");

    // An entry, read from memory or through the temporary file.
    auto build = [&](int i) -> std::unique_ptr<XFile> {
        const std::u16string& ct = types[size_t(i)];
        bool isWorksheet = ct == contentType::worksheet;
        if (!isWorksheet && ct == contentType::xml) {
            std::vector<char> head = zip.extractHead(i, 100);
            isWorksheet = hasPlainWorksheetRoot(head.data(), head.size());
        }
        PartOptions options{isWorksheet, _utf8, firstRow, lastRow};
        if (tempPath.empty() && isWorksheet) return createWorksheetPart<F>(zip.extractToPages(i), options);
        if (tempPath.empty()) return createPartByContentType<F>(zip.extractToMemory(i), ct, options);
        zip.extractToFile(i, tempPath);
        return createPartByContentType<F>(utf16Name(tempPath), ct, options);
    };

    const std::u16string workbookPath = zip.entryName(workbookEntry);
    if (tempPath.empty()) {
        std::vector<char> bytes = zip.extractToMemory(workbookEntry);
        unmarshalRoot(_package.root, bytes.data(), bytes.size());
    } else {
        zip.extractToFile(workbookEntry, tempPath);
        unmarshalRootFile(_package.root, utf16Name(tempPath));
    }
    _package.parts.try_emplace(workbookPath, PartPtr(this, PartDeleter{false}));
    ++_package.partsAdded;
    _package.workbookDir = dirOfPartPath(workbookPath);
    scopeBuiltinNames();
    if (infoOnly) return;

    // The workbook's relationships.
    int relsEntry = findEntry(zip, relsPartName(workbookPath));
    if (relsEntry < 0) throw xlerror("workbook relationships not found");
    if (types[size_t(relsEntry)] != contentType::relationships)
        throw xlerror("load error: workbook relationships are not found");
    _package.workbookRels = static_cast<Relationships*>(registerPart(zip.entryName(relsEntry), build(relsEntry)));

    // Relationship parts of every part, read up front: they say which parts
    // only the sheets a partial read leaves out refer to.
    std::map<std::u16string, std::unique_ptr<XFile>, AsciiNoCaseLess> relsParts;
    std::set<std::u16string, AsciiNoCaseLess> dropped;
    if (sheetIndex >= 0) {
        std::u16string keptSheet = sheetPath(sheetIndex);
        std::set<std::u16string, AsciiNoCaseLess> cut;
        for (int s = 0; s < sheetCount(); ++s)
            if (s != sheetIndex) {
                std::u16string path = sheetPath(s);
                if (!path.empty() && !equalAsciiNoCase(path, keptSheet)) cut.insert(path);
            }
        for (int i = 0; i < zip.entryCount(); ++i)
            if (i != relsEntry && types[size_t(i)] == contentType::relationships)
                relsParts.emplace(zip.entryName(i), build(i));
        auto reachable = [&](bool throughCut) {
            std::set<std::u16string, AsciiNoCaseLess> seen;
            std::deque<std::u16string> queue{u"/", workbookPath};
            while (!queue.empty()) {
                std::u16string part = queue.front();
                queue.pop_front();
                if (!seen.insert(part).second || (!throughCut && cut.count(part))) continue;
                std::u16string rels = part == u"/" ? u"/_rels/.rels" : relsPartName(part);
                Relationships* r = equalAsciiNoCase(rels, zip.entryName(relsEntry)) ? _package.workbookRels : nullptr;
                if (!r)
                    if (auto it = relsParts.find(rels); it != relsParts.end())
                        r = dynamic_cast<Relationships*>(it->second.get());
                if (!r) continue;
                for (int k = 0; k < r->size(); ++k)
                    if (!r->externalAt(k)) {
                        std::u16string target = resolveRelationshipTarget(part == u"/" ? u"/x" : part, r->targetAt(k));
                        if (!target.empty()) queue.push_back(target);
                    }
            }
            return seen;
        };
        std::set<std::u16string, AsciiNoCaseLess> all = reachable(true), kept = reachable(false);
        for (const auto& part : all)
            if (!kept.count(part) || cut.count(part)) {
                dropped.insert(part);
                dropped.insert(relsPartName(part));
            }
        keepOnlySheet(sheetIndex, dropped);
    }

    // Every other entry, in archive order.
    for (int i = 0; i < zip.entryCount(); ++i) {
        const std::u16string& name = zip.entryName(i);
        const std::u16string& ct = types[size_t(i)];
        if (i == typesEntry || i == workbookEntry || i == relsEntry || name.empty() || ct.empty() ||
            dropped.count(name))
            continue;
        std::unique_ptr<XFile> part;
        if (auto it = relsParts.find(name); it != relsParts.end())
            part = std::move(it->second);
        else
            part = build(i);
        XFile* registered = registerPart(name, std::move(part));
        // Image parts are the book's pictures; a damaged image stays in the
        // package as it is, recorded with an unknown type and no size.
        auto* bytes = dynamic_cast<BinaryFile*>(registered);
        if (bytes && ct.size() > 5 && ct.compare(0, 5, u"image") == 0)
            _package.pictures.emplace_back(&bytes->bytes(), bytes->extension(), name, u"", true);
    }

    giveEverySheetAPart(workbookPath);

    // The shared strings and the style sheet the workbook names. A part the
    // workbook names that its content types left as bytes is read as what
    // the relationship says it is; a package whose workbook names none has
    // the part its content types give that class, which the workbook now names.
    auto partOfType = [&]<class Part>(Part*& member, const char16_t* RelTypes::*type, const char16_t* partType) {
        for (const RelTypes* edition : relTypeEditions) {
            std::u16string target = _package.workbookRels->targetByType(edition->*type);
            if (target.empty()) continue;
            std::u16string name = resolveTarget(target);
            if ((member = findPart<Part>(name))) return;
            if (auto it = _package.parts.find(name); it != _package.parts.end() && pictureIndex(it->first) < 0)
                if (auto* bytes = dynamic_cast<BinaryFile*>(it->second.get())) {
                    PartOptions options{false, _utf8, -1, -1};
                    std::unique_ptr<XFile> read;
                    try {
                        read = createPartByContentType<F>(bytes->bytes(), partType, options);
                    } catch (const xlerror&) {
                        continue;  // not what the relationship says: kept as it is
                    }
                    member = static_cast<Part*>(read.get());
                    it->second = PartPtr(read.release());
                    _package.contentTypes->setOverride(it->first, partType);
                    return;
                }
        }
        for (const auto& [name, part] : _package.parts)
            if ((member = dynamic_cast<Part*>(part.get()))) {
                relateToWorkbook(name, type);
                return;
            }
    };
    partOfType(_package.sharedStrings, &RelTypes::sharedStrings, contentType::sharedStrings);
    partOfType(_package.styles, &RelTypes::styles, contentType::styles);
}

template <class C, class F>
void XMLBookImplT<C, F>::giveEverySheetAPart(const std::u16string& workbookPath) {
    // A sheet whose part the package lacks (or whose relationship names none
    // a package may hold) is read as an empty sheet of its name, in a part of
    // its own: every sheet the workbook counts is a sheet, and a save writes
    // no relationship to a part that is not there.
    auto& sheets = _package.root.get_sheets();
    for (size_t s = 0; s < sheets.size_sheet(); ++s) {
        std::u16string path = sheetPath(int(s));
        if (!path.empty() && _package.parts.count(path)) continue;
        auto& entry = sheets.get_sheet(s);
        if (path.empty() || !isSafePartName(path)) {
            path = makeSheetPath();
            _package.workbookRels->remove(entry.get_id());
            entry.set_id(_package.workbookRels->add(F::rel.worksheet, relativeTarget(workbookPath, path), false));
        }
        registerPart(path, std::make_unique<XMLSheetImplT<C, F>>());
        _package.contentTypes->setOverride(path, contentType::worksheet);
    }
}

template <class C, class F>
void XMLBookImplT<C, F>::keepOnlySheet(int sheetIndex, const std::set<std::u16string, AsciiNoCaseLess>& dropped) {
    auto& sheets = _package.root.get_sheets();
    // The cut sheets' workbook relationships go with them.
    std::set<std::u16string, AsciiNoCaseLess> cutNames;
    for (size_t s = sheets.size_sheet(); s-- > 0;)
        if (s != size_t(sheetIndex)) {
            cutNames.insert(sheets.get_sheet(s).get_name());
            _package.workbookRels->remove(sheets.get_sheet(s).get_id());
            sheets.erase_sheet(s);
        }
    // So do the names scoped to them and the names that refer into them, as
    // a removed sheet's do; the kept sheet's names now scope sheet 0.
    if (_package.root.has_definedNames()) {
        auto& names = _package.root.get_definedNames();
        auto cut = [&](const std::u16string& sheet) { return cutNames.count(sheet) > 0; };
        for (size_t n = names.size_definedName(); n-- > 0;) {
            auto& name = names.get_definedName(n);
            bool scoped = name.isset_localSheetId();
            if ((scoped && name.get_localSheetId() != unsigned(sheetIndex)) || refersToSheet(name.get_value(), cut))
                names.erase_definedName(n);
            else if (scoped)
                name.set_localSheetId(0);
        }
    }
    if (_package.root.has_bookViews()) {
        auto& views = _package.root.get_bookViews();
        for (size_t v = 0; v < views.size_workbookView(); ++v) {
            auto& view = views.get_workbookView(v);
            view.set_activeTab(0);
            if (view.isset_firstSheet()) view.set_firstSheet(0);
        }
    }
    for (const auto& part : dropped) _package.contentTypes->removeOverride(part, true);
}

// ---------------------------------------------------------------- the load slots

template <class C, class F>
bool XMLBookImplT<C, F>::load(const C* filename, const C* tempPath) {
    return loadPartially(filename, -1, -1, -1, tempPath);
}

template <class C, class F>
bool XMLBookImplT<C, F>::loadSheet(const C* filename, int sheetIndex, const C* tempPath) {
    return loadPartially(filename, sheetIndex, -1, -1, tempPath);
}

template <class C, class F>
bool XMLBookImplT<C, F>::loadPartially(const C* filename, int sheetIndex, int firstRow, int lastRow,
                                       const C* tempPath) {
    return loadFrom([&] { return openPackageFile(filename); }, sheetIndex, tempPath, false, firstRow, lastRow);
}

template <class C, class F>
bool XMLBookImplT<C, F>::loadInfo(const C* filename) {
    return loadFrom([&] { return openPackageFile(filename); }, -1, nullptr, true);
}

template <class C, class F>
bool XMLBookImplT<C, F>::loadRaw(const char* data, unsigned size, int sheetIndex, int firstRow, int lastRow) {
    return loadFrom([&] { return std::make_unique<ZipPackageReader>(data, data ? size : 0); }, sheetIndex, nullptr,
                    false, firstRow, lastRow);
}

template <class C, class F>
bool XMLBookImplT<C, F>::loadWithoutEmptyCells(const C*) {
    recordMessage(_message, "Book::loadWithoutEmptyCells() is not supported for xlsx files");
    return false;
}

}  // namespace tabulix
