// The part object a package entry becomes, chosen by its content type:
// relationships, the style sheet, the shared strings, comments, tables,
// drawings and worksheets are read into the bindings of the book's flavour
// (worksheets keeping the rows asked for); chart sheets and every other part
// are kept as bytes. Both forms build the same classes; a part's class gives
// back the content type it is written under.
#pragma once

#include "platform/memory/PageBuffer.h"
#include "engine/xlsx/XFile.h"

#include <memory>
#include <string>
#include <vector>

namespace tabulix {

struct PartOptions {
    bool isWorksheet = false;
    bool utf8 = false;
    // Rows a worksheet keeps, zero-based; -1 leaves a side open.
    int firstRow = -1;
    int lastRow = -1;
};

// From the entry's bytes (taken over).
template <class Flavour>
std::unique_ptr<XFile> createPartByContentType(std::vector<char> bytes, const std::u16string& contentType,
                                               const PartOptions& options);
// A worksheet from its text in pages of their own, given back as its rows are read.
template <class Flavour>
std::unique_ptr<XFile> createWorksheetPart(memory::PageBuffer text, const PartOptions& options);
// From the temporary file the entry was extracted into.
template <class Flavour>
std::unique_ptr<XFile> createPartByContentType(const std::u16string& path, const std::u16string& contentType,
                                               const PartOptions& options);

// The content type a part of this class is written under: that of its
// binding, a picture's by the type its bytes show; empty for other parts
// kept as bytes, whose type only the package can tell.
template <class Flavour>
std::u16string contentTypeOfPart(const XFile& part);

}  // namespace tabulix
