// ContentTypes: the package's "[Content_Types].xml": a Default media type per
// extension and an Override per part, looked up without regard to letter case.
#pragma once

#include "engine/AsciiNoCase.h"
#include "engine/xlsx/XFile.h"
#include "ooxml/opc-contentTypes.h"

#include <map>
#include <string>

namespace tabulix {

class ContentTypes : public XmlFile<contentypes::c_Types> {
public:
    ContentTypes() = default;
    ContentTypes(const void* data, size_t size);
    ContentTypes(const ContentTypes&) = delete;
    ContentTypes& operator=(const ContentTypes&) = delete;

    // Changes the entry of the key in place, or appends a new one.
    void setDefault(const std::u16string& extension, const std::u16string& contentType);
    void setOverride(const std::u16string& partName, const std::u16string& contentType);

    // The Override of the (normalised) name, else the Default of its
    // extension, else empty text.
    std::u16string contentType(std::u16string partName) const;

    // Removes every Override whose PartName is the name: exactly, or with
    // letter case ignored.
    void removeOverride(const std::u16string& partName, bool ignoreCase = false);

    void rebuildIndex();

private:
    std::map<std::u16string, contentypes::c_CT_Default*, AsciiNoCaseLess> _byExtension;
    std::map<std::u16string, contentypes::c_CT_Override*, AsciiNoCaseLess> _byPartName;
    // Two Overrides name the same part, letter case ignored (only packages
    // read bring that): the index then names the last of them.
    bool _sharedPartNames = false;
};

}  // namespace tabulix
