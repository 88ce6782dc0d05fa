// Where a save to a path writes. Symbolic links are followed to the file they
// name, so the new file is made beside that file and replaces it while the
// links stay links; a file its user may not write is refused before anything
// is made, although renaming over it would succeed; the replacement keeps the
// old file's access.
#pragma once

#include <string>
#include <sys/types.h>

namespace files {

struct SaveTarget {
    std::string path;  // the file to replace or create
    mode_t mode = 0;   // for the new file: the old file's mode, else 0666 less the umask
    int error = 0;     // 0, EACCES for a read-only file, ELOOP for links that go round
};

// A file is read-only when no one may write it (no write bit at all, which
// also holds for root, whom access() lets write anything) or when access()
// says its user may not.
SaveTarget resolveSaveTarget(const std::string& path);

// The text that reports a target's error ("Permission denied" for EACCES),
// the same whatever the process's message locale; empty for 0.
const char* saveErrorText(int error);

}  // namespace files
