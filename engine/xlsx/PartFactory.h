// The part object a package entry becomes, chosen by its content type:
// relationships, the style sheet and the shared strings are read into their
// bindings; worksheets, chart sheets and every other part are kept as bytes.
// Both forms build the same classes.
#pragma once

#include "engine/xlsx/XFile.h"

#include <memory>
#include <string>
#include <vector>

namespace tabulix {

// From the entry's bytes (taken over).
template <class Flavour>
std::unique_ptr<XFile> createPartByContentType(std::vector<char> bytes, const std::u16string& contentType,
                                               bool isWorksheet, bool utf8);
// From the temporary file the entry was extracted into.
template <class Flavour>
std::unique_ptr<XFile> createPartByContentType(const std::u16string& path, const std::u16string& contentType,
                                               bool isWorksheet, bool utf8);

}  // namespace tabulix
