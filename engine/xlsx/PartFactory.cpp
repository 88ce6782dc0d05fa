// Part factory: content type to part class, the same from bytes and from a file.
#include "engine/xlsx/PartFactory.h"

#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/Relationships.h"
#include "engine/xlsx/RelationshipTypes.h"

namespace tabulix {

namespace {

// Parts kept as bytes, from bytes or from a file.
template <class Source>
std::unique_ptr<XFile> keptBytes(Source&& source, const std::u16string& contentType, bool isWorksheet) {
    if (isWorksheet) return std::make_unique<XMLWorksheetBytes>(std::forward<Source>(source));
    if (contentType == contentType::chartsheet) return std::make_unique<XMLChartSheet>(std::forward<Source>(source));
    return std::make_unique<BinaryFile>(std::forward<Source>(source));
}

}  // namespace

std::unique_ptr<XFile> createPartByContentType(std::vector<char> bytes, const std::u16string& contentType,
                                               bool isWorksheet) {
    if (contentType == contentType::relationships)
        return std::make_unique<Relationships>(bytes.data(), bytes.size());
    return keptBytes(std::move(bytes), contentType, isWorksheet);
}

std::unique_ptr<XFile> createPartByContentType(const std::u16string& path, const std::u16string& contentType,
                                               bool isWorksheet) {
    if (contentType == contentType::relationships) return std::make_unique<Relationships>(path);
    return keptBytes(path, contentType, isWorksheet);
}

}  // namespace tabulix
