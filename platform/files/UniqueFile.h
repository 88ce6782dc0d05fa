// UniqueFile: new files of names no other file has, made beside a path or
// inside a folder, for writes that must never touch what is already there.
#pragma once

#include <string>
#include <string_view>

namespace files {

// The path of name inside folder: one "/" between them, none added when the
// folder's path already ends with one.
std::string inFolder(std::string_view folder, std::string_view name);

// Makes a new file whose path is stem followed by six characters that make
// it unique, for writing by its owner only (closed on exec), and gives its
// path. The descriptor, or -1 with errno set when none can be made.
int makeUniqueFile(std::string_view stem, std::string& path);

}  // namespace files
