// OutputSink implementations: a byte string, and a temporary file that
// replaces its target only once it is complete.
#include "engine/xls/OutputSink.h"

#include "engine/xlerror.h"
#include "platform/files/FileError.h"
#include "platform/files/SaveTarget.h"
#include "platform/files/UniqueFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tabulix {

namespace {

// The device writes a saved file back while the rest of it is being made,
// this much at a time.
constexpr uint64_t writeBackStep = uint64_t(1) << 20;

[[noreturn]] void streamError() { throw xlerror("stream error, perhaps it's too small writing buffer"); }

// A file that could not take the bytes (a full disk, a quota, a lost device).
[[noreturn]] void writeError(int error) { throw xlerror(std::string("Write error: ") + std::strerror(error)); }

}  // namespace

void MemorySink::writeAt(uint64_t pos, const void* data, size_t n) {
    if (n == 0) return;
    if (pos + n > _bytes.max_size()) streamError();
    if (_bytes.size() < pos + n) _bytes.resize(size_t(pos + n));
    std::memcpy(_bytes.data() + pos, data, n);
}

FileSink::FileSink(const std::string& target) {
    if (target.empty()) throw xlerror("can't open file for writing");
    // Through a link, the file the link names is replaced and the link stays.
    const files::SaveTarget resolved = files::resolveSaveTarget(target);
    if (resolved.error) throw xlerror(files::saveErrorText(resolved.error));
    _target = resolved.path;
    _fd = files::makeUniqueFile(_target + ".", _tempPath);
    if (_fd < 0) throw xlerror(files::failureText("can't open file for writing", errno));
    // mkstemp creates the file for the owner only; give it the target's mode
    // (or the usual one for a new file) so the rename does not change access.
    ::fchmod(_fd, resolved.mode);
}

FileSink::~FileSink() {
    if (_fd >= 0) ::close(_fd);
    if (!_tempPath.empty()) ::unlink(_tempPath.c_str());
}

void FileSink::writeAt(uint64_t pos, const void* data, size_t n) {
    _dirty = _dirty || n > 0;
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::pwrite(_fd, p, n, off_t(pos));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) writeError(errno);
        if (w == 0) writeError(ENOSPC);
        _pendingFrom = std::min(_pendingFrom, pos);
        _pendingTo = std::max(_pendingTo, pos + uint64_t(w));
        p += w;
        pos += uint64_t(w);
        n -= size_t(w);
    }
    if (_pendingTo - std::min(_pendingFrom, _pendingTo) >= writeBackStep)
        startWriteBack();
}

void FileSink::startWriteBack() {
    // Only a hint: the flush still waits for every byte, and reports any failure.
    ::sync_file_range(_fd, off_t(_pendingFrom), off_t(_pendingTo - _pendingFrom), SYNC_FILE_RANGE_WRITE);
    _pendingFrom = UINT64_MAX;
    _pendingTo = 0;
}

void FileSink::flush() {
    // A second flush with nothing written in between has nothing to wait for.
    if (_fd < 0 || !_dirty) return;
    if (::fsync(_fd) != 0 && errno != EINVAL && errno != EROFS) writeError(errno);
    _dirty = false;
}

void FileSink::commit() {
    flush();
    int fd = _fd;
    _fd = -1;
    if (::close(fd) != 0) writeError(errno);
    if (::rename(_tempPath.c_str(), _target.c_str()) != 0)
        throw xlerror(files::failureText("can't open file for writing", errno));
    _tempPath.clear();
}

}  // namespace tabulix
