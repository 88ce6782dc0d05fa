// Part factory: content type to part class, the same from bytes and from a file.
#include "engine/xlsx/PartFactory.h"

#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/Comments.h"
#include "engine/xlsx/Drawing.h"
#include "engine/xlsx/Relationships.h"
#include "engine/xlsx/RelationshipTypes.h"
#include "engine/xlsx/SharedStrings.h"
#include "engine/xlsx/Styles.h"
#include "engine/xlsx/Table.h"
#include "engine/xlsx/XMLPicture.h"
#include "engine/xlsx/XMLSheetImplT.h"

namespace tabulix {

namespace {

// A bound part from bytes (pointer and size) or from a file (a path).
template <class Flavour, class... Source>
std::unique_ptr<XFile> boundPart(const std::u16string& contentType, const PartOptions& options,
                                 const Source&... source) {
    // Worksheets are picked by the option, ahead of the content type, and keep only rows firstRow
    // through lastRow.
    if (options.isWorksheet)
        return std::make_unique<XMLSheetImplT<char16_t, Flavour>>(source..., options.firstRow, options.lastRow);
    // Each known content type maps to its class in the flavour's bindings; source is either a
    // pointer and size or a path, passed unchanged to the constructor.
    if (contentType == contentType::relationships) return std::make_unique<Relationships>(source...);
    if (contentType == contentType::styles) return std::make_unique<Styles<Flavour>>(source..., options.utf8);
    if (contentType == contentType::sharedStrings) return std::make_unique<SharedStrings<Flavour>>(source...);
    if (contentType == contentType::comments) return std::make_unique<Comments>(source...);
    if (contentType == contentType::table) return std::make_unique<typename Flavour::TablePart>(source...);
    if (contentType == contentType::drawing) return std::make_unique<typename Flavour::DrawingPart>(source...);
    // Null tells the callers to keep the part as bytes.
    return nullptr;
}

// A part kept as bytes, from bytes or from a file.
template <class Source>
std::unique_ptr<XFile> keptBytes(Source&& source, const std::u16string& contentType) {
    // Chart sheets get their own class; anything else, images included, becomes a BinaryFile of
    // the raw bytes.
    if (contentType == contentType::chartsheet) return std::make_unique<XMLChartSheet>(std::forward<Source>(source));
    return std::make_unique<BinaryFile>(std::forward<Source>(source));
}

}  // namespace

template <class Flavour>
std::unique_ptr<XFile> createPartByContentType(std::vector<char> bytes, const std::u16string& contentType,
                                               const PartOptions& options) {
    // Pointer and size are taken before bytes may be moved below; when a bound part is built, the
    // vector is freed on return, so the part can rely on the bytes only during its constructor.
    const void* data = bytes.data();
    size_t size = bytes.size();
    if (auto part = boundPart<Flavour>(contentType, options, data, size)) return part;
    // Only here is the vector handed over, for a part kept as bytes.
    return keptBytes(std::move(bytes), contentType);
}

template <class Flavour>
std::unique_ptr<XFile> createWorksheetPart(memory::PageBuffer text, const PartOptions& options) {
    // Always a worksheet, whatever isWorksheet says, read from the paged text.
    return std::make_unique<XMLSheetImplT<char16_t, Flavour>>(std::move(text), options.firstRow, options.lastRow);
}

template <class Flavour>
std::unique_ptr<XFile> createPartByContentType(const std::u16string& path, const std::u16string& contentType,
                                               const PartOptions& options) {
    // The same choice as from bytes, so a part's class does not depend on where it came from.
    if (auto part = boundPart<Flavour>(contentType, options, path)) return part;
    return keptBytes(path, contentType);
}

template <class Flavour>
std::u16string contentTypeOfPart(const XFile& part) {
    const XFile* p = &part;
    // Each test matches one class the factory builds and gives back the content type that chose
    // it.
    if (dynamic_cast<const XMLSheetImplT<char16_t, Flavour>*>(p)) return contentType::worksheet;
    if (dynamic_cast<const Relationships*>(p)) return contentType::relationships;
    if (dynamic_cast<const Styles<Flavour>*>(p)) return contentType::styles;
    if (dynamic_cast<const SharedStrings<Flavour>*>(p)) return contentType::sharedStrings;
    if (dynamic_cast<const Comments*>(p)) return contentType::comments;
    if (dynamic_cast<const typename Flavour::TablePart*>(p)) return contentType::table;
    if (dynamic_cast<const typename Flavour::DrawingPart*>(p)) return contentType::drawing;
    if (dynamic_cast<const XMLChartSheet*>(p)) return contentType::chartsheet;
    // Pictures kept as bytes are typed by their file extension.
    if (auto* bytes = dynamic_cast<const BinaryFile*>(p)) return imageContentType(bytes->extension());
    // Other parts give empty text, and the package decides their type.
    return {};
}

// Every entry point is instantiated for both the transitional and the strict flavour.
template std::unique_ptr<XFile> createPartByContentType<excelNormal_tag>(std::vector<char>, const std::u16string&,
                                                                         const PartOptions&);
template std::unique_ptr<XFile> createWorksheetPart<excelNormal_tag>(memory::PageBuffer, const PartOptions&);
template std::unique_ptr<XFile> createWorksheetPart<excelStrict_tag>(memory::PageBuffer, const PartOptions&);
template std::unique_ptr<XFile> createPartByContentType<excelNormal_tag>(const std::u16string&,
                                                                         const std::u16string&, const PartOptions&);
template std::unique_ptr<XFile> createPartByContentType<excelStrict_tag>(std::vector<char>, const std::u16string&,
                                                                         const PartOptions&);
template std::unique_ptr<XFile> createPartByContentType<excelStrict_tag>(const std::u16string&,
                                                                         const std::u16string&, const PartOptions&);
template std::u16string contentTypeOfPart<excelNormal_tag>(const XFile&);
template std::u16string contentTypeOfPart<excelStrict_tag>(const XFile&);

}  // namespace tabulix
