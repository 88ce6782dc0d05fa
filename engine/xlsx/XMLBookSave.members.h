// XMLBookImplT saving: every registered part, in registry order, becomes one
// entry of a new package, written to a file (through a unique file beside it,
// renamed over it when complete) or into memory.
#include "engine/xlsx/XMLBookImplT.h"

#include "engine/AsciiNoCase.h"
#include "engine/PartPath.h"
#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/PartFactory.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/RelationshipTypes.h"
#include "engine/xlsx/XMLPicture.h"
#include "engine/xlsx/ZipPackageWriter.h"

namespace tabulix {

namespace {

// The workbook's content type a file name's ending asks for, or null.
const char16_t* workbookTypeOfName(std::u16string_view name) {
    if (name.size() <= 5) return nullptr;
    std::u16string_view ending = name.substr(name.size() - 5);
    if (equalAsciiNoCase(ending, u".xlsx")) return contentType::workbook;
    if (equalAsciiNoCase(ending, u".xltx")) return contentType::workbookTemplate;
    if (equalAsciiNoCase(ending, u".xlsm")) return contentType::workbookMacro;
    if (equalAsciiNoCase(ending, u".xltm")) return contentType::workbookTemplateMacro;
    return nullptr;
}

// Whether parts of this name and type are typed by their extension, as a new
// package types relationship parts and pictures.
bool typedByExtension(std::u16string extension, const std::u16string& type) {
    for (char16_t& ch : extension)
        if (ch >= u'A' && ch <= u'Z') ch = char16_t(ch - u'A' + u'a');
    if (type == contentType::relationships) return extension == u"rels";
    return !extension.empty() && imageContentType(extension) == type;
}

}  // namespace

template <class C, class F>
void XMLBookImplT<C, F>::typeEveryPart() {
    // A package may type its parts any way it likes (relationship parts by
    // an Override each, say): a part the book added since has a type all the
    // same, a Default for its extension when there is none, else its own.
    ContentTypes& types = *_package.contentTypes;
    for (const auto& [name, part] : _package.parts) {
        if (part.get() == _package.contentTypes || !types.contentType(name).empty()) continue;
        std::u16string type = part.get() == this ? std::u16string(contentType::workbook) : contentTypeOfPart<F>(*part);
        if (type.empty()) continue;
        std::u16string extension = fileExtension(name);
        if (typedByExtension(extension, type))
            types.setDefault(extension, type);
        else
            types.setOverride(name, type);
    }
}

template <class C, class F>
void XMLBookImplT<C, F>::removeCalcChain() {
    std::vector<std::u16string> names{u"/xl/calcChain.xml"};
    if (_package.workbookRels)
        for (const RelTypes* edition : relTypeEditions) {
            for (int n = 0;; ++n) {
                std::u16string target = _package.workbookRels->targetByTypeAt(n, edition->calcChain);
                if (target.empty()) break;
                names.push_back(resolveTarget(target));
            }
            _package.workbookRels->removeByType(edition->calcChain);
        }
    for (const std::u16string& name : names) {
        if (_package.contentTypes) _package.contentTypes->removeOverride(name, true);
        auto it = _package.parts.find(name);
        if (it != _package.parts.end() && it->second.get() != this) _package.parts.erase(it);
    }
}

template <class C, class F>
void XMLBookImplT<C, F>::forceFullCalcOnLoad() {
    bool fresh = !_package.root.has_calcPr();
    auto& calcPr = _package.root.get_calcPr();
    if (fresh) calcPr.set_calcId(125725);
    calcPr.set_fullCalcOnLoad(true);
}

template <class C, class F>
void XMLBookImplT<C, F>::prepareSave() {
    if (!_package.contentTypes) throw xlerror("workbook content types are not found");
    // A book read for its information only holds sheet entries without their
    // parts (nor relationships): saving it would write a broken package.
    if (!_package.workbookRels) throw xlerror("integrity error: _boundSheets.size() != _sheets.size()");
    // Readers refuse a workbook whose sheet list is empty.
    if (sheetCount() == 0) throw xlerror("a workbook must contain at least one sheet");
    removeCalcChain();
    forceFullCalcOnLoad();
    typeEveryPart();
    if constexpr (F::strict) {
        _package.root.set_conformance(u"strict");
        for (const auto& [name, part] : _package.parts)
            if (auto* rels = dynamic_cast<Relationships*>(part.get())) rels->useStrictTypes();
    }
}

template <class C, class F>
void XMLBookImplT<C, F>::writePackage(ZipPackageWriter& writer) {
    for (const auto& [name, part] : _package.parts) writer.addPart(name, *part);
    writer.close();
}

template <class C, class F>
bool XMLBookImplT<C, F>::save(const C* filename, bool useTempFile) {
    return guarded(_message, [&] {
        if (filename == nullptr) throw xlerror("file name can't be 0");
        prepareSave();
        if (const char16_t* type = workbookTypeOfName(filename))
            _package.contentTypes->setOverride(partPath(this), type);
        std::string path = utf8Name(filename);
        ZipPackageWriter writer(path);
        if (useTempFile) {
            // A bare file name's folder is the current one.
            std::string dir = utf8Name(dirOfPath(filename));
            writer.useTempDir(dir.empty() ? "./" : dir);
        }
        writePackage(writer);
        return true;
    });
}

template <class C, class F>
bool XMLBookImplT<C, F>::saveRaw(const char** data, unsigned* size) {
    return guarded(_message, [&] {
        prepareSave();
        ZipPackageWriter writer;
        writePackage(writer);
        std::string bytes = writer.takeBuffer();
        if (bytes.size() > 0xFFFFFFFFu) throw xlerror("package is too large for memory");
        _package.rawSave = std::move(bytes);
        if (data) *data = _package.rawSave.data();
        if (size) *size = unsigned(_package.rawSave.size());
        return true;
    });
}

}  // namespace tabulix
