// ZipPackageWriter over libzip, with a source that serialises its part when
// libzip opens it.
#include "engine/xlsx/ZipPackageWriter.h"

#include "engine/StatusMessage.h"
#include "engine/xlerror.h"
#include "engine/xlsx/BinaryFile.h"
#include "engine/xlsx/PartName.h"
#include "engine/xlsx/ZipErrorText.h"
#include "platform/files/FileError.h"
#include "platform/files/SaveTarget.h"
#include "platform/files/UniqueFile.h"

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabulix {

// Level 3 saves W1 (bench/xlsx) in half the time of level 6 for a file a tenth
// larger; level 1 is twice as fast again but grows the file by a fifth.
int ZipPackageWriter::compressionLevel = 3;

// One part as libzip reads it: its bytes in place (kept bytes), its text in
// memory, or its text in a temporary file. libzip asks for the size just
// before it opens a part, and again after it has closed it: the part is
// serialised once, for the first of these, and nothing of it lives past the
// close but its size. A temporary file is open only while libzip reads it.
struct ZipPackageWriter::PartSource {
    XFile& part;
    std::string& failure;
    const std::string& tempDir;
    zip_error_t error;
    const char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    std::string text;
    std::string tempPath;
    int fd = -1;
    bool ready = false;  // serialised, until closed
    bool sized = false;  // size holds the serialised size

    PartSource(XFile& p, std::string& f, const std::string& dir) : part(p), failure(f), tempDir(dir) {
        zip_error_init(&error);
    }
    ~PartSource() {
        release();
        zip_error_fini(&error);
    }

    void release() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (!tempPath.empty()) ::unlink(tempPath.c_str());
        tempPath.clear();
        std::string().swap(text);
        data = nullptr;
        pos = 0;
        ready = false;
    }

    // Serialises the part and records its size up front (an entry of unknown
    // size would be marked as needing ZIP64 readers).
    void prepare() {
        if (ready) return;
        ready = true;
        pos = 0;
        if (!tempDir.empty()) {
            int made = files::makeUniqueFile(files::inFolder(tempDir, "tabulix-part-"), tempPath);
            if (made < 0) throw xlerror(files::pathFailureText("can't create temporary file in " + tempDir, errno));
            // The part writes the file by its name (and may replace it rather than write into it).
            ::close(made);
            std::string path = tempPath;
            part.save(path);
            struct stat info{};
            if (::stat(tempPath.c_str(), &info) != 0)
                throw xlerror(files::failureText("can't open temporary file for reading", errno));
            size = size_t(info.st_size);
        } else if (auto* bytes = dynamic_cast<BinaryFile*>(&part)) {
            data = bytes->bytes().data();
            size = bytes->bytes().size();
        } else {
            part.save(text);
            data = text.data();
            size = text.size();
        }
        sized = true;
    }

    void open() {
        prepare();
        pos = 0;
        if (tempPath.empty() || fd >= 0) return;
        fd = ::open(tempPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw xlerror(files::failureText("can't open temporary file for reading", errno));
    }

    zip_int64_t read(void* out, zip_uint64_t n) {
        size_t k = size_t(std::min<zip_uint64_t>(n, size - pos));
        if (k == 0) return 0;
        if (fd >= 0) {
            ssize_t got = ::pread(fd, out, k, off_t(pos));
            if (got < 0) throw xlerror(files::failureText("can't read temporary file", errno));
            if (got == 0) throw xlerror("can't read temporary file: it is shorter than written");
            k = size_t(got);
        } else {
            std::memcpy(out, data + pos, k);
        }
        pos += k;
        return zip_int64_t(k);
    }

    static zip_int64_t callback(void* state, void* out, zip_uint64_t n, zip_source_cmd_t cmd) {
        auto* self = static_cast<PartSource*>(state);
        try {
            switch (cmd) {
                case ZIP_SOURCE_OPEN: self->open(); return 0;
                case ZIP_SOURCE_READ: return self->read(out, n);
                case ZIP_SOURCE_CLOSE: self->release(); return 0;
                case ZIP_SOURCE_STAT: {
                    auto* st = static_cast<zip_stat_t*>(out);
                    zip_stat_init(st);
                    if (!self->sized) self->prepare();
                    st->size = self->size;
                    st->valid |= ZIP_STAT_SIZE;
                    return sizeof(*st);
                }
                case ZIP_SOURCE_ERROR: return zip_error_to_data(&self->error, out, n);
                case ZIP_SOURCE_FREE: delete self; return 0;
                case ZIP_SOURCE_SUPPORTS:
                    return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                          ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
                default: zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0); return -1;
            }
        } catch (...) {
            if (self->failure.empty()) recordCurrentException(self->failure);
            self->release();
            zip_error_set(&self->error, ZIP_ER_INTERNAL, 0);
            return -1;
        }
    }
};

ZipPackageWriter::ZipPackageWriter(const std::string& path) {
    // Through a link, the file the link names is replaced and the link stays.
    const files::SaveTarget target = files::resolveSaveTarget(path);
    if (target.error) throw xlerror(files::saveErrorText(target.error));
    int code = 0;
    _archive = zip_open(target.path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!_archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        throw xlerror(libzipText(&error));
    }
}

ZipPackageWriter::ZipPackageWriter() {
    zip_error_t error;
    zip_error_init(&error);
    _memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!_memory) throw xlerror(libzipText(&error));
    zip_source_keep(_memory);
    _archive = zip_open_from_source(_memory, ZIP_TRUNCATE, &error);
    if (!_archive) {
        zip_source_free(_memory);
        zip_source_free(_memory);
        throw xlerror(libzipText(&error));
    }
    zip_error_fini(&error);
}

ZipPackageWriter::~ZipPackageWriter() {
    if (_archive) zip_discard(_archive);
    if (_memory) zip_source_free(_memory);
}

void ZipPackageWriter::addPart(const std::u16string& partName, XFile& part) {
    auto* state = new PartSource(part, _failure, _tempDir);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(&PartSource::callback, state, &error);
    if (!source) {
        delete state;
        throw xlerror(libzipText(&error));
    }
    zip_error_fini(&error);
    std::string name = utf8Name(partName.size() > 1 && partName[0] == u'/' ? partName.substr(1) : partName);
    zip_int64_t index = zip_file_add(_archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        throw xlerror(zip_strerror(_archive));
    }
    auto* bytes = dynamic_cast<BinaryFile*>(&part);
    bool tiny = bytes && bytes->bytes().size() < 5;
    zip_set_file_compression(_archive, zip_uint64_t(index), tiny ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             tiny ? 0 : zip_uint32_t(compressionLevel));
}

void ZipPackageWriter::close() {
    if (zip_close(_archive) != 0) {
        std::string text = _failure.empty() ? std::string(zip_strerror(_archive)) : _failure;
        throw xlerror(text);
    }
    _archive = nullptr;
    if (!_memory) return;
    zip_stat_t st;
    if (zip_source_stat(_memory, &st) != 0 || zip_source_open(_memory) != 0)
        throw xlerror(zip_error_strerror(zip_source_error(_memory)));
    _buffer.resize(size_t(st.size));
    zip_int64_t got = zip_source_read(_memory, _buffer.data(), _buffer.size());
    zip_source_close(_memory);
    if (got < 0 || zip_uint64_t(got) != st.size) throw xlerror(zip_error_strerror(zip_source_error(_memory)));
}

}  // namespace tabulix
