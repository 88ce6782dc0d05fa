// InputSource: mapped files and memory views for the compound-file reader.
#include "engine/xls/InputSource.h"

#include "engine/xlerror.h"
#include "platform/files/FileError.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace tabulix {

namespace {

// Closes a descriptor when the scope ends.
struct Fd {
    // A value of -1 means there is nothing to close. fromFile takes the descriptor out with
    // std::exchange once mmap succeeds, so only an unmapped or failed open is closed here.
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// The members start at their defaults, with no mapping and a descriptor of -1, so the release
// inside the assignment finds nothing to free.
InputSource::InputSource(InputSource&& other) noexcept { *this = std::move(other); }

InputSource& InputSource::operator=(InputSource&& other) noexcept {
    if (this != &other) {
        release();
        _size = std::exchange(other._size, 0);
        _mapping = std::exchange(other._mapping, nullptr);
        _fd = std::exchange(other._fd, -1);
        _owned = std::move(other._owned);
        // Bytes read into _owned must be addressed through this object's vector. Otherwise the
        // pointer is the caller's buffer or the mapping and is taken as it is.
        _data = _owned.empty() ? std::exchange(other._data, nullptr) : _owned.data();
        other._data = nullptr;
    }
    return *this;
}

InputSource::~InputSource() { release(); }

void InputSource::release() noexcept {
    if (_mapping) ::munmap(_mapping, _size);
    if (_fd >= 0) ::close(_fd);
    _mapping = nullptr;
    _fd = -1;
    _data = nullptr;
    _size = 0;
    _owned.clear();
}

uint64_t InputSource::readAt(uint64_t offset, uint8_t* buffer, uint64_t n) const {
    // Only a mapped file keeps its descriptor; a memory view or a file read into _owned gives 0. n
    // is clamped to what is left, so size 100, offset 90 and n 20 copy at most 10.
    if (_fd < 0 || offset >= _size)
        return 0;
    n = std::min(n, _size - offset);
    uint64_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(_fd, buffer + done, size_t(n - done), off_t(offset + done));
        // An interrupted call is retried, while end of file or any other error ends the copy with
        // the count so far.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += uint64_t(got);
    }
    return done;
}

InputSource InputSource::fromMemory(const void* data, size_t size) {
    InputSource s;
    s._data = static_cast<const uint8_t*>(data);
    s._size = data ? size : 0;
    return s;
}

InputSource InputSource::fromFile(const std::string& path) {
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0)
        throw xlerror(files::failureText("can't open file for reading", errno));
    if (S_ISDIR(st.st_mode))
        throw xlerror("can't open file for reading");
    InputSource s;
    if (S_ISREG(st.st_mode)) {
        // An empty regular file gives an empty source with no descriptor, since mmap rejects a
        // zero length, and Fd closes the file.
        if (st.st_size == 0) return s;
        void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, f.fd, 0);
        if (p != MAP_FAILED) {
            s._fd = std::exchange(f.fd, -1);
            s._mapping = p;
            s._data = static_cast<const uint8_t*>(p);
            s._size = uint64_t(st.st_size);
            return s;
        }
    }
    // Not mappable (a pipe, a special file system): read it in large blocks.
    constexpr size_t block = size_t(1) << 20;
    for (;;) {
        size_t used = s._owned.size();
        s._owned.resize(used + block);
        ssize_t n = ::read(f.fd, s._owned.data() + used, block);
        if (n < 0) throw xlerror(files::failureText("can't open file for reading", errno));
        s._owned.resize(used + size_t(n));
        if (n == 0) break;
    }
    // This is set after the last resize because each resize can move the buffer.
    s._data = s._owned.data();
    s._size = s._owned.size();
    return s;
}

}  // namespace tabulix
