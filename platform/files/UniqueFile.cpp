// UniqueFile: unique names through mkostemp.
#include "platform/files/UniqueFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <vector>

namespace files {

// An empty folder gives the name unchanged, a relative path. The name is appended as given, so a
// name that starts with "/" after a folder ending in "/" yields "//".
std::string inFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

// mkostemp replaces the six trailing X characters in place, so the stem is copied into a writable,
// NUL-terminated buffer first. path is left untouched when no file is made.
int makeUniqueFile(std::string_view stem, std::string& path) {
    std::vector<char> name(stem.begin(), stem.end());
    for (char x : std::string_view("XXXXXX")) name.push_back(x);
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) path = name.data();
    return fd;
}

}  // namespace files
