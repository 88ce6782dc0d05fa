// The part object a package entry becomes, chosen by its content type:
// relationships are read into their binding; worksheets, chart sheets and
// every other part are kept as bytes (the style sheet and shared strings too,
// until their classes bind them).
#pragma once

#include "engine/xlsx/XFile.h"

#include <memory>
#include <string>
#include <vector>

namespace tabulix {

// From the entry's bytes (taken over).
std::unique_ptr<XFile> createPartByContentType(std::vector<char> bytes, const std::u16string& contentType,
                                               bool isWorksheet);
// From the temporary file the entry was extracted into.
std::unique_ptr<XFile> createPartByContentType(const std::u16string& path, const std::u16string& contentType,
                                               bool isWorksheet);

}  // namespace tabulix
