// Save targets: links followed, read-only files found, modes for new files.
#include "platform/files/SaveTarget.h"

#include "platform/files/FileError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// The process's file-creation mask, read without changing it (umask() would
// briefly change it for every thread of the host).
mode_t processUmask() {
    mode_t mask = 022;
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = mode_t(std::strtoul(line + 6, nullptr, 8));
                break;
            }
        std::fclose(f);
    }
    return mask & 0777;
}

// The text of the link at path; false when path is no link.
bool readLink(const std::string& path, std::string& target) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return false;
        if (std::size_t(n) < buffer.size()) {
            target.assign(buffer.data(), std::size_t(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

SaveTarget resolveSaveTarget(const std::string& path) {
    SaveTarget target;
    target.path = path;
    for (int links = 0;; ++links) {
        std::string next;
        if (!readLink(target.path, next)) break;
        if (links == kMaxLinks) {
            target.error = ELOOP;
            return target;
        }
        // A relative link names a file in the link's own folder.
        if (next.empty() || next[0] != '/') {
            const std::size_t slash = target.path.rfind('/');
            next.insert(0, slash == std::string::npos ? std::string() : target.path.substr(0, slash + 1));
        }
        target.path = std::move(next);
    }
    struct stat st {};
    if (::stat(target.path.c_str(), &st) != 0) {
        target.mode = 0666 & ~processUmask();
        return target;
    }
    target.mode = st.st_mode & 07777;
    if (S_ISREG(st.st_mode) &&
        ((st.st_mode & 0222) == 0 || (::access(target.path.c_str(), W_OK) != 0 && errno == EACCES)))
        target.error = EACCES;
    return target;
}

const char* saveErrorText(int error) {
    const char* reason = error ? pathReason(error) : nullptr;
    return reason ? reason : "";
}

}  // namespace files
