// FileError: the system's reasons as texts of their own.
#include "platform/files/FileError.h"

#include <cerrno>

namespace files {

// Only errors about the system's state get a text; errors about a name or its access return null
// here.
const char* systemReason(int error) {
    switch (error) {
        case EMFILE: return "Too many open files";
        case ENFILE: return "Too many open files in system";
        case ENOSPC: return "No space left on device";
        case EDQUOT: return "Disk quota exceeded";
        case EFBIG: return "File too large";
        case EIO: return "Input/output error";
        case ENOMEM: return "Cannot allocate memory";
        case EROFS: return "Read-only file system";
        default: return nullptr;
    }
}

// For example, ENOSPC gives "what: No space left on device", while EACCES leaves what as it is.
std::string failureText(std::string_view what, int error) {
    std::string text(what);
    if (const char* reason = systemReason(error)) text.append(": ").append(reason);
    return text;
}

// Name and access errors come first; any other error falls back to systemReason, so state reasons
// appear here as well.
const char* pathReason(int error) {
    switch (error) {
        case ENOENT: return "No such file or directory";
        case ENOTDIR: return "Not a directory";
        case EISDIR: return "Is a directory";
        case EACCES: return "Permission denied";
        case EPERM: return "Operation not permitted";
        case EEXIST: return "File exists";
        case ENAMETOOLONG: return "File name too long";
        case ELOOP: return "Too many levels of symbolic links";
        default: return systemReason(error);
    }
}

// For example, ENOENT gives "what: No such file or directory"; an error with neither kind of
// reason leaves what as it is.
std::string pathFailureText(std::string_view what, int error) {
    std::string text(what);
    if (const char* reason = pathReason(error)) text.append(": ").append(reason);
    return text;
}

}  // namespace files
